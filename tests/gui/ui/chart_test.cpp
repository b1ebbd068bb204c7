#include <gtest/gtest.h>

#include <QLegend>
#include <QTest>

#include <cmath>

#include "ui/axis_scale.h"
#include "ui/chart.h"

using kv::gui::ui::Chart;

TEST(Chart, LegendShowsOnlyActiveSeriesWithShownTexts) {
    Chart c;
    auto* pts = c.addPointSeries("BW expected", Qt::red);
    auto* line = c.addLineSeries("", Qt::blue);
    EXPECT_TRUE(c.legendEntryShown(pts));
    EXPECT_FALSE(c.legendEntryShown(line));  // empty text
    c.setLegendText(line, "BW simulated");
    EXPECT_TRUE(c.legendEntryShown(line));
    c.setLegendEntryVisible(line, false);
    EXPECT_FALSE(c.legendEntryShown(line));
    c.hideAll();
    EXPECT_FALSE(c.isActive(pts));
    EXPECT_FALSE(c.legendEntryShown(pts));
    EXPECT_FALSE(c.chart()->legend()->isVisible());
}

TEST(Chart, RescaleCoversTheActiveSeriesOnly) {
    Chart c;
    auto* a = c.addLineSeries("a", Qt::blue);
    auto* b = c.addLineSeries("b", Qt::red);
    c.setPoints(a, {{70, 25}, {170, 115}});
    c.setPoints(b, {{0, -1000}, {1000, 5000}});
    c.setActive(b, false);
    c.rescale();
    EXPECT_LE(c.bottomAxis()->min(), 70);
    EXPECT_GE(c.bottomAxis()->max(), 170);
    EXPECT_GT(c.bottomAxis()->min(), 0);
    EXPECT_LE(c.leftAxis()->min(), 25);
    EXPECT_LT(c.leftAxis()->max(), 1000);
    c.clearAll();
    EXPECT_TRUE(a->points().isEmpty());
}

TEST(Chart, LegendFollowsTheMouseWhileDraggedAndStaysWhereDropped) {
    Chart c;
    c.resize(600, 400);
    c.addLineSeries("BW simulated", Qt::blue);
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    EXPECT_EQ(c.legendPos(), QPointF(65, 55));
    const QPoint grab = c.mapFromScene(c.legendRect().topLeft() + QPointF(5, 5));
    QTest::mousePress(c.viewport(), Qt::LeftButton, {}, grab);
    EXPECT_TRUE(c.legendDragging());
    QTest::mouseMove(c.viewport(), grab + QPoint(100, 40));
    EXPECT_NEAR(c.legendPos().x(), 165, 1);
    EXPECT_NEAR(c.legendPos().y(), 95, 1);
    QTest::mouseRelease(c.viewport(), Qt::LeftButton, {}, grab + QPoint(100, 40));
    EXPECT_FALSE(c.legendDragging());
    QTest::mouseMove(c.viewport(), grab + QPoint(200, 100));
    EXPECT_NEAR(c.legendPos().x(), 165, 1);

    // A press outside the legend drags nothing; leaving the chart ends a drag.
    QTest::mousePress(c.viewport(), Qt::LeftButton, {}, QPoint(500, 350));
    EXPECT_FALSE(c.legendDragging());
    QTest::mouseRelease(c.viewport(), Qt::LeftButton, {}, QPoint(500, 350));
    const QPoint grab2 = c.mapFromScene(c.legendRect().topLeft() + QPointF(5, 5));
    QTest::mousePress(c.viewport(), Qt::LeftButton, {}, grab2);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&c, &leave);
    EXPECT_FALSE(c.legendDragging());
}

TEST(Chart, LegendStartsClearOfWideAxisLabels) {
    Chart c;
    c.resize(600, 400);
    auto* s = c.addLineSeries("CFI simulated", Qt::blue);
    c.setLeftAxisTitle("g");
    c.setPoints(s, {{1, 100}, {30, 2850}});
    c.rescale();
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    QApplication::processEvents();
    const QRectF plot = c.chart()->plotArea();
    EXPECT_GE(c.legendPos().x(), plot.left());
    EXPECT_GE(c.legendPos().y(), plot.top());
    EXPECT_GE(c.legendPos().x(), 65);
    EXPECT_GE(c.legendPos().y(), 55);
    // Once placed by hand it stays where it was put.
    c.setLegendPos({10, 20});
    c.resize(640, 420);
    QApplication::processEvents();
    EXPECT_EQ(c.legendPos(), QPointF(10, 20));
}

