// Every legend of every chart on a 1366 x 768 laptop screen, each window at
// the size it opens with: every entry shows its whole text (never cut to
// "Mar..."), inside the legend's frame and inside the chart.
//
// With KV_SCREENSHOT_DIR naming a folder, a picture of every view is saved
// there for a look by eye.
#include <QApplication>
#include <QLegend>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "broilermodel/chick_window.h"
#include "digestion/digestion_window.h"
#include "fattyacid/model_play.h"
#include "growthfit/fitting_window.h"
#include "gui/ui/legend_entries.h"
#include "laptop_fixture.h"
#include "perturbation/perturb_window.h"
#include "pigmodel/temp_pig.h"
#include "stochastic/stoch_window.h"
#include "ui/chart.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

using Session = laptop::FittedSession;
using laptop::settle;

void expectWholeLegends(QWidget* w, const std::string& view) {
    settle();
    ASSERT_EQ(w->screen()->availableGeometry().size(), QSize(1366, 768));
    int checked = 0;
    for (ui::Chart* c : w->findChildren<ui::Chart*>()) {
        if (!c->isVisibleTo(w) || !c->chart()->legend()->isVisible()) continue;
        ++checked;
        for (const std::string& fault : ui::test::cutLegendEntries(c))
            ADD_FAILURE() << view << ", chart " << c->objectName().toStdString() << " \""
                          << c->title().toStdString() << "\": " << fault;
    }
    const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
    if (!dir.isEmpty() && checked > 0) w->grab().save(dir + "/legend_" + QString::fromStdString(view) + ".png");
}

using laptop::View;

struct Case {
    const char* name;
    std::function<QWidget*(Session&)> open;  // the window, not shown yet
    std::vector<View> views;                 // each then looked at on every tab
};

template <class W>
W* as(QWidget* w) {
    return qobject_cast<W*>(w);
}

// A hundred fitted pigs spread over the usual ranges of the five
// parameters: points in every corner of the scatter plots.
void fitHundredPigs(Store& store) {
    const int pigs = 100;
    store.ParT_size = pigs + 1;
    for (int l = 1; l <= pigs; ++l) {
        const double row[9] = {0.0080 + 0.00008 * ((l * 37) % 100), 100.0 + 1.1 * ((l * 53) % 100),
                               15.0 + 0.17 * l,                     25.0 + 0.19 * ((l * 71) % 100),
                               15.0 + 0.2 * ((l * 29) % 100),        1.0,
                               3,                                    60.0 + l % 7,
                               95.0 + l % 11};
        for (int c = 1; c <= 9; ++c) store.ParT[l][c] = row[c - 1];
        store.ParIDT[l] = store.ParID1T[l] = "Pig" + std::to_string(100 + l);
    }
    store.ParIDT[pigs + 1].clear();
}

// Both scatter plots of the stochastic window against parameter p.
void scatterAgainst(QWidget* w, int p) {
    auto* st = as<stochastic::TStoch>(w);
    st->PageControl1->setCurrentWidget(st->TabSheetScatter);
    st->RadioGroupScX1->setItemIndex(p);
    st->RadioGroupScX1Click();
    st->RadioGroupSc2X->setItemIndex(p);
    st->RadioGroupSc2XClick();
}

// The first animal of the fitting window's list selected under its plan.
void selectFirstAnimal(QWidget* w) {
    auto* f = as<growthfit::FittingWindow>(w);
    f->ID_Grid->setRow(1);
    f->ID_GridMouseUp();
}

const std::vector<Case>& cases() {
    static Store pigsListed;  // the default data set, nothing fitted yet
    static const std::vector<Case> table = {
        {"fitting_pig",
         [](Session& s) {
             pigsListed = Store{};
             choose_builtin_data_set(pigsListed, "sample_data_set_2");
             return new growthfit::TParamEst(nullptr, pigsListed, s.dir.path(), OpenerSet{});
         },
         {{"animal", selectFirstAnimal}}},
        {"fitting_broiler",
         [](Session& s) { return new growthfit::TParamEstBroiler(nullptr, s.store, s.dir.path(), OpenerSet{}); },
         {{"animal", selectFirstAnimal}}},
        {"pig", [](Session& s) { return new pigmodel::TTempPig(nullptr, s.store, s.dir.path(), OpenerSet{}); }, {}},
        {"broiler",
         [](Session& s) { return new broilermodel::TChick(nullptr, s.store, s.dir.path(), OpenerSet{}); },
         {}},
        {"stochastic",
         [](Session& s) {
             auto* w = new stochastic::TStoch(nullptr, s.store, s.dir.path(), OpenerSet{});
             w->session().make_generator = [] { return kv::stochastic::RandomEngine(7); };
             return w;
         },
         {{"resampled", [](QWidget* w) { as<stochastic::TStoch>(w)->BitBtnSaveClick(); }}}},
        {"stochastic_hundred_pigs",
         [](Session& s) {
             fitHundredPigs(s.store);
             return new stochastic::TStoch(nullptr, s.store, s.dir.path(), OpenerSet{});
         },
         {{"outliers",
           [](QWidget* w) {
               auto* st = as<stochastic::TStoch>(w);
               st->PageControl1->setCurrentWidget(st->TabSheetScatter);
               for (int k = 0; k < 3; ++k) st->ScatterClickSeries(st->ScSeries1, 10 * k);
           }},
          // Each parameter across both plots: the points fill other corners.
          {"x_Precocity", [](QWidget* w) { scatterAgainst(w, 0); }},
          {"x_meanPD", [](QWidget* w) { scatterAgainst(w, 1); }},
          {"x_FI100", [](QWidget* w) { scatterAgainst(w, 3); }}}},
        {"fatty_acid", [](Session& s) { return new fattyacid::TModelPlay(nullptr, s.store, s.dir.path(), OpenerSet{}); }, {}},
        {"perturbation",
         [](Session& s) { return new perturbation::TPerturb(nullptr, s.store, s.dir.path(), OpenerSet{}); },
         {{"every_step", [](QWidget* w) {
               auto* p = as<perturbation::TPerturb>(w);
               p->ListViewID->setCurrentItem(p->ListViewID->topLevelItem(0));
               for (QPushButton* b : {p->Button5, p->Button4, p->Button2, p->Button1, p->Button3}) b->click();
           }}}},
        {"digestion",
         [](Session& s) { return new TDigest(nullptr, s.store, s.dir.path()); },
         {{"four_runs", [](QWidget* w) { QTest::mouseClick(as<TDigest>(w)->edit(75), Qt::RightButton); }},
          {"continuous", [](QWidget* w) {
               auto* d = as<TDigest>(w);
               d->continuousBox()->setChecked(true);
               d->slider()->setPosition(d->slider()->Max());
           }}}},
    };
    return table;
}

TEST(LaptopScreen, EveryLegendEntryReadsInFull) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Session s;
        MessageDlgScript boxes;
        QPointer<QWidget> w = c.open(s);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        settle();
        ASSERT_TRUE(w) << c.name << " closed itself";
        laptop::lookAtEveryView(w, c.name, c.views,
                                [&](const std::string&, const std::string& look) { expectWholeLegends(w, look); });
        boxes.answer(QString("Discard"));  // a digestion project changed by the views
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace kv::gui
