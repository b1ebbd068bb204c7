// Every list that names animals or rows works on the row it highlights: a key
// that moves the highlight (arrows, Page Up/Down, Home/End, Ctrl+Home/End)
// makes that row the window's current one exactly as a click on it does, and
// the wheel only scrolls. The windows are shown, so that a page is a real
// page, and driven with real clicks and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <functional>
#include <memory>

#include "fattyacid/model_play.h"
#include "feeds/feed_composition.h"
#include "feeds/feed_sequence.h"
#include "gui/app/app_session.h"
#include "gui/growthfit/fit_fixture.h"
#include "broilermodel/chick_window.h"
#include "growthfit/fitting_window.h"
#include "perturbation/perturb_window.h"
#include "pigmodel/temp_pig.h"
#include "stochastic/stoch_window.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

// What moves the highlight of a list, and whether it must move it away from
// a row in the middle of the list.
struct Move {
    const char* name;
    std::function<void(QAbstractItemView*)> act;
    bool leavesTheRow;
};

void key(QAbstractItemView* v, Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(v, k, m); }

const Move kMoves[] = {
    {"Page Up", [](QAbstractItemView* v) { key(v, Qt::Key_PageUp); }, true},
    {"Page Down", [](QAbstractItemView* v) { key(v, Qt::Key_PageDown); }, true},
    {"Home", [](QAbstractItemView* v) { key(v, Qt::Key_Home); }, false},
    {"End", [](QAbstractItemView* v) { key(v, Qt::Key_End); }, false},
    {"Ctrl+Home", [](QAbstractItemView* v) { key(v, Qt::Key_Home, Qt::ControlModifier); }, true},
    {"Ctrl+End", [](QAbstractItemView* v) { key(v, Qt::Key_End, Qt::ControlModifier); }, true},
    {"Up", [](QAbstractItemView* v) { key(v, Qt::Key_Up); }, true},
    {"Down", [](QAbstractItemView* v) { key(v, Qt::Key_Down); }, true},
};

// The wheel scrolls the list and leaves the highlight where it is.
void wheel(QAbstractItemView* v) {
    const QPointF at(10, 10);
    QWheelEvent e(at, v->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(v->viewport(), &e);
}

// A click of the left button on a row (counted from 0, the header not
// counted), as a user makes it.
void click(QAbstractItemView* v, int row) {
    const QModelIndex at = v->model()->index(row, 1);
    v->scrollTo(at);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(at).center());
}

// The one highlighted row (counted from 0); -1 when none or several are.
int highlighted(QAbstractItemView* v) {
    const QModelIndexList rows = v->selectionModel()->selectedRows();
    if (rows.size() != 1 || v->currentIndex().row() != rows.front().row()) return -1;
    return rows.front().row();
}

QString texts(std::initializer_list<const QWidget*> controls) {
    QStringList out;
    for (const QWidget* c : controls) {
        if (const auto* e = qobject_cast<const QLineEdit*>(c)) out << e->text();
        if (const auto* l = qobject_cast<const QLabel*>(c)) out << l->text();
    }
    return out.join(" | ");
}

QString points(const QXYSeries* s) {
    return QString("%1 points, last %2").arg(s->count()).arg(s->count() ? s->points().back().y() : 0.0);
}

QString painted(const ui::StringGrid* g) { return "marked row " + QString::number(g->paintedRow()); }

template <class W>
std::unique_ptr<ToolWindow> shown(W* w) {
    std::unique_ptr<ToolWindow> out(w);
    out->setAttribute(Qt::WA_DeleteOnClose, false);
    out->activateOnce();
    out->show();
    QApplication::processEvents();
    return out;
}

// A window and its list: how it opens, its list, and the controls that show
// the row it works on.
struct Window {
    const char* name;
    std::function<std::unique_ptr<ToolWindow>()> open;
    std::function<QAbstractItemView*(ToolWindow*)> list;
    std::function<QString(ToolWindow*)> current;
    // The stochastic window's click includes or excludes the pig under it:
    // keys move its current row and include or exclude no pig.
    bool clickChooses = true;
};

