// The fitted pig and broiler model windows under changes made elsewhere: a
// feed or a plan changed in the editors (taken at "Refresh" or at once when
// the editor tells the window), the forcing box ticked while the animal, the
// plan or the tables change, and fits cleared in the estimation windows.
// Each test runs the same steps on both windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "app/number_parse.h"
#include "app/resources.h"
#include "app/track_position.h"
#include "broilermodel/chick_window.h"
#include "fattyacid/model_play.h"
#include "core/broilermodel/session_fixture.h"
#include "feeds/feed_editing.h"
#include "feeds/feed_file.h"
#include "feeds/plan_editing.h"
#include "feeds/feed_sequence.h"
#include "feeds/plan_file.h"
#include "growthfit/engine/fitted_data_set.h"
#include "growthfit/fitting_window.h"
#include "nutrient/cleared_fits.h"
#include "nutrient/fit_plan.h"
#include "gui/pigmodel/pig_window_fixture.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

using kv::nutrient::content_tag;
using kv::nutrient::DietPanel;

// A plan of the user's (plan 7) copied from a built-in one, so that the
// plan editor may change it: the pig's from "Biphase (low CP) (pig)" (a
// switch at 65 kg), the broiler's from "Broiler three-phase" (switches at 11
// and 23 days).
constexpr int kMine = 7;

// What the tests do with either window.
struct Model {
    virtual ~Model() = default;
    std::filesystem::path folder;
    Store* store = nullptr;
    int other_plan = 0;  // a second plan to choose
    int other_animal = 5;

    virtual QWidget* widget() = 0;
    virtual const DietPanel& panel() = 0;
    virtual nutrient::DietPanelWidget* panelWidget() = 0;
    virtual void chooseAnimal(int row) = 0;
    virtual std::string animal() = 0;  // the animal simulated
    virtual void choosePlan(int plan) = 0;
    virtual int plan() = 0;
    virtual void moveParameter() = 0;
    virtual void resetParameters() = 0;
    virtual void refresh() = 0;
    virtual int listed() = 0;
    virtual int drawn() = 0;  // the chart page drawn; 0: none
    virtual bool hasRun() = 0;
    virtual void save() = 0;
    virtual QLabel* note() = 0;
    virtual Species species() = 0;
    virtual std::optional<kv::nutrient::SliderSetup> picked() = 0;  // the value picked for the slider
    virtual double surplus() = 0;  // the N surplus of the run shown
    virtual void open(QWidget* owner) = 0;
    virtual QLabel* fileName() = 0;
    virtual ui::TrackBar* slider(int k) = 0;
    virtual QLineEdit* sliderValue(int k) = 0;
    virtual QPushButton* resetButton() = 0;

    PlanUser* planUser() { return dynamic_cast<PlanUser*>(widget()); }
    FeedUser* feedUser() { return dynamic_cast<FeedUser*>(widget()); }
    FitUser* fitUser() { return dynamic_cast<FitUser*>(widget()); }
    void tickForcing() {
        ASSERT_FALSE(panelWidget()->CheckBoxForcedReq->isChecked());
        panelWidget()->CheckBoxForcedReq->click();
        ASSERT_TRUE(panelWidget()->CheckBoxForcedReq->isChecked());
    }
    // The lysine of diet 1 picked and moved with the slider.
    QString moveDiet1Lysine() {
        const int lys = content_tag(1, kv::nutrient::rLys);
        QTest::mousePress(panelWidget()->edit(lys), Qt::RightButton);
        panelWidget()->TrackBarSl->setPosition(panelWidget()->TrackBarSl->Position() + 40);
        return panelWidget()->edit(lys)->text();
    }
};

struct PigModel : Model {
    pigfixture::Folder f;
    std::unique_ptr<pigmodel::TTempPig> w;
    // The pigs of `data_set`, each entered as fitted under `fit_plan`.
    explicit PigModel(bool open = true, QWidget* owner = nullptr, int fit_plan = 1,
                      const std::string& data_set = "sample_data_set_2")
        : f(fit_plan, data_set) {
        folder = f.path();
        store = &f.store;
        other_plan = 4;  // "Single High CP (pig)"
        addMyPlan(folder, 1, "Mine low CP");
        if (open) openWindow(owner);
    }
    void openWindow(QWidget* owner) {
        MessageDlgScript quiet;
        w = std::make_unique<pigmodel::TTempPig>(owner, f.store, f.path(), OpenerSet{});
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->activateOnce();
        choosePlan(kMine);
    }
    static void addMyPlan(const std::filesystem::path& folder, int from, const char* name) {
        PlanTable plans;
        int n = 0;
        read_plans(resources::get("feedsequenceplans"), plans, n);
        plans[kMine] = plans[from];
        plans[kMine][1] = std::to_string(kMine);
        plans[kMine][2] = name;
        save_plans(folder / std::string(feedsequenceplans_csv_name), plans, kMine);
    }
    QWidget* widget() override { return w.get(); }
    const DietPanel& panel() override { return w->session()->panel; }
    nutrient::DietPanelWidget* panelWidget() override { return w->PanelFeed; }
    void chooseAnimal(int row) override {
        w->ID_Grid->setRow(row);
        w->AnimalSelect();
    }
    std::string animal() override { return w->session()->result() ? w->session()->animal().id : std::string(); }
    void choosePlan(int plan) override {
        w->ComboBoxFeedSequence->setCurrentIndex(plan);
        emit w->ComboBoxFeedSequence->activated(plan);
    }
    int plan() override { return w->session()->plan(); }
    void moveParameter() override { w->TrackBar[2]->setPosition(w->TrackBar[2]->Position() + 30); }
    void resetParameters() override { w->ButtonReset5->click(); }
    void refresh() override { w->ButtonRefreshClick(); }
    int listed() override { return w->ID_Grid->RowCount() - 1; }
    int drawn() override { return w->renderer().drawn(); }
    bool hasRun() override { return w->session() && w->session()->result(); }
    void save() override { w->Savethesimulatedvalues1Click(); }
    QLabel* note() override { return w->LabelFitPlan; }
    Species species() override { return Species::pig; }
    std::optional<kv::nutrient::SliderSetup> picked() override { return w->session()->picked(); }
    double surplus() override { return w->session()->report().CalcNSurplus; }
    void open(QWidget* owner) override { openWindow(owner); }
    QLabel* fileName() override { return w->LabelFileName; }
    ui::TrackBar* slider(int k) override { return w->TrackBar[static_cast<std::size_t>(k)]; }
    QLineEdit* sliderValue(int k) override { return w->EditTr[static_cast<std::size_t>(k)]; }
    QPushButton* resetButton() override { return w->ButtonReset5; }
};

struct BroilerModel : Model {
    kv::test::TempFolder dir;
    Store s = kv::broiler::test::fitted_store();
    QPointer<broilermodel::TChick> w;
    explicit BroilerModel(bool open = true, QWidget* owner = nullptr) {
        kv::broiler::test::write_program_files(dir.path());
        folder = dir.path();
        store = &s;
        other_plan = 6;  // the built-in plan of the same diets
        PigModel::addMyPlan(folder, 6, "Mine three-phase");
        if (open) openWindow(owner);
    }
    ~BroilerModel() override { delete w.data(); }
    void openWindow(QWidget* owner) {
        MessageDlgScript quiet;
        w = new broilermodel::TChick(owner, s, dir.path(), OpenerSet{});
        w->activateOnce();
        choosePlan(kMine);
    }
    QWidget* widget() override { return w.data(); }
    const DietPanel& panel() override { return w->session().panel; }
    nutrient::DietPanelWidget* panelWidget() override { return w->PanelFeed; }
    void chooseAnimal(int row) override {
        w->ID_Grid->setRow(row);
        w->ID_GridMouseUp();
    }
    std::string animal() override { return w->session().run() ? w->session().simulated_id() : std::string(); }
    void choosePlan(int plan) override {
        w->ComboBoxFeedSequence->setCurrentIndex(plan);
        emit w->ComboBoxFeedSequence->activated(plan);
    }
    int plan() override { return w->session().plan(); }
    void moveParameter() override { w->TrackBar[2]->setPosition(w->TrackBar[2]->Position() + 30); }
    void resetParameters() override { w->ButtonReset5->click(); }
    void refresh() override { w->ButtonRefreshClick(); }
    int listed() override { return w->ID_Grid->RowCount() - 1; }
    int drawn() override { return w->renderer().drawn(); }
    bool hasRun() override { return w->session().run() != nullptr; }
    void save() override { w->Savethesimulatedvalues1Click(); }
    QLabel* note() override { return w->LabelFitPlan; }
    Species species() override { return Species::broiler; }
    std::optional<kv::nutrient::SliderSetup> picked() override { return w->session().picked(); }
    double surplus() override { return w->session().CalcNSurplus(); }
    void open(QWidget* owner) override { openWindow(owner); }
    QLabel* fileName() override { return w->LabelFileName; }
    ui::TrackBar* slider(int k) override { return w->TrackBar[static_cast<std::size_t>(k)]; }
    QLineEdit* sliderValue(int k) override { return w->EditTr[static_cast<std::size_t>(k)]; }
    QPushButton* resetButton() override { return w->ButtonReset5; }
};

