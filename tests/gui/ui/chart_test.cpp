#include <gtest/gtest.h>

#include <QLegend>
#include <QTest>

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
