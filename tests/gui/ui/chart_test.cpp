#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "ui/axis_scale.h"
#include "ui/decimal_separator.h"
#include "gui/ui/legend_entries.h"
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
    const QPointF put = plot.topLeft() + QPointF(30, 20);
    c.setLegendPos(put);
    c.resize(640, 420);
    QApplication::processEvents();
    EXPECT_EQ(c.legendPos(), put);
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

// Wherever the legend goes (a free corner in the full or the smaller font,
// beside the plot), each entry reads in full: the legend is as large as its
// entries laid out one a line, never so small that the second starts a new
// column and is cut to "Mar...".
TEST(Chart, EveryLegendEntryReadsInFullWhereverTheLegendGoes) {
    Chart c;
    c.resize(420, 320);
    auto* in = c.addPointSeries("Included animal", QColor(30, 90, 200), 8);
    auto* out = c.addPointSeries("Marked as outlier", QColor(255, 128, 128), 8);
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    int corners = 0, beside = 0;
    // Points everywhere but in a top left corner of `free` hundredths of the ranges.
    for (int free = 10; free <= 60; ++free) {
        QList<QPointF> pts;
        for (int i = 0; i <= 40; ++i)
            for (int j = 0; j <= 40; ++j)
                if (i * 2.5 > free || (100 - j * 2.5) > free * 0.7) pts << QPointF(i * 2.5, j * 2.5);
        c.setPoints(in, pts);
        c.setPoints(out, {{100, 0}});
        c.rescale();
        QApplication::processEvents();
        (c.legendBesidePlot() ? beside : corners) += 1;
        for (const std::string& fault : kv::gui::ui::test::cutLegendEntries(&c)) ADD_FAILURE() << free << ": " << fault;
    }
    EXPECT_GT(corners, 0);
    EXPECT_GT(beside, 0);
}

TEST(Chart, ALegendDockedBelowLaysItsEntriesInRowsAndLeavesTheTitleWhole) {
    Chart c;
    c.resize(430, 420);
    c.setTitle("Fatty acid content of the growing-finishing pig(%)");
    c.setLegendDock(Chart::LegendDock::Below);
    QList<QPointF> grid;
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) grid << QPointF(i * 10, j * 10);
    for (const char* name : {"C14:0", "C16:0", "C16:1", "C18:0", "C18:1", "C18:2", "C18:3"})
        c.setPoints(c.addPointSeries(name, Qt::red), grid);
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    c.rescale();
    QApplication::processEvents();
    EXPECT_TRUE(c.legendBelowPlot());
    EXPECT_FALSE(c.legendBesidePlot());
    const QRectF legend = c.legendRect();
    const QRectF plot = c.chart()->plotArea();
    EXPECT_GT(legend.top(), plot.bottom());
    EXPECT_LE(legend.bottom(), c.height());
    EXPECT_GT(legend.width(), 3 * legend.height());  // rows, not a column
    EXPECT_GT(plot.width(), 300);                     // the plot keeps the chart's width
    // Few points again: the legend goes back into a free corner of the plot.
    for (QAbstractSeries* s : c.allSeries()) c.setPoints(static_cast<QXYSeries*>(s), {{0, 0}, {10, 5}});
    c.rescale();
    QApplication::processEvents();
    EXPECT_FALSE(c.legendBelowPlot());
    EXPECT_TRUE(c.chart()->plotArea().contains(c.legendRect()));
}

TEST(Chart, NarrowChartsGetFewerTicksSoTheirLabelsFit) {
    Chart c;
    auto* s = c.addLineSeries("a", Qt::blue);
    c.setPoints(s, {{120, 23.9}, {190, 23.1}});
    c.resize(600, 400);
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    c.rescale();
    QApplication::processEvents();
    const int wide = c.bottomAxis()->tickCount();
    EXPECT_GE(wide, 7);
    c.resize(190, 280);
    QApplication::processEvents();
    QApplication::processEvents();
    const int narrow = c.bottomAxis()->tickCount();
    EXPECT_LE(narrow, 3);
    EXPECT_LE(c.bottomAxis()->min(), 120);
    EXPECT_GE(c.bottomAxis()->max(), 190);
    // A fixed axis takes as few ticks.
    c.setAxisRange(Chart::Axis::Bottom, 120, 190);
    QApplication::processEvents();
    EXPECT_GE(c.bottomAxis()->tickInterval(), 35);
}

