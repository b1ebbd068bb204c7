#include "nutrient/intake_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/errors.h"

namespace kv::nutrient {
namespace {

// A day whose climate allows a + b * XX (MJ/d) and whose useful intake is u.
struct LinearDay {
    double a, b, u = 0;
    std::vector<double> calls;
    DayOutcome operator()(double XX) {
        calls.push_back(XX);
        return {a + b * XX, u};
    }
};

TEST(IntakeSolver, ModesOfTheDay) {
    SolverLog log;
    // Thermoneutral: the climate allows the curve's intake exactly: one call.
    LinearDay neutral{0, 1};
    ClimateDay d = settle_climate_day(2.5, neutral, {3, 90}, pig_solver, log);
    EXPECT_EQ(d.mode, ClimateMode::Thermoneutral);
    EXPECT_EQ(neutral.calls, std::vector<double>({2.5}));

    // The climate allows more: a second call at the useful intake.
    LinearDay more{1, 1, 2.9};
    d = settle_climate_day(2.5, more, {3, 90}, pig_solver, log);
    EXPECT_EQ(d.mode, ClimateMode::AllowsMore);
    EXPECT_EQ(more.calls, std::vector<double>({2.5, 2.9}));
    EXPECT_TRUE(log.lines().empty());
}

TEST(IntakeSolver, LimitedDayEndsAtTheAnswerWithTheMargin) {
    // allowed = 3 - 0.5 X: X - margin = allowed at X = (3 + margin) / 1.5.
    for (const IntakeSolverSpecies* s : {&pig_solver, &broiler_solver}) {
        SolverLog log;
        LinearDay limited{3, -0.5};
        const ClimateDay d = settle_climate_day(4.0, limited, {5, 94}, *s, log);
        const double expected = (3 + s->margin) / 1.5;
        EXPECT_EQ(d.mode, ClimateMode::Limited);
        EXPECT_NEAR(d.NE, expected, 1e-4);
        // The day is settled by a last call at the answer, not left at a probe.
        EXPECT_EQ(limited.calls.back(), d.NE);
        EXPECT_NEAR(3 - 0.5 * d.NE, d.NE - s->margin, 1e-4);
        EXPECT_FALSE(d.restarted);
    }
}

// A day whose first call reports a limit and whose later calls all fail.
struct FailingDay {
    std::vector<double> calls;
    double ok_from = 1e9, ok_to = -1;  // later calls outside [ok_from, ok_to] fail
    DayOutcome operator()(double XX) {
        calls.push_back(XX);
        if (calls.size() > 1 && !(XX >= ok_from && XX <= ok_to)) throw ModelError("division by zero");
        return {3 - 0.5 * XX, 0};
    }
};

TEST(IntakeSolver, RestartFactorsAndLogLines) {
    for (int day : {1, 2}) {
        SolverLog log;
        FailingDay f;
        EXPECT_THROW(
            {
                try {
                    settle_climate_day(4.0, f, {day, 90}, pig_solver, log);
                } catch (const ModelError& e) {
                    EXPECT_NE(std::string(e.what()).find("day " + std::to_string(day)), std::string::npos);
                    throw;
                }
            },
            ModelError);
        // BFGS fails at its first evaluation; the restart begins at 0.95x on day 1, 1.3x later.
        ASSERT_GE(f.calls.size(), 3u);
        EXPECT_EQ(f.calls[1], 4.0);
        EXPECT_DOUBLE_EQ(f.calls[2], (day == 1 ? 0.95 : 1.3) * 4.0);
        const std::string d = std::to_string(day);
        const std::vector<std::string> expected = {"", d + ">>>>>> BFGS Floating point error in Suvenda",
                                                   d + "...restart", "",
                                                   d + ">>>>>> BFGS Floating point error in Suvenda"};
        EXPECT_EQ(std::vector<std::string>(log.lines().begin(), log.lines().end()), expected);
    }
}

TEST(IntakeSolver, TwoFailuresTakeTheBestCleanCandidate) {
    SolverLog log;
    FailingDay f;
    f.ok_from = 3.9;  // the first search starts cleanly; its long steps and the restart fail
    f.ok_to = 4.5;
    const ClimateDay d = settle_climate_day(4.0, f, {2, 90}, pig_solver, log);
    EXPECT_EQ(d.mode, ClimateMode::Limited);
    EXPECT_TRUE(d.restarted);
    EXPECT_TRUE(d.failed_twice);
    EXPECT_GE(d.NE, 3.9);
    EXPECT_LE(d.NE, 4.5);
    EXPECT_EQ(f.calls.back(), d.NE);
}

TEST(IntakeSolver, OutOfRangeCandidatesAreNotEvaluated) {
    SolverLog log;
    int calls = 0;
    auto day = [&](double XX) {
        ++calls;
        EXPECT_GE(XX, 0);
        return DayOutcome{-5 + 0 * XX, 0};  // the climate allows nothing
    };
    BestCandidate best;
    const IntakeSearch s = NE_optim(0.001, day, {7, 100}, broiler_solver, log, best);
    EXPECT_GE(calls, 1);
    (void)s;
    for (const auto& l : log.lines())
        if (!l.empty()) EXPECT_EQ(l.substr(0, 1), "7");
}

TEST(SolverLog, KeepsItsCapacity) {
    SolverLog log(3);
    for (int k = 0; k < 5; ++k) log.add(std::to_string(k));
    EXPECT_EQ(log.total(), 5u);
    EXPECT_EQ(std::vector<std::string>(log.lines().begin(), log.lines().end()),
              std::vector<std::string>({"2", "3", "4"}));
}

}  // namespace
}  // namespace kv::nutrient