template <class W>
W* as(ToolWindow* w) {
    return static_cast<W*>(w);
}

QString fittingControls(ToolWindow* t) {
    auto* w = as<growthfit::FittingWindow>(t);
    return texts({w->EditTr[1], w->EditTr[2], w->EditTr[3], w->EditTr[4], w->EditTr[5], w->EditFunctionValue,
                  w->EditFunctionValueFI, w->EditFunctionValueBW}) +
           " | " + painted(w->ID_Grid) + " | " + points(w->Series1);
}

TEST(GridKeys, EveryListWorksOnTheRowItsKeysHighlightAsAClickDoes) {
    fitfixture::Folder est;
    kv::choose_builtin_data_set(est.store, "sample_data_set_2");
    kv::choose_builtin_data_set(est.store, "BroilerMale");
    AppSession app(24);
    const auto path = app.dir.path();
    MessageDlgScript quiet;
    const Window windows[] = {
        {"pig parameter estimation",
         [&] { return shown(new growthfit::TParamEst(nullptr, est.store, est.path(), OpenerSet{})); },
         [](ToolWindow* w) { return as<growthfit::FittingWindow>(w)->ID_Grid; }, fittingControls},
        {"broiler parameter estimation",
         [&] { return shown(new growthfit::TParamEstBroiler(nullptr, est.store, est.path(), OpenerSet{})); },
         [](ToolWindow* w) { return as<growthfit::FittingWindow>(w)->ID_Grid; }, fittingControls},
        {"fitted pig model",
         [&] { return shown(new pigmodel::TTempPig(nullptr, app.store, path, OpenerSet{})); },
         [](ToolWindow* w) { return as<pigmodel::TTempPig>(w)->ID_Grid; },
         [](ToolWindow* t) {
             auto* w = as<pigmodel::TTempPig>(t);
             return texts({w->EditTr[1], w->EditTr[2], w->EditTr[3], w->EditTr[4], w->EditTr[5], w->LabelFitPlan}) +
                    " | " + painted(w->ID_Grid);
         }},
        {"fitted broiler model",
         [&] { return shown(new broilermodel::TChick(nullptr, app.store, path, OpenerSet{})); },
         [](ToolWindow* w) { return as<broilermodel::TChick>(w)->ID_Grid; },
         [](ToolWindow* t) {
             auto* w = as<broilermodel::TChick>(t);
             return texts({w->EditTr[1], w->EditTr[2], w->EditTr[3], w->EditTr[4], w->EditTr[5], w->LabelFitPlan}) +
                    " | " + painted(w->ID_Grid);
         }},
        {"fatty acid model",
         [&] {
             auto w = shown(new fattyacid::TModelPlay(nullptr, app.store, path, OpenerSet{}));
             auto* fa = as<fattyacid::TModelPlay>(w.get());
             fa->ComboBoxFeedSequence->setCurrentIndex(2);  // a plan with a diet switch
             emit fa->ComboBoxFeedSequence->activated(2);
             return w;
         },
         [](ToolWindow* w) { return as<fattyacid::TModelPlay>(w)->ID_Grid; },
         [](ToolWindow* t) {
             auto* w = as<fattyacid::TModelPlay>(t);
             return painted(w->ID_Grid) + " | " + points(w->Chart1Series[0]);
         }},
        {"stochastic window",
         [&] { return shown(new stochastic::TStoch(nullptr, app.store, path, OpenerSet{})); },
         [](ToolWindow* w) { return as<stochastic::TStoch>(w)->ID_Grid; },
         [](ToolWindow* t) {
             auto* w = as<stochastic::TStoch>(t);
             QStringList included;
             for (int r = 1; r < w->ID_Grid->RowCount(); ++r) included << w->ID_Grid->Cells(7, r);
             return included.join(",");
         },
         false},
        {"perturbation",
         [&] { return shown(new perturbation::TPerturb(nullptr, app.store, path, OpenerSet{})); },
         [](ToolWindow* w) { return as<perturbation::TPerturb>(w)->ListViewID; },
         [](ToolWindow* t) {
             auto* w = as<perturbation::TPerturb>(t);
             return texts({w->LabelDataRecNum, w->LabelMissingRecNum}) + " | " + points(w->DfiSeries1);
         }},
        {"feed composition",
         [&] { return shown(new TFeedComposition(nullptr, app.store, path)); },
         [](ToolWindow* w) { return as<TFeedComposition>(w)->ListViewFSP; },
         [](ToolWindow* t) {
             auto* w = as<TFeedComposition>(t);
             return texts({w->EditName, w->LabelDE});
         }},
        {"feed sequence plan",
         [&] { return shown(new TFeedSequence(nullptr, app.store, path)); },
         [](ToolWindow* w) { return as<TFeedSequence>(w)->ListViewFSP; },
         [](ToolWindow* t) { return texts({as<TFeedSequence>(t)->EditName}); }},
    };
    for (const Window& win : windows) {
        SCOPED_TRACE(win.name);
        std::unique_ptr<ToolWindow> w = win.open();
        QAbstractItemView* v = win.list(w.get());
        auto* grid = qobject_cast<ui::StringGrid*>(v);
        const int rows = v->model()->rowCount();
        ASSERT_GE(rows, 6);
        const int from = std::min(9, rows / 2);
        for (const Move& m : kMoves) {
            SCOPED_TRACE(m.name);
            click(v, from);
            ASSERT_EQ(highlighted(v), from);
            const QString before = win.current(w.get());
            m.act(v);
            const int to = highlighted(v);
            ASSERT_GE(to, 0);
            if (m.leavesTheRow) EXPECT_NE(to, from);
            if (grid) EXPECT_EQ(grid->Row(), grid->gridRow(to));
            const QString byKey = win.current(w.get());
            if (!win.clickChooses || to == from) {
                EXPECT_EQ(byKey, before);
                continue;
            }
            // The same row chosen by clicks shows the same: the window's
            // controls follow the row the key highlighted.
            click(v, from);
            click(v, to);
            const QString byClick = win.current(w.get());
            EXPECT_NE(byClick, before);
            EXPECT_EQ(byKey.toStdString(), byClick.toStdString());
        }
        click(v, from);
        const QString before = win.current(w.get());
        wheel(v);
        EXPECT_EQ(highlighted(v), from);
        if (grid) EXPECT_EQ(grid->Row(), grid->gridRow(from));
        EXPECT_EQ(win.current(w.get()), before);
    }
}

