#include "nutrient/intake_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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

// Limited days of several shapes of the allowed intake r(X), each settled
// both ways: by the search that settle_climate_day runs and by the minimisers
// alone (NE_optim from the curve's intake). The settled intake lies where
// the minimisers land, to within their resolution (their gradient step,
// 1e-4 of the intake) and never above them: the minimisers stop on the
// upper side of the minimum.
struct ShapedDay {
    const char* shape;
    double curve;
    std::function<double(double)> r;
    double minimum;  // where X - margin - r(X) falls to 0 from above (pig margin)
    int most_calls;  // of the day step, the settling call included
};

TEST(IntakeSolver, SettlesWhereTheMinimisersLand) {
    const double m = pig_solver.margin;
    const std::vector<ShapedDay> days = {
        {"straight", 4.0, [](double x) { return 3 - 0.5 * x; }, (3 + m) / 1.5, 8},
        {"curved", 12.0, [](double x) { return 3 * std::sqrt(x); },
         std::pow((3 + std::sqrt(9 + 4 * m)) / 2, 2), 10},
        // The climate stops limiting below X = 6: r jumps from 0.5 X to X,
        // and X - margin - r(X) from 3 - margin down to -margin.
        {"jump", 9.0, [](double x) { return x < 6 ? x : 0.5 * x; }, 6, 60},
        // Far above the minimum the climate allows a fixed amount less than
        // offered: the objective is flat around the curve's intake, and the
        // minimisers stop there at once.
        {"plateau", 20.0, [](double x) { return x < 10 ? 0.5 * x : x - 3; }, 20, 4},
    };
    for (const ShapedDay& c : days) {
        SCOPED_TRACE(c.shape);
        std::vector<double> calls;
        auto day = [&](double XX) {
            calls.push_back(XX);
            return DayOutcome{c.r(XX), 0};
        };
        SolverLog log;
        BestCandidate best;
        const IntakeSearch minimisers = NE_optim(c.curve, day, {4, 90}, pig_solver, log, best);
        ASSERT_FALSE(minimisers.Marquardt_error);
        calls.clear();
        const ClimateDay d = settle_climate_day(c.curve, day, {4, 90}, pig_solver, log);
        EXPECT_EQ(d.mode, ClimateMode::Limited);
        EXPECT_FALSE(d.restarted);
        EXPECT_LE(d.NE, minimisers.x * (1 + 1e-9));
        EXPECT_GE(d.NE, minimisers.x * (1 - 1e-4));
        EXPECT_NEAR(d.NE, c.minimum, 1e-9 * c.minimum);
        EXPECT_GT(d.NE - m, c.r(d.NE));  // on the side of the objective's minimum
        EXPECT_EQ(calls.back(), d.NE);   // the day is left at the answer
        EXPECT_LE(d.evaluations, c.most_calls);
        EXPECT_EQ(d.evaluations, static_cast<int>(calls.size()));
        EXPECT_TRUE(log.lines().empty());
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
        // The bracketing search fails at its first probe; BFGS then fails at
        // its first evaluation, at the curve's intake; the restart begins at
        // 0.95x on day 1, 1.3x later.
        ASSERT_GE(f.calls.size(), 4u);
        EXPECT_EQ(f.calls[f.calls.size() - 2], 4.0);
        EXPECT_DOUBLE_EQ(f.calls.back(), (day == 1 ? 0.95 : 1.3) * 4.0);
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

TEST(IntakeSolver, ARunWithADayTheBracketCannotVouchForIsMadeAgainByTheMinimisers) {
    // On the day allowing -5 + 2X the excess X - margin - allowed rises as
    // the intake falls: the bracketing search gives up there. A run with that
    // day stops at it and is made again, every day by the minimisers alone;
    // a run without it is made once, by the bracketing search.
    const LinearDay straight{3, -0.5}, rising{-5, 2};
    for (const bool with_rising : {false, true}) {
        SCOPED_TRACE(with_rising ? "with the rising day" : "straight days");
        const std::vector<LinearDay> days = {straight, with_rising ? rising : straight, straight};
        std::vector<std::vector<double>> attempts;  // the intakes settled, per attempt
        std::vector<std::size_t> lines;             // log lines after each attempt
        SolverLog log;
        climate_run([&](ClimateRun& run) {
            attempts.emplace_back();
            for (int i = 1; i <= 3 && !run.gave_up; ++i) {
                LinearDay day = days[static_cast<std::size_t>(i - 1)];
                const ClimateDay d = settle_climate_day(4.0, day, {i, 90}, pig_solver, log, run);
                EXPECT_EQ(d.mode, ClimateMode::Limited);
                if (run.gave_up) {
                    EXPECT_LE(day.calls.size(), 3u);  // the first call and the bracket's probes
                } else {
                    attempts.back().push_back(d.NE);
                    EXPECT_EQ(day.calls.back(), d.NE);
                }
            }
            lines.push_back(log.total());
        });
        ASSERT_EQ(attempts.size(), with_rising ? 2u : 1u);
        EXPECT_EQ(lines.front(), 0u);
        ASSERT_EQ(attempts.back().size(), 3u);
        for (int i = 1; i <= 3; ++i) {
            LinearDay day = days[static_cast<std::size_t>(i - 1)];
            SolverLog alone;
            BestCandidate best;
            const IntakeSearch m = NE_optim(4.0, day, {i, 90}, pig_solver, alone, best);
            ASSERT_FALSE(m.Marquardt_error);
            const double settled = attempts.back()[static_cast<std::size_t>(i - 1)];
            if (with_rising)
                EXPECT_EQ(settled, m.x);  // bit for bit
            else
                EXPECT_NEAR(settled, m.x, 1e-4 * m.x);
        }
        if (with_rising) EXPECT_EQ(attempts.front().size(), 1u);  // stopped at day 2
    }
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
