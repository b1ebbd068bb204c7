/*
 * Checks how a feed's composition becomes energy values for pigs and poultry. A feed is split into
 * eight slots of percentages: dry matter, ash, organic matter, fat, crude protein, starch, sugars
 * and residue. Each energy is a sum of slot amounts times coefficients from feuil2_rs, scaled by
 * 0.01. Gross energy takes the whole contents, the others take the digestible parts, and the
 * expected numbers are worked out by hand from one grower diet.
 */
#include "feeds/energy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/errors.h"
#include "app/resources.h"
#include "feeds/feed_file.h"

namespace kv {
namespace {

// Contents are in g/kg and digestibilities in percent. OMT is not set here: the organic matter
// expected below is dry matter minus ash, 873 - 54 = 819.
feed_type grower_diet() {
    feed_type f;
    f.FoodNameT = "Standard grower diet";
    f.DMT = 873;
    f.AshT = 54;
    f.FatT = 24;
    f.CPT = 201;
    f.StarchT = 438;
    f.SugarsT = 37.1;
    f.OM_GT = 88.4;
    f.Fat_GT = 46.8;
    f.CP_GT = 85.1;
    return f;
}

TEST(Energy, SheetCoefficients) {
    const EnergyCoefficients c = feuil2_rs();
    const SlotArray ge = {0, 0, 0, 38.76, 22.64, 17.54, 16.71, 18.58};
    const SlotArray de = {0, 0, 0, 39, 23.31, 17.45, 16.62, 16.61};
    const SlotArray me = {0, 0, 0, 39, 20.34, 17.45, 16.62, 15.51};
    const SlotArray ne = {0, 0, 0, 35.01, 12.08, 14.32, 11.94, 8.64};
    EXPECT_EQ(c.CoefGE, ge);
    EXPECT_EQ(c.CoefDE, de);
    EXPECT_EQ(c.CoefME, me);
    EXPECT_EQ(c.CoefNE, ne);
}

TEST(Energy, SheetReaderTakesColumnsFourToSeven) {
    const std::string head = "Standardgrowerdiet;Content;Digestibility;CoefGE;CoefDE;CoefME;CoefNE\r\n";
    std::string rows;
    // The 99s stand in the two columns to be skipped, so reading a wrong column would show up.
    // "4,5" makes the reader accept a decimal comma.
    for (int k = 1; k <= 8; ++k) rows += "Slot;99;99;" + std::to_string(k) + ";2;3;4,5\r\n";
    const auto c = read_feuil2(head + rows + "ignored line\n");
    EXPECT_EQ(c.CoefGE[7], 8);
    EXPECT_EQ(c.CoefNE[0], 4.5);

    const std::string last = "Slot;99;99;8;2;3;4,5\r\n";
    // Dropping the last row leaves seven, one short of the eight needed; each malformed eighth row
    // is then appended to the same seven.
    const std::string seven = rows.substr(0, rows.size() - last.size());
    EXPECT_THROW(read_feuil2(head + seven), FileError);
    EXPECT_THROW(read_feuil2(head + seven + "Slot;99;99;8;2;3;4;5\r\n"), ConversionError);  // extra field
    EXPECT_THROW(read_feuil2(head + seven + "Slot;99;99;8;2;3\r\n"), ConversionError);      // short line
    EXPECT_THROW(read_feuil2(head + seven + "Slot;99;99;8;x;3;4\r\n"), ConversionError);
}

TEST(Energy, WorkedExample) {
    const auto f = nutrient_fractions(grower_diet());
    const SlotArray c = {87.3, 5.4, 81.9, 2.4, 20.1, 43.8, 3.71, 11.89};
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(f.content[k], c[k], 1e-9) << k;
    // The residue gets what the others leave: 72.3996 - 1.1232 - 17.1051 - 43.8 - 3.71 = 6.6613,
    // with starch and sugars counted as wholly digestible.
    const SlotArray dc = {0, 0, 72.3996, 1.1232, 17.1051, 43.8, 3.71, 6.6613};
    for (int k = 2; k < 8; ++k) EXPECT_NEAR(f.digestible[k], dc[k], 1e-9) << k;

    // DE by hand from the digestible fractions above.
    const double de = 0.01 * (1.1232 * 39 + 17.1051 * 23.31 + 43.8 * 17.45 + 3.71 * 16.62 + 6.6613 * 16.61);
    const auto coef = feuil2_rs();
    EXPECT_NEAR(NEFuncP(grower_diet(), coef, 0), de, 1e-9);

    struct Case {
        double value;
        const char* label;
    };
    // The last argument picks the system: 0, 1, 2 give DE, ME, NE for pigs; 0, 1 give AMEn, NE for
    // poultry.
    const Case cases[] = {
        {NEFuncP(grower_diet(), coef, 0), "13.791"}, {NEFuncP(grower_diet(), coef, 1), "13.210"},
        {NEFuncP(grower_diet(), coef, 2), "9.750"},  {NEFuncC(grower_diet(), coef, 0), "11.985"},
        {NEFuncC(grower_diet(), coef, 1), "9.548"},
    };
    for (const auto& c : cases) EXPECT_EQ(energy_label(c.value), c.label);
    EXPECT_EQ(energy_label(NEFuncP(grower_diet(), coef, 2), ','), "9,750");

    // The built-in feed of that name gives the same values.
    FeedTable t;
    read_feed_table(resources::get("feed"), t);
    ASSERT_EQ(t[4].FoodNameT, "Standard grower diet");
    EXPECT_NEAR(pig_energy(t[4], coef).NE, pig_energy(grower_diet(), coef).NE, 1e-12);
}

TEST(Energy, StarchOnlyFeedHasNoResidue) {
    feed_type f;
    f.DMT = 1000;
    f.AshT = 10;
    f.StarchT = 990;
    f.OM_GT = 100;
    const auto fr = nutrient_fractions(f);
    EXPECT_NEAR(fr.content[7], 0, 1e-12);
    // With no residue its digestibility would be 0 / 0, which must not come out as NaN.
    EXPECT_TRUE(std::isfinite(fr.digestibility[7]));
    const auto coef = feuil2_rs();
    const auto pig = pig_energy(f, coef);
    EXPECT_NEAR(pig.DE, 0.01 * 99 * 17.45, 1e-9);
    EXPECT_NEAR(pig.ME, 17.2755, 1e-9);
    EXPECT_NEAR(pig.NE, 0.01 * 99 * 14.32, 1e-9);
    EXPECT_NEAR(poultry_energy(f, coef).AMEn, 0.01 * 99 * 16.22, 1e-9);
    EXPECT_NEAR(poultry_energy(f, coef).NE, 0.01 * 99 * 13.07, 1e-9);
}

TEST(Energy, DigestibilityMovesEveryValueButGrossEnergy) {
    const auto coef = feuil2_rs();
    for (auto field : {&feed_type::OM_GT, &feed_type::Fat_GT, &feed_type::CP_GT}) {
        feed_type f = grower_diet();
        // Less digestible fat, 2.4 * 0.1 = 0.24, moves to the residue because digestible organic
        // matter stays fixed, so DE changes only by the difference of the two coefficients.
        f.*field -= 10;
        const auto p0 = pig_energy(grower_diet(), coef), p1 = pig_energy(f, coef);
        const auto c0 = poultry_energy(grower_diet(), coef), c1 = poultry_energy(f, coef);
        EXPECT_EQ(p1.GE, p0.GE);
        EXPECT_EQ(c1.GE, c0.GE);
        EXPECT_NE(p1.DE, p0.DE);
        EXPECT_NE(p1.ME, p0.ME);
        EXPECT_NE(p1.NE, p0.NE);
        EXPECT_NE(c1.AMEn, c0.AMEn);
        EXPECT_NE(c1.NE, c0.NE);
    }
    // Ash, DM and OM carry no energy of their own: adding ash at the cost of
    // the residue lowers GE by the residue's coefficient alone.
    feed_type f = grower_diet();
    // 10 g/kg is one percentage point: the residue falls from 11.89 to 10.89.
    f.AshT += 10;
    EXPECT_NEAR(pig_energy(grower_diet(), coef).GE - pig_energy(f, coef).GE, 0.01 * 1.0 * 18.58, 1e-9);
}

TEST(Energy, UnknownSystemNumbers) {
    const auto coef = feuil2_rs();
    EXPECT_THROW(NEFuncP(grower_diet(), coef, 3), RangeError);
    EXPECT_THROW(NEFuncP(grower_diet(), coef, -1), RangeError);
    EXPECT_THROW(NEFuncC(grower_diet(), coef, 2), RangeError);
}

}  // namespace
}  // namespace kv
