// One digestion run checked against the hand-computed anchor values of the
// model and against identities that any correct run satisfies.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

#include "app/errors.h"
#include "digestion/absorption.h"
#include "digestion/acidity.h"
#include "digestion/engine.h"

namespace kv::digestion {
namespace {

// The marker for "no value" is a NaN with its sign bit set. A comparison with == cannot find it,
// because a NaN is unequal even to itself.
bool is_no_value(double v) { return std::isnan(v) && std::signbit(v); }

// One engine per species, run once with the built-in configuration.
class DefaultRuns : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite. The tests share both finished
    // engines and must only read them, since a further run would change what the later tests see.
    static void SetUpTestSuite() {
        // release() hands ownership to the static raw pointer, and TearDownTestSuite deletes the
        // engine.
        chicken_ = std::make_unique<DigestionEngine>().release();
        chicken_->model_main(chicken_config, 1.0, Marks{});
        pig_ = std::make_unique<DigestionEngine>().release();
        pig_->model_main(pig_config, 1.0, Marks{});
    }
    static void TearDownTestSuite() {
        delete chicken_;
        delete pig_;
    }
    // Positions count minutes from 1, so position t stands for minute t - 1: a meal set for minute
    // 480 begins at position 481.
    static double c(S s, int t) { return chicken_->series().at(s, t); }
    static double p(S s, int t) { return pig_->series().at(s, t); }
    static DigestionEngine* chicken_;
    static DigestionEngine* pig_;
};
DigestionEngine* DefaultRuns::chicken_ = nullptr;
DigestionEngine* DefaultRuns::pig_ = nullptr;

TEST(ParameterTable, ReadsTwoConfigurationsWithDerivedSharesAndDefaults) {
    const ModelParams PMA = model_param_resource();
    EXPECT_EQ(PMA[1].Configuration, "chicken_behavior_diet_1");
    EXPECT_EQ(PMA[2].species, "pig");
    // MRTSI2 and MRTLIC are derived while reading. The chicken's stomach and small intestine
    // shares of 22 and 53 leave 25, and the pig's 3 and 8 leave 89.
    EXPECT_EQ(PMA[1].MRTSI2, 91);
    EXPECT_EQ(PMA[1].MRTLIC, 25);
    EXPECT_EQ(PMA[2].MRTSI2, 91);
    EXPECT_EQ(PMA[2].MRTLIC, 89);
    EXPECT_EQ(PMA[2].H_meal_day_interval, -1);  // the blank cell
    EXPECT_EQ(PMA[2].H_meal_day_interval_DEFAULT, -1);
    EXPECT_EQ(PMA[1].H_meal_day_interval, 60);
    EXPECT_EQ(PMA[1].RFDMSTOSI1, 0.016916318);  // stored as read, never used by a run
    EXPECT_EQ(PMA[1].MRTLIC_DEFAULT, 25);
    EXPECT_EQ(PMA[2].RDPROSTO_DEFAULT, 0);
    // Slots 3 and 4 exist but equal a default-constructed record; index 5 is outside the table and
    // throws.
    EXPECT_TRUE(PMA[3].same_bits(param_species{}));
    EXPECT_TRUE(PMA[4].same_bits(param_species{}));
    EXPECT_THROW(PMA[5], RangeError);
}

// Every cell from column 3 on holds its own column number, so a field read from the wrong column
// shows up as a wrong value.
TEST(ParameterTable, ColumnsAreTakenByPositionAndBlankReadsMinusOne) {
    std::string row = "X;chicken";
    for (int col = 3; col <= 185; ++col) row += ";" + std::to_string(col);
    std::string blank = row;
    // The pattern includes both separators, so it matches column 6 alone and not 16 or 60.
    // Removing the digit keeps the number of columns.
    blank.replace(blank.find(";6;"), 3, ";;");  // column 6, the meal interval
    // Two leading lines are skipped whatever they contain, and both kinds of line ending are
    // accepted in one text.
    const auto PMA = read_model_params("whatever\r\nheader\r\n" + row + "\r\n" + blank + "\n");
    EXPECT_EQ(PMA[1].BW, 3);
    EXPECT_EQ(PMA[1].YG, 181);
    EXPECT_EQ(PMA[1].MRTSI1, 185);
    // The result is -85: the share is computed from column 185 without any range check during
    // reading.
    EXPECT_EQ(PMA[1].MRTSI2, 100 - 185);
    EXPECT_EQ(PMA[2].H_meal_day_interval, -1);
    // Rows that end too early fail in conversion, whereas a table with a single data row fails as
    // a file error.
    EXPECT_THROW(read_model_params("a\nb\nX;pig;1\nY;pig;2\n"), ConversionError);
    EXPECT_THROW(read_model_params("a\nb\n" + row), FileError);
}

// The position is the time divided by the step, rounded, plus 1. Rounding halves upwards would
// turn 0.5 into 1 and give position 2 in the third check.
TEST(ParameterTable, DatePositionRoundsHalfToEven) {
    EXPECT_EQ(date2pos(0, 0, 1), 1);
    EXPECT_EQ(date2pos(14400, 0, 1), 14401);
    EXPECT_EQ(date2pos(1, 0, 2), 1);  // 0.5 rounds to 0
    EXPECT_EQ(date2pos(3, 0, 2), 3);  // 1.5 rounds to 2
}

TEST(Perturbation, FeedFractionRescalesTheOthersToSumOne) {
    const ModelParams PMA = model_param_resource();
    Marks marks;
    marks[59] = true;  // PSTFEED
    // 0.5056404 * 1.25 = 0.6320505. The other fractions share the remaining 0.3679495 in their old
    // proportions.
    const param_species p = DigestionEngine::perturbed(PMA[1], 1.25, marks);
    EXPECT_NEAR(p.PSTFEED, 0.6320505, 1e-12);
    double sum = 0;
    for (int n = 56; n <= 69; ++n) sum += control_value(p, n);
    EXPECT_NEAR(sum, 1, 1e-12);
    // 0.3679495 / 0.4943596 is about 0.744, the factor by which every unmarked fraction shrinks.
    const double ratio = (1 - 0.6320505) / (1 - 0.5056404);  // rest / restsum with the defaults summing to 1
    EXPECT_NEAR(p.PRESFEED / PMA[1].PRESFEED, ratio, 1e-6);

    // Without clearing, starch would still be marked and would be multiplied as well.
    marks.clear();
    marks[57] = true;  // above 1: the other fractions become 0
    // 0.20167 * 10 is about 2.02, which is capped at 1 and leaves nothing for the rest.
    const param_species q = DigestionEngine::perturbed(PMA[1], 10, marks);
    EXPECT_EQ(q.PPROFEED, 1);
    EXPECT_EQ(q.PSTFEED, 0);
}

TEST(Perturbation, RetentionSharesPassageRatesAndTheBlankMarker) {
    const ModelParams PMA = model_param_resource();
    Marks none;
    const param_species c = DigestionEngine::perturbed(PMA[1], 1, none);
    // The passage rate is recomputed even with no marks, replacing the one read from the table.
    // The stomach holds 22 % of 4.48 hours, 4.48 * 60 * 0.22 = 59.136 minutes, and the rate is its
    // reciprocal. For the pig it is 43.6 * 60 * 0.03 = 78.48 minutes.
    EXPECT_NEAR(c.RFDMSTOSI1, 1 / 59.136, 1e-15);
    EXPECT_NEAR(DigestionEngine::perturbed(PMA[2], 1, none).RFDMSTOSI1, 1 / 78.48, 1e-15);

    Marks sto;
    sto[76] = true;  // capped at 99; small and large intestine share the rest 53:25
    // 22 * 5 = 110 exceeds the cap of 99. The remaining 1 is split into about 0.679 and 0.321, so
    // both later shares stay above 0.
    const param_species s = DigestionEngine::perturbed(PMA[1], 5, sto);
    EXPECT_EQ(s.MRTSTO, 99);
    EXPECT_NEAR(s.MRTSI, 53.0 / 78, 1e-12);
    EXPECT_NEAR(s.MRTLIC, 25.0 / 78, 1e-12);

    Marks interval;
    interval[86] = true;  // the pig's -1 stays -1 under any multiplier
    // A multiplied -1.5 would no longer be recognised as the marker for no interval.
    EXPECT_EQ(DigestionEngine::perturbed(PMA[2], 1.5, interval).H_meal_day_interval, -1);
}

TEST_F(DefaultRuns, ChickenMealsAndIntake) {
    EXPECT_EQ(c(S::QDMINT, 480), 0);
    // Half of the daily 115 is eaten in the 10-minute morning meal: 57.5 / 10 = 5.75 at each
    // position from 481 to 490.
    for (int t = 481; t <= 490; ++t) EXPECT_DOUBLE_EQ(c(S::QDMINT, t), 5.75);
    EXPECT_EQ(c(S::QDMINT, 491), 0);
    // The day meals share 0.375 of the intake. One starts every 60 minutes from position 541 to
    // 1141, which makes 11 meals of 10 minutes.
    EXPECT_NEAR(c(S::QDMINT, 541), 115 * 0.375 / 11 / 10, 1e-12);
    EXPECT_NEAR(c(S::QDMINT, 541), 0.392045, 1e-6);
    for (int t = 1201; t <= 1210; ++t) EXPECT_DOUBLE_EQ(c(S::QDMINT, t), 1.4375);
    for (int day = 0; day < 10; ++day) {
        // Each day must add up to the daily intake, so no meal may be lost or cut at a day
        // boundary.
        double sum = 0;
        for (int t = day * 1440 + 1; t <= day * 1440 + 1440; ++t) sum += c(S::QDMINT, t);
        EXPECT_NEAR(sum, 115, 1e-9) << "day " << day + 1;
    }
    // 9 * 1440 + 1201 = 14161, the evening meal of day 10.
    EXPECT_TRUE(chicken_->isMealBeginning(14161));  // last evening meal
    // Half the stomach retention time is 59.136 / 2 = 29.568 minutes, rounded to 30. The mark for
    // the meal at 481 is therefore at 511 and that for the last day meal, at 1141, is at 1171.
    for (int t = 511; t <= 1171; t += 60) EXPECT_TRUE(chicken_->isMealBeginPlusHalfMRTSTO(t)) << t;
    EXPECT_TRUE(chicken_->isMealBeginPlusHalfMRTSTO(1231));
    EXPECT_FALSE(chicken_->isMealBeginPlusHalfMRTSTO(510));
}

TEST_F(DefaultRuns, PigMealsAndStomachAnchors) {
    EXPECT_NEAR(p(S::QDMINT, 481), 1600 * 0.5 / 15, 1e-12);
    EXPECT_NEAR(p(S::QDMINT, 495), 53.333333, 1e-6);
    EXPECT_EQ(p(S::QDMINT, 496), 0);
    EXPECT_NEAR(p(S::QDMINT, 1215), 53.333333, 1e-6);
    // For the pig, 78.48 / 2 = 39.24 rounds to 39.
    EXPECT_TRUE(pig_->isMealBeginPlusHalfMRTSTO(481 + 39));

    for (int t : {1, 200, 480}) EXPECT_NEAR(p(S::pHSTO, t), 1.5229, 1e-4) << t;
    // The stomach pH is set to 5 at the first position of a meal, falls afterwards and is set
    // again by the evening meal.
    EXPECT_NEAR(p(S::pHSTO, 481), 5, 1e-12);
    EXPECT_LT(p(S::pHSTO, 1200), 5);
    EXPECT_NEAR(p(S::pHSTO, 1201), 5, 1e-12);
    // A pool is computed from the intake and outflow of the minute before, so feed eaten at 481
    // first appears at 482.
    EXPECT_EQ(p(S::QSTSTO, 481), 0);
    EXPECT_NEAR(p(S::QSTSTO, 482), 26.967488, 1e-6);
    EXPECT_NEAR(p(S::EPROSTO, 482), 0.3733333, 1e-6);
    // About 10.7557 of feed protein plus the 0.3733 of EPROSTO at the same position gives 11.1291.
    EXPECT_NEAR(p(S::QPROSTO, 482), 11.129072, 1e-6);
    EXPECT_EQ(p(S::FSTSTOSI1, 482), 0);
    // Two minutes of intake, 2 * 26.967488, less the first outflow of 26.967488 / 78.48 =
    // 0.343622, give 53.591354. The outflow at 482 is still 0 because it is taken from the empty
    // pool at 481.
    EXPECT_NEAR(p(S::QSTSTO, 483), 53.591354, 1e-6);
    EXPECT_EQ(p(S::DmpPPSTO, 5000), 0);  // no phytase in the feed
    EXPECT_EQ(p(S::DvpPPSTO, 5000), 0);
    // The degradation at one position uses the pool of the position before it.
    EXPECT_DOUBLE_EQ(p(S::DPPSTO, 5000), 0.0018 * p(S::QPPsSTO, 4999));
}

TEST_F(DefaultRuns, ChickenCropAndGizzardAcidity) {
    EXPECT_NEAR(c(S::pHCRO, 1), 5, 1e-12);
    EXPECT_NEAR(c(S::pHCRO, 2), -std::log10(0.0000003), 1e-12);
    EXPECT_NEAR(c(S::pHGIZ, 510), 1.5229, 1e-4);
    EXPECT_EQ(c(S::EHGIZ, 510), 0);
    // The gizzard pH jumps when the half-retention mark is reached, at 511, and not at the
    // beginning of the meal at 481.
    EXPECT_NEAR(c(S::pHGIZ, 511), 6.5229, 1e-4);
    EXPECT_LT(c(S::pHGIZ, 600), 6.5229);
    EXPECT_EQ(c(S::QAASTO, 481), 0);  // the intake of minute 480 enters at point 482
    EXPECT_GT(c(S::QAASTO, 482), 0);
    // The mineral totals lag the crop by one minute.
    EXPECT_EQ(c(S::QCAsSTO, 482), c(S::QCAsCRO, 481) + c(S::QCAsGIZ, 482));
}

TEST_F(DefaultRuns, NoValueWhereARunComputesNothing) {
    // These series start with the no-value marker at position 1, whereas a pool such as QDMSI2
    // starts at 0.
    for (S s : {S::FDMSTOSI1, S::FAASTOSI1, S::FCAamnsSTOSI1, S::FDMSI1SI2, S::DPROSI1, S::ACASI1, S::EAASI1,
                S::FDMSI2LIC, S::FCPSI2LIC, S::ECPSI, S::FDMLICFEC, S::FCPLICFEC, S::EDMLIC, S::APPILEDIGDM,
                S::TTTDT, S::FDMSI2LIC_cumul}) {
        EXPECT_TRUE(is_no_value(c(s, 1))) << series_name(s);
        EXPECT_TRUE(is_no_value(p(s, 1))) << series_name(s);
    }
    EXPECT_EQ(c(S::QDMSI2, 1), 0);
    // The weight is exp((0 - 0.28125) / 0.15625) = exp(-1.8); the daily intake cancels out.
    EXPECT_NEAR(c(S::PONDE, 1), std::exp(-1.8), 1e-15);
    EXPECT_NEAR(c(S::PONDE, 1), 0.1653, 1e-4);
    // Digestibilities and running sums are written only over the last day.
    EXPECT_EQ(c(S::APPILEDIGDM, 12961), 0);
    EXPECT_FALSE(std::isnan(c(S::APPILEDIGDM, 12962)));
    EXPECT_EQ(c(S::TTTDT, 14400), 0);
    // Each run marks the other species' upper-tract arrays as holding no value.
    EXPECT_TRUE(is_no_value(c(S::pHSTO, 100)));
    EXPECT_TRUE(is_no_value(p(S::pHCRO, 100)));
    EXPECT_TRUE(is_no_value(p(S::FCAsCROSTO, 100)));
}

TEST(Acidity, RulesAtTheAnchorPoints) {
    // Above pH 7 the factors return NaN rather than 0, so a caller has to handle that case.
    EXPECT_TRUE(std::isnan(plant_phytase_factor(7.01)));
    EXPECT_TRUE(std::isnan(microbial_phytase_factor(7.5)));
    EXPECT_DOUBLE_EQ(plant_phytase_factor(5.5), 1.0);
    EXPECT_DOUBLE_EQ(microbial_phytase_factor(5), 1.0);
    EXPECT_DOUBLE_EQ(microbial_phytase_factor(5.5), 1.0);
    // Continuity at the joints.
    for (double j : {3.0, 4.0, 4.5, 5.0, 5.5, 6.0})
        EXPECT_NEAR(plant_phytase_factor(j), plant_phytase_factor(j + 1e-9), 1e-8) << j;
    // Both sides of each joint are sampled 1e-9 apart, so a jump between two pieces of the curve
    // would exceed the tolerance.
    for (double j : {2.0, 2.2, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0})
        EXPECT_NEAR(microbial_phytase_factor(j), microbial_phytase_factor(j + 1e-9), 1e-8) << j;
    // The plant factor is NaN at pH 7.5. It has to end as no degradation here instead of spreading
    // through the pools.
    EXPECT_EQ(phytase_degradation(0.5, 0.00234, plant_phytase_factor(7.5), 0.6, 100, 30), 0);

    const double pHi = inflection_pH(4);
    EXPECT_NEAR(pHi, 2.7867, 1e-4);
    // With bounds 0.01 and 1 the steepness is ln(99) / 2.7867 = 1.6489. The share at pH 4 is then
    // 1 / (1 + 99 * exp(-1.6489 * 4)) = 0.8809.
    const double L = solubility_steepness(0.01, 1, pHi);
    EXPECT_NEAR(L, std::log(99) / pHi, 1e-12);
    EXPECT_NEAR(L, 1.6489, 1e-4);
    const double K = soluble_share(0.01, 1, L, 4);
    EXPECT_NEAR(K, 0.8809, 1e-4);
    // The rate is 0.15 * K / (1 - K), which is why a share of 1 must throw.
    EXPECT_NEAR(solubilisation_rate(0.15, K), 1.1091, 1e-4);
    EXPECT_NEAR(inflection_pH(4.465), 2.9668, 1e-4);
    // The quadratic applies from 4.466 on. It would give about 1.58 at pH 4, not the 2.7867
    // expected above.
    EXPECT_NEAR(inflection_pH(4.466), -0.4746 * 4.466 * 4.466 + 7.0245 * 4.466 - 18.928, 1e-12);
    EXPECT_EQ(calcium_solubilised(0.001, 10, 0.00131205, 0.00266358), 0.001);  // never above the calcium present
    // The secretion peaks about sqrt(CHhalf * CHmax) = 134 minutes after a reset.
    EXPECT_GT(h_secretion(0.01875, 600000, 0.03, 134), h_secretion(0.01875, 600000, 0.03, 120));
    EXPECT_GT(h_secretion(0.01875, 600000, 0.03, 134), h_secretion(0.01875, 600000, 0.03, 150));

    EXPECT_THROW(pH_of(0), ModelError);
    // The steepness takes a logarithm from the two bounds and divides by the inflection pH, so a
    // zero bound, equal bounds and a zero pH are each rejected.
    EXPECT_THROW(solubility_steepness(0, 1, 3), ModelError);
    EXPECT_THROW(solubility_steepness(0.5, 0.5, 3), ModelError);
    EXPECT_THROW(solubility_steepness(0.01, 1, 0), ModelError);
    EXPECT_THROW(solubilisation_rate(0.15, 1), ModelError);
    EXPECT_THROW(calcium_solubilised(0.1, 1, 0.001, 0), ModelError);
}

TEST(Absorption, MineralUptakeBoundsAndExcretionWeight) {
    // Chicken small intestine 1: VACASI1 0.00038, KAACASI1 0.00475, KAECASI1 0.00811, KAPCASI1 0.07506.
    auto ca = [](double q) { return mineral_absorption(q, q > 0, 0.00038, 0.00475, 0.00811, 0.07506, "Ca"); };
    EXPECT_EQ(ca(0), 0);
    // A negative uptake is raised to 0: 0.00036 - 0.00811 + 0.00751 is just below zero.
    EXPECT_EQ(ca(0.1), 0);  // formula about -0.00024
    EXPECT_NEAR(ca(0.2), 0.2 * 0.00038 / (0.00475 + 0.2) - 0.00811 + 0.07506 * 0.2, 1e-15);
    EXPECT_NEAR(ca(0.2), 0.0072727, 1e-6);
    // The formula gives 0.501 here, far more than the 0.001 in the pool.
    EXPECT_EQ(mineral_absorption(0.001, true, 1, 0.001, 0, 1, "Ca"), 0.001);  // capped at the pool
    EXPECT_NEAR(excretion_weight(0, 0.28125 * 115, 0.15625 * 115), 0.1653, 1e-4);
    EXPECT_DOUBLE_EQ(excretion_weight(0.28125 * 1600, 0.28125 * 1600, 0.15625 * 1600), 1);
    EXPECT_THROW(excretion_weight(0, 0, 0), ModelError);
    // The exponent of a million overflows, which must be reported instead of returning infinity.
    EXPECT_THROW(excretion_weight(1e6, 0, 1), ModelError);
}

}  // namespace
}  // namespace kv::digestion