using MakeModel = std::function<std::unique_ptr<Model>(bool open)>;
const MakeModel kPig = [](bool open) -> std::unique_ptr<Model> { return std::make_unique<PigModel>(open); };
const MakeModel kBroiler = [](bool open) -> std::unique_ptr<Model> { return std::make_unique<BroilerModel>(open); };
// Pig A1-01 of the first replicate, row 1, with the fit "Estimate all" gives
// it under "Biphase standard (pig)" (plan 2).
const MakeModel kA1_01 = [](bool open) -> std::unique_ptr<Model> {
    auto m = std::make_unique<PigModel>(false, nullptr, 2, "Qel_dataHalvorn_Morvelle_RepA1");
    EXPECT_EQ(m->store->ParIDT[1], "A1-01");
    const double fit[5] = {0.0094837688079682445, 174.94647503333957, 20.140024317609402, 31.588605800200586,
                           36.079687270015739};
    for (int k = 1; k <= 5; ++k) m->store->ParT[1][k] = fit[k - 1];
    if (open) m->openWindow(nullptr);
    return m;
};
// Pig 41358 of "sample_data_set_1", row 50, with the fit "Estimate all"
// gives it under "Biphase standard (pig)" (plan 2).
const MakeModel k41358 = [](bool open) -> std::unique_ptr<Model> {
    auto m = std::make_unique<PigModel>(false, nullptr, 2, "sample_data_set_1");
    EXPECT_EQ(m->store->ParIDT[50], "41358");
    const double fit[5] = {0.011545474864280241, 136.28920126711986, 18.458033106160407, 26.783631196830136,
                           26.189481073083904};
    for (int k = 1; k <= 5; ++k) m->store->ParT[50][k] = fit[k - 1];
    if (open) m->openWindow(nullptr);
    return m;
};
// The same, as tool windows of `owner` (the main window), which the editors tell.
using MakeOwnedModel = std::function<std::unique_ptr<Model>(QWidget* owner)>;
const MakeOwnedModel kOwnedPig = [](QWidget* o) -> std::unique_ptr<Model> { return std::make_unique<PigModel>(true, o); };
const MakeOwnedModel kOwnedBroiler = [](QWidget* o) -> std::unique_ptr<Model> {
    return std::make_unique<BroilerModel>(true, o);
};

// A second window of the same model on the same folder and store, opened
// now, with `plan` and the animal of `row` chosen.
template <class M>
std::unique_ptr<Model> openFresh(Model& m, int plan, int row) {
    auto fresh = std::make_unique<M>(false);
    // The copy reads the original's folder and store.
    if constexpr (std::is_same_v<M, PigModel>) {
        MessageDlgScript quiet;
        fresh->w = std::make_unique<pigmodel::TTempPig>(nullptr, *m.store, m.folder, OpenerSet{});
        fresh->w->setAttribute(Qt::WA_DeleteOnClose, false);
        fresh->w->activateOnce();
    } else {
        MessageDlgScript quiet;
        fresh->w = new broilermodel::TChick(nullptr, *m.store, m.folder, OpenerSet{});
        fresh->w->activateOnce();
    }
    fresh->choosePlan(plan);
    fresh->chooseAnimal(row);
    return fresh;
}
std::unique_ptr<Model> freshLike(Model& m, int plan, int row) {
    return m.species() == Species::pig ? openFresh<PigModel>(m, plan, row) : openFresh<BroilerModel>(m, plan, row);
}
// ... with the diets forced.
std::unique_ptr<Model> freshForcedLike(Model& m, int plan, int row) {
    auto f = freshLike(m, plan, row);
    f->tickForcing();
    return f;
}

// The feed of diet `d` of plan `plan` in the folder, with its crude protein
// raised by 25 g/kg in feed.csv (as the feed editor writes it). Returns
// the change the editor tells.
FeedChange raiseCrudeProtein(const Model& m, int d) {
    const DietPanel& p = const_cast<Model&>(m).panel();
    const int k = d == 1 ? p.Diet1 : d == 2 ? p.Diet2 : p.Diet3;
    Store table;
    load_feed_table_at_start(table, m.folder);
    table.feedT[k].CPT += 25;
    save_feed_table(m.folder / "feed.csv", table.feedT, table.feed_size);
    return {FeedChange::Kind::changed, k, table.feedT[k].FoodNameT};
}

// The switch value of diet 2 of plan kMine moved by `by` in the plans file
// (as the plan editor writes it). Returns the change the editor tells.
PlanChange moveSwitch(const Model& m, int by, PlanTable& plans, int& size) {
    read_plans_file(m.folder / std::string(feedsequenceplans_csv_name), plans, size);
    plans[kMine][6] = std::to_string(std::stoi(plans[kMine][6]) + by);
    save_plans(m.folder / std::string(feedsequenceplans_csv_name), plans, size);
    return {PlanChange::Kind::changed, kMine, plans[kMine][2]};
}

// ---------------------------------------------------------------------------
// A feed or a plan changed elsewhere while the user had moved a value of
// diet 1: the window takes the change for every part of the diets the user
// did not change, keeps the moved value, and says what it kept, at
// "Refresh" (a box) or at once when the editor tells it (the line under the
// plan). The diets not moved are those of a window opened after the change.
TEST(FittedModelsFollowChanges, TheTablesReadAnewKeepOnlyWhatTheUserChanged) {
    enum class Change { feed, plan };
    enum class Taken { refresh, told };
    struct Case {
        const char* name;
        MakeModel make;
        Change change;
        Taken taken;
    };
    const Case cases[] = {
        {"pig, feed, Refresh", kPig, Change::feed, Taken::refresh},
        {"pig, plan, Refresh", kPig, Change::plan, Taken::refresh},
        {"pig, feed, told", kPig, Change::feed, Taken::told},
        {"pig, plan, told", kPig, Change::plan, Taken::told},
        {"broiler, feed, Refresh", kBroiler, Change::feed, Taken::refresh},
        {"broiler, plan, Refresh", kBroiler, Change::plan, Taken::refresh},
        {"broiler, feed, told", kBroiler, Change::feed, Taken::told},
        {"broiler, plan, told", kBroiler, Change::plan, Taken::told},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = c.make(true);
        ASSERT_EQ(m->plan(), kMine);
        const std::string animal = m->animal();
        const QString lysine = m->moveDiet1Lysine();
        const kv::nutrient::DietColumn moved = m->panel().diet[1];
        const std::string switch2 = m->panel().EditCond2;
        const double cp2 = m->panel().diet[2].CP;
        PlanTable plans;
        int size = 0;
        std::string what;
        if (c.change == Change::feed) {
            const FeedChange fc = raiseCrudeProtein(*m, 2);
            what = feed_change_sentence(fc);
            if (c.taken == Taken::told) m->feedUser()->feedsChanged(fc);
        } else {
            const PlanChange pc = moveSwitch(*m, 3, plans, size);
            what = plan_change_sentence(pc);
            if (c.taken == Taken::told) m->planUser()->plansChanged(pc, plans, size);
        }
        MessageDlgScript boxes;
        if (c.taken == Taken::refresh) m->refresh();

        const std::string kept =
            "Diet 1 stays as you changed it; everything else of the diets was filled again from the feed table and "
            "the plans as read now.";
        if (c.taken == Taken::refresh) {
            EXPECT_EQ(boxes.texts(), QStringList{QString::fromStdString(kept)});
        } else {
            EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
            EXPECT_TRUE(m->note()->text().startsWith(QString::fromStdString(what + ". " + kept)))
                << m->note()->text().toStdString();
        }
        EXPECT_EQ(m->plan(), kMine);
        EXPECT_EQ(m->animal(), animal);
        EXPECT_EQ(m->panelWidget()->edit(content_tag(1, kv::nutrient::rLys))->text(), lysine);
        EXPECT_TRUE(m->panel().diet[1] == moved);
        // Diets 2 and 3 and the switches are those of a window opened now.
        auto fresh = c.make(false);
        {
            MessageDlgScript quiet;
            if (m->species() == Species::pig) {
                auto& p = static_cast<PigModel&>(*fresh);
                p.w = std::make_unique<pigmodel::TTempPig>(nullptr, *m->store, m->folder, OpenerSet{});
                p.w->setAttribute(Qt::WA_DeleteOnClose, false);
                p.w->activateOnce();
            } else {
                auto& b = static_cast<BroilerModel&>(*fresh);
                b.w = new broilermodel::TChick(nullptr, *m->store, m->folder, OpenerSet{});
                b.w->activateOnce();
            }
            fresh->choosePlan(kMine);
        }
        EXPECT_TRUE(m->panel().diet[2] == fresh->panel().diet[2]);
        EXPECT_TRUE(m->panel().diet[3] == fresh->panel().diet[3]);
        EXPECT_EQ(m->panel().EditCond2, fresh->panel().EditCond2);
        if (c.change == Change::plan) {
            EXPECT_EQ(m->panel().EditCond2, std::to_string(std::stoi(switch2) + 3));
        } else {
            EXPECT_EQ(m->panel().diet[2].CP, cp2 + 25);
        }
        EXPECT_TRUE(m->hasRun());
    }
}

