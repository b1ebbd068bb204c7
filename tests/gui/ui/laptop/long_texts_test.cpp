// The windows that mark fits on a limit and show a status line or a note, on
// a 1366 x 768 laptop screen: with marks in every parameter column of their
// list and a status line or note holding a name longer than a line, each
// stays inside the screen at the size it opened with, as wide as it was,
// with its buttons, boxes and charts whole in view (none behind a scroll
// bar), the whole line in its tooltip; the marks stand under their values,
// in a two-line row, and every column of the list shows whole.
//
// With KV_SCREENSHOT_DIR naming a folder, a picture of every window is saved
// there for a look by eye.
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "broilermodel/chick_window.h"
#include "fattyacid/model_play.h"
#include "growthfit/fitting_window.h"
#include "laptop_fixture.h"
#include "pigmodel/temp_pig.h"
#include "stochastic/stoch_window.h"
#include "ui/chart.h"
#include "ui/message_dlg.h"
#include "ui/string_grid.h"

namespace kv::gui {
namespace {

using laptop::settle;

// Room for a title bar and borders as a desktop draws them.
constexpr QMargins kFrame(8, 32, 8, 8);

struct Case {
    const char* name;
    std::function<ToolWindow*(laptop::FittedSession&)> open;
    std::function<QLabel*(ToolWindow*)> line;                  // the status line or note
    std::function<ui::StringGrid*(ToolWindow*)> grid;          // the list that marks the fits
    std::function<std::vector<QWidget*>(ToolWindow*)> inView;  // what must stay whole in view
};

template <class W>
W* as(ToolWindow* w) {
    return static_cast<W*>(w);
}

template <class W>
std::function<ToolWindow*(laptop::FittedSession&)> opener() {
    return [](laptop::FittedSession& s) { return new W(nullptr, s.store, s.dir.path(), OpenerSet{}); };
}

std::vector<Case> cases() {
    const auto fitting = [](ToolWindow* w) {
        auto* f = as<growthfit::FittingWindow>(w);
        return std::vector<QWidget*>{f->ButtonEstimAll, f->EditFunctionValueFI, f->EditFunctionValueBW,
                                     f->EditFunctionValue, f->Chart1, f->ID_Grid};
    };
    return {
        {"fitting_pig", opener<growthfit::TParamEst>(),
         [](ToolWindow* w) { return as<growthfit::FittingWindow>(w)->LabelEstimAll; },
         [](ToolWindow* w) { return as<growthfit::FittingWindow>(w)->ID_Grid; }, fitting},
        {"fitting_broiler", opener<growthfit::TParamEstBroiler>(),
         [](ToolWindow* w) { return as<growthfit::FittingWindow>(w)->LabelEstimAll; },
         [](ToolWindow* w) { return as<growthfit::FittingWindow>(w)->ID_Grid; }, fitting},
        {"pig", opener<pigmodel::TTempPig>(), [](ToolWindow* w) { return as<pigmodel::TTempPig>(w)->LabelFitPlan; },
         [](ToolWindow* w) { return as<pigmodel::TTempPig>(w)->ID_Grid; },
         [](ToolWindow* w) {
             auto* p = as<pigmodel::TTempPig>(w);
             return std::vector<QWidget*>{p->ButtonRefresh, p->Chart1, p->ID_Grid};
         }},
        {"broiler", opener<broilermodel::TChick>(),
         [](ToolWindow* w) { return as<broilermodel::TChick>(w)->LabelFitPlan; },
         [](ToolWindow* w) { return as<broilermodel::TChick>(w)->ID_Grid; },
         [](ToolWindow* w) {
             auto* c = as<broilermodel::TChick>(w);
             return std::vector<QWidget*>{c->Chart1, c->ID_Grid};
         }},
        {"stochastic", opener<stochastic::TStoch>(),
         [](ToolWindow* w) { return as<stochastic::TStoch>(w)->LabelPlanNote; },
         [](ToolWindow* w) { return as<stochastic::TStoch>(w)->ID_Grid; },
         [](ToolWindow* w) {
             auto* s = as<stochastic::TStoch>(w);
             return std::vector<QWidget*>{s->ButtonRefresh, s->Chart1, s->ID_Grid, s->ListViewParStat};
         }},
        {"fatty_acid", opener<fattyacid::TModelPlay>(),
         [](ToolWindow* w) { return as<fattyacid::TModelPlay>(w)->LabelNote; },
         [](ToolWindow* w) { return as<fattyacid::TModelPlay>(w)->ID_Grid; },
         [](ToolWindow* w) {
             auto* f = as<fattyacid::TModelPlay>(w);
             return std::vector<QWidget*>{f->Chart1, f->Chart2, f->ID_Grid};
         }},
    };
}

// Where c lies in w, cut by every widget between them (a scroll area's
// viewport among them).
QRect shownPart(const QWidget* c, const QWidget* w) {
    QRect r(c->mapTo(w, QPoint()), c->size());
    for (const QWidget* p = c->parentWidget(); p && p != w; p = p->parentWidget())
        r &= QRect(p->mapTo(w, QPoint()), p->size());
    return r & w->rect();
}

TEST(LaptopScreen, LimitMarksAndLongLinesKeepEveryWindowInsideTheScreen) {
    // A name of 210 characters that no line may be broken in (rows of a
    // comma-separated file taken for one identifier), among many words.
    const QString longLine = "2 not fitted: " + QString("52100,60,1.525,25.03,").repeated(10) + " " +
                             QString("and its notes ").repeated(60);
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        laptop::FittedSession s;
        // Each of the first five animals on a limit of another parameter.
        for (int r = 1; r <= 5; ++r) {
            s.store.ParLimitT[r].side[static_cast<std::size_t>(r)] = r % 2 ? 1 : -1;
            s.store.ParLimitT_Broiler[r].side[static_cast<std::size_t>(r)] = r % 2 ? -1 : 1;
        }
        MessageDlgScript boxes;
        QPointer<ToolWindow> w = c.open(s);
        w->show();
        settle();
        ASSERT_TRUE(w) << "closed itself";
        const QRect area = w->screen()->availableGeometry();
        ASSERT_EQ(area.size(), QSize(1366, 768));

        ui::StringGrid* grid = c.grid(w);
        const int twoLines = 2 * grid->fontMetrics().lineSpacing();
        for (int r = 1; r <= 5; ++r) {
            const QString cell = grid->Cells(r + 1, r);
            EXPECT_TRUE(cell.endsWith(" limit)")) << r << " " << cell.toStdString();
            EXPECT_FALSE(grid->cellNote(r + 1, r).isEmpty()) << r;
            // The mark under the value: a row of two lines, a column as wide
            // as the wider of them.
            EXPECT_GE(grid->rowHeight(grid->tableRow(r)), twoLines) << r;
            const QString mark = cell.mid(cell.lastIndexOf(" (") + 1);
            EXPECT_GE(grid->columnWidth(r + 1), grid->fontMetrics().horizontalAdvance(mark)) << r;
            EXPECT_LT(grid->columnWidth(r + 1), grid->fontMetrics().horizontalAdvance(cell)) << r;
        }
        // Every column shows whole, BW_init and its mark too: the list needs
        // no sideways scrolling.
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
        const int last = grid->columnCount() - 1;
        EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width());
        const int width = w->width();
        QLabel* line = c.line(w);
        line->setText(longLine);
        line->show();
        settle();

        EXPECT_EQ(w->width(), width);
        EXPECT_TRUE(area.contains(w->geometry().marginsAdded(kFrame)));
        EXPECT_LE(w->minimumSizeHint().expandedTo(w->minimumSize()).width() + kFrame.left() + kFrame.right(),
                  area.width());
        EXPECT_FALSE(w->contentScrollArea()) << "its content scrolls";
        for (const QWidget* shown : c.inView(w))
            EXPECT_EQ(shownPart(shown, w).size(), shown->size()) << shown->objectName().toStdString();
        // What the line cannot show its tooltip shows whole (the status line
        // of an estimation has a tooltip of its own, its text as set).
        if (line->toolTip().isEmpty()) {
            QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), line->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(line, &tip);
            EXPECT_EQ(QToolTip::text(), longLine);
            QToolTip::hideText();
        }
        const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
        if (!dir.isEmpty()) w->grab().save(dir + "/long_texts_" + c.name + ".png");
        delete w.data();
    }
}

}  // namespace
}  // namespace kv::gui