// "Estimation (Initial values)" fits the animal whose row the keys
// highlighted, and no other.
TEST(GridKeys, AnEstimationFitsTheAnimalTheKeysHighlighted) {
    for (const char* species : {"pig", "broiler"}) {
        SCOPED_TRACE(species);
        for (const Move& m : kMoves) {
            SCOPED_TRACE(m.name);
            fitfixture::Folder f;
            MessageDlgScript quiet;
            std::unique_ptr<ToolWindow> t;
            if (species == std::string("pig")) {
                kv::choose_builtin_data_set(f.store, "sample_data_set_2");
                t = shown(new growthfit::TParamEst(nullptr, f.store, f.path(), OpenerSet{}));
            } else {
                kv::choose_builtin_data_set(f.store, "BroilerMale");
                t = shown(new growthfit::TParamEstBroiler(nullptr, f.store, f.path(), OpenerSet{}));
            }
            auto* w = as<growthfit::FittingWindow>(t.get());
            ui::StringGrid* g = w->ID_Grid;
            const int from = std::min(9, g->rowCount() / 2);
            click(g, from);
            m.act(g);
            const int to = g->gridRow(highlighted(g));
            w->ButtonPEstim->click();
            for (int r = 1; r < g->RowCount(); ++r)
                EXPECT_EQ(g->Cells(2, r).isEmpty(), r != to) << r << " " << g->Cells(1, r).toStdString();
        }
    }
}

}  // namespace
}  // namespace kv::gui
