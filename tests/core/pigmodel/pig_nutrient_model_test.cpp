#include "pigmodel/pig_nutrient_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "app/errors.h"
#include "growthfit/model_detail.h"
#include "numlib/math_functions.h"
#include "core/pigmodel/pig_fixture.h"

namespace kv::pigmodel {
namespace {

using Fixture = PigRunFixture;

TEST_F(Fixture, DietRecordFromTheEditsAndStore) {
    const NutrientDiet d = decode_diet(grower(), model.sheets().feuil2);
    EXPECT_DOUBLE_EQ(d.rec.Residu, 88 - 5 - (4 + 18 + 40 + 4));
    EXPECT_EQ(d.rec.AA_Content[1], 180);  // crude protein in g/kg
    EXPECT_DOUBLE_EQ(d.rec.AA_Content[2], 1.1);
    EXPECT_DOUBLE_EQ(d.rec.DigCP, 18 * 0.88);
    EXPECT_DOUBLE_EQ(d.dietary_PD, 0.5);
    // A residue of exactly 0 has no digestibility to divide by: the record still builds.
    DietSource z = grower();
    z.ST = 880 - 50 - 40 - 180 - 40;
    EXPECT_TRUE(std::isfinite(decode_diet(z, model.sheets().feuil2).rec.NE));
}

TEST_F(Fixture, IdentitiesOfEveryDay) {
    const RunReport rep = model.simulation5(inputs(), *r, log);
    ASSERT_EQ(r->duration, 150);
    EXPECT_EQ(r->day_steps, 150);  // one day step per day without options
    const AnimalSheet& s = model.sheets().feuil3;
    double fi = 0;
    for (int i = 1; i <= 150; ++i) {
        const PigNutrientResult& x = *r;
        EXPECT_NEAR(x.NE_181[i] + x.HI_183[i], x.ME_182[i], 1e-9);
        EXPECT_EQ(x.ME_182[i], x.MEI_sim_104[i]);
        EXPECT_NEAR(x.THP_184[i] - x.HI_183[i], x.NEm_actual[i], 1e-9);
        // Phosphorus: faecal and apparently digested P make the intake; urine takes what is absorbed and not retained.
        EXPECT_NEAR(x.FecalP_ex_day[i] + x.AD_P_int_day[i], x.Total_P_int_day[i], 1e-12);
        EXPECT_NEAR(x.UrineP_ex_day[i] + x.P_ret_day[i], x.P_abs_day[i], 1e-12);
        // The P surplus is what the absorbed P leaves after maintenance and retention at its efficiency;
        // the retention comes out of that balance, so the surplus is never negative while it covers maintenance.
        EXPECT_NEAR(x.surplus_P_day[i] + x.Maint_P_day[i] + x.P_ret_day[i] / model.phosphorus().e_P_growth,
                    x.P_abs_day[i], 1e-12);
        if (x.P_abs_day[i] >= x.Maint_P_day[i]) EXPECT_GE(x.surplus_P_day[i], -1e-12) << "day " << i;
        // The allometry of the next morning.
        const double eBW = (s.P_allom * numlib::Power(1000 * x.Prot[i + 1], s.B_allom) +
                            s.L_allom * numlib::Power(1000 * x.Lip[i + 1], s.B_allom)) / 1000;
        EXPECT_NEAR(x.eBW[i + 1], eBW, 1e-12);
        fi += x.FI_actual[i];
        EXPECT_NEAR(x.FI_tot[i], fi, 1e-9);
        if (x.BW[i] <= 70 && x.x_AL[i] < x.F[i]) EXPECT_NEAR(x.PD_AAfree[i], x.PotPD[i], 1e-9);
    }
    EXPECT_NEAR(rep.CalcNSurplus, PigNutrientModel::n_surplus(*r), 0);
}

TEST_F(Fixture, RepeatedDayStepChangesNothing) {
    PigRunInputs in = inputs();
    model.simulation5(in, *r, log);
    auto copy = std::make_unique<PigNutrientResult>(*r);
    const NutrientDiet& d = in.diets[1];
    const double a = model.SuvendaModDay(*r, 40, r->NEint_al[40], d, 1, in.options, climate);
    const double b = model.SuvendaModDay(*r, 40, r->NEint_al[40], d, 1, in.options, climate);
    EXPECT_EQ(a, b);
    for (int i = 1; i <= 151; ++i) {
        EXPECT_EQ(r->BW[i], copy->BW[i]);
        EXPECT_EQ(r->PD[i], copy->PD[i]);
        EXPECT_EQ(r->HI_183[i], copy->HI_183[i]);
        EXPECT_EQ(r->total_surlpus_P[i], copy->total_surlpus_P[i]);
    }
}

TEST_F(Fixture, LimitingAminoAcidOfThePhase) {
    // A lysine-poor diet: deposition is cut from day 1, lysine (code 1) is framed.
    const RunReport rep = model.simulation5(inputs({}, 4), *r, log);
    EXPECT_TRUE(r->PD_limited[1]);
    EXPECT_EQ(r->nap_l[1], 1);
    EXPECT_EQ(rep.red_diet, 1);
    EXPECT_EQ(rep.red_code, 1);
    // The age of the first limited day, named as an age, and its day of the simulation.
    EXPECT_EQ(rep.LabelLimit, "Protein deposition is first limited at age 70 (simulated day 1)");
    EXPECT_EQ(red_rows(11)[1], 23);
}

TEST_F(Fixture, TheLimitationIsThatOfTheDaysAsSettled) {
    // The phase is limited from the first day whose settled intake cuts
    // deposition, never by an intake the climate search or the P option only
    // tried on the way (at the curve's intake, above the settled one).
    struct Case {
        PigOptions o;
        double T, lys;
    };
    const PigOptions plain{}, P{true, false}, T{false, true}, PT{true, true};
    for (const Case& c : {Case{plain, 20, 11}, Case{plain, 20, 4}, Case{P, 20, 4}, Case{P, 20, 7.5}, Case{P, 30, 12},
                          Case{T, 30, 6.5}, Case{T, 30, 7.5}, Case{T, 34, 8}, Case{PT, 20, 4},
                          Case{PT, 30, 8}, Case{PT, 36, 12}}) {
        SCOPED_TRACE(testing::Message() << "P " << c.o.P << " climate " << c.o.Temp << " at " << c.T << " C, lysine "
                                         << c.lys);
        PigRunInputs in = inputs(c.o, c.lys);
        if (c.o.P)
            for (auto& d : in.diets) d.dietary_P = 1;
        for (int k = 1; k <= 500; ++k) climate.T_ambient_194[k] = c.T;
        model.simulation5(in, *r, log);
        int first = 0;
        for (int i = 1; i <= r->duration && first == 0; ++i)
            if (r->PD_AA_limited_row[i] != 0) first = i;
        EXPECT_EQ(r->PD_limited[1], first != 0);
        EXPECT_EQ(r->nap_l[1], first);
        EXPECT_EQ(r->PD_AA_limited[1], r->PD_AA_row[first != 0 ? first : r->duration]);
    }
}

TEST(DepositionTolerance, ExactlyTheToleranceStaysEnergyDriven) {
    growth_detail::DepositionInputs in{20000, 20000, 9000, 9000, 0.012, 40, 5, 40, 1e9, 23.8, 199.92, 70, 19.999};
    const double free = growth_detail::protein_deposition(in, 1).PD_AAfree;
    in.tolerance = 1e-5;
    double allowed = free - 1e-5;
    while (allowed + 1e-5 < free) allowed = std::nextafter(allowed, free);
    while (allowed + 1e-5 > free) allowed = std::nextafter(allowed, 0.0);
    while (allowed + 1e-5 < free) allowed = std::nextafter(allowed, free);
    ASSERT_EQ(allowed + 1e-5, free);
    in.PD_AA_allowed = allowed;
    EXPECT_EQ(growth_detail::protein_deposition(in, 1).PD, free);
    in.PD_AA_allowed = std::nextafter(allowed, 0.0);
    if (in.PD_AA_allowed + 1e-5 < free) EXPECT_EQ(growth_detail::protein_deposition(in, 1).PD, in.PD_AA_allowed);
}

TEST_F(Fixture, PhosphorusOptionRunsEachDayTwiceAndCutsIntake) {
    PigRunInputs in = inputs({true, false});
    // A P-poor diet: the intake factor applies.
    for (auto& d : in.diets) d.dietary_P = 1;
    model.simulation5(in, *r, log);
    EXPECT_EQ(r->day_steps, 300);
    const int i = 10;
    const double AD = r->AD_P_int_day[i], req = r->dig_Preq_day[i];
    ASSERT_LT(AD, 0.85 * req);
    EXPECT_NEAR(r->FI_actual_P[i], (0.53 * AD / req + 0.526) * r->FI_actual_not_limited_by_P_intake[i], 1e-12);
    EXPECT_EQ(r->PD[i], r->actual_PD_day[i]);
    // A P-free diet completes, its ratios 0.
    for (auto& d : in.diets) d.dietary_P = 0;
    model.simulation5(in, *r, log);
    EXPECT_EQ(r->P_availability_day[5], 0);
}

TEST(PhaseSwitches, PhaseOfADay) {
    struct Case {
        bool diet2, diet3;
        int kind2, kind3;
        std::optional<int> TC2, TC3;
        int age;
        double BW;
        int phase;
    };
    const Case cases[] = {
        {false, true, 1, 1, 80, 90, 100, 100, 1},             // diet 2 off: diet 3 is not looked at
        {true, false, 2, 0, 60, {}, 100, 60, 2},              // a weight equal to the switch switches (>=)
        {true, false, 2, 0, 60, {}, 100, 59.999, 1},
        {true, false, 1, 0, 90, {}, 90, 20, 2},               // age
        {true, true, 0, 1, 50, 95, 95, 100, 3},               // diet 2 of kind none never starts, diet 3 does
        {true, true, 0, 1, 50, 95, 94, 100, 1},
        {true, true, 2, 2, 30, 40, 100, 45, 3},               // diet 3 is tested last and wins
        {true, true, 2, 2, 30, 40, 100, 35, 2},
        {true, true, 2, 2, 30, {}, 100, 45, 2},               // an unreadable diet-3 value never switches
        {true, false, 2, 0, {}, {}, 100, 99, 1},
    };
    for (const Case& c : cases) {
        PhaseSwitches s;
        s.diet2 = c.diet2, s.diet3 = c.diet3, s.kind2 = c.kind2, s.kind3 = c.kind3, s.TC2 = c.TC2, s.TC3 = c.TC3;
        EXPECT_EQ(s.phase(c.age, c.BW), c.phase) << c.age << " d, " << c.BW << " kg";
    }
}

TEST(AminoAcidLimit, EqualCandidatesKeepTheEarlierRow) {
    const double candidates[12] = {9, 7, 8, 7, 9, 9, 9, 9, 9, 9, 7, 9};
    const auto low = growth_detail::lowest(candidates);
    EXPECT_EQ(low.value, 7);
    EXPECT_EQ(low.row, 2);
}

TEST_F(Fixture, PhosphorusFactorStartsBelowEightyFivePercentOfTheRequirement) {
    PigRunInputs in = inputs({true, false});
    model.simulation5(in, *r, log);
    const int i = 20;
    NutrientDiet d = in.diets[1];
    // The requirement does not depend on the diet's P: find the P content at the threshold.
    auto at = [&](double P) {
        d.dietary_P = P;
        model.SuvendaModDay(*r, i, r->NEint_al[i], d, 1, in.options, climate);
        return r->AD_P_int_day[i] - 0.85 * r->dig_Preq_day[i];
    };
    double P = 0.85 * r->dig_Preq_day[i] / (r->FI_actual[i] * d.dietary_PD);
    while (at(P) < 0) P = std::nextafter(P, 1e9);
    while (at(std::nextafter(P, 0.0)) >= 0) P = std::nextafter(P, 0.0);
    at(P);  // the digestible P meets 85 % of the requirement (exactly, with these numbers)
    EXPECT_EQ(r->FI_actual_P[i], r->FI_actual_not_limited_by_P_intake[i]);
    at(std::nextafter(P, 0.0));
    EXPECT_NEAR(r->FI_actual_P[i] / r->FI_actual_not_limited_by_P_intake[i], 0.53 * 0.85 + 0.526, 1e-12);
}

TEST_F(Fixture, ThermalEdgeCases) {
    PigRunInputs in = inputs();
    model.simulation5(in, *r, log);
    const int i = 30;
    const double BW = r->BW[i];
    // At the lower critical temperature: no extra energy, the base intake capacity.
    climate.T_ambient_194[i] = 17.9 - 0.0375 * BW;
    model.SuvendaModDay(*r, i, r->NEint_al[i], in.diets[1], 1, in.options, climate);
    EXPECT_EQ(r->dT_below_LCT_234[i], 0);
    EXPECT_NEAR(r->MaxFi_221[i], 0.111 * numlib::Power(BW, 0.803), 1e-12);
    // One degree below: capacity +2.5 %, extra NE BW^0.75 * 8.5 / 1000.
    climate.T_ambient_194[i] -= 1;
    const double ret = model.SuvendaModDay(*r, i, r->NEint_al[i], in.diets[1], 1, in.options, climate);
    EXPECT_NEAR(r->MaxFi_221[i], 1.025 * 0.111 * numlib::Power(BW, 0.803), 1e-12);
    EXPECT_NEAR(r->dT_below_LCT_NE_235[i], numlib::Power(BW, 0.75) * 8.5 / 1000, 1e-12);
    EXPECT_NEAR(ret, r->actualFI_239[i] * in.diets[1].rec.NE - r->dT_below_LCT_NE_235[i], 1e-12);
}

TEST_F(Fixture, HeatProductionEqualToTheLeastHeatLoss) {
    PigRunInputs in = inputs();
    model.simulation5(in, *r, log);
    const int i = 30;
    const NutrientDiet& d = in.diets[1];
    const PigOptions temp{false, true};
    const double XX = 3 * r->NEint_al[i];  // enough heat for the equality to fall below the critical temperature
    auto gap = [&](double T) {
        climate.T_ambient_194[i] = T;
        model.SuvendaModDay(*r, i, XX, d, 1, temp, climate);
        return r->THP_210[i] - r->THL_min_208[i];
    };
    // The heat production does not depend on the temperature: find the one where it equals the least loss.
    gap(20);
    const double BW067 = numlib::Power(r->BW[i], 0.67);
    double T = 38 - (r->THP_210[i] - r->EHL_min_189[i]) * 1000 / (48 * BW067);
    for (int n = 0; n < 64 && gap(T) != 0; ++n) T = gap(T) > 0 ? std::nextafter(T, 0.0) : std::nextafter(T, 99.0);
    ASSERT_EQ(gap(T), 0);
    ASSERT_LT(T, r->LCT_219[i]);
    // The intake the heat balance allows is the actual one; the feed eaten to keep warm and
    // the cold corrections already count at the least loss (<=).
    EXPECT_EQ(r->FI_temp_216[i], r->FI_actual[i]);
    EXPECT_GT(r->Diff_247[i], 0);
    EXPECT_EQ(r->Diff_247[i], r->FI_temp_238[i] - r->FI_actual[i]);
    EXPECT_NEAR(r->HI_183[i], r->ME_182[i] - r->NE_181[i] + r->Diff_247[i] * d.rec.NE * 1000, 1e-9);
    EXPECT_EQ(r->NEm_actual_coldStr[i], r->NEm_actual[i] + 1000 * r->dT_below_LCT_NE_235[i]);
}

TEST_F(Fixture, ClimateModes) {
    // A warm climate leaves the curve's intake; a hot one limits it; a cool one allows more.
    PigRunInputs in = inputs({false, true});
    for (int k = 1; k <= 500; ++k) climate.T_ambient_194[k] = 34;
    model.simulation5(in, *r, log);
    bool limited = false;
    for (int i = 1; i <= 150; ++i) {
        if (r->en_actual_LCT_241[i] + 1e-3 < r->NEint_al[i]) {
            limited = true;
            EXPECT_NEAR(r->en_actual_LCT_241[i], r->NEint_al[i] - 0.005, 5e-4) << "day " << i;
        }
    }
    EXPECT_TRUE(limited);
    for (int k = 1; k <= 500; ++k) climate.T_ambient_194[k] = 5;
    model.simulation5(in, *r, log);
    EXPECT_GT(r->day_steps, 150);  // days the climate settles take more than one day step
}

TEST_F(Fixture, LongRunsAreRefused) {
    PigRunInputs in = inputs();
    in.length = 500;
    EXPECT_THROW(model.simulation5(in, *r, log), ModelError);
}

}  // namespace
}  // namespace kv::pigmodel