// The chart lays itself out after a change of the room beside the plot,
// not at once: two placements before that must both measure the plot as it
// will be, or the second puts the legend where the plot is not.
TEST(Chart, LegendPlacedTwiceBeforeTheChartIsLaidOutStaysInThePlot) {
    Chart c;
    c.resize(320, 220);
    auto* a = c.addLineSeries("BW simulated", Qt::blue);
    auto* b = c.addPointSeries("BW expected", Qt::red);
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    // A falling line leaves the top right corner free.
    c.setPoints(a, {{0, 100}, {50, 50}, {100, 0}});
    c.rescale();
    QApplication::processEvents();
    ASSERT_FALSE(c.legendBesidePlot());
    // Points all over the plot send the legend beside it; before the chart
    // is laid out again they are gone.
    QList<QPointF> grid;
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) grid << QPointF(i * 10, j * 10);
    c.setPoints(b, grid);
    c.rescale();
    c.clear(b);
    c.rescale();
    QApplication::processEvents();
    EXPECT_FALSE(c.legendBesidePlot());
    EXPECT_TRUE(c.chart()->plotArea().contains(c.legendRect()));
}

// An axis with nothing drawn against it has no ticks, and Qt Charts lays
// out no axis without ticks: its title would stand alone in the top left
// corner of an empty chart. It shows with the scale, beside its axis.
TEST(Chart, AnEmptyChartDrawsNoStrayAxisTitle) {
    Chart c;
    c.resize(600, 350);
    c.setBottomAxisTitle("Age (day)");
    c.setLeftAxisTitle("BW (kg)");
    auto* s = c.addLineSeries("BW", Qt::red);
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    auto drawn = [&c](const QString& text) {
        QApplication::processEvents();
        c.grab();
        QList<QRectF> at;
        for (QGraphicsItem* it : c.scene()->items())
            if (auto* t = dynamic_cast<QGraphicsTextItem*>(it))
                if (t->isVisible() && t->toPlainText() == text) at << t->sceneBoundingRect();
        return at;
    };
    EXPECT_TRUE(drawn("Age (day)").isEmpty());
    EXPECT_TRUE(drawn("BW (kg)").isEmpty());

    c.setPoints(s, {{60, 20}, {160, 110}});
    c.rescale();
    const QList<QRectF> bottom = drawn("Age (day)"), left = drawn("BW (kg)");
    const QRectF plot = c.chart()->plotArea();
    ASSERT_EQ(bottom.size(), 1);
    ASSERT_EQ(left.size(), 1);
    EXPECT_GE(bottom[0].top(), plot.bottom());
    EXPECT_LE(left[0].right(), plot.left());

    c.clear(s);
    c.rescale();
    EXPECT_TRUE(drawn("Age (day)").isEmpty());
}

namespace {
// A chart on screen, so that clicks and the wheel land where its points are.
struct ShownChart {
    Chart c;
    ShownChart() {
        c.resize(500, 340);
        c.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&c));
    }
    QPoint at(QPointF value, QAbstractSeries* s) {
        c.rescale();
        QApplication::processEvents();
        return c.mapFromScene(c.chart()->mapToPosition(value, s));
    }
    void wheel(QPoint pos, int notches) {
        QWheelEvent e(pos, c.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(c.viewport(), &e);
    }
};
}  // namespace

