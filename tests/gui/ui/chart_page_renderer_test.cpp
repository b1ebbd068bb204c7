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

// A stacked page rests on 0, the next page fits its own data; a legend
// dragged on one page is back at its place when that page is drawn again.
TEST(ChartPageRenderer, StackedPagesStartAtZeroAndDraggedLegendsStayOnTheirPage) {
    Chart chart;
    chart.resize(500, 400);
    ChartPageRenderer r(&chart, {{10, SeriesSpec::Line, Qt::blue, 2, Qt::SolidLine, false, 2, QColor()},
                                 {11, SeriesSpec::Line, Qt::red, 2, Qt::SolidLine, false, 2, QColor()}});
    kv::nutrient::ChartPage stacked;
    stacked.code = 11;
    stacked.left_from_zero = true;
    stacked.add(10, "maintenance").points = {{1, 5}, {2, 6}};
    stacked.add(11, "maintenance + growth").points = {{1, 9}, {2, 12}};
    kv::nutrient::ChartPage other;
    other.code = 51;
    other.add(10, "requirement").points = {{1, 5}, {2, 6}};

    r.render(stacked);
    chart.rescale();
    EXPECT_EQ(chart.leftAxis()->min(), 0);
    chart.setLegendPos(QPointF(200, 120));
    const QPointF dragged = chart.legendPos();
    r.render(other);
    chart.rescale();
    EXPECT_GT(chart.leftAxis()->min(), 0);
    EXPECT_NE(chart.legendPos(), dragged);
    r.render(stacked);
    chart.rescale();
    EXPECT_EQ(chart.legendPos(), dragged);
}

}  // namespace
}  // namespace kv::gui::ui