// ---------------------------------------------------------------------------
// While the forcing box is ticked, the diets after each action are those a
// window opened afresh forces for the same animal and plan: the forcing
// starts from the diets as they stood before it, not from the diets forced
// for the animal, plan or tables before.
TEST(FittedModelsFollowChanges, TheForcedDietsAreThoseOfAFreshWindow) {
    enum class Action { animal, plan, reset, refresh, feed };
    struct Case {
        const char* name;
        MakeModel make;
        Action action;
    };
    const Case cases[] = {
        {"pig, animal", kPig, Action::animal},     {"pig, plan", kPig, Action::plan},
        {"pig, Reset", kPig, Action::reset},       {"pig, Refresh", kPig, Action::refresh},
        {"pig, feed", kPig, Action::feed},         {"broiler, animal", kBroiler, Action::animal},
        {"broiler, plan", kBroiler, Action::plan}, {"broiler, Reset", kBroiler, Action::reset},
        {"broiler, Refresh", kBroiler, Action::refresh}, {"broiler, feed", kBroiler, Action::feed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = c.make(true);
        MessageDlgScript boxes;
        m->chooseAnimal(1);
        m->tickForcing();
        int plan = kMine, row = 1;
        switch (c.action) {
            case Action::animal:
                row = m->other_animal;
                m->chooseAnimal(row);
                break;
            case Action::plan:
                plan = m->other_plan;
                m->choosePlan(plan);
                break;
            case Action::reset:
                m->moveParameter();
                m->resetParameters();
                break;
            case Action::refresh:
                m->refresh();
                break;
            case Action::feed:
                m->feedUser()->feedsChanged(raiseCrudeProtein(*m, 1));
                break;
        }
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
        ASSERT_TRUE(m->panelWidget()->CheckBoxForcedReq->isChecked());
        ASSERT_EQ(m->plan(), plan);
        const auto fresh = freshForcedLike(*m, plan, row);
        EXPECT_EQ(m->animal(), fresh->animal());
        for (int d = 1; d <= 3; ++d) {
            SCOPED_TRACE("diet " + std::to_string(d));
            EXPECT_EQ(m->panel().diet[d].CP, fresh->panel().diet[d].CP);
            EXPECT_TRUE(m->panel().diet[d] == fresh->panel().diet[d]);
        }
        // What the panel shows is what the session holds.
        EXPECT_EQ(m->panelWidget()->edit(content_tag(1, kv::nutrient::rCP))->text().trimmed().toStdString(),
                  fresh->panel().diet[1].content[kv::nutrient::rCP].substr(
                      fresh->panel().diet[1].content[kv::nutrient::rCP].find_first_not_of(' ')));
    }
}

// ---------------------------------------------------------------------------
// A switch changed while the forcing box is ticked forces the diets from the
// diets before any forcing, however often it was touched: a switch typed
// (each key unticks the phase, ticked again after), a switch moved with the
// slider away and back three times, and "Minimize N surplus" run twice leave
// the diets a window opened afresh forces for the same animal, plan and
// switches; the second search finds the switches of the first.

// Types `text` over the switch value of diet d as a user does: each key
// unticks the phase and the later ones, which are ticked again after.
void typeSwitch(Model& m, int d, const QString& text) {
    nutrient::DietPanelWidget* p = m.panelWidget();
    const bool diet3 = p->CheckBoxDiet3->isChecked();
    nutrient::ConditionEdit* e = d == 2 ? p->EditCond2 : p->EditCond3;
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    ASSERT_EQ(e->text(), text);
    if (d == 2) p->CheckBoxDiet2->click();
    if (diet3) p->CheckBoxDiet3->click();
}

// The picked switch value moved with the slider to `value`.
void slideSwitchTo(Model& m, int value) {
    const std::optional<kv::nutrient::SliderSetup> s = m.picked();
    ASSERT_TRUE(s && s->tag == kv::nutrient::tag_cond2);
    m.panelWidget()->TrackBarSl->setPosition(trackPosition(value, s->L, s->U, nutrient::kCompositionWidth));
    ASSERT_EQ(m.panel().EditCond2, std::to_string(value));
}

// A second window on the folder and store of `m`, with `plan`, the animal of
// `row` and the switches of `m` set before the forcing is ticked.
std::unique_ptr<Model> freshForcedWithSwitches(Model& m, int plan, int row) {
    auto fresh = m.species() == Species::pig ? kPig(false) : kBroiler(false);
    MessageDlgScript quiet;
    if (auto* p = dynamic_cast<PigModel*>(fresh.get())) {
        p->w = std::make_unique<pigmodel::TTempPig>(nullptr, *m.store, m.folder, OpenerSet{});
        p->w->setAttribute(Qt::WA_DeleteOnClose, false);
        p->w->activateOnce();
    } else {
        auto* b = static_cast<BroilerModel*>(fresh.get());
        b->w = new broilermodel::TChick(nullptr, *m.store, m.folder, OpenerSet{});
        b->w->activateOnce();
    }
    fresh->choosePlan(plan);
    fresh->chooseAnimal(row);
    const DietPanel& want = m.panel();
    nutrient::DietPanelWidget* p = fresh->panelWidget();
    if (want.CheckBoxDiet2 && !p->CheckBoxDiet2->isChecked()) p->CheckBoxDiet2->click();
    if (want.CheckBoxDiet3 && !p->CheckBoxDiet3->isChecked()) p->CheckBoxDiet3->click();
    EXPECT_EQ(fresh->panel().ComboBoxCondition2, want.ComboBoxCondition2);
    if (fresh->panel().EditCond2 != want.EditCond2) typeSwitch(*fresh, 2, QString::fromStdString(want.EditCond2));
    if (want.CheckBoxDiet3) {
        EXPECT_EQ(fresh->panel().ComboBoxCondition3, want.ComboBoxCondition3);
        if (fresh->panel().EditCond3 != want.EditCond3) typeSwitch(*fresh, 3, QString::fromStdString(want.EditCond3));
    }
    if (!want.CheckBoxDiet3 && p->CheckBoxDiet3->isChecked()) p->CheckBoxDiet3->click();
    EXPECT_EQ(fresh->panel().CheckBoxDiet2, want.CheckBoxDiet2);
    EXPECT_EQ(fresh->panel().CheckBoxDiet3, want.CheckBoxDiet3);
    EXPECT_EQ(fresh->panel().EditCond2, want.EditCond2);
    fresh->tickForcing();
    return fresh;
}

// The diets in use, the switches and the N surplus of `m` are those of `fresh`.
void expectSameForcing(Model& m, Model& fresh) {
    const DietPanel& a = m.panel();
    const DietPanel& b = fresh.panel();
    EXPECT_EQ(a.EditCond2, b.EditCond2);
    EXPECT_EQ(a.CheckBoxDiet3, b.CheckBoxDiet3);
    if (a.CheckBoxDiet3) {
        EXPECT_EQ(a.EditCond3, b.EditCond3);
    }
    const int last = !a.CheckBoxDiet2 ? 1 : a.CheckBoxDiet3 ? 3 : 2;
    for (int d = 1; d <= last; ++d) {
        SCOPED_TRACE("diet " + std::to_string(d));
        EXPECT_EQ(a.diet[d].CP, b.diet[d].CP);
        EXPECT_TRUE(a.diet[d] == b.diet[d]);
    }
    EXPECT_EQ(m.surplus(), fresh.surplus());
}

TEST(FittedModelsFollowChanges, ASwitchChangedWhileForcedForcesFromTheDietsBeforeForcing) {
    enum class Action { typed, slider, search };
    struct Case {
        const char* name;
        MakeModel make;
        Action action;
        int away;  // the switch value of diet 2 typed, or moved to and back from
    };
    // The pig's plan switches at 65 kg, the broiler's at 11 days.
    const Case cases[] = {
        {"pig, typed", kPig, Action::typed, 72},
        {"pig, slider there and back", kPig, Action::slider, 75},
        {"pig, Minimize N surplus twice", kPig, Action::search, 0},
        {"broiler, typed", kBroiler, Action::typed, 15},
        {"broiler, slider there and back", kBroiler, Action::slider, 16},
        {"broiler, Minimize N surplus twice", kBroiler, Action::search, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = c.make(true);
        MessageDlgScript boxes;
        m->chooseAnimal(1);
        m->tickForcing();
        const std::string before = m->panel().EditCond2;
        switch (c.action) {
            case Action::typed:
                typeSwitch(*m, 2, QString::number(c.away));
                break;
            case Action::slider:
                QTest::mousePress(m->panelWidget()->EditCond2, Qt::RightButton);
                for (int i = 0; i < 3; ++i) {
                    slideSwitchTo(*m, c.away);
                    slideSwitchTo(*m, std::stoi(before));
                }
                break;
            case Action::search: {
                m->panelWidget()->ButtonMinN->click();
                const auto fresh = freshForcedWithSwitches(*m, kMine, 1);
                expectSameForcing(*m, *fresh);
                const DietPanel first = m->panel();
                // A second search from where the first ended finds the same switches.
                m->panelWidget()->ButtonMinN->click();
                EXPECT_EQ(m->panel().EditCond2, first.EditCond2);
                EXPECT_EQ(m->panel().CheckBoxDiet3, first.CheckBoxDiet3);
                if (first.CheckBoxDiet3) {
                    EXPECT_EQ(m->panel().EditCond3, first.EditCond3);
                }
                break;
            }
        }
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
        ASSERT_TRUE(m->panelWidget()->CheckBoxForcedReq->isChecked());
        const auto fresh = freshForcedWithSwitches(*m, kMine, 1);
        expectSameForcing(*m, *fresh);
    }
}

// The switches typed with the box ticked (so forced anew, as the search
// forces each setting): diet 2 from c2, diet 3 from c3 or no third diet.
void typeSetting(Model& m, int c2, std::optional<int> c3) {
    nutrient::DietPanelWidget* p = m.panelWidget();
    if (!c3 && p->CheckBoxDiet3->isChecked()) p->CheckBoxDiet3->click();
    typeSwitch(m, 2, QString::number(c2));
    if (!c3) return;
    if (!p->CheckBoxDiet3->isChecked()) p->CheckBoxDiet3->click();
    typeSwitch(m, 3, QString::number(*c3));
}

// No setting one unit away from the switches shown, on either switch or on
// both, nor diet 2 alone, gives a lower N surplus than they do. Leaves the
// window on its last neighbour.
void expectNoLowerNeighbour(Model& m) {
    const DietPanel end = m.panel();
    const double least = m.surplus();
    const int c2 = std::stoi(end.EditCond2);
    std::vector<std::pair<int, std::optional<int>>> near;
    if (end.CheckBoxDiet3) {
        const int c3 = std::stoi(end.EditCond3);
        for (int a = -1; a <= 1; ++a)
            for (int b = -1; b <= 1; ++b)
                if (a != 0 || b != 0) near.emplace_back(c2 + a, c3 + b);
        near.emplace_back(c2, std::nullopt);
    } else {
        near.emplace_back(c2 - 1, std::nullopt);
        near.emplace_back(c2 + 1, std::nullopt);
    }
    for (const auto& [a, b] : near) {
        SCOPED_TRACE("neighbour " + std::to_string(a) + (b ? " / " + std::to_string(*b) : std::string(", two diets")));
        typeSetting(m, a, b);
        ASSERT_TRUE(m.panelWidget()->CheckBoxForcedReq->isChecked());
        EXPECT_GE(m.surplus(), least);
    }
}

// "Minimize N surplus" ends on the least N surplus it evaluated, the
// switches it started from evaluated first: never above where it started,
// and a second search, from where the first ended, changes nothing. No
// setting one unit away from its end on either switch or on both (steps of
// both switches together are what passes over one switch at a time miss),
// nor diet 2 alone, is lower. The line under the forcing box says the
// surplus before and after, until the next run; a window opened on the
// switches it left shows the same surplus.
TEST(FittedModelsFollowChanges, MinimizeNSurplusNeverEndsAboveItsStart) {
    struct Case {
        const char* name;
        MakeModel make;
        int plan;
        const char *c2, *c3;  // typed, each box ticked again after its value; nullptr: the plan's
        double shown;         // the surplus shown before the search
        const char *end2, *end3;  // where it ends; nullptr: not checked
        int row = 1;              // of the animal
    };
    // A1-01 and 41358 under "Biphase standard (pig)" (67 kg), M1 under
    // "Broiler three-phase" (11 and 23 days). The passes alone ended 41358 at
    // 53 and 88 kg (363.52), above 50 and 84 kg (358.74), and M1 at 10 and
    // 18 days (5.85), above 9 and 17 days (5.80).
    const Case cases[] = {
        {"pig, typed 56 and 83 kg", kA1_01, 2, "56", "83", 192.76, nullptr, nullptr},
        {"pig, the plan's 67 kg", kA1_01, 2, nullptr, nullptr, 278.06, nullptr, nullptr},
        {"pig 41358, the plan's 67 kg", k41358, 2, nullptr, nullptr, 546.94, "50", "84", 50},
        {"broiler, the plan's 11 and 23 days", kBroiler, 6, nullptr, nullptr, 7.47, "9", "17"},
    };
    const QString line = "Cumulative N surplus before the search: %1; after it: %2.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = c.make(true);
        MessageDlgScript boxes;
        m->choosePlan(c.plan);
        m->chooseAnimal(c.row);
        m->tickForcing();
        if (c.c2) {
            typeSwitch(*m, 2, c.c2);
            m->panelWidget()->CheckBoxDiet3->click();
            typeSwitch(*m, 3, c.c3);
        }
        const double before = m->surplus();
        EXPECT_NEAR(before, c.shown, 0.005);
        m->panelWidget()->ButtonMinN->click();
        const double after = m->surplus();
        EXPECT_LE(after, before);
        EXPECT_EQ(m->panelWidget()->LabelMinN->text(), line.arg(before, 0, 'f', 2).arg(after, 0, 'f', 2));
        expectSameForcing(*m, *freshForcedWithSwitches(*m, c.plan, c.row));

        const DietPanel end = m->panel();
        m->panelWidget()->ButtonMinN->click();
        EXPECT_EQ(m->surplus(), after);
        EXPECT_EQ(m->panel().EditCond2, end.EditCond2);
        EXPECT_EQ(m->panel().CheckBoxDiet3, end.CheckBoxDiet3);
        EXPECT_EQ(m->panel().EditCond3, end.EditCond3);
        for (int d = 1; d <= 3; ++d) EXPECT_TRUE(m->panel().diet[d] == end.diet[d]) << "diet " << d;
        EXPECT_EQ(m->panelWidget()->LabelMinN->text(), line.arg(after, 0, 'f', 2).arg(after, 0, 'f', 2));
        if (c.end2) {
            EXPECT_EQ(end.EditCond2, c.end2);
            EXPECT_TRUE(end.CheckBoxDiet3);
            EXPECT_EQ(end.EditCond3, c.end3);
        }
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
        m->chooseAnimal(c.row);
        EXPECT_TRUE(m->panelWidget()->LabelMinN->text().isEmpty());
        typeSetting(*m, std::stoi(end.EditCond2),
                    end.CheckBoxDiet3 ? std::optional<int>(std::stoi(end.EditCond3)) : std::nullopt);
        EXPECT_EQ(m->surplus(), after);
        expectNoLowerNeighbour(*m);
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    }
}

// With a parameter slider moved, a plan chosen while the box is ticked
// forces the diets for the animal as its sliders show it, as a window opened
// on it with the same slider moved forces them, not at its fitted parameters.
TEST(FittedModelsFollowChanges, TheForcingServesTheParametersTheSlidersShow) {
    for (const MakeModel& make : {kPig, kBroiler}) {
        auto m = make(true);
        SCOPED_TRACE(m->species() == Species::pig ? "pig" : "broiler");
        MessageDlgScript boxes;
        m->chooseAnimal(1);
        m->tickForcing();
        m->moveParameter();
        m->choosePlan(m->other_plan);
        ASSERT_TRUE(m->panelWidget()->CheckBoxForcedReq->isChecked());
        const auto fitted = freshForcedLike(*m, m->other_plan, 1);
        EXPECT_NE(m->panel().diet[1].CP, fitted->panel().diet[1].CP);
        auto moved = m->species() == Species::pig ? kPig(false) : kBroiler(false);
        if (auto* p = dynamic_cast<PigModel*>(moved.get())) {
            p->w = std::make_unique<pigmodel::TTempPig>(nullptr, *m->store, m->folder, OpenerSet{});
            p->w->setAttribute(Qt::WA_DeleteOnClose, false);
            p->w->activateOnce();
        } else {
            auto* b = static_cast<BroilerModel*>(moved.get());
            b->w = new broilermodel::TChick(nullptr, *m->store, m->folder, OpenerSet{});
            b->w->activateOnce();
        }
        moved->choosePlan(m->other_plan);
        moved->chooseAnimal(1);
        moved->moveParameter();
        moved->tickForcing();
        expectSameForcing(*m, *moved);
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    }
}

// ---------------------------------------------------------------------------
// A refused action leaves every value exactly as it was: the diets' stored
// values to the last digit (compared as numbers, not through their texts),
// every text the window shows, a value picked for the slider with the digits
// its slider gave it and the slider, and the run. The forcing is refused at
// the box's tick: diet 1's crude protein and starch slid to an end leave no
// room for the protein the forcing needs; or the diets were forced, the box
// unticked and the parameters moved to an animal for which the diets before
// the forcing cannot be forced (ticking again starts from those, not from
// the diets shown). In the fatty acid model a pig that cannot be simulated
// is clicked after the sliders of the pig before were moved.

// What a window holds and shows.
struct Held {
    std::vector<double> stored;
    QStringList shown;
};

Held held(Model& m) {
    Held h;
    const DietPanel& p = m.panel();
    for (int d = 1; d <= 3; ++d) {
        const kv::nutrient::DietColumn& c = p.diet[d];
        h.stored.insert(h.stored.end(), {c.CP, c.ST, c.REv, c.elozoCP, c.elozoST, c.elozoRE});
        h.stored.insert(h.stored.end(), c.AA.begin(), c.AA.end());
        h.shown << m.panelWidget()->EditOM(d)->text() << m.panelWidget()->EditRE(d)->text()
                << m.panelWidget()->LabelNE[d]->text();
    }
    h.stored.push_back(p.cur_val_e);
    if (const auto s = m.picked()) h.stored.insert(h.stored.end(), {double(s->tag), s->L, s->U, s->cur});
    h.stored.push_back(m.surplus());
    nutrient::DietPanelWidget* w = m.panelWidget();
    for (const auto& [tag, e] : w->edits()) h.shown << e->text();
    h.shown << w->EditSl->text() << QString::number(w->TrackBarSl->Position()) << w->EditCond2->text()
            << w->EditCond3->text() << QString::number(w->CheckBoxDiet2->isChecked())
            << QString::number(w->CheckBoxDiet3->isChecked());
    for (int k = 1; k <= 5; ++k) h.shown << QString::number(m.slider(k)->Position()) << m.sliderValue(k)->text();
    return h;
}

// The fatty acid model on three pigs of the default data set; the second
// cannot be simulated (its run would be longer than the day series hold).
struct FattyAcidWindow {
    kv::test::TempFolder dir;
    Store store;
    std::unique_ptr<fattyacid::TModelPlay> w;
    FattyAcidWindow() {
        kv::broiler::test::write_program_files(dir.path());
        store.Animal_fname = "sample_data_set_2";
        store.estimation_NO = 1;
        store.ParT_size = 3;
        const double fits[3][9] = {{0.012, 140, 24, 36, 25, 1, 2, 70, 120},
                                   {0.011, 130, 22, 34, 30, 1, 2, 75, 5000},
                                   {0.013, 150, 25, 38, 28, 1, 2, 72, 150}};
        for (int r = 1; r <= 3; ++r) {
            store.ParIDT[r] = "P" + std::to_string(r);
            for (int c = 1; c <= 9; ++c) store.ParT[r][c] = fits[r - 1][c - 1];
        }
        MessageDlgScript quiet;
        w = std::make_unique<fattyacid::TModelPlay>(nullptr, store, dir.path(), OpenerSet{});
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->activateOnce();
    }
    Held held() const {
        Held h;
        const kv::fattyacid::DietSliders& s = w->session().sliders();
        for (const auto* a : {&s.value, &s.reference, &s.min, &s.max}) h.stored.insert(h.stored.end(), a->begin(), a->end());
        const kv::fattyacid::FattyAcidCharts& ch = w->session().charts();
        for (const auto& line : ch.lines)
            for (const auto& pt : line) h.stored.insert(h.stored.end(), {pt.x, pt.y});
        h.stored.push_back(w->session().current_row());
        for (int k = 0; k < kv::fattyacid::slider_count; ++k)
            h.shown << w->Edit[k]->text() << QString::number(w->TrackBar[k]->Position());
        h.shown << QString::number(w->selectedRow()) << QString::number(w->ID_Grid->paintedRow())
                << QString::number(w->ID_Grid->Row()) << QString::number(w->Chart1Series[1]->count());
        return h;
    }
};

TEST(FittedModelsFollowChanges, ARefusedActionLeavesEveryValueAsItWas) {
    enum class Action { crowded, ticked_again, fatty_acid_pig };
    struct Case {
        const char* name;
        MakeModel make;  // none: the fatty acid model
        Action action;
        bool protein_high = false;  // diet 1's crude protein crowded at its highest, not its lowest
    };
    // The forced pig needs more protein than the plan's diet 1 holds, the
    // forced bird less.
    const Case cases[] = {
        {"pig, forcing a crowded diet 1", kPig, Action::crowded},
        {"pig, forcing ticked again for a hungrier pig", kPig, Action::ticked_again},
        {"broiler, forcing a crowded diet 1", kBroiler, Action::crowded, true},
        {"broiler, forcing ticked again for a hungrier bird", kBroiler, Action::ticked_again},
        {"fatty acid model, a pig that cannot be simulated", nullptr, Action::fatty_acid_pig},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.action == Action::fatty_acid_pig) {
            FattyAcidWindow f;
            ASSERT_EQ(f.w->session().current_row(), 1);
            f.w->TrackBar[kv::fattyacid::FatSlider]->setPosition(f.w->TrackBar[kv::fattyacid::FatSlider]->Position() + 37);
            f.w->TrackBar[kv::fattyacid::C182Slider]->setPosition(f.w->TrackBar[kv::fattyacid::C182Slider]->Position() - 23);
            const Held before = f.held();
            MessageDlgScript boxes;
            f.w->ID_Grid->setRow(2);
            f.w->ID_GridMouseUp();
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_TRUE(boxes.texts()[0].contains("5000 days")) << boxes.texts()[0].toStdString();
            const Held after = f.held();
            EXPECT_EQ(after.stored, before.stored);
            EXPECT_EQ(after.shown, before.shown);
            continue;
        }
        auto m = c.make(true);
        MessageDlgScript quiet;
        m->chooseAnimal(1);
        nutrient::DietPanelWidget* p = m->panelWidget();
        const int starch = content_tag(1, kv::nutrient::rST);
        if (c.action == Action::crowded) {
            QTest::mousePress(p->edit(content_tag(1, kv::nutrient::rCP)), Qt::RightButton);
            p->TrackBarSl->setPosition(c.protein_high ? p->TrackBarSl->Max() : p->TrackBarSl->Min());
            QTest::mousePress(p->edit(starch), Qt::RightButton);
            p->TrackBarSl->setPosition(p->TrackBarSl->Max() - 1);
        } else {
            m->tickForcing();
            p->CheckBoxForcedReq->click();
            if (m->species() == Species::pig) {
                // A pig that deposits much protein and eats little.
                m->slider(1)->setPosition(m->slider(1)->Max() / 4);
                m->slider(2)->setPosition(m->slider(2)->Max());
                m->slider(3)->setPosition(m->slider(3)->Min());
                m->slider(4)->setPosition(m->slider(4)->Min());
            } else {
                // A bird of the highest precocity, whose starch would not keep the energy.
                m->slider(1)->setPosition(m->slider(1)->Max());
            }
            QTest::mousePress(p->edit(starch), Qt::RightButton);
        }
        ASSERT_TRUE(quiet.shown().empty()) << quiet.texts().join("|").toStdString();
        // The slider's value has more digits than its edit shows.
        if (c.action == Action::crowded) {
            ASSERT_NE(p->EditSl->text().trimmed().toDouble(), p->edit(starch)->text().trimmed().toDouble());
        }
        const DietPanel before = m->panel();
        const Held shown = held(*m);
        MessageDlgScript boxes;
        p->CheckBoxForcedReq->click();
        ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join("|").toStdString();
        EXPECT_TRUE(boxes.texts()[0].endsWith("No change happened.")) << boxes.texts()[0].toStdString();
        EXPECT_FALSE(p->CheckBoxForcedReq->isChecked());
        for (int d = 1; d <= 3; ++d) EXPECT_TRUE(m->panel().diet[d] == before.diet[d]) << "diet " << d;
        const Held after = held(*m);
        EXPECT_EQ(after.stored, shown.stored);
        EXPECT_EQ(after.shown, shown.shown);
    }
}

