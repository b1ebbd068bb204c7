#include "broilermodel/day_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/errors.h"
#include "core/broilermodel/broiler_fixture.h"

namespace kv::broiler {
namespace {

using test::bird;
using test::day_diet;
using test::run;
using test::sheets;

// The series a day step writes, to compare two states entry by entry.
const std::vector<DaySeries BroilerDayState::*>& written_series() {
    using S = BroilerDayState;
    static const std::vector<DaySeries S::*> v = {
        &S::BW, &S::eBW, &S::gBW, &S::NEint_al, &S::FI_al, &S::FI_actual, &S::FI_tot, &S::PD, &S::LD,
        &S::PD_AA_allowed, &S::EnergyLD, &S::UrinE, &S::FW, &S::FWdep, &S::FP, &S::FPdep, &S::eFFBW, &S::eFFBP,
        &S::eFFBL, &S::eFFBWater, &S::eFFBAsh, &S::breast_prot_day, &S::LM_mass_day, &S::fat_pad_mass_day,
        &S::muscle_dep_day, &S::fat_dep_day, &S::Total_P_int_day, &S::P_abs_day, &S::Maint_P_day, &S::Ca_abs_day,
        &S::relBoneP_def_day, &S::maxBoneP_ret_day, &S::SoftP_ret_day, &S::BoneP_ret_day, &S::P_ret_day,
        &S::UrineP_ex_day, &S::surplus_P_day, &S::dig_Preq_day, &S::Dietary_P_req_day, &S::muscle_gain_avP_day,
        &S::corr_P_eFFBP, &S::corr_P_eFFBL, &S::corr_P_BW, &S::corr_P_gBW, &S::BoneP_mass, &S::potBoneP_mass,
        &S::FI_actual_not_limited_by_P_intake, &S::FI_actual_P, &S::NE_181, &S::HI_183, &S::THP_210,
        &S::THL_min_208, &S::THL_max_209, &S::FI_temp_216, &S::en_actual_240, &S::Limit_Fi_250, &S::CrudeProt_day};
    return v;
}

std::unique_ptr<BroilerDayState> copy(const BroilerDayState& s) { return std::make_unique<BroilerDayState>(s); }

TEST(BroilerDayStep, RepeatingADayLeavesEverySeriesAsItWas) {
    for (bool p : {false, true}) {
        BroilerRunInputs in = bird(20);
        in.options.P = p;
        auto r = run(in);
        const auto before = copy(r->s);
        const BroilerGrowthModel model(sheets(), 1);
        const BroilerDayStep step(model);
        // The run's last call for day 10 had this intake.
        step.SuvendaModDay(r->s, 10, in.diets[1], r->s.NEint_al[10], in.options);
        for (auto series : written_series())
            for (int d = 1; d <= 21; ++d) EXPECT_EQ((r->s.*series)[d], ((*before).*series)[d]) << "day " << d;
    }
}

TEST(BroilerDayStep, TheBodyOfEachMorningAddsUp) {
    auto r = run(bird(42));
    const BroilerDayState& s = r->s;
    for (int d = 1; d <= 42; ++d) {
        const int n = d + 1;
        EXPECT_NEAR(s.eFFBW[n], s.eFFBP[n] + s.eFFBL[n] + s.eFFBWater[n] + s.eFFBAsh[n], 1e-12);
        EXPECT_NEAR(s.eFFBP[n], s.eFFBP[d] + 0.001 * s.PD[d], 1e-12);
        EXPECT_NEAR(s.eFFBL[n], s.eFFBL[d] + 0.001 * s.LD[d], 1e-12);
        EXPECT_NEAR(s.eBW[n], s.FW[n] / 1000 + s.eFFBW[n], 1e-12);
        EXPECT_NEAR(0.9386 * std::pow(s.BW[n], 0.9848), s.eBW[n], 1e-9);
        EXPECT_NEAR(s.gBW[d], s.BW[n] - s.BW[d], 1e-12);
        EXPECT_NEAR(s.FWdep[n], s.FW[n] - s.FW[d], 1e-9);
        // The feather-free body of a morning follows its own weight, not the feathers'.
        EXPECT_NEAR(s.eFFBW[d], s.eBW[d] - s.FW[d] / 1000, 1e-12);
    }
    // Day 1's feather-free body is not the sum of its parts.
    EXPECT_GT(std::abs(s.eFFBW[1] - (s.eFFBP[1] + s.eFFBL[1] + s.eFFBWater[1] + s.eFFBAsh[1])), 1e-3);
}

TEST(BroilerDayStep, PhosphorusBalancesAndBoneMasses) {
    auto r = run(bird(42));
    const BroilerDayState& s = r->s;
    EXPECT_DOUBLE_EQ(s.relBoneP_def_day[1], 0);
    EXPECT_DOUBLE_EQ(s.BoneP_mass[1], 0.99 * s.Prot_init * 0.05 / 2.2);
    for (int d = 1; d <= 42; ++d) {
        EXPECT_NEAR(s.BoneP_mass[d + 1] - s.BoneP_mass[d], 0.001 * s.act_BoneP_ret_day[d], 1e-15);
        EXPECT_NEAR(s.potBoneP_mass[d + 1] - s.potBoneP_mass[d], 0.001 * s.pot_Pret_bone_day[d], 1e-15);
        EXPECT_NEAR(s.P_ret_day[d], s.act_BoneP_ret_day[d] + s.act_SoftP_ret_day[d] + s.P_Fdep_day[d], 1e-12);
        EXPECT_NEAR(s.UrineP_ex_day[d], s.P_abs_day[d] - s.P_ret_day[d], 1e-12);
        EXPECT_NEAR(s.surplus_P_day[d], s.UrineP_ex_day[d] - s.Obl_Urin_P_ex_day[d], 1e-12);
        // Faeces and the balance use the constant digestibility, not the diet's entry.
        EXPECT_NEAR(s.FecalP_ex_day[d], (1 - 0.595031) * s.Total_P_int_day[d], 1e-12);
        EXPECT_NEAR(s.AD_P_int_day[d], 0.595031 * s.Total_P_int_day[d], 1e-12);
        // The P balance is open by the reabsorbed endogenous P.
        EXPECT_NEAR(s.Total_P_int_day[d] - s.FecalP_ex_day[d] + 0.64 * s.F_endoP_ex_day[d], s.P_abs_day[d], 1e-12);
        // The feather requirement counts twice in the requirement.
        EXPECT_GT(s.dig_Preq_day[d], s.Maint_P_day[d] + s.P_req_in_feather_day[d]);
    }
}

TEST(BroilerDayStep, FirstDayCarcassAndFeatherLossByDay) {
    auto r = run(bird(45));
    const BroilerDayState& s = r->s;
    EXPECT_DOUBLE_EQ(s.muscle_dep_day[1], 1);
    EXPECT_DOUBLE_EQ(s.fat_dep_day[1], 0.001);
    EXPECT_NEAR(s.muscle_dep_day[2], s.LM_mass_day[2] - s.LM_mass_day[1], 1e-12);

    struct Case {
        int day, sex;
        bool aa;
        double fraction;
    };
    for (const Case& c : {Case{28, 1, false, 0}, Case{28, 0, true, 0}, Case{29, 1, false, 0.00286},
                          Case{29, 0, false, 0.00943}, Case{41, 1, false, 0.0151}, Case{41, 0, true, 0.0681},
                          Case{42, 1, true, 0.01}, Case{42, 0, true, 0.01}})
        EXPECT_NEAR(broiler_feather_loss(c.day, c.sex, c.aa), c.fraction, 5e-5) << c.day << " " << c.sex;
    EXPECT_GT(broiler_feather_loss(42, 1, false), broiler_feather_loss(41, 1, false));

    EXPECT_EQ(s.P_Floss_day[28], 0);
    EXPECT_GT(s.P_Floss_day[29], 0);
    EXPECT_NEAR(s.P_Floss_day[43], broiler_feather_loss(43, 1, false) * s.FW[43] * 0.0031, 1e-15);
    EXPECT_NEAR(s.Ca_Floss_day[43], broiler_feather_loss(43, 1, false) * s.FW[43] * 0.0045, 1e-15);
}

TEST(BroilerDayStep, WorkedExamplesOfBodyAndCarcass) {
    auto r = run(bird(10));
    const BroilerGrowthModel male(sheets(), 1), female(sheets(), 0);
    const BroilerBody m = male.body_chain(r->s, 5, 0.4, 0.1);
    const BroilerBody f = female.body_chain(r->s, 5, 0.4, 0.1);
    EXPECT_NEAR(m.eFFBAsh, 0.0705, 5e-5);
    EXPECT_NEAR(f.eFFBAsh, 0.0661, 5e-5);
    EXPECT_NEAR(m.eFFBWater, 1.681, 5e-4);
    EXPECT_DOUBLE_EQ(m.eFFBWater, f.eFFBWater);

    // A feather-free body protein of 400 g on day 6.
    r->s.eFFBP[6] = 0.4;
    const BroilerDayStep step(male);
    step.SuvendaModDay(r->s, 6, day_diet(15), r->s.NEint_al[6], {});
    EXPECT_NEAR(r->s.breast_prot_day[6], 383, 0.5);
    EXPECT_NEAR(r->s.thigh_day[6], 121.7, 0.05);
    EXPECT_NEAR(r->s.drum_day[6], 93.1, 0.05);
    EXPECT_NEAR(r->s.wing_day[6], 44.8, 0.05);
}

// Day 10 again with the bone's P set to a share of its potential.
struct BoneCase {
    double bone_share;  // BoneP_mass / potBoneP_mass
    bool bone_first;
};

TEST(BroilerDayStep, BoneDeficitChoosesWhoIsServedFirst) {
    for (const BoneCase c : {BoneCase{0.5, true}, BoneCase{0.5001, false}, BoneCase{1.1, false}, BoneCase{0.6, false}}) {
        auto r = run(bird(12));
        BroilerDayState& s = r->s;
        s.BoneP_mass[10] = c.bone_share * s.potBoneP_mass[10];
        const BroilerGrowthModel model(sheets(), 1);
        BroilerDayStep(model).SuvendaModDay(s, 10, day_diet(15), s.NEint_al[10], {});
        const double def = 1 - c.bone_share;
        EXPECT_NEAR(s.relBoneP_def_day[10], def, 1e-12);
        EXPECT_NEAR(s.maxBoneP_ret_day[10], (def < 0 ? 1 : 1 + def / 2) * s.pot_Pret_bone_day[10], 1e-15);
        const double soft_need = (s.muscle_dep_day[10] * 5.5 + s.fat_dep_day[10] * 0.5) / 1000;
        if (c.bone_first) {
            EXPECT_NEAR(s.BoneP_ret_avP_day[10], (s.P_abs_day[10] - s.Maint_P_day[10]) * 0.94 - s.P_req_in_feather_day[10],
                        1e-15);
            EXPECT_LE(s.act_SoftP_ret_day[10], soft_need + 1e-15);
        } else {
            EXPECT_DOUBLE_EQ(s.SoftP_ret_day[10], soft_need);
            // The soft tissue keeps its P: no correction, the corrected body is the body.
            EXPECT_NEAR(s.muscle_gain_avP_day[10], s.muscle_dep_day[10], 1e-9);
            EXPECT_NEAR(s.corr_P_BW[11], s.BW[11], 1e-12);
            EXPECT_LE(s.BoneP_ret_day[10], std::min(s.BoneP_ret_avCa_day[10], s.maxBoneP_ret_day[10]));
        }
    }
}

TEST(BroilerDayStep, TheBodyIgnoresPUnlessThePOptionIsOn) {
    BroilerRunInputs rich = bird(30), poor = bird(30);
    for (auto& d : poor.diets) d.dietary_P = 0;
    auto a = run(rich), b = run(poor);
    for (int d = 1; d <= 31; ++d) EXPECT_EQ(a->s.BW[d], b->s.BW[d]);
    EXPECT_NE(a->s.surplus_P_day[10], b->s.surplus_P_day[10]);

    // With the option, no P at all: the intake drops to 0.6173 of the day's
    // and the corrected body replaces the body.
    poor.options.P = true;
    auto c = run(poor);
    for (int d = 2; d <= 30; ++d) {
        EXPECT_NEAR(c->s.FI_actual_P[d], 0.6173 * c->s.FI_actual[d], 1e-15);
        EXPECT_EQ(c->s.BW[d + 1], c->s.corr_P_BW[d + 1]);
    }
    EXPECT_LT(c->s.BW[31], a->s.BW[31]);
    EXPECT_EQ(c->day_step_calls, 60);
}

TEST(BroilerDayStep, ThermalEnvironmentAndTheValueReturned) {
    auto r = run(bird(15));
    BroilerDayState& s = r->s;
    EXPECT_NEAR(s.HL_slope_A[1], 50.55, 0.005);
    EXPECT_NEAR(s.HL_slope_A[11], 34.35, 0.005);
    EXPECT_EQ(s.HL_slope_A[12], 33);

    const BroilerGrowthModel model(sheets(), 1);
    const BroilerDayStep step(model);
    BroilerDayDiet diet = day_diet(15);
    const double XX = s.NEint_al[8];
    // Neither option: the intake eaten whatever the climate.
    s.Air_speed_192[8] = 0.0215;
    s.T_ambient_194[8] = 38;
    EXPECT_DOUBLE_EQ(step.SuvendaModDay(s, 8, diet, XX, {}), XX);
    EXPECT_DOUBLE_EQ(s.EHL_max_200[8], 0);
    // Hot and still: heat stress lowers the intake by the excess heat.
    EXPECT_GT(s.THP_210[8], s.THL_max_209[8]);
    EXPECT_NEAR(s.FI_temp_216[8], 1000 * s.FI_actual[8] - (s.THP_210[8] - s.THL_max_209[8]) / diet.AMEN, 1e-9);
    EXPECT_DOUBLE_EQ(s.Limit_Fi_250[8], s.FI_temp_216[8] / 1000);
    const double hot = step.SuvendaModDay(s, 8, diet, XX, {false, true});
    EXPECT_DOUBLE_EQ(hot, s.en_actual_240[8]);
    EXPECT_LT(hot, XX);
    // Both options: the P-limited intake is returned.
    diet.dietary_P = 0;
    const double both = step.SuvendaModDay(s, 8, diet, XX, {true, true});
    EXPECT_DOUBLE_EQ(both, s.FI_actual_P[8] * diet.rec.NE);
    EXPECT_NEAR(both, 0.6173 * XX, 1e-12);
    // Cold: the intake rises by the missing heat.
    s.T_ambient_194[8] = 5;
    s.Air_speed_192[8] = 2;
    step.SuvendaModDay(s, 8, day_diet(15), XX, {});
    EXPECT_LT(s.THP_210[8], s.THL_min_208[8]);
    EXPECT_GT(s.FI_temp_216[8], 1000 * s.FI_actual[8]);
}

// With still air the least heat loss can exceed the most: a heat production
// between the two is heat stress, not cold.
TEST(BroilerDayStep, CrossedHeatLossLimitsCountAsHeatStress) {
    auto r = run(bird(15));
    BroilerDayState& s = r->s;
    const BroilerGrowthModel model(sheets(), 1);
    const BroilerDayStep step(model);
    const BroilerDayDiet diet = day_diet(15);
    const double XX = s.NEint_al[8];
    s.Air_speed_192[8] = 0.0215;
    step.SuvendaModDay(s, 8, diet, XX, {});
    // The temperature that puts the heat production half-way between the limits.
    const double B = std::pow(s.BW[8], 0.67) * s.HL_slope_A[8];
    s.T_ambient_194[8] = (81 - (2 * s.THP_210[8] - s.EHL_min_189[8]) / B) / 2;
    step.SuvendaModDay(s, 8, diet, XX, {});
    ASSERT_GT(s.THL_min_208[8], s.THP_210[8]);
    ASSERT_GT(s.THP_210[8], s.THL_max_209[8]);
    EXPECT_DOUBLE_EQ(s.FI_temp_216[8], 1000 * s.FI_actual[8] - (s.THP_210[8] - s.THL_max_209[8]) / diet.AMEN);
    EXPECT_LT(s.FI_temp_216[8], 1000 * s.FI_actual[8]);
}

// The P option lowers the intake only when the digestible P intake falls
// below 85 % of the requirement; just below, to about 0.948 of it.
TEST(BroilerDayStep, PhosphorusFactorStartsBelowEightyFivePercentOfTheRequirement) {
    auto r = run(bird(15));
    BroilerDayState& s = r->s;
    const BroilerGrowthModel model(sheets(), 1);
    const BroilerDayStep step(model);
    BroilerDayDiet diet = day_diet(15);
    const double XX = s.NEint_al[10];
    step.SuvendaModDay(s, 10, diet, XX, {true, false});
    // The requirement does not depend on the diet's P: find the P content
    // whose digestible intake is exactly 85 % of it.
    const double target = 0.85 * s.dig_Preq_day[10];
    diet.dietary_P = target / (s.FI_actual[10] * pconst::P_dig);
    for (int k = 0; k < 64; ++k) {
        step.SuvendaModDay(s, 10, diet, XX, {true, false});
        if (s.AD_P_int_day[10] == target) break;
        diet.dietary_P = std::nextafter(diet.dietary_P, s.AD_P_int_day[10] < target ? 1e9 : 0.0);
    }
    ASSERT_EQ(s.AD_P_int_day[10], 0.85 * s.dig_Preq_day[10]);
    EXPECT_EQ(s.FI_actual_P[10], s.FI_actual[10]);
    diet.dietary_P *= 1 - 1e-12;
    step.SuvendaModDay(s, 10, diet, XX, {true, false});
    EXPECT_NEAR(s.FI_actual_P[10] / s.FI_actual[10], 0.3888 * 0.85 + 0.6173, 1e-9);
}

TEST(BroilerDayStep, DayFourHundredNinetyNineWritesTheLastDay) {
    auto r = run(bird(499));
    const BroilerDayState& s = r->s;
    for (int d = 1; d <= 500; ++d) ASSERT_TRUE(std::isfinite(s.BW[d]) && s.BW[d] > 0) << d;
    const BroilerGrowthModel model(sheets(), 1);
    EXPECT_THROW(BroilerDayStep(model).SuvendaModDay(r->s, 500, day_diet(15), 1, {}), RangeError);
}

}  // namespace
}  // namespace kv::broiler
