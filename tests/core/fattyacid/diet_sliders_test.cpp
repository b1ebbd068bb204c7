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
    // An acid that the scaling would take past an end of its range stops
    // there (C16:0 20 beyond 5..15).
    s.move_fat(80);
    EXPECT_EQ(s.value[C160Slider], s.max[C160Slider]);
    EXPECT_EQ(s.position(C160Slider), s.width);
    s.move_fat(10);
    EXPECT_EQ(s.value[C160Slider], s.min[C160Slider]);
}

TEST(DietSliders, MovingAnAcidAddsItsChangeToTheFat) {
    DietSliders s = at(feed40());
    s.move_acid(C160Slider, 15);
    EXPECT_EQ(s.value[FatSlider], 45);
    EXPECT_EQ(s.reference[FatSlider], 45);  // a fat move scales from the fat shown
    EXPECT_EQ(s.reference[C160Slider], 15);
    EXPECT_EQ(s.position(FatSlider), trackPosition(45, 20, 60, s.width));
    s.move_acid(C182Slider, 6);
    EXPECT_EQ(s.value[FatSlider], 43);
    // Then a fat move scales by new fat / fat before it.
    s = at(feed40());
    s.move_acid(C160Slider, 15);
    s.move_fat(50);
    EXPECT_DOUBLE_EQ(s.value[C160Slider], 15);  // 16.67 stops at the end of its range
    EXPECT_DOUBLE_EQ(s.value[C180Slider], 4 * 50.0 / 45);
    // The fat stops at the ends of its range (20..60): C16:0 moved away from
    // its end with the fat, the fat back to its end, then C16:0 pushed past
    // what the fat can follow; moving C16:0 back then takes the whole change.
    struct Case {
        double end, away, past, back;
    };
    for (const Case& c : {Case{60, 5, 15, 50}, Case{20, 15, 5, 30}}) {
        SCOPED_TRACE(c.end);
        s = at(feed40());
        s.move_fat(c.end);
        s.move_acid(C160Slider, c.away);
        s.move_fat(c.end);
        s.move_acid(C160Slider, c.past);
        EXPECT_EQ(s.value[FatSlider], c.end);  // not 69, not 15
        EXPECT_EQ(s.reference[FatSlider], c.end);
        s.move_acid(C160Slider, c.away);
        EXPECT_EQ(s.value[FatSlider], c.back);
    }
}

// Fat to its bottom, C18:2 to its top, the fat to its bottom and to its top
// again: every value stays within its range (C18:2 does not reach three
// times its top), and the fat scales the acids the same way down and up.
TEST(DietSliders, EveryValueStaysWithinItsRangeAndTheFatScalesBothWays) {
    // The second feed of "Biphase standard (pig)": fat 26, C18:2 10.53.
    feed_type feed = test::with_acids(test::finisher(), 0.06, 3.47, 0.08, 0.63, 5.26, 10.53, 0.74, 0, 81);
    feed.FatT = 26;
    DietSliders s = at(feed);
    // (A scaled value may lie a rounding error beyond an end.)
    auto inRange = [&](const char* step) {
        for (int k = 0; k < slider_count; ++k) {
            EXPECT_GE(s.value[k], s.min[k] * (1 - 1e-12)) << step << " slider " << k;
            EXPECT_LE(s.value[k], s.max[k] * (1 + 1e-12)) << step << " slider " << k;
            EXPECT_GE(s.position(k), 0) << step << " slider " << k;
            EXPECT_LE(s.position(k), s.width) << step << " slider " << k;
        }
    };
    ASSERT_TRUE(s.move_to_position(FatSlider, 0));
    EXPECT_EQ(s.value[FatSlider], 13);
    EXPECT_DOUBLE_EQ(s.value[C182Slider], 10.53 / 2);
    inRange("fat to its bottom");
    ASSERT_TRUE(s.move_to_position(C182Slider, s.width));
    EXPECT_DOUBLE_EQ(s.value[C182Slider], 15.795);
    EXPECT_DOUBLE_EQ(s.value[FatSlider], 23.53);
    inRange("C18:2 to its top");
    ASSERT_TRUE(s.move_to_position(FatSlider, 0));
    EXPECT_DOUBLE_EQ(s.value[C182Slider], 15.795 * 13 / 23.53);  // down with the fat
    EXPECT_DOUBLE_EQ(s.value[C160Slider], 3.47 / 2);              // already at its bottom
    inRange("fat to its bottom again");
    ASSERT_TRUE(s.move_to_position(FatSlider, s.width));
    EXPECT_EQ(s.value[FatSlider], 39);
    EXPECT_DOUBLE_EQ(s.value[C182Slider], 15.795);  // 26.2 stops at its top
    inRange("fat to its top");
    // Up and down by the same ratio: the fat back to 26 and to 13 halves and
    // doubles alike.
    s = at(feed);
    s.move_fat(13);
    s.move_fat(26);
    for (int k = C160Slider; k <= C182Slider; ++k) EXPECT_DOUBLE_EQ(s.value[k], s.reference[k]) << k;
    EXPECT_DOUBLE_EQ(s.value[C182Slider], 10.53);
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
