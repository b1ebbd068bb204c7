#include "ui/chart_page_renderer.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace kv::gui::ui {
namespace {

// A page switches on exactly its series; the next page starts from every
// series off, and a page without a left title keeps the previous one.
TEST(ChartPageRenderer, EachPageShowsOnlyItsSeries) {
    Chart chart;
    ChartPageRenderer r(&chart, {{1, SeriesSpec::Points, Qt::red, 2, Qt::SolidLine, false, 5, Qt::red},
                                 {2, SeriesSpec::Line, Qt::blue, 2, Qt::DotLine, false, 2, QColor()},
                                 {3, SeriesSpec::Line, Qt::black, 1, Qt::DashLine, true, 2, QColor()}});
    EXPECT_FALSE(chart.isActive(r.series(1)));
    EXPECT_EQ(chart.lineStyle(r.series(2)), Qt::DotLine);

    kv::nutrient::ChartPage a;
    a.code = 10;
    a.title = "first";
    a.left_title = "g";
    a.add(1, "measured").points = {{1, 2}, {2, 3}};
    a.add(2, "hidden line", false).points = {{1, 1}};
    r.render(a);
    EXPECT_EQ(r.drawn(), 10);
    EXPECT_EQ(chart.title(), "first");
    EXPECT_TRUE(chart.isActive(r.series(1)));
    EXPECT_TRUE(chart.legendEntryShown(r.series(1)));
    EXPECT_TRUE(chart.isActive(r.series(2)));
    EXPECT_FALSE(chart.legendEntryShown(r.series(2)));
    EXPECT_EQ(r.series(1)->count(), 2);

    kv::nutrient::ChartPage b;
    b.code = 51;
    b.title = "second";
    b.add(2, "line").points = {{1, 1}, {2, 2}, {3, 3}};
    r.render(b);
    EXPECT_FALSE(chart.isActive(r.series(1)));
    EXPECT_EQ(r.series(1)->count(), 0);
    EXPECT_TRUE(chart.legendEntryShown(r.series(2)));
    EXPECT_EQ(chart.legendText(r.series(2)), "line");
    EXPECT_EQ(chart.leftAxisTitle(), "g");

    r.clear();
    EXPECT_EQ(r.drawn(), 0);
    EXPECT_FALSE(chart.isActive(r.series(2)));
    EXPECT_TRUE(chart.title().isEmpty());
}

}  // namespace
}  // namespace kv::gui::ui