TEST(Chart, BarsStandOnLabelledSlotsFromZero) {
    ShownChart v;
    Chart& c = v.c;
    auto* s = c.addBarSeries("", QColor(0, 0, 200));
    c.setBars(s, {{"-25%", 0.812345}, {"def", 0.823456}, {"+25%", 0.834567}, {"+50%", 0.845678}});
    c.rescale();
    auto* cat = qobject_cast<QCategoryAxis*>(c.bottomAxis());
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->categoriesLabels(), (QStringList{"-25%", "def", "+25%", "+50%"}));
    EXPECT_EQ(c.bottomAxis()->min(), -0.5);
    EXPECT_EQ(c.bottomAxis()->max(), 3.5);
    EXPECT_EQ(c.leftAxis()->min(), 0);
    EXPECT_EQ(c.leftAxis()->max(), 1);
    // A window's own value range stays; bars with equal labels keep them all.
    c.setAxisRange(Chart::Axis::Left, 0.8, 0.9);
    c.setBars(s, {{"0.07", 3}, {"0.07", 5}, {"0.07", 1}});
    c.rescale();
    EXPECT_EQ(cat->count(), 3);
    EXPECT_EQ(c.leftAxis()->max(), 0.9);
    EXPECT_EQ(c.bottomAxis()->max(), 2.5);
    c.setBarValueLabels(s, true);
    EXPECT_TRUE(s->isLabelsVisible());

    c.setAxisAuto(Chart::Axis::Left);
    QSignalSpy clicked(&c, &Chart::seriesClicked);
    QTest::mouseClick(c.viewport(), Qt::LeftButton, {}, v.at({1, 2.5}, s));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][1].toInt(), 1);
    c.clear(s);
    c.rescale();
    EXPECT_FALSE(c.axisScaleShown(Chart::Axis::Bottom));
}

namespace {
// The texts Qt Charts draws under the plot, left to right.
QStringList drawnBottomLabels(Chart& c) {
    QApplication::processEvents();
    c.grab();
    QList<QPair<double, QString>> found;
    const double bottom = c.chart()->plotArea().bottom();
    for (QGraphicsItem* it : c.scene()->items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(it))
            if (t->isVisible() && !t->toPlainText().isEmpty() && t->sceneBoundingRect().top() >= bottom)
                found.append({t->sceneBoundingRect().center().x(), t->toPlainText()});
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto& f : found) out << f.second;
    return out;
}
}  // namespace

// Bar labels wider than their slots are not cut to "0.0...": they stand on
// end, and go back across when the chart is made wide enough again.
TEST(Chart, BarLabelsReadInFullWhenTheirSlotsAreNarrow) {
    Chart c;
    auto* s = c.addBarSeries("", QColor(0, 0, 200));
    QList<Chart::Bar> bars;
    QStringList labels;
    for (int i = 0; i < 11; ++i) {
        labels << QString::number(0.00836 + 0.00073 * i, 'f', 5);
        bars.append({labels.back(), double(i % 4 + 1)});
    }
    c.setBars(s, bars);
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    struct Case {
        int width;
        int angle;
    };
    for (const Case& k : {Case{420, -90}, Case{1000, 0}, Case{560, -90}}) {
        SCOPED_TRACE(k.width);
        c.resize(k.width, 320);
        QApplication::processEvents();
        EXPECT_EQ(c.bottomAxis()->labelsAngle(), k.angle);
        EXPECT_EQ(drawnBottomLabels(c).join(' ').toStdString(), labels.join(' ').toStdString());
    }
}

