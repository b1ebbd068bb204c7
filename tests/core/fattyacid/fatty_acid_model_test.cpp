#include "fattyacid/fatty_acid_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/errors.h"
#include "core/fattyacid/fa_fixture.h"

namespace kv::fattyacid {
namespace {

using namespace test;

// Sliders away from the table values, so a test sees where each value comes from.
const DietInputs moved{50, 12, 5, 14, 11, 10.2};

int first_fa_day(const FattyAcidResult& r) {
    for (int d = 1; d <= r.simlength; ++d)
        if (r.FA_LINE[d] == 1) return d;
    return 0;
}

void expect_rel(double actual, double expected, double rel) {
    EXPECT_NEAR(actual, expected, rel * std::fabs(expected)) << "expected " << expected;
}

// ---------------------------------------------------------------------------
// The first day of the second diet and the days after it

TEST(FattyAcidModel, FirstDietTwoDayStartsFromTheFixedProfileAndAddsNoDeposition) {
    auto r = run(feeds(), plans("1", "2", "1", "100"), moved);  // age 100 = day 31
    ASSERT_EQ(first_fa_day(*r), 31);
    EXPECT_EQ(r->phase[30], 1);
    EXPECT_EQ(r->phase[31], 2);
    const double Lip = r->Lip[31];
    EXPECT_DOUBLE_EQ(r->FA_IN_body_FA[31], 0.8 * Lip);
    EXPECT_NEAR(r->FA_B_SUM_FA[31], 0.8 * Lip, 1e-15 * Lip);
    const double percent[fa_class_count] = {1.34, 23.9, 2.52, 13.6, 39.15, 11.27, 0.87, 7.35};
    double sum = 0;
    for (int c = 0; c < fa_class_count; ++c) {
        SCOPED_TRACE(fa_classes[static_cast<std::size_t>(c)].label);
        EXPECT_NEAR(100 * r->FA_BODY[static_cast<std::size_t>(c)][31], percent[c], 1e-12);
        sum += r->FA_BODY[static_cast<std::size_t>(c)][31];
    }
    EXPECT_NEAR(sum, 1, 1e-15);
    // Days before the switch carry no body fatty acids.
    for (int d = 1; d <= 30; ++d) {
        EXPECT_EQ(r->FA_LINE[d], 0);
        for (int c = 0; c < fa_class_count; ++c) {
            EXPECT_EQ(r->FA_B[static_cast<std::size_t>(c)][d], 0);
            EXPECT_EQ(r->FA_BODY[static_cast<std::size_t>(c)][d], 0);
        }
    }
}

TEST(FattyAcidModel, LaterDaysDepositEightyPercentOfTheLipidAsFattyAcids) {
    auto r = run(feeds(), plans("1", "2", "1", "100"), moved);
    ASSERT_EQ(r->simlength, 100);
    for (int d = 32; d <= 100; ++d) {
        SCOPED_TRACE("day " + std::to_string(d));
        EXPECT_EQ(r->FA_LINE[d], 1);
        // The de novo shares sum to 1, so each day adds exactly 0.8 LD.
        expect_rel(r->FA_B_SUM_FA[d], r->FA_B_SUM_FA[d - 1] + 0.8 * r->LD[d] / 1000, 1e-12);
        // C18:2 is not synthesised: it grows by its deposited dietary part only.
        expect_rel(r->FA_B[C182][d] - r->FA_B[C182][d - 1], 0.85 * 0.962 * r->FI_actual[d] * moved.C182_slider / 1000,
                   1e-9);
        double shares = 0;
        for (const DaySeries& s : r->FA_BODY) shares += s[d];
        EXPECT_NEAR(shares, 1, 1e-12);
    }
}

TEST(FattyAcidModel, SwitchOnDayOneOrNever) {
    auto from_start = run(feeds(), plans("1", "2", "1", "70"), moved);
    EXPECT_TRUE(from_start->FA_started);
    EXPECT_DOUBLE_EQ(from_start->FA_IN_body_FA[1], 0.8 * from_start->Lip[1]);
    for (int d = 1; d <= 100; ++d) EXPECT_EQ(from_start->FA_LINE[d], 1) << "day " << d;

    auto never = run(feeds(), plans("1", "2", "1", "999"), moved);
    EXPECT_FALSE(never->FA_started);
    EXPECT_FALSE(never->Fatty_acids_too_much);
    for (int d = 1; d <= 100; ++d) {
        EXPECT_EQ(never->FA_LINE[d], 0);
        EXPECT_EQ(never->FA_BODY[C181][d], 0);
    }
}

// ---------------------------------------------------------------------------
// Where the diet values come from

TEST(FattyAcidModel, ThirdDietTakesFatAndSliderAcidsFromTheSlidersAndTheRestFromItsFeed) {
    const PlanTable p = plans("1", "2", "1", "90", "3", "1", "120");  // day 21 diet 2, day 51 diet 3
    auto r = run(feeds(), p, moved);
    ASSERT_EQ(r->phase[51], 3);
    ASSERT_EQ(r->phase[50], 2);
    EXPECT_EQ(first_fa_day(*r), 21);
    const feed_type f3 = third();
    for (int d : {51, 70}) {
        SCOPED_TRACE("day " + std::to_string(d));
        const double FI = r->FI_actual[d];
        EXPECT_EQ(r->Diet[d], 3);
        EXPECT_EQ(r->FA_LINE[d], 1);
        EXPECT_DOUBLE_EQ(r->FA_I_Lipint[d], FI * moved.CrudeFat_slider);
        EXPECT_DOUBLE_EQ(r->FA_I_TOTFAint[d], FI * moved.CrudeFat_slider * f3.FAlipT / 100);
        EXPECT_DOUBLE_EQ(r->FA_I[C140][d], FI * f3.C140T);
        EXPECT_DOUBLE_EQ(r->FA_I[C161][d], FI * f3.C161T);
        EXPECT_DOUBLE_EQ(r->FA_I[C183][d], FI * f3.C183T);
        EXPECT_DOUBLE_EQ(r->FA_I[C160][d], FI * moved.C160_slider);
        EXPECT_DOUBLE_EQ(r->FA_I[C182][d], FI * moved.C182_slider);
        // The body fatty acids go on from the second diet's (the third
        // feed's named acids exceed its fatty acids: "other" runs out).
        EXPECT_EQ(r->FA_IN_body_FA[d], 0);
        for (std::size_t c = 0; c < fa_class_count; ++c)
            EXPECT_EQ(r->FA_B[c][d], std::max(0.0, r->FA_B[c][d - 1] + (r->FA_N[c][d] + r->FA_E[c][d]) / 1000)) << c;
    }
    // The third feed's own fat is not used: the slider's is.
    std::vector<feed_type> other = feeds();
    other[2].FatT = 90;
    auto same = run(other, p, moved);
    EXPECT_EQ(same->BW[90], r->BW[90]);
    DietInputs fatter = moved;
    fatter.CrudeFat_slider = 60;
    EXPECT_NE(run(feeds(), p, fatter)->BW[90], r->BW[90]);
}

TEST(FattyAcidModel, LysineOfThePlansFirstFeedOnEveryDay) {
    const PlanTable p = plans("1", "2", "1", "100");
    auto r = run(feeds(), p, moved);
    std::vector<feed_type> f = feeds();
    f[1].LysT = 2;  // feed 2's lysine has no effect
    f[0].LysT = 3;  // nor the table's lysine of feed 1: used_Lys stands for it
    auto same = run(f, p, moved);
    for (int d = 1; d <= 101; ++d) ASSERT_EQ(same->BW[d], r->BW[d]) << "day " << d;
    DietInputs low = moved;
    low.used_Lys = 3;
    auto less = run(feeds(), p, low);
    EXPECT_LT(less->PD[10], r->PD[10]);
    EXPECT_LT(less->PD[60], r->PD[60]);
}

TEST(FattyAcidModel, NoFloorOnDeNovoSynthesisOrOtherIntake) {
    const PlanTable p = plans("1", "2", "1", "100");
    const int d = 40;
    // Named acids above the fat's fatty acids: "other" intake is negative.
    std::vector<feed_type> f = feeds();
    f[1].FAlipT = 10;
    auto r = run(f, p, {60, 10, 4, 12, 20, 10.2});
    ASSERT_EQ(r->FA_LINE[d], 1);
    EXPECT_LT(r->FA_I[Other][d], 0);
    EXPECT_DOUBLE_EQ(r->FA_I[Other][d], r->FA_I_TOTFAint[d] - (r->FA_I[C140][d] + r->FA_I[C160][d] + r->FA_I[C161][d] +
                                                              r->FA_I[C180][d] + r->FA_I[C181][d] + r->FA_I[C182][d] +
                                                              r->FA_I[C183][d]));
    // A fat of fatty acids only, more than 80 % of the day's lipid
    // deposition: de novo synthesis is negative.
    f[1].FAlipT = 100;
    r = run(f, p, {300, 10, 4, 12, 250, 10.2});
    ASSERT_EQ(r->FA_LINE[d], 1);
    EXPECT_LT(r->FA_N_FA[d], 0);
    EXPECT_DOUBLE_EQ(r->FA_N_FA[d], 0.8 * r->LD[d] - r->FA_E_Sum[d]);
    EXPECT_LT(r->FA_N[C160][d], 0);
    EXPECT_EQ(r->FA_N[C182][d], 0);
    expect_rel(r->FA_B_SUM_FA[d], r->FA_B_SUM_FA[d - 1] + 0.8 * r->LD[d] / 1000, 1e-12);
}

// Named acids far above the fat's fatty acids make the "other" intake
// negative day after day: the body's "other" fatty acids run out and stay
// at 0, and the shares stay within 0..1, the seven named ones (the stacked
// chart) at most 1.
TEST(FattyAcidModel, BodySharesStayWithinZeroAndOne) {
    std::vector<feed_type> f = feeds();
    f[1].FAlipT = 10;
    auto r = run(f, plans("1", "2", "1", "80"), {60, 10, 4, 12, 20, 10.2}, 150);
    int empty = 0;
    for (int d = 1; d <= 150; ++d) {
        if (r->FA_LINE[d] != 1) continue;
        double named = 0;
        for (std::size_t c = 0; c < fa_class_count; ++c) {
            EXPECT_GE(r->FA_B[c][d], 0) << "day " << d << " class " << c;
            EXPECT_GE(r->FA_BODY[c][d], 0) << "day " << d << " class " << c;
            if (c != Other) named += r->FA_BODY[c][d];
        }
        EXPECT_LE(named, 1 + 1e-12) << "day " << d;
        empty += r->FA_B[Other][d] == 0;
    }
    EXPECT_GT(empty, 50);  // the case the bound is for
}

// ---------------------------------------------------------------------------
// The warning

TEST(FattyAcidModel, WarningWhenTheNamedAcidsExceedTheCrudeFatOnADietTwoOrThreeDay) {
    // Sliders 10 + 4 + 12 + 8 and feed acids 1 + 1 + 1 + C18:4 against fat 40.
    const DietInputs in{40, 10, 4, 12, 8, 10.2};
    struct Case {
        const char* name;
        double C184_1, C184_2, C184_3;
        bool three_diets;
        bool warned;
    };
    const Case cases[] = {
        {"equal", 0, 3, 0, false, false},
        {"just above", 0, 3.001, 0, false, true},
        {"above in diet 2, below in diet 3: stays", 0, 3.5, 0, true, true},
        {"above in diet 3 only", 0, 0, 3.5, true, true},
        {"diet 1 is not checked", 50, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<feed_type> f = {with_acids(grower(), 1, 3, 1, 1, 4, 9, 1, c.C184_1, 80),
                                    with_acids(finisher(), 1, 10, 1, 4, 12, 8, 1, c.C184_2, 85),
                                    with_acids(third(), 1, 6, 1, 3, 8, 5, 1, c.C184_3, 70)};
        EXPECT_DOUBLE_EQ(named_fatty_acid_sum(f[1], in), 37 + c.C184_2);
        const PlanTable p =
            c.three_diets ? plans("1", "2", "1", "90", "3", "1", "120") : plans("1", "2", "1", "100");
        EXPECT_EQ(run(f, p, in)->Fatty_acids_too_much, c.warned);
    }
}

// ---------------------------------------------------------------------------
// Runs one after another

TEST(FattyAcidModel, ASecondRunKeepsNothingOfTheFirst) {
    std::vector<feed_type> f = feeds();
    f[1].C184T = 20;  // the first run warns
    RunResult r;
    const FattyAcidModel early(sheets(), f, plans("1", "2", "1", "70"), 1);
    early.FuncBase(pig, RunSpan::of(first_age, 120), table_inputs(f[1], 10.2), *r);
    ASSERT_TRUE(r->Fatty_acids_too_much);
    ASSERT_GT(r->FA_BODY[C181][100], 0);
    const std::vector<feed_type> plain = feeds();
    const FattyAcidModel late(sheets(), plain, plans("1", "2", "1", "999"), 1);
    late.FuncBase({0.011, 130, 22, 34, 30}, RunSpan::of(first_age, 100), moved, *r);
    EXPECT_FALSE(r->Fatty_acids_too_much);
    EXPECT_FALSE(r->FA_started);
    for (int d = 1; d <= max_days; ++d) {
        ASSERT_EQ(r->FA_LINE[d], 0) << d;
        for (int c = 0; c < fa_class_count; ++c) {
            ASSERT_EQ(r->FA_B[static_cast<std::size_t>(c)][d], 0) << d;
            ASSERT_EQ(r->FA_BODY[static_cast<std::size_t>(c)][d], 0) << d;
        }
    }
}

TEST(FattyAcidModel, AWeightSwitchThatRevertsCarriesTheBodyAcidsUnchanged) {
    // A second diet the pig cannot digest protein from: it loses weight after
    // the switch at 45 kg, falls back below it and gets the first diet again.
    std::vector<feed_type> f = feeds();
    feed_type& poor = f[1];
    for (double feed_type::*dig :
         {&feed_type::CP_GT, &feed_type::Dig_N, &feed_type::Dig_Lys, &feed_type::Dig_Met, &feed_type::Dig_Cys,
          &feed_type::Dig_Trp, &feed_type::Dig_Thr, &feed_type::Dig_Phe, &feed_type::Dig_Tyr, &feed_type::Dig_Leu,
          &feed_type::Dig_Ile, &feed_type::Dig_Val, &feed_type::Dig_His, &feed_type::Dig_Arg})
        poor.*dig = 0;
    poor.CPT = 20, poor.StarchT = 0, poor.SugarsT = 0, poor.FatT = 24, poor.Fat_GT = 90;
    auto r = run(f, plans("1", "2", "2", "45"), {24, 5, 1, 5, 9, 10.2}, 150, {0.012, 140, 8.5, 9, 25});
    int reverted = 0;
    for (int d = 2; d <= 150 && !reverted; ++d)
        if (r->phase[d] == 1 && r->phase[d - 1] == 2) reverted = d;
    ASSERT_GT(reverted, 0) << "the fixture pig must fall back below the switch weight";
    EXPECT_EQ(r->FA_LINE[reverted], 0);
    for (int c = 0; c < fa_class_count; ++c) {
        EXPECT_EQ(r->FA_B[static_cast<std::size_t>(c)][reverted], r->FA_B[static_cast<std::size_t>(c)][reverted - 1]);
        EXPECT_EQ(r->FA_BODY[static_cast<std::size_t>(c)][reverted],
                  r->FA_BODY[static_cast<std::size_t>(c)][reverted - 1]);
    }
    EXPECT_GT(r->FA_BODY[C160][reverted], 0);
}

TEST(FattyAcidModel, BodyWithoutFatAtTheSwitchIsAnErrorNamingTheDay) {
    // A 2 kg pig has no body lipid on day 1.
    try {
        run(feeds(), plans("1", "2", "1", "70"), moved, 20, {0.012, 140, 24, 36, 2});
        FAIL() << "no error";
    } catch (const ModelError& e) {
        EXPECT_NE(std::string(e.what()).find("day 1:"), std::string::npos) << e.what();
    }
}

// ---------------------------------------------------------------------------
// Against the growth model itself

TEST(FattyAcidModel, EqualsTheGrowthModelBitForBitOnFeedsCarryingTheSliderFatAndOneLysine) {
    // The growth model on feeds whose lysine is used_Lys everywhere and whose
    // second and third feed carry the slider's crude fat (so their residue
    // and energy follow it) gives the same growth, bit for bit.
    struct Case {
        const char* name;
        PlanTable plan;
        double fat;  // on the sliders; the table value when 0
    };
    const Case cases[] = {
        {"two diets, table values", plans("1", "2", "2", "60"), 0},
        {"three diets, fat moved", plans("1", "2", "1", "90", "3", "1", "120"), 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<feed_type> f = feeds();
        for (feed_type& x : f) x.LysT = 9.1;
        DietInputs in = table_inputs(f[1], 9.1);
        const int days = 130;
        if (c.fat > 0) in.CrudeFat_slider = c.fat;
        auto fa = run(f, c.plan, in, days);
        if (c.fat > 0) f[1].FatT = f[2].FatT = c.fat;
        PigGrowthResult g;
        PigGrowthModel(sheets(), f, c.plan, 1).FuncBase(pig, RunSpan::of(first_age, days), g);
        ASSERT_GT(first_fa_day(*fa), 1);
        const auto same = [&](const DaySeries& a, const DaySeries& b, const char* name) {
            EXPECT_EQ(std::memcmp(a.begin(), b.begin(), sizeof(double) * (days + 1)), 0) << name;
        };
        same(fa->BW, g.BW, "BW");
        same(fa->gBW, g.gBW, "gBW");
        same(fa->Prot, g.Prot, "Prot");
        same(fa->Lip, g.Lip, "Lip");
        same(fa->FI_actual, g.FI_actual, "FI_actual");
        same(fa->FI_tot, g.FI_tot, "FI_tot");
        same(fa->NE_FIactual, g.NE_FIactual, "NE_FIactual");
        same(fa->PD, g.PD, "PD");
        same(fa->LD, g.LD, "LD");
        same(fa->EnergyLD, g.EnergyLD, "EnergyLD");
        same(fa->PD_AA_allowed, g.PD_AA_allowed, "PD_AA_allowed");
        for (int j = 1; j <= aa_rows_pig; ++j) same(fa->AAdig_intake[j], g.AAdig_intake[j], "AAdig_intake");
        for (int d = 1; d <= days; ++d) {
            ASSERT_EQ(fa->phase[d], g.phase[d]);
            ASSERT_EQ(fa->Diet[d], g.Diet[d]);
        }
    }
}

}  // namespace
}  // namespace kv::fattyacid
