#include "nutrient/diet_panel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/errors.h"
#include "nutrient/forcing.h"
#include "test_feed.h"

namespace kv::nutrient {
namespace {

using fixture::make_feed;

PlanRow plan(const char* f1, const char* f2, const char* c2, const char* v2, const char* f3 = "", const char* c3 = "",
             const char* v3 = "") {
    PlanRow p;
    p[3] = f1;
    p[4] = f2;
    p[5] = c2;
    p[6] = v2;
    p[15] = f3;
    p[16] = c3;
    p[13] = v3;
    return p;
}

struct PanelFixture : ::testing::Test {
    std::vector<feed_type> feeds{make_feed(180, 12), make_feed(160, 10), make_feed(140, 8)};
    EnergyCoefficients coef = feuil2_rs();
    EnergySystems systems = pig_energy_systems(coef);
    DietPanel p{pig_panel};
};

TEST_F(PanelFixture, FillOfOneTwoAndThreeDietPlans) {
    p.fill(plan("1", "2", "2", "60", "3", "1", "150"), feeds, 0.55, systems);
    EXPECT_TRUE(p.CheckBoxDiet2);
    EXPECT_TRUE(p.CheckBoxDiet3);
    EXPECT_EQ(p.labelUnit2, "kg");
    EXPECT_EQ(p.labelUnit3, "day");
    EXPECT_EQ(p.EditCond2, "60");
    EXPECT_EQ(p.EditCond3, "150");
    EXPECT_EQ(p.text(content_tag(1, rCP)), "180.0");
    EXPECT_EQ(p.text(content_tag(2, rCPdup)), "160.0");
    EXPECT_EQ(p.text(content_tag(3, rLys)), " 8.00");
    EXPECT_EQ(p.text(digest_tag(1, rLys)), " 90.0");
    EXPECT_EQ(p.text(digest_tag(1, rIle)), " 85.5");  // one decimal for every digestibility of the column
    EXPECT_EQ(p.text(digest_tag(2, rP)), "55.00");
    EXPECT_EQ(p.diet[1].RE, "170.0");
    EXPECT_EQ(p.diet[3].CP, 140);
    EXPECT_EQ(p.EditKA1, "1.00");
    EXPECT_FALSE(p.LabelNE[3].empty());

    // A one-diet plan leaves diet 1's store in the other slots and empties their columns.
    p.fill(plan("2", "0", "0", ""), feeds, 0.55, systems);
    EXPECT_FALSE(p.CheckBoxDiet2);
    EXPECT_TRUE(p.text(content_tag(2, rDM)).empty());
    EXPECT_TRUE(p.LabelNE[2].empty());
    EXPECT_EQ(p.diet[3].CP, 160);
    EXPECT_EQ(p.diet[3].AA[2], 10);
}

TEST_F(PanelFixture, BadPlanRowIsRefusedBeforeAnythingChanges) {
    p.fill(plan("1", "2", "2", "60"), feeds, 0.55, systems);
    const DietPanel before = p;
    EXPECT_THROW(p.fill(plan(" ", "2", "2", "60"), feeds, 0.55, systems), ConversionError);
    EXPECT_THROW(p.fill(plan("1", "0", "2", "60"), feeds, 0.55, systems), RangeError);
    EXPECT_THROW(p.fill(plan("1", "2", "7", "60"), feeds, 0.55, systems), RangeError);
    EXPECT_THROW(p.fill(plan("1", "2", "2", "60", "9", "1", "100"), feeds, 0.55, systems), RangeError);
    EXPECT_EQ(p.text(content_tag(2, rCP)), before.text(content_tag(2, rCP)));
    EXPECT_EQ(p.EditCond2, "60");
    EXPECT_TRUE(p.CheckBoxDiet2);
}

// Whether the diets are still what their plan filled: any change by the user
// (a slider move, a phase, a switch value, the kAA multiplier) or another
// feed table says no; picking a value or another energy system does not.
TEST_F(PanelFixture, IsFillOfTellsChangedDiets) {
    const PlanRow two = plan("1", "2", "2", "60");
    struct Case {
        const char* change;
        void (*apply)(DietPanel&);
        bool fill;
    };
    const Case cases[] = {
        {"nothing", [](DietPanel&) {}, true},
        {"energy system", [](DietPanel& q) { q.ComboBoxNE = 0; }, true},
        {"lysine", [](DietPanel& q) { q.move_slider(content_tag(1, rLys), 13); }, false},
        {"P digestibility", [](DietPanel& q) { q.move_slider(digest_tag(2, rP), 60); }, false},
        {"diet 2 off", [](DietPanel& q) { q.CheckBoxDiet2 = false; }, false},
        {"switch value", [](DietPanel& q) { q.EditCond2 = "61"; }, false},
        {"kAA multiplier", [](DietPanel& q) { q.move_slider(content_tag(1, rKA), 1.1); }, false},
    };
    for (const Case& c : cases) {
        DietPanel q{pig_panel};
        q.fill(two, feeds, 0.55, systems);
        c.apply(q);
        EXPECT_EQ(q.is_fill_of(two, feeds, 0.55, systems), c.fill) << c.change;
    }
    p.fill(two, feeds, 0.55, systems);
    std::vector<feed_type> other = feeds;
    other[0].LysT = 12.5;
    EXPECT_FALSE(p.is_fill_of(two, other, 0.55, systems));
    EXPECT_FALSE(p.is_fill_of(plan("1", "3", "2", "60"), feeds, 0.55, systems));
    EXPECT_FALSE(p.is_fill_of(plan(" ", "2", "2", "60"), feeds, 0.55, systems));
}

TEST_F(PanelFixture, SliderSpans) {
    RunView run{3, {0, 90, 91, 92}, {0, 25.4, 26.1, 26.9}};
    SliderLimits lim;
    feed_type f = make_feed(180, 12);
    f.SugarsT = 40;
    feeds[0] = f;
    p.fill(plan("1", "0", "0", ""), feeds, 0.55, systems);
    // Dry matter of ash 50, fat 40, protein 180, starch 400, sugars 40: 710 .. 950.
    auto dm = p.slider_setup(content_tag(1, rDM), lim, run);
    ASSERT_TRUE(dm);
    EXPECT_EQ(dm->L, 710);
    EXPECT_EQ(dm->U, 950);
    // Lysine 12 with residue 170: the doubled 20 wins; with residue 5: 12 + 5.
    auto lys = p.slider_setup(content_tag(1, rLys), lim, run);
    EXPECT_EQ(lys->L, 1);
    EXPECT_EQ(lys->U, 40);
    EXPECT_EQ(lys->caption, "Lysine");
    p.diet[1].REv = 5;
    EXPECT_EQ(p.slider_setup(content_tag(1, rLys), lim, run)->U, 17);
    auto cp = p.slider_setup(content_tag(1, rCPdup), lim, run);
    EXPECT_EQ(cp->minimum, 2);
    EXPECT_EQ(cp->U, 185);
    EXPECT_EQ(p.slider_setup(content_tag(1, rKA), lim, run)->U, 1.15);
    EXPECT_EQ(p.slider_setup(digest_tag(1, rP), lim, run)->L, 5);
    EXPECT_EQ(p.slider_setup(digest_tag(1, rCF), lim, run)->U, 65);
    EXPECT_EQ(p.slider_setup(digest_tag(1, rTrp), lim, run)->caption, "Tryptophan SID");
    // A switch of kind none spans nothing; a blank edit cannot be picked.
    EXPECT_FALSE(p.slider_setup(tag_cond2, lim, run));
    p.EditCond2 = "26";
    p.ComboBoxCondition2 = 2;
    auto c2 = p.slider_setup(tag_cond2, lim, run);
    EXPECT_EQ(c2->L, 25.4);
    EXPECT_EQ(c2->U, 26.9);
    // The two switches bound each other only while diet 3 is on.
    p.EditCond3 = "26";
    p.ComboBoxCondition3 = 2;
    p.CheckBoxDiet3 = true;
    EXPECT_EQ(p.slider_setup(tag_cond2, lim, run)->U, 26);
    EXPECT_EQ(p.slider_setup(tag_cond3, lim, run)->L, 26);
    p.CheckBoxDiet3 = false;
    EXPECT_EQ(p.slider_setup(tag_cond2, lim, run)->U, 26.9);
    EXPECT_EQ(p.slider_setup(tag_cond3, lim, run)->L, 25.4);
    // Switches of different kinds: each spans its own kind, unbounded by the other.
    p.CheckBoxDiet3 = true;
    p.ComboBoxCondition3 = 1;
    p.EditCond3 = "91";
    EXPECT_EQ(p.slider_setup(tag_cond2, lim, run)->U, 26.9);
    auto c3 = p.slider_setup(tag_cond3, lim, run);
    EXPECT_EQ(c3->L, 90);
    EXPECT_EQ(c3->U, 92);
}

TEST_F(PanelFixture, SliderMovesKeepTheColumnSums) {
    p.fill(plan("1", "0", "0", ""), feeds, 0.55, systems);
    DietColumn& c = p.diet[1];
    // Lysine +1: protein +1, residue -1, organic matter unchanged, no scaling.
    p.cur_val_e = 12;
    p.move_slider(content_tag(1, rLys), 13);
    EXPECT_EQ(c.CP, 181);
    EXPECT_EQ(p.text(content_tag(1, rCP)), "181.0");
    EXPECT_EQ(p.text(content_tag(1, rCPdup)), "181.0");
    EXPECT_EQ(c.RE, "169.0");
    EXPECT_EQ(c.OM, "830.0");
    EXPECT_EQ(c.AA[3], 3);
    EXPECT_EQ(c.elozoCP, 180);  // amino-acid moves leave the scaling reference

    // Crude protein 160 -> 176 scales the amino acids by 1.1 from the reference 160.
    p.fill(plan("2", "0", "0", ""), feeds, 0.55, systems);
    p.cur_val_e = 160;
    p.move_slider(content_tag(1, rCP), 176);
    EXPECT_NEAR(c.AA[2], 11, 1e-12);
    EXPECT_NEAR(c.AA[13], 12.1, 1e-12);
    EXPECT_EQ(p.text(content_tag(1, rLys)), "11.00");
    EXPECT_EQ(c.elozoCP, 176);
    EXPECT_EQ(c.RE, "174.0");  // 190 - 16

    // Dry matter +10 raises organic matter and residue by 10; ash +5 lowers both.
    p.cur_val_e = 880;
    p.move_slider(content_tag(1, rDM), 890);
    EXPECT_EQ(c.OM, "840.0");
    EXPECT_EQ(c.RE, "184.0");
    p.cur_val_e = 50;
    p.move_slider(content_tag(1, rAsh), 55);
    EXPECT_EQ(c.OM, "835.0");
    EXPECT_EQ(c.RE, "179.0");

    // A switch value lands on whole numbers, a half to even.
    p.move_slider(tag_cond2, 64.5);
    EXPECT_EQ(p.EditCond2, "64");
    p.move_slider(tag_cond2, 65.5);
    EXPECT_EQ(p.EditCond2, "66");
    // The kAA multiplier.
    EXPECT_TRUE(p.move_slider(content_tag(1, rKA), 1.1));
    EXPECT_EQ(p.mult_kAA, 1.1);
    EXPECT_EQ(p.EditKA1, "1.10");

    // Without a previous crude protein the amino acids stay; the new value becomes the reference.
    p.fill(plan("2", "0", "0", ""), feeds, 0.55, systems);
    c.elozoCP = 0;
    p.cur_val_e = 160;
    p.move_slider(content_tag(1, rCP), 176);
    EXPECT_EQ(c.AA[2], 10);
    EXPECT_EQ(c.elozoCP, 176);
}

TEST_F(PanelFixture, EnergyValuesOfTheExamples) {
    p.fill(plan("1", "0", "0", ""), feeds, 0.55, systems);
    auto set = [&](double dm, double ash, double cf, double cp, double st, double su, double omd, double cfd,
                   double cpd) {
        p.text(content_tag(1, rDM)) = std::to_string(dm);
        p.text(content_tag(1, rAsh)) = std::to_string(ash);
        p.text(content_tag(1, rCF)) = std::to_string(cf);
        p.text(content_tag(1, rCP)) = std::to_string(cp);
        p.text(content_tag(1, rST)) = std::to_string(st);
        p.text(content_tag(1, rSU)) = std::to_string(su);
        p.text(digest_tag(1, rOMD)) = std::to_string(omd);
        p.text(digest_tag(1, rCF)) = std::to_string(cfd);
        p.text(digest_tag(1, rCP)) = std::to_string(cpd);
    };
    set(873, 0, 0, 0, 0, 0, 100, 100, 100);
    EXPECT_NEAR(p.NEFunc(1, 0, systems), 14.501, 5e-4);
    EXPECT_NEAR(p.NEFunc(1, 1, systems), 13.540, 5e-4);
    EXPECT_NEAR(p.NEFunc(1, 2, systems), 7.543, 5e-4);
    set(880, 60, 60, 210, 400, 40, 80, 85, 88);
    EXPECT_NEAR(p.NEFunc(1, 0, systems), 13.613, 5e-4);
    EXPECT_NEAR(p.NEFunc(1, 1, systems), 13.086, 5e-4);
    EXPECT_NEAR(p.NEFunc(1, 2, systems), 10.052, 5e-4);
    p.NEFuncLabel(systems);
    EXPECT_EQ(p.LabelNE[1], "10.052 MJ/kg");
    EXPECT_TRUE(p.LabelNE[2].empty());
}

TEST(Forcing, EnergyNeutralStarchAndResidue) {
    // Organic matter 820, fat 50, protein 200 (85 %), starch 400, sugars 40, forced to 210.
    const EnergyNeutral e = energy_neutral({820, 80, 50, 85, 40, 200, 400, 85}, 210, CoefNEc);
    EXPECT_NEAR(e.ST, 386.57, 5e-3);
    EXPECT_NEAR(e.RE, 133.43, 5e-3);
    SlotArray flat = CoefNEc;
    flat[5] = flat[7];
    EXPECT_THROW(energy_neutral({820, 80, 50, 85, 40, 200, 400, 85}, 210, flat), ModelError);
}

TEST(Forcing, RequirementAndItsUndefinedCases) {
    // (PotPD * body / k + maintenance) / SID * 100 / FI.
    EXPECT_DOUBLE_EQ(requirement(150, 0.07, 0.7, 5, 90, 2, 1), (150 * 0.07 / 0.7 + 5) / 90 * 100 / 2);
    EXPECT_THROW(requirement(150, 0.07, 0.7, 5, 0, 2, 1), ModelError);
    EXPECT_THROW(requirement(150, 0.07, 0.7, 5, 90, 0, 3), ModelError);
    EXPECT_THROW(P_requirement(3, 0, 2, 1), ModelError);
    EXPECT_DOUBLE_EQ(P_requirement(3, 50, 2, 1), 3.0);
}

}  // namespace
}  // namespace kv::nutrient