TEST(Chart, AnAxisOfCountsTicksOnWholeNumbersOnly) {
    // The tick step of a fitted, fixed or zoomed axis: 1 at least, on whole numbers.
    const auto step = [](const QValueAxis* a) {
        return a->tickType() == QValueAxis::TicksFixed ? (a->max() - a->min()) / (a->tickCount() - 1)
                                                       : a->tickInterval();
    };
    Chart c;
    auto* s = c.addBarSeries("");
    c.setBars(s, {{"a", 1}, {"b", 3}, {"c", 2}});
    c.rescale();
    EXPECT_EQ(step(c.leftAxis()), 0.5);  // a plain value axis
    c.setAxisWholeNumbers(Chart::Axis::Left, true);
    c.rescale();
    EXPECT_EQ(c.leftAxis()->min(), 0);
    EXPECT_EQ(c.leftAxis()->max(), 3);
    EXPECT_EQ(step(c.leftAxis()), 1);
    c.setBars(s, {{"a", 1}});
    c.rescale();
    EXPECT_EQ(c.leftAxis()->max(), 1);
    EXPECT_EQ(step(c.leftAxis()), 1);
    c.setBars(s, {{"a", 37}, {"b", 12}});  // large counts keep their usual steps
    c.rescale();
    EXPECT_EQ(c.leftAxis()->max(), 40);
    EXPECT_EQ(step(c.leftAxis()), 5);
    c.setAxisRange(Chart::Axis::Left, 0, 2);
    EXPECT_EQ(step(c.leftAxis()), 1);
    c.setAxisWholeNumbers(Chart::Axis::Left, false);
    c.rescale();
    EXPECT_EQ(step(c.leftAxis()), 0.5);

    const kv::gui::ui::AxisScale sc = kv::gui::ui::fitAxisScale(0.2, 2.6, 8, 1);
    EXPECT_EQ(sc.lo, 0);
    EXPECT_EQ(sc.hi, 3);
    EXPECT_EQ(sc.step, 1);
}

TEST(Chart, StackedAreasRestOnTheAreasBelow) {
    Chart c;
    auto* a = c.addStackedAreaSeries("C16:0", Qt::red);
    auto* b = c.addStackedAreaSeries("C18:0", Qt::green);
    auto* d = c.addStackedAreaSeries("C18:1", Qt::blue);
    c.setAxisRange(Chart::Axis::Left, 0, 110);
    c.setPoints(a, {{70, 20}, {71, 21}});
    c.setPoints(b, {{70, 10}, {71, 12}});
    c.append(d, 70, 40);
    c.append(d, 71, 41);
    c.rescale();
    EXPECT_EQ(b->lowerSeries()->points(), a->upperSeries()->points());
    EXPECT_EQ(d->upperSeries()->points(), (QList<QPointF>{{70, 70}, {71, 74}}));
    EXPECT_EQ(c.areaValues(d), (QList<QPointF>{{70, 40}, {71, 41}}));
    EXPECT_EQ(c.leftAxis()->max(), 110);
    // A hidden area leaves no gap in the stack.
    c.setActive(b, false);
    c.rescale();
    EXPECT_EQ(d->lowerSeries()->points(), a->upperSeries()->points());
}

TEST(Chart, SeriesAreRemovedForGoodAndKeepTheirLineStyles) {
    Chart c;
    QList<QLineSeries*> pigs;
    for (int r = 1; r <= 3; ++r) {
        pigs << c.addLineSeries("", Qt::blue);
        c.setPoints(pigs.last(), {{60.0 + r, 30.0 * r}, {160.0, 100.0 * r}});
    }
    c.setLineStyle(pigs[1], Qt::DotLine);
    c.setLineStyle(pigs[2], Qt::DashDotLine);
    EXPECT_EQ(c.lineStyle(pigs[0]), Qt::SolidLine);
    EXPECT_EQ(c.lineStyle(pigs[1]), Qt::DotLine);
    EXPECT_EQ(pigs[1]->pen().width(), 2);
    c.removeSeries(pigs[2]);
    c.rescale();
    EXPECT_EQ(c.allSeries().size(), 2);
    EXPECT_EQ(c.chart()->series().size(), 2);
    EXPECT_EQ(c.leftAxis()->max(), 200);  // refitted without the removed line
    c.removeAllSeries();
    EXPECT_TRUE(c.allSeries().isEmpty());
    EXPECT_TRUE(c.chart()->series().isEmpty());
}