// ---------------------------------------------------------------------------
// Fits cleared in an estimation window (its plan changed, Clear, a new data
// set) leave the window at once: no animal is listed, drawn or saved, and
// the line under the plan says why. Fits of the other species leave it as
// it was.
TEST(FittedModelsFollowChanges, ClearedFitsLeaveTheWindowAtOnce) {
    struct Case {
        const char* name;
        MakeModel make;
        const char* why;
    };
    const Case cases[] = {
        {"pig, plan change", kPig, "the estimation window took another plan"},
        {"pig, Clear", kPig, "Clear in the estimation window"},
        {"pig, new data set", kPig, "another data set was opened"},
        {"broiler, plan change", kBroiler, "the estimation window took another plan"},
        {"broiler, Clear", kBroiler, "Clear in the estimation window"},
        {"broiler, new data set", kBroiler, "another data set was opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = c.make(true);
        const int listed = m->listed();
        ASSERT_GT(listed, 0);
        ASSERT_GT(m->drawn(), 0);
        const Species other = m->species() == Species::pig ? Species::broiler : Species::pig;
        m->fitUser()->fitsCleared(other, "not these");
        EXPECT_EQ(m->listed(), listed);
        EXPECT_TRUE(m->hasRun());

        // As the estimation window clears them: the store first, then the windows.
        if (m->species() == Species::pig) {
            m->store->ParT_size = 0;
            m->store->estimation_NO = 0;
        } else {
            m->store->ParT_size_Broiler = 0;
            m->store->estimation_NO_Broiler = 0;
        }
        m->fitUser()->fitsCleared(m->species(), c.why);
        EXPECT_EQ(m->listed(), 0);
        EXPECT_EQ(m->drawn(), 0);
        EXPECT_FALSE(m->hasRun());
        // The line says how many left and that none stays.
        const QString counted = QString("The fits of all %1 %2 listed were cleared (%3): they are no longer listed, "
                                        "simulated or saved, and no %4 stays listed until %2 are fitted again in the "
                                        "parameter estimation and \"Refresh\" lists them.")
                                    .arg(listed)
                                    .arg(m->species() == Species::pig ? "pigs" : "birds", c.why,
                                         m->species() == Species::pig ? "pig" : "bird");
        EXPECT_EQ(m->note()->text(), counted);
        MessageDlgScript boxes;
        m->save();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.texts()[0].startsWith("There is nothing to be saved")) << boxes.texts()[0].toStdString();
        // A click where the animals were selects nothing.
        m->chooseAnimal(1);
        EXPECT_FALSE(m->hasRun());
        // "Refresh" says why it lists nothing while none is fitted.
        MessageDlgScript refreshed;
        m->refresh();
        const std::string note =
            kv::nutrient::cleared_fits_note(m->species() == Species::pig ? "pigs" : "birds", c.why);
        EXPECT_EQ(refreshed.texts(), QStringList{QString::fromStdString(note)});
        EXPECT_EQ(m->listed(), 0);
        EXPECT_EQ(m->note()->text(), counted);
    }
}

