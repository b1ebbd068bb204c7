/*
 * Checks how broiler_day_diet turns a diet composition into energy values and amino acid rows. One
 * mixed diet goes through both the driver's record and the panel's text cells and must give the
 * same figures; the second test covers units, the combined row 14 and its zero case.
 */
#include "broilermodel/day_diet.h"

#include <gtest/gtest.h>

#include "app/plan.h"
#include "nutrient/diet_panel.h"

namespace kv::broiler {
namespace {

// The energy value of a diet, from the driver's diet record and from the
// panel's labels alike.
TEST(BroilerDayDiet, EnergyValuesOfTheWorkedDiets) {
    struct Case {
        DietComposition c;
        double AMEn, NE;
    };
    DietComposition dm_only;
    dm_only.DM = 873, dm_only.OMD = 100, dm_only.CFD = 100, dm_only.CPD = 100;
    DietComposition mixed;
    mixed.DM = 880, mixed.Ash = 60, mixed.CF = 60, mixed.CP = 210, mixed.ST = 400, mixed.SU = 40;
    mixed.OMD = 80, mixed.CFD = 85, mixed.CPD = 88;
    const EnergyCoefficients coef = feuil2_rs();
    for (const Case& k : {Case{dm_only, 9.751, 9.664}, Case{mixed, 12.210, 9.619}}) {
        const BroilerDayDiet d = broiler_day_diet(k.c, coef);
        // Half a unit of the third decimal, the precision of the expected values.
        EXPECT_NEAR(d.AMEN, k.AMEn, 5e-4);
        EXPECT_NEAR(d.rec.NE, k.NE, 5e-4);
        // Two values within the tolerance can still round to different labels, so the text is
        // compared as well.
        EXPECT_EQ(energy_label(d.rec.NE), energy_label(k.NE));
    }
    // The panel's label of the same diet.
    nutrient::DietPanel p(nutrient::broiler_panel);
    auto& col = p.diet[1];
    col.content[nutrient::rDM] = "880.0", col.content[nutrient::rAsh] = "60.0", col.content[nutrient::rCF] = "60.0";
    col.content[nutrient::rCP] = "210.0", col.content[nutrient::rST] = "400.0", col.content[nutrient::rSU] = "40.0";
    col.digest[nutrient::rOMD] = "80.0", col.digest[nutrient::rCF] = "85.0", col.digest[nutrient::rCP] = "88.0";
    // Choice 0 shows AMEn and choice 1 NE; the label is rebuilt by NEFuncLabel after each change.
    p.ComboBoxNE = 0;
    p.NEFuncLabel(nutrient::broiler_energy_systems());
    EXPECT_EQ(p.LabelNE[1], "12.210 MJ/kg");
    p.ComboBoxNE = 1;
    p.NEFuncLabel(nutrient::broiler_energy_systems());
    EXPECT_EQ(p.LabelNE[1], "9.619 MJ/kg");
    EXPECT_TRUE(p.LabelNE[2].empty());
}

TEST(BroilerDayDiet, AminoAcidRows) {
    DietComposition c;
    c.DM = 880, c.CP = 215, c.CPD = 90, c.OMD = 80, c.CFD = 80;
    c.AA[3] = 5, c.AA[4] = 3, c.SID[3] = 90, c.SID[4] = 80, c.AA[2] = 12, c.SID[2] = 88;
    BroilerDayDiet d = broiler_day_diet(c, feuil2_rs(), 15);
    EXPECT_EQ(d.rec.AA_Content[1], 215);  // crude protein kept in g/kg
    EXPECT_DOUBLE_EQ(d.rec.AA_DigContent[1], 0.01 * 215 * 90);
    EXPECT_DOUBLE_EQ(d.rec.AA_Content[2], 1.2);
    // Row 14 adds rows 3 and 4: 5 + 3 = 8 g/kg, or 0.8 %.
    EXPECT_DOUBLE_EQ(d.rec.AA_Content[14], 0.8);
    // Weighted by content: (450 + 240) / 8 = 86.25, where a plain mean would give 85.
    EXPECT_DOUBLE_EQ(d.rec.SID[14], (90 * 5 + 80 * 3) / 8.0);
    EXPECT_DOUBLE_EQ(d.rec.DigCP, 21.5 * 0.9);
    EXPECT_DOUBLE_EQ(d.DM_P, 0.88);
    // With both contents 0 the weights sum to 0; the row must come out as 0, not NaN.
    c.AA[3] = c.AA[4] = 0;
    d = broiler_day_diet(c, feuil2_rs());
    EXPECT_EQ(d.rec.SID[14], 0);
    EXPECT_EQ(d.rec.AA_DigContent[14], 0);
}

}  // namespace
}  // namespace kv::broiler
