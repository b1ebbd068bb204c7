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
#include <QBarSeries>
#include <functional>
#include <memory>
#include <vector>

#include "digestion/digestion_window.h"
#include "digestion/output_picker.h"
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

// Where a row of a list is drawn (the second column, or the only one).
QPoint centre(QAbstractItemView* v, int row) {
    const QModelIndex at = v->model()->index(row, std::min(1, v->model()->columnCount() - 1));
    v->scrollTo(at);
    return v->visualRect(at).center();
}

// A click of the left button on a row (counted from 0, the header not
// counted), as a user makes it.
void click(QAbstractItemView* v, int row) { QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, centre(v, row)); }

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

// The program's files and the fits that the lists of the windows show.
struct Lists {
    fitfixture::Folder est;
    AppSession app{24};
    Lists() {
        kv::choose_builtin_data_set(est.store, "sample_data_set_2");
        kv::choose_builtin_data_set(est.store, "BroilerMale");
    }
};

// Every window with a list that names animals or the items it edits.
std::vector<Window> windowsWithLists(Lists& l) {
    fitfixture::Folder& est = l.est;
    AppSession& app = l.app;
    const auto path = app.dir.path();
    return {
        {"pig parameter estimation",
         [&est, &app, path] { return shown(new growthfit::TParamEst(nullptr, est.store, est.path(), OpenerSet{})); },
         [](ToolWindow* w) { return as<growthfit::FittingWindow>(w)->ID_Grid; }, fittingControls},
        {"broiler parameter estimation",
         [&est, &app, path] { return shown(new growthfit::TParamEstBroiler(nullptr, est.store, est.path(), OpenerSet{})); },
         [](ToolWindow* w) { return as<growthfit::FittingWindow>(w)->ID_Grid; }, fittingControls},
        {"fitted pig model",
         [&est, &app, path] { return shown(new pigmodel::TTempPig(nullptr, app.store, path, OpenerSet{})); },
         [](ToolWindow* w) { return as<pigmodel::TTempPig>(w)->ID_Grid; },
         [](ToolWindow* t) {
             auto* w = as<pigmodel::TTempPig>(t);
             return texts({w->EditTr[1], w->EditTr[2], w->EditTr[3], w->EditTr[4], w->EditTr[5], w->LabelFitPlan}) +
                    " | " + painted(w->ID_Grid);
         }},
        {"fitted broiler model",
         [&est, &app, path] { return shown(new broilermodel::TChick(nullptr, app.store, path, OpenerSet{})); },
         [](ToolWindow* w) { return as<broilermodel::TChick>(w)->ID_Grid; },
         [](ToolWindow* t) {
             auto* w = as<broilermodel::TChick>(t);
             return texts({w->EditTr[1], w->EditTr[2], w->EditTr[3], w->EditTr[4], w->EditTr[5], w->LabelFitPlan}) +
                    " | " + painted(w->ID_Grid);
         }},
        {"fatty acid model",
         [&est, &app, path] {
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
         [&est, &app, path] { return shown(new stochastic::TStoch(nullptr, app.store, path, OpenerSet{})); },
         [](ToolWindow* w) { return as<stochastic::TStoch>(w)->ID_Grid; },
         [](ToolWindow* t) {
             auto* w = as<stochastic::TStoch>(t);
             QStringList included;
             for (int r = 1; r < w->ID_Grid->RowCount(); ++r) included << w->ID_Grid->Cells(7, r);
             return included.join(",");
         },
         false},
        {"perturbation",
         [&est, &app, path] { return shown(new perturbation::TPerturb(nullptr, app.store, path, OpenerSet{})); },
         [](ToolWindow* w) { return as<perturbation::TPerturb>(w)->ListViewID; },
         [](ToolWindow* t) {
             auto* w = as<perturbation::TPerturb>(t);
             return texts({w->LabelDataRecNum, w->LabelMissingRecNum}) + " | " + points(w->DfiSeries1);
         }},
        {"feed composition",
         [&est, &app, path] { return shown(new TFeedComposition(nullptr, app.store, path)); },
         [](ToolWindow* w) { return as<TFeedComposition>(w)->ListViewFSP; },
         [](ToolWindow* t) {
             auto* w = as<TFeedComposition>(t);
             return texts({w->EditName, w->LabelDE});
         }},
        {"feed sequence plan",
         [&est, &app, path] { return shown(new TFeedSequence(nullptr, app.store, path)); },
         [](ToolWindow* w) { return as<TFeedSequence>(w)->ListViewFSP; },
         [](ToolWindow* t) { return texts({as<TFeedSequence>(t)->EditName}); }},
    };
}

TEST(GridKeys, EveryListWorksOnTheRowItsKeysHighlightAsAClickDoes) {
    Lists lists;
    MessageDlgScript quiet;
    for (const Window& win : windowsWithLists(lists)) {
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

// What a user may do to a list with the other buttons than the left one:
// none of it chooses a row.
const Move kOtherButtons[] = {
    {"right click", [](QAbstractItemView* v) { QTest::mouseClick(v->viewport(), Qt::RightButton, {}, centre(v, 0)); }, false},
    {"middle click", [](QAbstractItemView* v) { QTest::mouseClick(v->viewport(), Qt::MiddleButton, {}, centre(v, 0)); }, false},
    {"right double click",
     [](QAbstractItemView* v) { QTest::mouseDClick(v->viewport(), Qt::RightButton, {}, centre(v, 0)); }, false},
    {"right drag",
     [](QAbstractItemView* v) {
         QTest::mousePress(v->viewport(), Qt::RightButton, {}, centre(v, 0));
         const QPoint to = centre(v, 1);
         QMouseEvent move(QEvent::MouseMove, to, v->viewport()->mapToGlobal(to), Qt::NoButton, Qt::RightButton,
                          Qt::NoModifier);
         QApplication::sendEvent(v->viewport(), &move);
         QTest::mouseRelease(v->viewport(), Qt::RightButton, {}, to);
     },
     false},
};

// Only the left button chooses a row: after a row was clicked, a right or
// middle click, double click or drag on other rows leaves it highlighted and
// the window working on it; Ctrl+click and Ctrl+Space on it keep it
// highlighted (Qt's list would let go of the highlight while the window
// goes on working on the row). `toggles`: a click of the left button
// includes or excludes the animal (the stochastic window), and so does
// Ctrl+click.
void onlyTheLeftButtonChooses(QAbstractItemView* v, const std::function<QString()>& current, bool toggles) {
    const int rows = v->model()->rowCount();
    ASSERT_GE(rows, 3);
    const int row = 2;
    click(v, row);
    ASSERT_EQ(highlighted(v), row);
    const QString inUse = current();
    for (const Move& m : kOtherButtons) {
        SCOPED_TRACE(m.name);
        m.act(v);
        EXPECT_EQ(highlighted(v), row);
        EXPECT_EQ(current().toStdString(), inUse.toStdString());
    }
    {
        SCOPED_TRACE("Ctrl+click");
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(v, row));
        EXPECT_EQ(highlighted(v), row);
        if (toggles) {
            EXPECT_NE(current(), inUse);
            click(v, row);  // back
        }
        EXPECT_EQ(current().toStdString(), inUse.toStdString());
    }
    {
        // Space also looks for a row that starts with a blank, as typing
        // looks for a row that starts with the letter typed: a row stays
        // highlighted, and it is the one the window works on.
        SCOPED_TRACE("Ctrl+Space");
        v->setFocus();
        QTest::keyClick(v, Qt::Key_Space, Qt::ControlModifier);
        const int now = highlighted(v);
        ASSERT_GE(now, 0);
        if (now == row || toggles) {
            EXPECT_EQ(current().toStdString(), inUse.toStdString());
        } else {
            const QString byKey = current();
            click(v, now);
            EXPECT_EQ(current().toStdString(), byKey.toStdString());
        }
        if (now != row) click(v, row);
        if (now != row && toggles) click(v, row);  // included again
    }
    if (v->selectionMode() == QAbstractItemView::SingleSelection) {
        // A drag from the highlighted row over the one above, released beside
        // the list, chooses the row it crossed last and leaves it highlighted.
        SCOPED_TRACE("drag released beside the list");
        const int to = row - 1;
        QApplication::processEvents();  // what the last click started has run
        QTest::mousePress(v->viewport(), Qt::LeftButton, {}, centre(v, row));
        const QPoint beside(v->viewport()->width() + 30, centre(v, to).y());
        for (const QPoint at : {centre(v, to), beside}) {
            QMouseEvent move(QEvent::MouseMove, at, v->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(v->viewport(), &move);
        }
        QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, beside);
        EXPECT_EQ(highlighted(v), to);
        const QString byDrag = current();
        if (toggles) {
            EXPECT_EQ(byDrag.toStdString(), inUse.toStdString());  // a drag includes or excludes no animal
        } else {
            click(v, row);
            click(v, to);
            EXPECT_EQ(current().toStdString(), byDrag.toStdString());
        }
        click(v, row);
        if (toggles) click(v, row);
    }
    // The left button still chooses: another row, then this one again.
    click(v, 1);
    EXPECT_EQ(highlighted(v), 1);
    if (toggles) click(v, 1);
    click(v, row);
    if (toggles) click(v, row);
    EXPECT_EQ(highlighted(v), row);
    EXPECT_EQ(current().toStdString(), inUse.toStdString());
}

// The lists of the windows that show results, and the temperature grids,
// besides those of the animals and of the edited items.
std::vector<Window> listsOfResults(Lists& l) {
    AppSession& app = l.app;
    const auto path = app.dir.path();
    const auto none = [](ToolWindow*) { return QString(); };
    std::vector<Window> out;
    for (const char* name : {"ListViewParStat", "ListViewScatter"})
        out.push_back({name, [&app, path] { return shown(new stochastic::TStoch(nullptr, app.store, path, OpenerSet{})); },
                       [name](ToolWindow* w) {
                           auto* t = as<stochastic::TStoch>(w);
                           if (QString(name) == "ListViewScatter") t->PageControl1->setCurrentWidget(t->TabSheetScatter);
                           return static_cast<QAbstractItemView*>(t->findChild<QTreeWidget*>(name));
                       },
                       none});
    const auto temperatures = [](nutrient::TemperaturePanel* p) {
        const kv::nutrient::RangeTexts t = p->rangeTexts();
        return QString::fromStdString(t.age_lo + " " + t.age_up);
    };
    out.push_back({"temperatures of the fitted pig model",
                   [&app, path] { return shown(new pigmodel::TTempPig(nullptr, app.store, path, OpenerSet{})); },
                   [](ToolWindow* w) {
                       auto* t = as<pigmodel::TTempPig>(w);
                       t->ButtonTemp->click();
                       return static_cast<QAbstractItemView*>(t->PanelTemperature->StringGridTemp);
                   },
                   [temperatures](ToolWindow* w) { return temperatures(as<pigmodel::TTempPig>(w)->PanelTemperature); }});
    out.push_back({"temperatures of the fitted broiler model",
                   [&app, path] { return shown(new broilermodel::TChick(nullptr, app.store, path, OpenerSet{})); },
                   [](ToolWindow* w) {
                       auto* t = as<broilermodel::TChick>(w);
                       t->ButtonTemp->click();
                       return static_cast<QAbstractItemView*>(t->Temperature->StringGridTemp);
                   },
                   [temperatures](ToolWindow* w) { return temperatures(as<broilermodel::TChick>(w)->Temperature); }});
    out.push_back({"steps of the perturbation window",
                   [&app, path] {
                       auto w = shown(new perturbation::TPerturb(nullptr, app.store, path, OpenerSet{}));
                       auto* p = as<perturbation::TPerturb>(w.get());
                       click(p->ListViewID, 0);
                       p->Button5->click();
                       p->Button4->click();
                       return w;
                   },
                   [](ToolWindow* w) { return static_cast<QAbstractItemView*>(as<perturbation::TPerturb>(w)->ListViewSteps); },
                   [](ToolWindow* w) {
                       QApplication::processEvents();  // a step runs once the click is done
                       return points(as<perturbation::TPerturb>(w)->DFISeries4);
                   }});
    out.push_back({"digestibility table",
                   [&app, path] {
                       auto w = shown(new TDigest(nullptr, app.store, path));
                       auto* d = as<TDigest>(w.get());
                       QTest::mouseClick(d->edit(75), Qt::RightButton);  // marked: four runs, drawn as bars
                       d->Digestibilityvalues1Click();
                       return w;
                   },
                   [](ToolWindow* w) { return static_cast<QAbstractItemView*>(as<TDigest>(w)->table(1)); },
                   [](ToolWindow* w) {
                       auto* d = as<TDigest>(w);
                       return d->barChart(1)->title() + " " + QString::number(d->barChart(1)->bars(d->barSeries(1)).size());
                   }});
    return out;
}

TEST(ListButtons, OnlyTheLeftButtonChoosesARowOrIncludesAnAnimal) {
    Lists lists;
    MessageDlgScript quiet;
    std::vector<Window> windows = windowsWithLists(lists);
    for (Window& w : listsOfResults(lists)) windows.push_back(std::move(w));
    for (const Window& win : windows) {
        SCOPED_TRACE(win.name);
        std::unique_ptr<ToolWindow> w = win.open();
        QAbstractItemView* v = win.list(w.get());
        ASSERT_TRUE(v);
        QApplication::processEvents();
        onlyTheLeftButtonChooses(v, [&] { return win.current(w.get()); }, !win.clickChooses);
    }
    // The output variable chooser of the digestion window: OK takes the
    // highlighted variable.
    SCOPED_TRACE("output variable chooser");
    TDigOutputVarF picker(nullptr, 3, 238);
    picker.show();
    QTreeWidget* tree = picker.tree();
    onlyTheLeftButtonChooses(tree, [tree] {
        const auto s = tree->selectedItems();
        return s.isEmpty() ? QString() : s.front()->text(0);
    }, false);
}

}  // namespace
}  // namespace kv::gui
