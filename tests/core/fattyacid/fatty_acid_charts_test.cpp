/*
 * Checks the chart data drawn from a model run: the line of each class, the stacked areas and the
 * axis limits. The limits of the small charts are first tested alone on hand-made lines, then the
 * whole set on a run that switches diet on day 31, and last on a run that never switches. Expected
 * values are mostly recomputed from the run's own result, so they follow the fixture feeds.
 */
#include "fattyacid/fatty_acid_charts.h"

#include <gtest/gtest.h>

#include "core/fattyacid/fa_fixture.h"

namespace kv::fattyacid {
namespace {

using namespace test;

ChartLine line(std::initializer_list<double> ys) {
    ChartLine l;
    double x = 100;
    for (double y : ys) l.push_back({x++, y});
    return l;
}

TEST(FattyAcidCharts, SmallChartLimitsLeaveThirtyPercentOfTheSpanEitherSide) {
    struct Case {
        ChartLine points;
        AxisLimits expected;
    };
    // For 10, 20, 15 the span is 10, so 3 is added at each end: 7..23. A single point has no span
    // and is treated as flat, and no points give 0..1.
    const Case cases[] = {
        {line({10, 20, 15}), {7, 23}},
        {line({24.5, 23.9}), {23.9 - 0.3 * 0.6, 24.5 + 0.3 * 0.6}},
        {line({12, 12, 12}), {11, 13}},  // flat: one point either side
        {line({40}), {39, 41}},
        {{}, {0, 1}},
    };
    for (const Case& c : cases) {
        const AxisLimits l = small_chart_limits(c.points);
        EXPECT_NEAR(l.lo, c.expected.lo, 1e-12);
        EXPECT_NEAR(l.hi, c.expected.hi, 1e-12);
    }
}

TEST(FattyAcidCharts, ShowTheFattyAcidDaysOfARunInPercent) {
    // Age 100 is day 31 and the run ends on day 100, which leaves 70 points per line.
    auto r = run(feeds(), plans("1", "2", "1", "100"), table_inputs(finisher(), 10.2));  // days 31..100
    const FattyAcidCharts ch = fatty_acid_charts(*r);
    ASSERT_EQ(ch.lines[0].size(), 70u);
    double largest = 0;
    for (int c = 0; c < chart_class_count; ++c) {
        const ChartLine& l = ch.lines[static_cast<std::size_t>(c)];
        ASSERT_EQ(l.size(), 70u);
        EXPECT_EQ(l.front(), (ChartPoint{100, 100 * r->FA_BODY[static_cast<std::size_t>(c)][31]}));
        for (const ChartPoint& p : l) largest = std::max(largest, p.y);
    }
    // Compared exactly, without a tolerance, so the factor must be applied to the same largest
    // percentage.
    EXPECT_EQ(ch.chart1, (AxisLimits{0, 1.3 * largest}));
    EXPECT_EQ(ch.chart2, (AxisLimits{0, 110}));
    EXPECT_EQ(ch.ages, (AxisLimits{100, 169}));  // the ages of days 31 and 100
    // The stacked areas end at 100 % less the share of the class other.
    for (std::size_t j = 0; j < 70; ++j)
        EXPECT_NEAR(ch.stacked[6][j].y, 100 - 100 * r->FA_BODY[Other][31 + static_cast<int>(j)], 1e-9);
    // Small chart s shows the class listed at s, which need not be line s.
    for (std::size_t s = 0; s < 4; ++s)
        EXPECT_EQ(ch.small[s], small_chart_limits(ch.lines[static_cast<std::size_t>(small_chart_classes[s])]));
}

TEST(FattyAcidCharts, EmptyWhenTheSecondDietNeverStarts) {
    // The run ends at age 169, so a switch at 999 is not reached.
    auto r = run(feeds(), plans("1", "2", "1", "999"), table_inputs(finisher(), 10.2));
    const FattyAcidCharts ch = fatty_acid_charts(*r);
    EXPECT_TRUE(ch.empty());
    for (const ChartLine& l : ch.lines) EXPECT_TRUE(l.empty());
    EXPECT_EQ(ch.chart1, (AxisLimits{0, 1}));
    EXPECT_EQ(ch.small[0], (AxisLimits{0, 1}));
}

}  // namespace
}  // namespace kv::fattyacid
