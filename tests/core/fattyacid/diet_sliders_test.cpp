#include "fattyacid/diet_sliders.h"

#include <gtest/gtest.h>

#include "app/track_position.h"
#include "core/fattyacid/fa_fixture.h"

namespace kv::fattyacid {
namespace {

// A feed with fat 40 and C16:0 10, C18:0 4, C18:1 12, C18:2 8 and plenty of
// organic matter besides.
feed_type feed40() { return test::with_acids(test::finisher(), 0.5, 10, 0.5, 4, 12, 8, 1, 0, 85); }

DietSliders at(const feed_type& f) {
    DietSliders s;
    s.SliderInit(f);
    return s;
}

TEST(DietSliders, InitialisedFromTheSecondFeedWithHalfToOneAndAHalfTimesItsValues) {
    const DietSliders s = at(feed40());
    const double table[slider_count] = {40, 10, 4, 12, 8};
    for (int k = 0; k < slider_count; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(s.value[k], table[k]);
        EXPECT_EQ(s.reference[k], table[k]);
        EXPECT_EQ(s.min[k], 0.5 * table[k]);
        EXPECT_EQ(s.max[k], 1.5 * table[k]);
        EXPECT_TRUE(s.enabled(k));
        EXPECT_EQ(s.position(k), trackPosition(table[k], s.min[k], s.max[k], s.width));
    }
    const DietInputs in = s.inputs(7.5);
    EXPECT_EQ(in.CrudeFat_slider, 40);
    EXPECT_EQ(in.C182_slider, 8);
    EXPECT_EQ(in.used_Lys, 7.5);
}

TEST(DietSliders, FatRangeEndsWhereTheRestOfTheOrganicMatterWouldBeZero) {
    struct Case {
        double cap;  // DM - ash - protein - starch - sugars
        double lo, hi;
    };
    // Fat 40: 20..60 unless the cap is lower; never inverted, never below 0.
    for (const Case& c : {Case{100, 20, 60}, Case{50, 20, 50}, Case{15, 15, 15}, Case{-10, 0, 0}}) {
        SCOPED_TRACE(c.cap);
        feed_type f = feed40();
        f.StarchT = f.DMT - f.AshT - f.CPT - f.SugarsT - c.cap;
        const DietSliders s = at(f);
        EXPECT_DOUBLE_EQ(s.min[FatSlider], c.lo);
        EXPECT_DOUBLE_EQ(s.max[FatSlider], c.hi);
        EXPECT_EQ(s.enabled(FatSlider), c.hi > c.lo);
        EXPECT_EQ(s.value[FatSlider], 40);
    }
}

TEST(DietSliders, MovingTheFatScalesTheFourAcids) {
    DietSliders s = at(feed40());
    s.move_fat(60);
    EXPECT_EQ(s.value[FatSlider], 60);
    EXPECT_EQ(s.reference[FatSlider], 60);
    const double scaled[] = {15, 6, 18, 12};
    for (int k = C160Slider; k <= C182Slider; ++k) {
        EXPECT_DOUBLE_EQ(s.value[k], scaled[k - 1]);
        EXPECT_EQ(s.reference[k], s.value[k]);
    }
    // A value may leave its range (C16:0 20 beyond 5..15); its position then
    // lies beyond the end.
    s.move_fat(80);
    EXPECT_GT(s.value[C160Slider], s.max[C160Slider]);
    EXPECT_GT(s.position(C160Slider), s.width);
}

TEST(DietSliders, MovingAnAcidAddsItsChangeToTheFat) {
    DietSliders s = at(feed40());
    s.move_acid(C160Slider, 15);
    EXPECT_EQ(s.value[FatSlider], 45);
    EXPECT_EQ(s.reference[FatSlider], 40);  // only fat moves set it
    EXPECT_EQ(s.reference[C160Slider], 15);
    EXPECT_EQ(s.position(FatSlider), trackPosition(45, 20, 60, s.width));
    s.move_acid(C182Slider, 6);
    EXPECT_EQ(s.value[FatSlider], 43);
    // Then a fat move scales by new fat / fat at the last fat move.
    s = at(feed40());
    s.move_acid(C160Slider, 15);
    s.move_fat(50);
    EXPECT_DOUBLE_EQ(s.value[C160Slider], 18.75);
    EXPECT_DOUBLE_EQ(s.value[C180Slider], 5);
}

TEST(DietSliders, PositionsMapOntoTheRange) {
    DietSliders s = at(feed40());
    ASSERT_TRUE(s.move_to_position(FatSlider, s.width));
    EXPECT_DOUBLE_EQ(s.value[FatSlider], 60);
    ASSERT_TRUE(s.move_to_position(C181Slider, 0));
    EXPECT_DOUBLE_EQ(s.value[C181Slider], 6);       // the range stays that of the feed
    EXPECT_DOUBLE_EQ(s.value[FatSlider], 60 - 12);  // 18 after the fat move, then 6
    EXPECT_DOUBLE_EQ(s.value_at(C160Slider, s.width / 2), trackValue(s.width / 2, 5, 15, s.width));
}

TEST(DietSliders, ZeroWidthSliderIsDisabledAndKeepsItsValue) {
    feed_type f = feed40();
    f.C180T = 0;
    DietSliders s = at(f);
    EXPECT_FALSE(s.enabled(C180Slider));
    EXPECT_EQ(s.position(C180Slider), 0);
    EXPECT_FALSE(s.move_to_position(C180Slider, 100));
    EXPECT_EQ(s.value[C180Slider], 0);
    EXPECT_EQ(s.value[FatSlider], 40);

    // No fat: the acids keep their values when the fat is set.
    f = feed40();
    f.FatT = 0;
    s = at(f);
    EXPECT_FALSE(s.enabled(FatSlider));
    s.move_fat(10);
    EXPECT_EQ(s.value[C160Slider], 10);
    EXPECT_EQ(s.value[C182Slider], 8);
    EXPECT_EQ(s.reference[FatSlider], 10);
}

}  // namespace
}  // namespace kv::fattyacid