// A feed table that cannot be read after a change made elsewhere stops the
// window: nothing is drawn or simulated with the table of before, the line
// under the data file says why, Save says why it writes nothing, and
// "Refresh" takes the table once it reads again.
TEST(FittedModelsFollowChanges, AFeedTableThatCannotBeReadStopsTheWindowUntilRefresh) {
    for (const MakeModel& make : {kPig, kBroiler}) {
        auto m = make(true);
        const bool pig = m->species() == Species::pig;
        SCOPED_TRACE(pig ? "pig" : "broiler");
        ASSERT_TRUE(m->hasRun());
        const std::filesystem::path feeds = m->folder / std::string(feed_csv_name);
        const bool hadFile = std::filesystem::exists(feeds);
        const std::filesystem::path kept = m->folder / "feed.csv.kept";
        if (hadFile) std::filesystem::copy_file(feeds, kept);
        // A table no line of which can be read: UTF-16 with half a character pair.
        std::ofstream(feeds, std::ios::binary | std::ios::trunc) << std::string("\xFF\xFEN\0\x00\xD8", 6);
        FeedChange change;
        change.feed = m->panel().Diet1;
        change.name = "Any";
        m->feedUser()->feedsChanged(change);
        EXPECT_FALSE(m->hasRun());
        EXPECT_EQ(m->drawn(), 0);
        EXPECT_TRUE(m->note()->text().contains("The feed table or the plans cannot be read")) << m->note()->text().toStdString();

        MessageDlgScript boxes;
        m->save();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.texts()[0].toStdString(), kv::nutrient::nothing_to_save_note(false, false, pig ? "pig" : "bird"));

        std::filesystem::remove(feeds);
        if (hadFile) std::filesystem::rename(kept, feeds);
        MessageDlgScript quiet;
        m->refresh();
        m->chooseAnimal(1);
        EXPECT_TRUE(m->hasRun());
        EXPECT_GT(m->drawn(), 0);
    }
}