TEST(Chart, AxesFitTheDataWithEndsOnTicksAtMostOneStepBeyond) {
    struct Case {
        double lo, hi;          // data
        double from, to;        // expected axis
    };
    const Case cases[] = {
        {70, 200, 60, 200},     // days of a pig record
        {1, 31, 0, 35},         // days of a broiler record
        {0.02, 0.06, 0.02, 0.06},
        {25, 25, 22, 28},       // one point
        {-3, 47, -10, 50},
    };
    for (const Case& c : cases) {
        Chart chart;
        auto* s = chart.addLineSeries("a", Qt::blue);
        chart.setPoints(s, {{c.lo, c.lo}, {c.hi, c.hi}});
        chart.rescale();
        for (QValueAxis* a : {chart.bottomAxis(), chart.leftAxis()}) {
            EXPECT_NEAR(a->min(), c.from, 1e-9) << c.lo << ".." << c.hi;
            EXPECT_NEAR(a->max(), c.to, 1e-9) << c.lo << ".." << c.hi;
        }
    }
}

TEST(Chart, AxisScaleEndsOnTicksWithinOneStepOfAnySpan) {
    for (double lo : {-1234.5, -0.7, 0.0, 0.00013, 3.0, 64.9, 1e6}) {
        for (double span : {1e-4, 0.05, 1.0, 7.3, 130.0, 2850.0, 1e7}) {
            const double hi = lo + span;
            const kv::gui::ui::AxisScale s = kv::gui::ui::fitAxisScale(lo, hi);
            const double eps = 1e-9 * std::max({std::abs(lo), std::abs(hi), s.step});
            EXPECT_LE(s.lo, lo + eps);
            EXPECT_GE(s.hi, hi - eps);
            EXPECT_LT(lo - s.lo, s.step + eps);
            EXPECT_LT(s.hi - hi, s.step + eps);
            EXPECT_LE(s.intervals(), 8);
            EXPECT_GE(s.intervals(), 2) << lo << " + " << span;
            EXPECT_NEAR(s.lo / s.step, std::round(s.lo / s.step), 1e-6);
            if (lo >= 0) {
                EXPECT_GE(s.lo, 0);
            }
        }
    }
}

TEST(Chart, FixedRangesStayAndAnEmptyChartShowsNoScale) {
    Chart c;
    auto* s = c.addLineSeries("a", Qt::blue);
    for (auto ax : {Chart::Axis::Bottom, Chart::Axis::Left}) EXPECT_FALSE(c.axisScaleShown(ax));
    c.setAxisRange(Chart::Axis::Left, 0, 110);
    c.setPoints(s, {{1, 20}, {100, 60}});
    QApplication::processEvents();  // the axes follow the data by themselves
    EXPECT_TRUE(c.axisScaleShown(Chart::Axis::Left));
    EXPECT_EQ(c.leftAxis()->min(), 0);
    EXPECT_EQ(c.leftAxis()->max(), 110);
    EXPECT_EQ(c.bottomAxis()->min(), 0);
    EXPECT_EQ(c.bottomAxis()->max(), 100);
    c.setAxisAuto(Chart::Axis::Left);
    c.rescale();
    EXPECT_EQ(c.leftAxis()->max(), 60);
    c.hideAll();
    c.rescale();
    EXPECT_FALSE(c.axisScaleShown(Chart::Axis::Bottom));
    EXPECT_FALSE(c.axisScaleShown(Chart::Axis::Left));
    EXPECT_FALSE(c.bottomAxis()->isGridLineVisible());
}

TEST(Chart, LegendKeepsClearOfTheCurvesOnASmallChart) {
    Chart c;
    c.resize(320, 220);
    auto* a = c.addLineSeries("BW simulated", Qt::blue);
    auto* b = c.addPointSeries("BW expected", Qt::red);
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    auto clear = [&] {
        const QRectF r = c.legendRect();
        for (QXYSeries* s : std::initializer_list<QXYSeries*>{a, b})
            for (const QPointF& p : s->points())
                if (r.contains(c.chart()->mapToPosition(p, s))) return false;
        return true;
    };
    // A falling line leaves the top right corner free.
    c.setPoints(a, {{0, 100}, {50, 50}, {100, 0}});
    c.setPoints(b, {{0, 100}, {10, 90}, {90, 10}, {100, 0}});
    c.rescale();
    QApplication::processEvents();
    EXPECT_FALSE(c.legendBesidePlot());
    EXPECT_TRUE(c.chart()->plotArea().contains(c.legendRect()));
    EXPECT_GT(c.legendRect().center().x(), c.chart()->plotArea().center().x());
    EXPECT_LT(c.legendRect().center().y(), c.chart()->plotArea().center().y());
    EXPECT_TRUE(clear());
    // Points all over the plot: the legend goes beside it.
    QList<QPointF> grid;
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) grid << QPointF(i * 10, j * 10);
    c.setPoints(b, grid);
    c.rescale();
    QApplication::processEvents();
    EXPECT_TRUE(c.legendBesidePlot());
    EXPECT_FALSE(c.legendRect().intersects(c.chart()->plotArea()));
    // Back to few points: back into the plot.
    c.setPoints(b, {{0, 100}, {100, 0}});
    c.rescale();
    QApplication::processEvents();
    EXPECT_FALSE(c.legendBesidePlot());
    EXPECT_TRUE(clear());
}
