#include "stochastic/chart_points.h"

#include <gtest/gtest.h>

namespace kv::stochastic {
namespace {

// A run of `days` days from age 70 with a fitted length of `length`.
PigRun made_run(int days, int length) {
    PigRun r;
    r.first_age = 70;
    r.fitted_length = length;
    r.days = days;
    r.gain_days = days - 1;
    for (int d = 1; d <= days; ++d) {
        r.BW.push_back(20 + 0.5 * d);
        r.FI_actual.push_back(1 + 0.01 * d);
        r.FI_tot.push_back((r.FI_tot.empty() ? 0 : r.FI_tot.back()) + r.FI_actual.back());
        if (d < days) r.gBW.push_back(0.5);
    }
    return r;
}

TEST(ChartPoints, LinesOfAHundredDayFittedPeriod) {
    const PigRun run = made_run(410, 100);
    const std::size_t expected[] = {100, 100, 100, 99, 99, 98};
    for (int q = 0; q < 6; ++q) {
        const PointList pts = simulation_points(run, SimQuantity(q));
        EXPECT_EQ(pts.size(), expected[q]) << sim_items[q];
        EXPECT_EQ(pts.front().x, q == 5 ? 71 : 70) << sim_items[q];
    }
    // Daily amounts are per day, on the simulation and the resampling charts alike.
    EXPECT_STREQ(sim_title(SimQuantity::gBW), "Daily body weight gain (kg/d)");
    EXPECT_STREQ(sim_title(SimQuantity::dFI), "Daily feed intake (kg/d)");
    EXPECT_STREQ(population_title(2), "Daily feed intake (kg/d)");
    // cumFCR of day 3: the feed of days 1 and 2 over the gain since day 1.
    const PointList cum = simulation_points(run, SimQuantity::cumFCR);
    EXPECT_DOUBLE_EQ(cum[1].y, (1.01 + 1.02) / (21.5 - 20.5));
    EXPECT_DOUBLE_EQ(simulation_points(run, SimQuantity::FCR)[0].y, 1.01 / 0.5);
}

TEST(ChartPoints, DaysWithoutGainGiveNoRatio) {
    PigRun run = made_run(10, 10);
    run.gBW[2] = 0;                 // day 3: no gain
    run.BW[1] = run.BW[0];          // day 2 weighs what day 1 did
    EXPECT_EQ(simulation_points(run, SimQuantity::FCR).size(), 8u);
    EXPECT_EQ(simulation_points(run, SimQuantity::gBW).size(), 9u);
    const PointList cum = simulation_points(run, SimQuantity::cumFCR);
    EXPECT_EQ(cum.size(), 7u);
    EXPECT_EQ(cum.front().x, 72);
}

TEST(ChartPoints, AFailedRunIsDrawnUpToItsLastDay) {
    PigRun run = made_run(40, 100);
    run.failed = true;
    EXPECT_EQ(simulation_points(run, SimQuantity::BW).size(), 40u);
    EXPECT_EQ(simulation_points(run, SimQuantity::gBW).size(), 39u);
    const AgeWindow w{75, 185, false};
    const PointList pop = population_points(run, w, 0);
    ASSERT_EQ(pop.size(), 35u);  // ages 75..109
    EXPECT_EQ(pop.front(), (Point{75, run.BW_of(6)}));
    EXPECT_EQ(population_points(made_run(410, 100), w, 2).size(), 111u);
    EXPECT_THROW(population_points(run, w, 3), RangeError);
}

}  // namespace
}  // namespace kv::stochastic