TEST(Chart, AClickReportsTheSeriesAndItsNearestPoint) {
    ShownChart v;
    Chart& c = v.c;
    auto* in = c.addPointSeries("Included animal", Qt::blue, 7);
    auto* out = c.addPointSeries("Marked as outlier", QColor(255, 128, 128), 7);
    auto* line = c.addLineSeries("", Qt::darkGreen);
    c.setPoints(in, {{100, 10}, {100, 30}, {140, 20}});  // two pigs with the same x
    c.setPoints(out, {{120, 40}});
    c.setPoints(line, {{100, 0}, {120, 2}, {140, 4}});
    QSignalSpy clicked(&c, &Chart::seriesClicked);
    struct Hit {
        QPointF value;
        QAbstractSeries* series;
        int index;
    };
    for (const Hit& h : {Hit{{100, 30}, in, 1}, Hit{{100, 10}, in, 0}, Hit{{120, 40}, out, 0}, Hit{{119, 1.9}, line, 1}}) {
        clicked.clear();
        QTest::mouseClick(c.viewport(), Qt::LeftButton, {}, v.at(h.value, h.series));
        ASSERT_EQ(clicked.size(), 1);
        EXPECT_EQ(clicked[0][0].value<QAbstractSeries*>(), h.series);
        EXPECT_EQ(clicked[0][1].toInt(), h.index);
    }
    // Nothing near, a hidden series, or a press moved away: no click.
    clicked.clear();
    QTest::mouseClick(c.viewport(), Qt::LeftButton, {}, v.at({130, 35}, in));
    c.setActive(out, false);
    QTest::mouseClick(c.viewport(), Qt::LeftButton, {}, v.at({120, 40}, out));
    const QPoint p = v.at({140, 20}, in);
    QTest::mousePress(c.viewport(), Qt::LeftButton, {}, p);
    QTest::mouseMove(c.viewport(), p + QPoint(30, 0));
    QTest::mouseRelease(c.viewport(), Qt::LeftButton, {}, p + QPoint(30, 0));
    EXPECT_EQ(clicked.size(), 0);
}

TEST(Chart, WheelZoomsAroundTheMouseAndOutToTheFullRangeOnly) {
    ShownChart v;
    Chart& c = v.c;
    auto* s = c.addLineSeries("", Qt::blue);
    c.setPoints(s, {{0, 0}, {100, 50}});
    const QPoint mouse = v.at({25, 40}, s);
    const QPointF under = c.chart()->mapToValue(c.mapToScene(mouse), s);
    ASSERT_FALSE(c.zoomed());
    v.wheel(mouse, 1);
    EXPECT_TRUE(c.zoomed());
    EXPECT_NEAR(c.bottomAxis()->max() - c.bottomAxis()->min(), 100 * Chart::kWheelZoom, 1e-9);
    EXPECT_NEAR(c.leftAxis()->max() - c.leftAxis()->min(), 50 * Chart::kWheelZoom, 1e-9);
    QApplication::processEvents();
    const QPointF still = c.chart()->mapToValue(c.mapToScene(mouse), s);
    EXPECT_NEAR(still.x(), under.x(), 0.5);
    EXPECT_NEAR(still.y(), under.y(), 0.5);
    v.wheel(mouse, 2);
    v.wheel(v.at({90, 5}, s), -1);  // out, near a corner: stays inside the data
    EXPECT_GE(c.bottomAxis()->min(), 0);
    EXPECT_LE(c.bottomAxis()->max(), 100);
    for (int i = 0; i < 6; ++i) v.wheel(mouse, -1);
    EXPECT_FALSE(c.zoomed());
    EXPECT_EQ(c.bottomAxis()->min(), 0);
    EXPECT_EQ(c.bottomAxis()->max(), 100);
    EXPECT_EQ(c.leftAxis()->max(), 50);
}

namespace {
// The tick labels Qt Charts draws on the left axis, bottom to top.
QStringList drawnLeftLabels(Chart& c) {
    QApplication::processEvents();
    c.grab();
    QList<QPair<double, QString>> found;
    const double left = c.chart()->plotArea().left();
    for (QGraphicsItem* it : c.scene()->items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(it))
            if (t->isVisible() && !t->toPlainText().isEmpty() && t->sceneBoundingRect().right() <= left)
                found.append({-t->sceneBoundingRect().center().y(), t->toPlainText()});
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto& f : found) out << f.second;
    return out;
}
}  // namespace