// feed.csv emptied by another program (no line, or its header alone): the
// fitted models say that it holds no feed and what to do, not that the
// plan's feed number lies outside a table of no feed.
TEST(FittedModelsFollowChanges, AFeedTableWithoutAFeedIsNamedAsSuch) {
    const std::string feeds(resources::get("feed"));
    const std::string header = feeds.substr(0, feeds.find('\n') + 1);
    for (const std::string& bytes : {std::string(), header}) {
        for (bool pig : {true, false}) {
            SCOPED_TRACE(std::string(pig ? "pig" : "broiler") + (bytes.empty() ? ", no line" : ", the header alone"));
            MessageDlgScript boxes;
            QStringList said;
            if (pig) {
                pigfixture::Folder f(2);
                std::ofstream(f.path() / std::string(feed_csv_name), std::ios::binary | std::ios::trunc) << bytes;
                auto w = f.open();
                said = boxes.texts() << w->LabelFitPlan->text();
            } else {
                kv::test::TempFolder dir;
                Store s = kv::broiler::test::fitted_store();
                kv::broiler::test::write_program_files(dir.path());
                std::ofstream(dir.path() / std::string(feed_csv_name), std::ios::binary | std::ios::trunc) << bytes;
                auto w = std::make_unique<broilermodel::TChick>(nullptr, s, dir.path(), OpenerSet{});
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                w->activateOnce();
                said = boxes.texts() << w->LabelFitPlan->text();
            }
            const QString all = said.join("\n| ");
            EXPECT_TRUE(all.contains(QString::fromUtf8(kv::no_feed_refusal))) << all.toStdString();
            EXPECT_FALSE(all.contains("outside the feed table")) << all.toStdString();
        }
    }
}

