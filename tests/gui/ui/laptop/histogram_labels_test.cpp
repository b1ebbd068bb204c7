// The histogram of the stochastic window on a 1366 x 768 laptop screen: with
// eleven bins (a hundred pigs) every bin label of every parameter reads in
// full under its bar, not cut to "0.0...".
#include <QApplication>
#include <QCategoryAxis>
#include <QFontMetricsF>
#include <QGraphicsTextItem>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

#include "app/data_sets.h"
#include "app/store.h"
#include "core/app/temp_folder.h"
#include "core/broilermodel/session_fixture.h"
#include "stochastic/stoch_window.h"
#include "ui/chart.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

// A hundred fitted pigs spread over the usual ranges of the five parameters.
struct HundredPigs {
    kv::test::TempFolder dir;
    Store store = kv::broiler::test::fitted_store();

    HundredPigs() {
        kv::broiler::test::write_program_files(dir.path());
        choose_builtin_data_set(store, "sample_data_set_2");
        store.estimation_NO = 1;
        store.FeedSequence_itemindex = 3;
        const int pigs = 100;
        store.ParT_size = pigs;
        for (int l = 1; l <= pigs; ++l) {
            const double row[9] = {0.0080 + 0.00008 * l, 100.0 + 1.1 * l, 15.0 + 0.17 * l, 25.0 + 0.19 * l,
                                   15.0 + 0.2 * l,       1.0,             3,               60.0 + l % 7,
                                   95.0 + l % 11};
            for (int c = 1; c <= 9; ++c) store.ParT[l][c] = row[c - 1];
            store.ParIDT[l] = store.ParID1T[l] = "Pig" + std::to_string(100 + l);
        }
    }
};

// The texts drawn under the plot, left to right.
QStringList drawnBottomLabels(ui::Chart* c) {
    QList<QPair<double, QString>> found;
    const double bottom = c->chart()->plotArea().bottom();
    for (QGraphicsItem* it : c->scene()->items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(it))
            if (t->isVisible() && !t->toPlainText().isEmpty() && t->sceneBoundingRect().top() >= bottom &&
                t->toPlainText() != c->bottomAxisTitle())
                found.append({t->sceneBoundingRect().center().x(), t->toPlainText()});
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto& f : found) out << f.second;
    return out;
}

TEST(LaptopScreen, EveryHistogramBinLabelReadsInFull) {
    HundredPigs s;
    MessageDlgScript boxes;
    auto* w = new stochastic::TStoch(nullptr, s.store, s.dir.path(), OpenerSet{});
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    for (int k = 0; k < 4; ++k) {
        QApplication::processEvents();
        QTest::qWait(5);
    }
    ASSERT_EQ(w->screen()->availableGeometry().size(), QSize(1366, 768));
    ASSERT_TRUE(w->firstActivationDone());
    ui::Chart* chart = w->Chart1;
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        w->RadioGroup1->setItemIndex(p);
        w->RadioGroup1Click();
        QApplication::processEvents();
        chart->grab();
        const QList<ui::Chart::Bar> bars = chart->bars(w->BarSeries1);
        ASSERT_EQ(bars.size(), 11);
        QStringList labels;
        for (const auto& b : bars) labels << b.label;

        // Measured: each label across its bar's slot, or on end within it.
        const double slot = chart->chart()->plotArea().width() / bars.size();
        const QFontMetricsF fm(chart->bottomAxis()->labelsFont());
        const bool onEnd = chart->bottomAxis()->labelsAngle() == -90;
        for (const QString& l : labels)
            EXPECT_LE(onEnd ? fm.height() : fm.horizontalAdvance(l), slot) << l.toStdString();
        // And as drawn: every label whole.
        EXPECT_EQ(drawnBottomLabels(chart).join(' ').toStdString(), labels.join(' ').toStdString());
    }
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
}  // namespace kv::gui
