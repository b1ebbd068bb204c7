#include <gtest/gtest.h>

#include <algorithm>

#include "app/format.h"
#include "app/resources.h"
#include "feeds/feed_file.h"
#include "feeds/plan_file.h"
#include "growthfit/engine/animal_records.h"
#include "growthfit/engine/estimation.h"
#include "numlib/types.h"

namespace kv::fitting {
namespace {

struct Fixture {
    FeedTable feeds;
    int feed_size = 0;
    PlanTable plans;
    int plan_count = 0;
    Fixture() {
        feed_size = read_feed_table(resources::get("feed"), feeds);
        read_plans(resources::get("feedsequenceplans"), plans, plan_count);
    }
};

const Fixture& fixture() {
    static const Fixture f;
    return f;
}

Limits pig_limits() {
    Limits l;
    l.lower = {0, 0.0002, 50, 10, 10, 10};
    l.upper = {0, 0.5, 300, 60, 60, 50};
    return l;
}

// Records of `days` days from age first_age made from the model's own run:
// every daily intake, and a weighing every `weigh_every` days.
AnimalRecords records_from_model(const GrowthRunner& runner, const ParamVector& truth, int first_age, int days,
                                 int weigh_every, Species species) {
    AnimalRecords rec;
    rec.data_length = days;
    rec.duration = days;
    rec.Age_init = first_age;
    RunBuffer buffer(species);
    runner.run(truth, rec, buffer);
    const GrowthRunCommon& r = buffer.common();
    double cum = 0;
    for (int d = 1; d <= days; ++d) {
        rec.Agem[d] = rec.Agemm[d] = first_age + d - 1;
        rec.FId[d] = r.FI_actual[d];
        cum += r.FI_actual[d];
        rec.FIm[d] = cum;
        ++rec.countFIm;
        if ((d - 1) % weigh_every == 0) {
            rec.BWm[d] = rec.BWmm[d] = r.BW[d];
            ++rec.countBWm;
        }
    }
    rec.BW_init = rec.BWmm[1];
    return rec;
}

TEST(Objective, KnownShiftsGiveKnownValue) {
    const auto& f = fixture();
    const GrowthRunner runner(Species::pig, f.feeds, f.feed_size, f.plans, 3, 1);
    const ParamVector truth{0, 0.015, 220, 22, 32, 28};
    AnimalRecords rec = records_from_model(runner, truth, 70, 60, 10, Species::pig);
    ASSERT_EQ(rec.countBWm, 6);
    // Intake records shifted by 0.2 kg, weighings by -0.5 kg; one weighing and
    // one intake set to 0 (not measured) do not count.
    for (int d = 1; d <= 60; ++d) {
        rec.FIm[d] += 0.2;
        if (rec.BWm[d] > 0) rec.BWm[d] -= 0.5;
    }
    rec.FIm[30] = 0;
    rec.BWm[11] = 0;
    RunBuffer buffer(Species::pig);
    const Limits limits = pig_limits();
    Objective Func(runner, rec, limits, buffer);
    numlib::TVector X(5);
    for (int k = 1; k <= 5; ++k) X[k] = truth[static_cast<std::size_t>(k)];
    // 59 intakes x 0.04 + 5 weighings x (60 / 6) x 0.25
    const double expected_fi = 59 * 0.04, expected_bw = 5 * 10.0 * 0.25;
    EXPECT_NEAR(Func(X), expected_fi + expected_bw, 1e-9);
    EXPECT_NEAR(Func.ssFuncFI, expected_fi, 1e-9);
    EXPECT_NEAR(Func.ssfuncBw, expected_bw, 1e-9);

    // Outside a limit: the penalty, the model is not run and the parts stay.
    X[2] = 300.0001;
    EXPECT_EQ(Func(X), penalty_value);
    EXPECT_NEAR(Func.ssfuncBw, expected_bw, 1e-9);
    EXPECT_EQ(Func.evaluations, 1);
    X[2] = 300;  // equal to a limit is inside
    EXPECT_LT(Func(X), penalty_value);
}

TEST(Objective, ThePointAskedForAgainKeepsItsRun) {
    // The minimisers often ask twice running for one point: the model runs
    // once, the value and its parts are those of that run, and the buffer
    // still holds it. Any other point in between runs the model again.
    const auto& f = fixture();
    const GrowthRunner runner(Species::pig, f.feeds, f.feed_size, f.plans, 3, 1);
    const ParamVector truth{0, 0.015, 220, 22, 32, 28};
    AnimalRecords rec = records_from_model(runner, truth, 70, 40, 5, Species::pig);
    for (int d = 1; d <= 40; ++d) rec.FIm[d] += 0.1;
    RunBuffer buffer(Species::pig);
    const Limits limits = pig_limits();
    Objective Func(runner, rec, limits, buffer);
    numlib::TVector X(5), Y(5);
    for (int k = 1; k <= 5; ++k) X[k] = Y[k] = truth[static_cast<std::size_t>(k)];
    Y[3] = 24;
    const double v = Func(X);
    const double bw40 = buffer.common().BW[40], fi = Func.ssFuncFI;
    EXPECT_EQ(Func(X), v);
    EXPECT_EQ(Func.model_runs, 1);
    EXPECT_EQ(Func.evaluations, 2);
    EXPECT_EQ(buffer.common().BW[40], bw40);
    EXPECT_EQ(Func.ssFuncFI, fi);
    // A point outside the limits runs nothing and leaves the run in place.
    X[1] = 1;
    EXPECT_EQ(Func(X), penalty_value);
    X[1] = truth[1];
    EXPECT_EQ(Func(X), v);
    EXPECT_EQ(Func.model_runs, 1);
    // Another point and back: two more runs, the same value to the last bit.
    EXPECT_NE(Func(Y), v);
    EXPECT_NE(buffer.common().BW[40], bw40);
    EXPECT_EQ(Func(X), v);
    EXPECT_EQ(Func.model_runs, 3);
    EXPECT_EQ(buffer.common().BW[40], bw40);
    EXPECT_EQ(Func.ssFuncFI, fi);
}

TEST(Objective, RecordsOutsideTheSimulatedDaysOrNoRecordsThrow) {
    const auto& f = fixture();
    const GrowthRunner runner(Species::pig, f.feeds, f.feed_size, f.plans, 3, 1);
    AnimalRecords rec = records_from_model(runner, {0, 0.015, 220, 22, 32, 28}, 70, 20, 5, Species::pig);
    rec.Agemm[20] = 60;  // an earlier age: day index below 1
    RunBuffer buffer(Species::pig);
    const Limits limits = pig_limits();
    numlib::TVector X(5);
    for (int k = 1; k <= 5; ++k) X[k] = limits.lower[static_cast<std::size_t>(k)] * 2;
    Objective Func(runner, rec, limits, buffer);
    EXPECT_THROW(Func(X), ModelError);
    AnimalRecords none;
    Objective Empty(runner, none, limits, buffer);
    EXPECT_THROW(Empty(X), ModelError);
}

struct RecoveryCase {
    Species species;
    int plan;
    ParamVector truth, start;
    Limits limits;
    int first_age, days, weigh_every;
};

TEST(FitAnimal, RecoversParametersOfModelGeneratedRecords) {
    Limits broiler;
    broiler.lower = {0, 0.0002, 5, 0.5, 0.5, 0.010};
    broiler.upper = {0, 0.5, 30, 4, 4, 0.080};
    const RecoveryCase cases[] = {
        {Species::pig, 3, {0, 0.015, 220, 22, 32, 28}, {0, 0.01, 200, 20, 30, 25}, pig_limits(), 70, 100, 7},
        {Species::pig, 4, {0, 0.012, 190, 19, 28, 30}, {0, 0.01, 200, 20, 30, 25}, pig_limits(), 80, 90, 1},
        {Species::broiler, 6, {0, 0.05, 12, 1.3, 1.7, 0.045}, {0, 0.04, 10, 1.4, 1.6, 0.05}, broiler, 1, 35, 1},
    };
    const auto& f = fixture();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        const GrowthRunner runner(c.species, f.feeds, f.feed_size, f.plans, c.plan, 1);
        const AnimalRecords rec = records_from_model(runner, c.truth, c.first_age, c.days, c.weigh_every, c.species);
        RunBuffer buffer(c.species);
        const FitResult fit = fit_animal(runner, rec, "x(1)", c.start, c.limits, buffer, '.');
        ASSERT_TRUE(fit.success);
        for (std::size_t k = 1; k <= 5; ++k) {
            // Over a broiler's 35 days protein deposition is limited by energy, not by the
            // Gompertz potential: Precocity and meanPD are not identified by the records.
            if (c.species == Species::broiler && k <= 2) continue;
            EXPECT_NEAR(fit.IC[k], c.truth[k], 0.005 * c.truth[k]) << k;
        }
        EXPECT_LT(fit.F_min, 1e-6);
        // The buffer holds the fitted run.
        EXPECT_DOUBLE_EQ(buffer.common().BW[1], fit.IC[5]);
        EXPECT_EQ(fit.log.front(), "----------------");
        EXPECT_EQ(fit.log[1], "Animal ID: x(1)");
        EXPECT_NE(std::find(fit.log.begin(), fit.log.end(), "Coordinates of minimum:"), fit.log.end());
        EXPECT_GT(fit.evaluations, 21);
    }
}

TEST(FitAnimal, LogLinesOfASuccessfulFit) {
    const auto& f = fixture();
    const GrowthRunner runner(Species::pig, f.feeds, f.feed_size, f.plans, 3, 1);
    const AnimalRecords rec = records_from_model(runner, {0, 0.015, 220, 22, 32, 28}, 70, 100, 7, Species::pig);
    RunBuffer buffer(Species::pig);
    const FitResult fit = fit_animal(runner, rec, "7(2)", {0, 0.01, 200, 20, 30, 25}, pig_limits(), buffer, ',');
    ASSERT_TRUE(fit.success);
    const std::vector<std::string> head{"----------------",
                                        "Animal ID: 7(2)",
                                        "",
                                        "Initial values of the parameters",
                                        "   Prec       meanPD       FI50         FI100       BW_init",
                                        "  0,0100, 200,0000,  20,0000,  30,0000,  25,0000"};
    EXPECT_EQ(std::vector<std::string>(fit.log.begin(), fit.log.begin() + 6), head);
    const std::size_t n = fit.log.size();
    ASSERT_GE(n, 13u);
    EXPECT_EQ(fit.log[n - 7], "");
    EXPECT_EQ(fit.log[n - 6], "Coordinates of minimum:");
    EXPECT_EQ(fit.log[n - 5], "   Prec         meanPD       FI50         FI100       BW_init");
    EXPECT_EQ(fit.log[n - 4].substr(0, 10), "0,015000, ");
    EXPECT_EQ(fit.log[n - 2], "Function value:");
    EXPECT_EQ(fit.log[n - 1].substr(0, 8), "Fmin  = ");
}

TEST(FitAnimal, FailurePaths) {
    const auto& f = fixture();
    const GrowthRunner runner(Species::pig, f.feeds, f.feed_size, f.plans, 3, 1);
    const AnimalRecords rec = records_from_model(runner, {0, 0.015, 220, 22, 32, 28}, 70, 60, 7, Species::pig);
    const auto has = [](const FitResult& fit, const std::string& line) {
        return std::find(fit.log.begin(), fit.log.end(), line) != fit.log.end();
    };
    RunBuffer buffer(Species::pig);
    {   // Start outside the limits: never stored as a fit with the penalty value.
        const FitResult fit = fit_animal(runner, rec, "a", {0, 0.01, 350, 20, 30, 25}, pig_limits(), buffer, '.');
        EXPECT_FALSE(fit.success);
        EXPECT_TRUE(has(fit, ">>>>>> Singular Hessian matrix!"));
        EXPECT_TRUE(has(fit, ">>>>>> Outside upper or lower limit!"));
        EXPECT_TRUE(has(fit, ">>>>>> BFGS method intitiated! "));
        EXPECT_TRUE(has(fit, "Coordinates of last attempt:"));
        EXPECT_EQ(fit.IC[2], 350);
    }
    {   // A model error at every run (the plan's feed is not in the table).
        const GrowthRunner broken(Species::pig, f.feeds, 3, f.plans, 3, 1);
        const FitResult fit = fit_animal(broken, rec, "b", {0, 0.01, 200, 20, 30, 25}, pig_limits(), buffer, '.');
        EXPECT_FALSE(fit.success);
        EXPECT_EQ(std::count(fit.log.begin(), fit.log.end(), ">>>>>> Floating point error in Suvenda"), 2);

        // An error code left on the thread by earlier work is no outcome of a
        // minimiser that threw: it neither saves a "singular" point nor makes
        // the BFGS failure a minimum. (A run longer than the day series fails
        // before the model touches the code.)
        AnimalRecords too_long = rec;
        too_long.duration = 600;
        for (int stale : {numlib::OptSing, numlib::OptNonConv, numlib::OptBigLambda}) {
            numlib::SetErrCode(stale);
            const FitResult again =
                fit_animal(runner, too_long, "b", {0, 0.01, 200, 20, 30, 25}, pig_limits(), buffer, '.');
            EXPECT_FALSE(again.success) << stale;
            EXPECT_TRUE(has(again, "Coordinates of last attempt:")) << stale;
            EXPECT_FALSE(has(again, ">>>>>> Singular Hessian matrix!")) << stale;
            EXPECT_FALSE(has(again, ">>>>>> Non-convergence!")) << stale;
            EXPECT_FALSE(has(again, ">>>>>> Too high Marquardt parameter!")) << stale;
        }
        numlib::SetErrCode(numlib::OptOk);
    }
    {   // No records.
        const FitResult fit = fit_animal(runner, AnimalRecords{}, "c", {0, 0.01, 200, 20, 30, 25}, pig_limits(),
                                         buffer, '.');
        EXPECT_FALSE(fit.success);
    }
    {   // Cancellation is not a failure: it leaves the fit.
        std::atomic<bool> cancel{true};
        EXPECT_THROW(fit_animal(runner, rec, "d", {0, 0.01, 200, 20, 30, 25}, pig_limits(), buffer, '.', &cancel),
                     FitCancelled);
    }
}


// ---------------------------------------------------------------------------
// Degenerate end points

const ParamVector pig_initial{0, 0.01, 200, 20, 30, 25};

bool has_line(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

int energy_limited_days(const RunBuffer& buffer) {
    const GrowthRunCommon& r = buffer.common();
    int n = 0;
    for (int i = 1; i <= r.simlength; ++i) n += r.PD_AA_limited_row[i] == 0;
    return n;
}

// Pig 52199 of the built-in "sample_data_set_2": from the initial values the
// fit ends where protein deposition is limited by amino acids on every day.
TEST(DegenerateEndPoint, BuiltInPigOnThePlateauIsFittedAgainFromOtherStarts) {
    const auto& f = fixture();
    const GrowthRunner runner(Species::pig, f.feeds, f.feed_size, f.plans, 3, 1);
    const AnimalRecords rec =
        read_animal_records(parse_data_records(resources::get("sample_data_set_2")), "52199", Species::pig);
    ASSERT_EQ(rec.data_length, 104);
    RunBuffer buffer(Species::pig);
    const FitResult plain = fit_animal(runner, rec, "52199(34)", pig_initial, pig_limits(), buffer, '.');
    ASSERT_TRUE(plain.success);
    long evaluations = 0;
    const EndPointCheck end = check_end_point(runner, rec, pig_limits(), plain.IC, buffer, evaluations);
    EXPECT_TRUE(end.every_day_amino_acid_limited);
    EXPECT_EQ(end.no_effect, (std::array<bool, 6>{false, true, true, false, false, false}));
    EXPECT_EQ(evaluations, 1 + 1 + 2 * 5 + 2 * 4);  // the run, F, the steps, two Hessian rows

    const FitResult mended = refit_if_degenerate(runner, rec, "52199(34)", plain, pig_initial, pig_limits(), buffer, '.');
    ASSERT_TRUE(mended.success);
    EXPECT_FALSE(mended.degenerate);
    EXPECT_EQ(mended.restarts, 4);
    EXPECT_LT(5 * mended.F_min, plain.F_min);
    EXPECT_GT(mended.evaluations, plain.evaluations + 4 * 21);
    // The buffer holds the kept run, no longer amino-acid limited on every day.
    EXPECT_EQ(buffer.common().BW[1], mended.IC[5]);
    EXPECT_GT(energy_limited_days(buffer), 0);
    evaluations = 0;
    EXPECT_FALSE(check_end_point(runner, rec, pig_limits(), mended.IC, buffer, evaluations).degenerate());

    // The log: the plain fit, then what was tried and what was kept.
    ASSERT_GT(mended.log.size(), plain.log.size());
    EXPECT_TRUE(std::equal(plain.log.begin(), plain.log.end(), mended.log.begin()));
    EXPECT_EQ(mended.log[plain.log.size() + 1],
              ">>>>>> Degenerate end point: Precocity and meanPD have no effect on the residual sum: protein "
              "deposition is limited by amino acids on every day.");
    EXPECT_EQ(mended.log[plain.log.size() + 2], ">>>>>> Fitting again from 4 other start points.");
    for (const char* line : {">>>>>> Start point 1 of 4", ">>>>>> Start point 4 of 4", "Animal ID: 52199(34)",
                             "  0.0200, 125.0000,  20.0000,  30.0000,  34.0000"})
        EXPECT_TRUE(has_line(mended.log, line)) << line;
    const std::size_t n = mended.log.size();
    EXPECT_EQ(mended.log[n - 4].substr(0, 35), ">>>>>> Kept the fit from start poin");
    EXPECT_EQ(mended.log[n - 2].substr(0, 10), "0.011988, ");
    EXPECT_EQ(mended.log[n - 1], format_float("Fmin  = %12.6f", mended.F_min, '.'));
}

// An ordinary fit, and a failed one, come back unchanged bit for bit.
TEST(DegenerateEndPoint, OrdinaryAndFailedFitsStayAsTheyAre) {
    const auto& f = fixture();
    const GrowthRunner runner(Species::pig, f.feeds, f.feed_size, f.plans, 3, 1);
    const AnimalRecords rec =
        read_animal_records(parse_data_records(resources::get("sample_data_set_2")), "52100", Species::pig);
    RunBuffer buffer(Species::pig);
    for (const ParamVector& start : {pig_initial, ParamVector{0, 0.01, 350, 20, 30, 25}}) {
        const FitResult plain = fit_animal(runner, rec, "52100(1)", start, pig_limits(), buffer, '.');
        const FitResult same = refit_if_degenerate(runner, rec, "52100(1)", plain, pig_initial, pig_limits(), buffer, '.');
        EXPECT_EQ(same.success, plain.success);
        EXPECT_EQ(same.IC, plain.IC);
        EXPECT_EQ(same.F_min, plain.F_min);
        EXPECT_EQ(same.log, plain.log);
        EXPECT_EQ(same.restarts, 0);
        EXPECT_FALSE(same.degenerate);
        if (plain.success) {
            EXPECT_EQ(buffer.common().BW[1], plain.IC[5]);
        }
    }
}

// A diet so short of lysine that protein deposition is limited by amino
// acids on every day, whatever the parameters: every start point ends
// degenerate, so the fit has not converged; its last attempt is the best of
// them and the log says why.
TEST(DegenerateEndPoint, WhenEveryStartIsDegenerateTheFitHasNotConverged) {
    Fixture f = fixture();
    f.feeds[4].Dig_Lys = 20;  // the plan's only diet
    const GrowthRunner runner(Species::pig, f.feeds, f.feed_size, f.plans, 3, 1);
    const AnimalRecords rec = records_from_model(runner, {0, 0.015, 220, 22, 32, 28}, 70, 60, 7, Species::pig);
    RunBuffer buffer(Species::pig);
    runner.run({0, 0.015, 220, 22, 32, 28}, rec, buffer);
    ASSERT_EQ(energy_limited_days(buffer), 0);

    const FitResult plain = fit_animal(runner, rec, "lys", pig_initial, pig_limits(), buffer, '.');
    ASSERT_TRUE(plain.success);
    const FitResult kept = refit_if_degenerate(runner, rec, "lys", plain, pig_initial, pig_limits(), buffer, '.');
    EXPECT_FALSE(kept.success);
    EXPECT_TRUE(kept.degenerate);
    EXPECT_EQ(kept.restarts, 4);
    EXPECT_LE(kept.F_min, plain.F_min);
    EXPECT_EQ(std::count_if(kept.log.begin(), kept.log.end(),
                            [](const std::string& l) { return l.rfind(">>>>>> Degenerate end point: ", 0) == 0; }),
              5);
    EXPECT_EQ(kept.not_determined,
              "Precocity and meanPD are not determined by the records: every start point ends where they have no "
              "effect (protein deposition is limited by amino acids on every day).");
    EXPECT_EQ(kept.log[kept.log.size() - 4],
              ">>>>>> " + kept.not_determined + " Not converged; the best of these fits is the last attempt:");
    EXPECT_EQ(buffer.common().BW[1], kept.IC[5]);
}

TEST(DegenerateEndPoint, RestartPointsLieWithinTheLimits) {
    AnimalRecords rec;
    rec.data_length = 3;
    rec.BWm[2] = 31.5;  // the first weighing is the second record's
    rec.BWm[3] = 33;
    const auto starts = restart_points(pig_initial, pig_limits(), rec);
    const std::vector<ParamVector> expected{{0, 0.01, 200, 20, 30, 31.5},
                                            {0, 0.01, 125, 20, 30, 31.5},
                                            {0, 0.02, 200, 20, 30, 31.5},
                                            {0, 0.02, 125, 20, 30, 31.5}};
    EXPECT_EQ(starts, expected);
    // Twice Precocity and a weighing beyond the limits stop at the limits;
    // without a weighing BW_init keeps its initial value.
    rec.BWm[2] = 80;
    const auto high = restart_points({0, 0.3, 200, 20, 30, 25}, pig_limits(), rec);
    EXPECT_EQ(high[3][1], 0.5);
    EXPECT_EQ(high[3][5], 50);
    EXPECT_EQ(restart_points(pig_initial, pig_limits(), AnimalRecords{})[0][5], 25);
}

}  // namespace
}  // namespace kv::fitting