// A limit typed in the parameter estimation is in use as soon as the window
// takes it, not only at an estimation, and remembered: the fitted model of
// the species judges its fits by it at once (the line under its sliders names
// it; a value outside it has its knob at the end and is framed in red, with
// why), while the estimation window stays open; a limit still being typed
// when the estimation window closes is taken as leaving its edit takes it;
// and a model opened afterwards judges by the limits remembered.
TEST(FittedModelsFollowChanges, TheModelsJudgeByTheLimitsTheEstimationTook) {
    for (const MakeOwnedModel& make : {kOwnedPig, kOwnedBroiler}) {
        QWidget owner;
        auto m = make(&owner);
        const Species sp = m->species();
        SCOPED_TRACE(sp == Species::pig ? "pig" : "broiler");
        ASSERT_TRUE(m->hasRun());
        auto* value = static_cast<ui::FilteredEdit*>(m->sliderValue(5));
        const QString shown = value->text();
        const double v = strtofloatSajat(shown.toStdString());
        auto* line = m->widget()->findChild<QLabel*>("LabelSliderLimits");
        ASSERT_TRUE(line);
        const QString unit = sp == Species::pig ? "kg" : "g";
        const QString lower = QString::fromStdString(fitting::default_parameter_texts(sp).lower[5]);
        const auto limits = [&](const QString& upper) { return QString("BW_init (%1 to %2 %3)").arg(lower, upper, unit); };
        EXPECT_TRUE(line->text().contains(limits(QString::fromStdString(fitting::default_parameter_texts(sp).upper[5]))))
            << line->text().toStdString();
        EXPECT_TRUE(line->text().startsWith("Slider limits, ")) << line->text().toStdString();
        EXPECT_FALSE(value->redFrame());

        QPointer<growthfit::FittingWindow> est;
        if (sp == Species::pig)
            est = new growthfit::TParamEst(&owner, *m->store, m->folder, OpenerSet{});
        else
            est = new growthfit::TParamEstBroiler(&owner, *m->store, m->folder, OpenerSet{});
        est->activateOnce();
        // An upper limit below the animal's BW_init, typed and left.
        const QString below = QString::number(std::floor(v) - 1);
        {
            MessageDlgScript quiet;  // the initial value follows into the limits aloud
            est->EditU[5]->setText(below);
            emit est->EditU[5]->exited();
        }
        EXPECT_EQ(fitting::LoadFromIni(m->folder, sp).upper[5], below.toStdString());
        EXPECT_TRUE(line->text().contains(limits(below))) << line->text().toStdString();
        const QString estimation = QString(" in use in the %1 parameter estimation").arg(sp == Species::pig ? "pig" : "broiler");
        EXPECT_TRUE(line->text().startsWith("Slider limits, the limits" + estimation + ": ")) << line->text().toStdString();
        EXPECT_EQ(value->text(), shown);
        EXPECT_TRUE(m->hasRun());
        EXPECT_TRUE(value->redFrame());
        EXPECT_TRUE(value->toolTip().startsWith(shown.trimmed() + " lies outside the limits of " + limits(below) +
                                                estimation + ": the fit was made under other limits"))
            << value->toolTip().toStdString();
        EXPECT_EQ(m->slider(5)->Position(), m->slider(5)->Max());

        // Typed, and the window closed with the cursor still in the edit.
        const QString above = QString::number(std::ceil(v) + 1);
        est->show();
        est->EditU[5]->setFocus();
        ASSERT_EQ(est->focusWidget(), est->EditU[5]);
        est->EditU[5]->setText(above);
        {
            MessageDlgScript quiet;
            est->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(est.isNull());
        EXPECT_EQ(fitting::LoadFromIni(m->folder, sp).upper[5], above.toStdString());
        EXPECT_TRUE(line->text().contains(limits(above))) << line->text().toStdString();
        EXPECT_FALSE(value->redFrame());
        EXPECT_TRUE(value->toolTip().isEmpty());
        EXPECT_EQ(m->slider(5)->Position(), kv::trackPosition(v, strtofloatSajat(lower.toStdString()),
                                                              strtofloatSajat(above.toStdString())));

        // A model opened now takes them.
        auto fresh = freshLike(*m, kMine, 1);
        auto* freshLine = fresh->widget()->findChild<QLabel*>("LabelSliderLimits");
        EXPECT_TRUE(freshLine->text().contains(limits(above))) << freshLine->text().toStdString();
    }
}

// The plan editor tells the windows of a plan deleted: the window on the
// deleted plan takes the plan of the last fit and says so; the window on a
// later plan keeps it at its new place, silently. Both simulate under it.
TEST(FittedModelsFollowChanges, APlanDeletedInThePlanEditorReachesTheWindowAtOnce) {
    struct Case {
        const char* name;
        MakeOwnedModel make;
        bool in_use;  // the plan deleted is the window's; else the one before it
        int fit_plan;
        const char* plan_name;
    };
    const Case cases[] = {
        {"pig, plan in use", kOwnedPig, true, 1, "Mine low CP"},
        {"pig, plan before", kOwnedPig, false, 1, "Mine low CP"},
        {"broiler, plan in use", kOwnedBroiler, true, 6, "Mine three-phase"},
        {"broiler, plan before", kOwnedBroiler, false, 6, "Mine three-phase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        auto m = c.make(&owner);
        if (!c.in_use) {
            // A plan of the user's before the window's: deleting it moves the window's plan up one place.
            PlanTable plans;
            int size = 0;
            read_plans_file(m->folder / std::string(feedsequenceplans_csv_name), plans, size);
            plans[size + 1] = plans[kMine];
            plans[size + 1][1] = std::to_string(size + 1);
            plans[kMine][2] = "Mine to delete";
            save_plans(m->folder / std::string(feedsequenceplans_csv_name), plans, size + 1);
            m->refresh();
            m->choosePlan(kMine + 1);
            ASSERT_EQ(m->plan(), kMine + 1);
        }
        auto* editor = new TFeedSequence(&owner, *m->store, m->folder);
        editor->activateOnce();
        editor->ListViewFSP->clearSelection();
        editor->ListViewFSP->topLevelItem(kMine - 1)->setSelected(true);
        {
            MessageDlgScript yes;
            editor->BitBtnCancelClick();
        }
        ASSERT_EQ(m->store->sequence_size, c.in_use ? kMine - 1 : kMine);
        EXPECT_TRUE(m->hasRun());
        if (c.in_use) {
            EXPECT_EQ(m->plan(), c.fit_plan);
            const QString fit_name = m->widget()->findChild<QComboBox*>("ComboBoxFeedSequence")
                                         ->itemText(c.fit_plan);
            EXPECT_TRUE(m->note()->text().startsWith(
                QString("The feed sequence plan \"%1\" was deleted in the plan editor. The plan \"%1\" is no longer in "
                        "the plans file: the window now simulates under \"%2\", the plan of the last fit.")
                    .arg(c.plan_name, fit_name)))
                << m->note()->text().toStdString();
        } else {
            EXPECT_EQ(m->plan(), kMine);
            EXPECT_FALSE(m->note()->text().contains("plan editor")) << m->note()->text().toStdString();
        }
    }
}

// ---------------------------------------------------------------------------
// Each line of the window follows a change made elsewhere at once: it shows
// what a window opened now shows, or says what to do.
//   feed:         a value of a feed of the plan the animals were fitted
//                 under, saved in the feed editor: the fits stand under no
//                 plan, and the line says so as a fresh window does.
//   refit:        the animal on the chart fitted again in the estimation
//                 window: the line says that a newer fit is there; Refresh
//                 takes it, as a fresh window shows it.
//   data set:     another data set chosen in the main window: the data file
//                 shown is the new one.
//   plan deleted: the plan in use (that of the fits too) deleted in the plan
//                 editor, then another plan chosen: the animal on the chart
//                 is simulated and drawn under it at once.
//   animal left:  the fit of the animal on the chart cleared: the sliders
//                 let go of its values until an animal is clicked.
TEST(FittedModelsFollowChanges, EachLineShowsWhatIsInUseNow) {
    enum class Change { feed, refit, data_set, plan_deleted, animal_left };
    struct Case {
        const char* name;
        Species species;
        Change change;
    };
    const Case cases[] = {
        {"pig, feed", Species::pig, Change::feed},
        {"pig, refit", Species::pig, Change::refit},
        {"pig, data set", Species::pig, Change::data_set},
        {"pig, plan deleted", Species::pig, Change::plan_deleted},
        {"pig, animal left", Species::pig, Change::animal_left},
        {"broiler, feed", Species::broiler, Change::feed},
        {"broiler, refit", Species::broiler, Change::refit},
        {"broiler, data set", Species::broiler, Change::data_set},
        {"broiler, plan deleted", Species::broiler, Change::plan_deleted},
        {"broiler, animal left", Species::broiler, Change::animal_left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool pig = c.species == Species::pig;
        QWidget owner;
        std::unique_ptr<Model> m = pig ? std::unique_ptr<Model>(std::make_unique<PigModel>(false))
                                       : std::make_unique<BroilerModel>(false);
        Store& store = *m->store;
        ParTable& fits = pig ? store.ParT : store.ParT_Broiler;
        const int fitted = pig ? store.ParT_size : store.ParT_size_Broiler;
        if (c.change == Change::refit) fits[1][1] *= 1.1;  // a fit the estimation will better
        if (c.change == Change::plan_deleted) {
            for (int r = 1; r <= fitted; ++r) fits[r][7] = kMine;
            (pig ? store.FeedSequence_itemindex : store.FeedSequence_itemindex_Broiler) = kMine;
        }
        m->open(&owner);
        ASSERT_TRUE(m->hasRun());
        const std::string id = m->animal();
        const QString values = m->sliderValue(1)->text();
        MessageDlgScript boxes;
        switch (c.change) {
            case Change::feed: {
                // As the feed editor saves it: the store's fits follow, then the windows hear.
                const FeedChange fc = raiseCrudeProtein(*m, 1);
                follow_feed_change(store, FeedLibraryFiles{m->folder}, fc);
                m->feedUser()->feedsChanged(fc);
                ASSERT_EQ(fits[1][7], 0);
                const auto now = freshLike(*m, kMine, 1);
                EXPECT_TRUE(now->note()->text().startsWith(QString::fromStdString(
                    id + " was fitted under a plan the plans file does not hold")))
                    << now->note()->text().toStdString();
                EXPECT_TRUE(m->note()->text().endsWith(now->note()->text())) << m->note()->text().toStdString();
                break;
            }
            case Change::refit: {
                std::unique_ptr<growthfit::FittingWindow> est;
                if (pig)
                    est = std::make_unique<growthfit::TParamEst>(&owner, store, m->folder, OpenerSet{});
                else
                    est = std::make_unique<growthfit::TParamEstBroiler>(&owner, store, m->folder, OpenerSet{});
                est->setAttribute(Qt::WA_DeleteOnClose, false);
                est->activateOnce();
                const double before = fits[1][1];
                est->ID_Grid->setRow(1);
                est->ID_GridMouseUp();
                {
                    // The made-up residual sum of the fit may lie below the new one's: replace it when asked.
                    MessageDlgScript replace{QString("Replace it")};
                    est->ButtonPEstimClick();
                }
                ASSERT_NE(fits[1][1], before);
                const std::string newer = fitting::refitted_note({id}, pig ? "pigs" : "birds");
                EXPECT_TRUE(m->note()->text().endsWith(QString::fromStdString(newer))) << m->note()->text().toStdString();
                // The window goes on with the fit it listed until Refresh.
                EXPECT_EQ(m->sliderValue(1)->text(), values);
                m->refresh();
                const auto now = freshLike(*m, kMine, 1);
                EXPECT_EQ(m->note()->text(), now->note()->text());
                for (int k = 1; k <= 5; ++k) EXPECT_EQ(m->sliderValue(k)->text(), now->sliderValue(k)->text()) << k;
                EXPECT_NE(m->sliderValue(1)->text(), values);
                break;
            }
            case Change::data_set: {
                const char* other = pig ? "sample_data_set_1" : "BroilerFemale";
                choose_builtin_data_set(store, other);
                m->fitUser()->fitsCleared(c.species, "another data set was chosen");
                EXPECT_EQ(m->fileName()->text(), other);
                EXPECT_EQ(m->listed(), 0);
                break;
            }
            case Change::plan_deleted: {
                auto* editor = new TFeedSequence(&owner, store, m->folder);
                editor->activateOnce();
                editor->ListViewFSP->clearSelection();
                editor->ListViewFSP->topLevelItem(kMine - 1)->setSelected(true);
                {
                    MessageDlgScript yes;
                    editor->BitBtnCancelClick();
                }
                ASSERT_EQ(m->plan(), 0);
                EXPECT_EQ(m->drawn(), 0);
                m->choosePlan(m->other_plan);
                EXPECT_EQ(m->animal(), id);
                EXPECT_GT(m->drawn(), 0);
                const auto now = freshLike(*m, m->other_plan, 1);
                EXPECT_EQ(m->note()->text(), now->note()->text());
                EXPECT_TRUE(m->panel().diet == now->panel().diet);
                break;
            }
            case Change::animal_left: {
                // As Clear in the estimation window takes the fit of the animal on the chart.
                (pig ? store.ParIDT : store.ParIDT_Broiler)[1].clear();
                m->fitUser()->fitsCleared(c.species, "Clear in the estimation window");
                ASSERT_FALSE(m->hasRun());
                // Blank values: the sliders show no knob either.
                for (int k = 1; k <= 5; ++k) {
                    EXPECT_FALSE(m->slider(k)->isEnabled()) << k;
                    EXPECT_TRUE(m->slider(k)->isBlank()) << k;
                    EXPECT_TRUE(m->sliderValue(k)->text().isEmpty()) << k;
                }
                EXPECT_FALSE(m->resetButton()->isEnabled());
                EXPECT_TRUE(m->note()->text().endsWith("click a " + QString(pig ? "pig" : "bird") +
                                                       " in the list to simulate it."))
                    << m->note()->text().toStdString();
                m->chooseAnimal(1);
                const auto now = freshLike(*m, kMine, 1);
                EXPECT_EQ(m->animal(), now->animal());
                for (int k = 1; k <= 5; ++k) {
                    EXPECT_TRUE(m->slider(k)->isEnabled()) << k;
                    EXPECT_FALSE(m->slider(k)->isBlank()) << k;
                    EXPECT_EQ(m->sliderValue(k)->text(), now->sliderValue(k)->text()) << k;
                }
                EXPECT_TRUE(m->resetButton()->isEnabled());
                break;
            }
        }
    }
}

// The pig window's line under the chart that names the first limiting
// nutrient goes with the run it describes.
TEST(FittedModelsFollowChanges, TheLimitLineGoesWithTheChart) {
    PigModel m;
    ASSERT_FALSE(m.w->LabelLimit->text().isEmpty());
    ASSERT_FALSE(m.w->Output->LabelNSurplus->text().isEmpty());
    // As the estimation window clears the fits: the store first, then the windows.
    m.store->ParT_size = 0;
    m.store->estimation_NO = 0;
    m.w->fitsCleared(Species::pig, "Clear");
    EXPECT_EQ(m.drawn(), 0);
    EXPECT_TRUE(m.w->LabelLimit->text().isEmpty());
    EXPECT_TRUE(m.w->Output->LabelNSurplus->text().isEmpty());
}

}  // namespace
}  // namespace kv::gui