// Ticks read as round numbers: a tick at 0 reads "0", never a rounding
// remainder such as "5.55112e-17", and every label is a multiple of the step.
TEST(Chart, TickLabelsAreRoundNumbers) {
    struct Case {
        double lo, hi;
        QStringList labels;  // drawn, bottom to top
    };
    for (const Case& k : {Case{-0.3, 0.5, {"-0.3", "-0.2", "-0.1", "0", "0.1", "0.2", "0.3", "0.4", "0.5"}},
                          Case{-1.2, 0.6, {"-1.5", "-1", "-0.5", "0", "0.5", "1"}},
                          Case{-0.7, 0.7, {"-0.8", "-0.6", "-0.4", "-0.2", "0", "0.2", "0.4", "0.6", "0.8"}},
                          Case{0.1, 0.7, {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7"}}}) {
        SCOPED_TRACE(k.lo);
        ShownChart v;
        v.c.resize(500, 600);
        auto* s = v.c.addLineSeries("", Qt::blue);
        v.c.setPoints(s, {{0, k.lo}, {1, k.hi}});
        v.c.rescale();
        EXPECT_EQ(drawnLeftLabels(v.c), k.labels);
        // A fixed range and a zoom label their ticks the same way.
        v.c.setAxisRange(Chart::Axis::Left, k.lo - 0.05, k.hi + 0.05);
        v.c.rescale();
        for (const QString& l : drawnLeftLabels(v.c)) EXPECT_FALSE(l.contains('e')) << l.toStdString();
    }
    // On every scale, the digestion model's tiny flows (2.5e-05 g/min) as
    // huge sums: no exponent, each label the value of its tick, no two alike.
    const QChar sep = kv::gui::ui::decimalSeparator();
    for (double lo : {0.0, 1e-7, 2.1e-5, 0.3, 70.0, 5e11, 3e13}) {
        for (double span : {4e-8, 3e-5, 0.5, 130.0, 7e12}) {
            Chart c;
            auto* s = c.addLineSeries("a", Qt::blue);
            c.setPoints(s, {{lo, lo}, {lo + span, lo + span}});
            c.rescale();
            for (QValueAxis* a : {c.bottomAxis(), c.leftAxis()}) {
                const QStringList labels = qobject_cast<QCategoryAxis*>(a)->categoriesLabels();
                ASSERT_GE(labels.size(), 2) << lo << " + " << span;
                for (const QString& l : labels) {
                    EXPECT_FALSE(l.contains('e')) << lo << " + " << span << ": " << l.toStdString();
                    QString dotted = l;
                    dotted.replace(sep, '.');
                    bool ok = false;
                    const double v = dotted.toDouble(&ok);
                    EXPECT_TRUE(ok) << l.toStdString();
                    const double at = qobject_cast<QCategoryAxis*>(a)->endValue(l);
                    EXPECT_NEAR(v, at, 1e-9 * std::max(std::abs(at), 1e-12) + 1e-15) << l.toStdString();
                }
                QStringList unique = labels;
                EXPECT_EQ(unique.removeDuplicates(), 0);
            }
        }
    }
}

// Point markers at the ends of a fitted range show whole: the axis reaches
// past them by their radius; lines alone keep ends on ticks.
TEST(Chart, PointsAtTheEdgeOfThePlotShowWhole) {
    ShownChart v;
    Chart& c = v.c;
    auto* line = c.addLineSeries("line", Qt::blue);
    c.setPoints(line, {{60, 10}, {90, 40}});
    c.rescale();
    EXPECT_EQ(c.bottomAxis()->min(), 60);
    EXPECT_EQ(c.leftAxis()->max(), 40);
    auto* pts = c.addPointSeries("points", Qt::red, 8);
    c.setPoints(pts, {{60, 10}, {70, 25}, {90, 40}});
    for (const QPointF& p : pts->points()) {
        const QPoint at = v.at(p, pts);
        const QRect plot = c.mapFromScene(c.chart()->plotArea()).boundingRect();
        EXPECT_TRUE(plot.contains(QRect(at - QPoint(4, 4), QSize(8, 8)))) << p.x() << "," << p.y();
    }
    // The ticks stay round: 60 is still labelled.
    EXPECT_TRUE(drawnLeftLabels(c).contains("10"));
    EXPECT_LT(c.bottomAxis()->min(), 60);
    EXPECT_GT(c.bottomAxis()->min(), 58);
}

TEST(Chart, AnAxisFromZeroReachesZero) {
    Chart c;
    auto* s = c.addLineSeries("", Qt::blue);
    c.setPoints(s, {{1, 5.2}, {2, 19}});
    c.rescale();
    EXPECT_GT(c.leftAxis()->min(), 0);
    c.setAxisFromZero(Chart::Axis::Left, true);
    c.rescale();
    EXPECT_EQ(c.leftAxis()->min(), 0);
    EXPECT_EQ(c.leftAxis()->max(), 20);
    c.setAxisFromZero(Chart::Axis::Left, false);
    c.rescale();
    EXPECT_GT(c.leftAxis()->min(), 0);
}

// A legend dragged on one page keeps that place on that page only, and a
// legend placed anywhere stays inside the chart.
TEST(Chart, ADraggedLegendBelongsToItsPageAndStaysInside) {
    ShownChart v;
    Chart& c = v.c;
    auto* s = c.addLineSeries("a rather long legend text", Qt::blue);
    c.setPoints(s, {{0, 0}, {10, 1}});
    c.setLegendPage(1);
    c.rescale();
    QApplication::processEvents();
    const QPointF home = c.legendPos();
    c.setLegendPos(home + QPointF(60, 40));
    c.setLegendPage(2);
    EXPECT_EQ(c.legendPos(), home);
    c.setLegendPage(1);
    EXPECT_EQ(c.legendPos(), home + QPointF(60, 40));
    for (QPointF far : {QPointF(5000, 5000), QPointF(-300, -200), QPointF(c.width() - 20.0, 10)}) {
        c.setLegendPos(far);
        EXPECT_TRUE(c.chart()->plotArea().contains(c.legendRect())) << far.x();
    }
    // A chart too small for the legend over the plot keeps it in the chart.
    c.resize(260, 160);
    QApplication::processEvents();
    c.setLegendPos(QPointF(5000, 5000));
    EXPECT_FALSE(c.chart()->plotArea().contains(c.legendRect()));
    EXPECT_TRUE(QRectF(QPointF(0, 0), c.chart()->size()).contains(c.legendRect()));
}

// Legend texts in light series colours are darkened until they read on
// white; dark enough colours are kept as they are.
TEST(Chart, LegendTextsReadOnWhite) {
    auto luminance = [](const QColor& x) {
        auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(x.redF()) + 0.7152 * lin(x.greenF()) + 0.0722 * lin(x.blueF());
    };
    for (QColor light : {QColor(0xFF, 0xAC, 0x59), QColor(0x0C, 0xE4, 0x2D), QColor(0x80, 0xFF, 0xFF),
                         QColor(255, 128, 64), QColor(Qt::yellow)}) {
        const QColor text = Chart::readableOnWhite(light);
        EXPECT_LE(luminance(text), 0.3) << light.name().toStdString();
        EXPECT_GT(luminance(text), 0.2) << light.name().toStdString();  // no darker than needed
        EXPECT_NEAR(text.hsvHue(), light.hsvHue(), 2) << light.name().toStdString();
    }
    for (QColor dark : {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 64), QColor(255, 0, 255), QColor(Qt::black)})
        EXPECT_EQ(Chart::readableOnWhite(dark), dark) << dark.name().toStdString();
    Chart c;
    auto* s = c.addLineSeries("light", QColor(0xFF, 0xAC, 0x59));
    c.setLegendTextColour(s, QColor(0xFF, 0xAC, 0x59));
    EXPECT_EQ(c.legendTextColour(s), Chart::readableOnWhite(QColor(0xFF, 0xAC, 0x59)));
    EXPECT_EQ(s->color(), QColor(0xFF, 0xAC, 0x59));  // the line keeps its colour
}
