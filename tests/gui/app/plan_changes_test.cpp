// A plan deleted or changed in the plan editor while windows that hold plans
// are open: each window hears of it at once and never goes on under a plan
// that is gone, under the former diets of a changed plan, or under the
// index of a plan that moved up; fits made under a plan deleted or changed
// stand under no plan; the plans remembered in vdemo.ini follow a delete.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "app/resources.h"
#include "fattyacid/model_play.h"
#include "feeds/feed_sequence.h"
#include "feeds/plan_file.h"
#include "gui/growthfit/fit_fixture.h"
#include "growthfit/engine/fit_ini.h"
#include "growthfit/engine/ini_file.h"
#include "growthfit/fitting_window.h"
#include "stochastic/stoch_window.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

namespace fit = kv::fitting;

// The built-in plans and three plans of the user after them: 7 feeds as
// plan 3 does, 8 as plan 2 (a diet switch at 67 kg), 9 as plan 4.
class PlanChanges : public ::testing::Test {
protected:
    fitfixture::Folder f;
    QWidget owner;  // the main window: the tool windows are its children

    void SetUp() override {
        PlanTable plans;
        int n = 0;
        read_plans(resources::get("feedsequenceplans"), plans, n);
        const std::pair<int, const char*> copies[] = {{3, "Mine single"}, {2, "Mine biphase"}, {4, "Mine high CP"}};
        for (const auto& [from, name] : copies) {
            ++n;
            plans[n] = plans[from];
            plans[n][1] = std::to_string(n);
            plans[n][2] = name;
        }
        save_plans(f.path() / std::string(feedsequenceplans_csv_name), plans, n);
        f.usePigFile(f.cut("sample_data_set_2", 3, "three_pigs.csv"));
    }

    TFeedSequence* editor() {
        auto* w = new TFeedSequence(&owner, f.store, f.path());
        w->activateOnce();
        return w;
    }
    template <class W>
    W* open() {
        auto* w = new W(&owner, f.store, f.path(), OpenerSet{});
        w->activateOnce();
        return w;
    }
    static void showPlan(TFeedSequence* e, int k) {
        e->ListViewFSP->clearSelection();
        e->ListViewFSP->topLevelItem(k - 1)->setSelected(true);
    }
    // Deletes plan k in the editor (the question answered Yes).
    static void deletePlan(TFeedSequence* e, int k) {
        showPlan(e, k);
        MessageDlgScript yes;
        e->BitBtnCancelClick();
    }
    // Gives plan k another first diet in the editor and saves it.
    static void changeFirstDiet(TFeedSequence* e, int k, int feed) {
        showPlan(e, k);
        e->ComboBoxFeed1->setCurrentIndex(feed);
        ASSERT_TRUE(e->BitBtnSaveClick());
    }
    static void choosePlan(QComboBox* c, int index) {
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    static void fitAnimal(growthfit::FittingWindow* w, int row) {
        w->ID_Grid->setRow(row);
        w->ID_GridMouseUp();
        w->ButtonPEstimClick();
        ASSERT_FALSE(w->ID_Grid->Cells(2, row).isEmpty());
    }
    int rememberedPlan() const { return fit::LoadFromIniFeedSq(f.path(), Species::pig, f.store.Animal_fname); }
};

// The plan in use deleted: the window lets go of it and of its fits (they
// stand under no plan, in the table and in the store), waits for a plan,
// shows no simulation and says why; every plan remembered in vdemo.ini, of
// every data set and window, follows the delete.
TEST_F(PlanChanges, AnEstimationWindowLetsGoOfItsDeletedPlan) {
    {
        fit::IniFile ini = fit::IniFile::load(fit::ini_path(f.path()));
        for (const auto& [key, value] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"AnimalFileother.csv", "8"}, {"BroilerFileBroilerMale", "7"}, {"BiPhaseother.csv", "9"},
                 {"AnimalFileolder.csv", "3"}, {"AnimalFilebroken.csv", "x7"}})
            ini.write_string(fit::ini_section, key, value);
        ini.save(fit::ini_path(f.path()));
    }
    auto* w = open<growthfit::TParamEst>();
    choosePlan(w->ComboBoxFeedSequence, 7);
    fitAnimal(w, 1);
    ASSERT_EQ(f.store.ParT[1][7], 7);
    ASSERT_EQ(rememberedPlan(), 7);
    deletePlan(editor(), 7);

    EXPECT_EQ(w->engine().FeedSequence, 0);
    EXPECT_EQ(w->ComboBoxFeedSequence->count(), 9);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 0);
    EXPECT_EQ(w->ComboBoxFeedSequence->itemText(7), "Mine biphase");
    EXPECT_FALSE(w->Panel1->isEnabled());
    EXPECT_FALSE(w->ID_Grid->isEnabled());
    EXPECT_FALSE(w->simulationShown());
    EXPECT_TRUE(w->EditFunctionValue->text().isEmpty());
    const QString note = w->LabelEstimAll->text();
    EXPECT_TRUE(note.startsWith("The feed sequence plan \"Mine single\" was deleted in the plan editor: nothing is "
                                "fitted or simulated under it any more. The fit of 1 animal in the table was made "
                                "under it"))
        << note.toStdString();
    EXPECT_EQ(w->engine().fit_plan(1), 0);
    EXPECT_EQ(f.store.ParT[1][7], 0);
    EXPECT_EQ(f.store.FeedSequence_itemindex, 0);
    const fit::IniFile ini = fit::IniFile::load(fit::ini_path(f.path()));
    const std::pair<const char*, const char*> remembered[] = {
        {"AnimalFileother.csv", "7"}, {"BroilerFileBroilerMale", "0"}, {"BiPhaseother.csv", "8"},
        {"AnimalFileolder.csv", "3"}, {"AnimalFilebroken.csv", "x7"}};
    for (const auto& [key, value] : remembered) EXPECT_EQ(ini.read_string(fit::ini_section, key, "?"), value) << key;
    EXPECT_EQ(rememberedPlan(), 0);

    // Nothing is fitted until a plan is chosen; choosing one asks before the
    // fit of the deleted plan is cleared.
    w->ButtonPEstimClick();
    EXPECT_EQ(w->engine().fit_plan(1), 0);
    MessageDlgScript clear{QString("Clear the fits")};
    choosePlan(w->ComboBoxFeedSequence, 3);
    ASSERT_EQ(clear.shown().size(), 1u);
    EXPECT_EQ(clear.shown()[0].title, "Fits of another plan");
    EXPECT_TRUE(w->ID_Grid->Cells(2, 1).isEmpty());
    EXPECT_TRUE(w->Panel1->isEnabled());
    EXPECT_FALSE(w->LabelEstimAll->text().contains("plan editor"));
}

// A delete before the plan in use moves it up one place: the window follows
// it, with its fits, and goes on fitting under the same diets (a fit made
// again gives the same cells), not under the plan now at its old place.
TEST_F(PlanChanges, AnEstimationWindowFollowsItsPlanMovedUp) {
    auto* w = open<growthfit::TParamEst>();
    choosePlan(w->ComboBoxFeedSequence, 8);
    fitAnimal(w, 1);
    QStringList cells;
    for (int c = 2; c <= 7; ++c) cells << w->ID_Grid->Cells(c, 1);
    const QString rss = w->EditFunctionValue->text();
    const QString status = w->LabelEstimAll->text();
    deletePlan(editor(), 7);

    EXPECT_EQ(w->engine().FeedSequence, 7);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentText(), "Mine biphase");
    EXPECT_EQ(w->ComboBoxFeedSequence->count(), 9);
    EXPECT_EQ(w->engine().fit_plan(1), 7);
    EXPECT_EQ(f.store.ParT[1][7], 7);
    EXPECT_EQ(f.store.FeedSequence_itemindex, 7);
    EXPECT_EQ(rememberedPlan(), 7);
    EXPECT_EQ(w->EditFunctionValue->text(), rss);
    EXPECT_EQ(w->LabelEstimAll->text(), status);
    EXPECT_TRUE(w->Panel1->isEnabled());
    MessageDlgScript none;
    w->ButtonPEstimClick();
    EXPECT_TRUE(none.shown().empty());
    for (int c = 2; c <= 7; ++c) EXPECT_EQ(w->ID_Grid->Cells(c, 1), cells[c - 2]) << c;
    EXPECT_EQ(w->engine().fit_plan(1), 7);
}

// The plan in use changed: without fits in the table the window simulates
// the animal shown under the new diets at once (as a window opened on them
// does); with fits made under the former diets it lets go of the plan as it
// would of a deleted one.
TEST_F(PlanChanges, AnEstimationWindowTakesTheNewDietsOfItsChangedPlan) {
    auto* w = open<growthfit::TParamEst>();
    choosePlan(w->ComboBoxFeedSequence, 7);
    ASSERT_EQ(w->selectedRow(), 1);
    const QString before = w->EditFunctionValue->text();
    auto* e = editor();
    changeFirstDiet(e, 7, 7);  // the high-CP diet: plan 7 now feeds as plan 4 does

    EXPECT_EQ(w->engine().FeedSequence, 7);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentText(), "Mine single");
    EXPECT_TRUE(w->LabelEstimAll->text().startsWith("The feed sequence plan \"Mine single\" was changed in the plan "
                                                    "editor: the window now simulates and fits under its new diets."));
    EXPECT_TRUE(w->simulationShown());
    Store copy = f.store;
    fit::FitEngine reference(copy, Species::pig, copy.Animal_fname, f.path());
    reference.import();
    reference.readFeedSequenceFile();
    reference.build_grid();
    reference.LoadFromIni();
    reference.FeedSequence = 4;
    reference.select_row(1);
    EXPECT_NE(w->EditFunctionValue->text(), before);
    EXPECT_EQ(w->EditFunctionValue->text().toStdString(), reference.EditFunctionValue);

    fitAnimal(w, 1);
    changeFirstDiet(e, 7, 4);
    EXPECT_EQ(w->engine().FeedSequence, 0);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 0);
    EXPECT_EQ(w->engine().fit_plan(1), 0);
    EXPECT_EQ(f.store.ParT[1][7], 0);
    EXPECT_FALSE(w->simulationShown());
    EXPECT_TRUE(w->LabelEstimAll->text().contains("was changed in the plan editor: the fit of 1 animal in the table "
                                                  "was made under its former diets"));
    EXPECT_EQ(rememberedPlan(), 7);  // the plan chosen for the data set is still there
    // Deleted afterwards, the plan is no longer offered in the status line.
    deletePlan(e, 7);
    EXPECT_EQ(w->LabelEstimAll->text(),
              "The feed sequence plan \"Mine single\" was deleted in the plan editor. The fits in the table were made "
              "under a feed sequence plan that the list no longer holds (deleted, or its diets changed since): choose "
              "a plan to go on (you are asked before they are cleared).");
    EXPECT_EQ(rememberedPlan(), 0);
}

// While "Estimate all" runs under the plans, the editor changes none and
// says why; the plans file stays as it was.
TEST_F(PlanChanges, PlansWaitWhileAnEstimationRuns) {
    auto* w = open<growthfit::TParamEst>();
    choosePlan(w->ComboBoxFeedSequence, 7);
    auto* e = editor();
    const std::string file = read_file(f.path() / std::string(feedsequenceplans_csv_name));
    MessageDlgScript boxes;
    bool tried = false;
    w->onEstimateAllProgress = [&](int, int) {
        if (tried) return;
        tried = true;
        showPlan(e, 7);
        e->BitBtnCancelClick();
        showPlan(e, 8);
        e->ComboBoxFeed1->setCurrentIndex(7);
        EXPECT_FALSE(e->BitBtnSaveClick());
    };
    w->ButtonEstimAllClick();
    ASSERT_TRUE(tried);
    const QString wait = "The Parameter Estimation Module for Pigs is fitting every animal (\"Estimate all\") under "
                         "the feed sequence plan \"Mine single\": change the plans when it has ended, or cancel it "
                         "there.";
    EXPECT_EQ(boxes.texts().count(wait), 2);
    EXPECT_EQ(read_file(f.path() / std::string(feedsequenceplans_csv_name)), file);
    EXPECT_EQ(w->engine().FeedSequence, 7);
    EXPECT_EQ(f.store.ParT[1][7], 7);
    // Once the run has ended the change goes through.
    EXPECT_TRUE(e->BitBtnSaveClick());
    deletePlan(e, 7);
    EXPECT_EQ(w->engine().FeedSequence, 0);
}

// The fatty-acid window follows its plan moved up by a delete without a new
// run; a change of its plan runs the pig under the new diets (as a window
// opened afterwards shows it); a delete of its plan leaves the prompt.
TEST_F(PlanChanges, TheFattyAcidWindowFollowsItsPlan) {
    f.store.estimation_NO = 1;
    f.store.ParT_size = 3;
    for (int r = 1; r <= 2; ++r) {
        f.store.ParIDT[r] = "P" + std::to_string(r);
        const double row[9] = {0.012, 140.0 + r, 24, 36, 25, 1, 3, 70, 120};
        for (int c = 1; c <= 9; ++c) f.store.ParT[r][c] = row[c - 1];
    }
    kv::fattyacid::SaveToIniFeedSq(f.path(), f.store.Animal_fname, 8);
    auto* w = open<fattyacid::TModelPlay>();
    ASSERT_EQ(w->ComboBoxFeedSequence->currentText(), "Mine biphase");
    ASSERT_GT(w->Chart1Series[0]->count(), 0);
    const QList<QPointF> run = w->Chart1Series[0]->points();
    const long runs = w->session().runs();
    auto* e = editor();
    deletePlan(e, 7);
    EXPECT_EQ(w->session().FeedSequence(), 7);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentText(), "Mine biphase");
    EXPECT_EQ(w->session().runs(), runs);
    EXPECT_TRUE(w->Chart1Series[0]->points() == run);
    EXPECT_FALSE(w->LabelNote->isVisibleTo(w));
    EXPECT_EQ(kv::fattyacid::LoadFromIniFeedSq(f.path(), f.store.Animal_fname), 7);

    showPlan(e, 7);
    e->EditValue->setText("80");  // the switch at 80 kg instead of 67
    ASSERT_TRUE(e->BitBtnSaveClick());
    EXPECT_EQ(w->session().FeedSequence(), 7);
    EXPECT_GT(w->session().runs(), runs);
    EXPECT_FALSE(w->Chart1Series[0]->points() == run);
    EXPECT_TRUE(w->LabelNote->isVisibleTo(w));
    EXPECT_TRUE(w->LabelNote->text().startsWith("The feed sequence plan \"Mine biphase\" was changed in the plan "
                                                "editor: the charts show pig P1 under its new diets"));
    auto* fresh = new fattyacid::TModelPlay(nullptr, f.store, f.path(), OpenerSet{});
    fresh->activateOnce();
    EXPECT_TRUE(w->Chart1Series[0]->points() == fresh->Chart1Series[0]->points());
    delete fresh;

    deletePlan(e, 7);
    EXPECT_EQ(w->session().FeedSequence(), 0);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 0);
    EXPECT_EQ(w->Chart1Series[0]->count(), 0);
    EXPECT_FALSE(w->session().sliders_set());
    EXPECT_EQ(w->LabelNote->text(), "The feed sequence plan \"Mine biphase\" was deleted in the plan editor.\n"
                                    "Nothing is simulated: choose a feed sequence plan with a second diet.");
    EXPECT_EQ(kv::fattyacid::LoadFromIniFeedSq(f.path(), f.store.Animal_fname), 0);
}

// The stochastic window simulates nothing after its build: a delete of the
// plan its pigs were fitted under is told, its table and runs stay, and
// Refresh waits for pigs fitted again under a plan instead of closing the
// window with an error.
TEST_F(PlanChanges, TheStochasticWindowSaysItsRunsAreOfThePlanAsItWas) {
    f.store.estimation_NO = 1;
    f.store.FeedSequence_itemindex = 8;
    f.store.ParT_size = 9;
    for (int r = 1; r <= 8; ++r) {
        f.store.ParIDT[r] = "P" + std::to_string(r);
        const double row[9] = {0.010 + 0.0004 * r, 120.0 + 4 * r, 22.0 + r % 4, 34.0 + r % 5, 20.0 + r, 1, 8, 60, 100};
        for (int c = 1; c <= 9; ++c) f.store.ParT[r][c] = row[c - 1];
    }
    QPointer<stochastic::TStoch> w = open<stochastic::TStoch>();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->ComboBoxFeedSequence->currentText(), "Mine biphase");
    const QString grid = w->ID_Grid->Cells(3, 2);
    auto* e = editor();
    deletePlan(e, 7);
    EXPECT_FALSE(w->LabelPlanNote->isVisibleTo(w));
    EXPECT_EQ(w->session().FeedSequence, 7);
    deletePlan(e, 7);
    EXPECT_TRUE(w->LabelPlanNote->isVisibleTo(w));
    EXPECT_TRUE(w->LabelPlanNote->text().startsWith("The feed sequence plan \"Mine biphase\" was deleted in the plan "
                                                    "editor: the pigs were fitted under it"));
    EXPECT_EQ(f.store.FeedSequence_itemindex, 0);
    MessageDlgScript boxes;
    w->ButtonRefreshClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "Refresh");
    EXPECT_TRUE(boxes.shown()[0].text.contains("no longer holds as it was (it was deleted, or its diets were "
                                               "changed, in the plan editor, or a feed of its diets was changed in "
                                               "the feed editor)"));
    EXPECT_TRUE(boxes.shown()[0].text.contains("This window keeps the 8 pigs it shows"));
    EXPECT_EQ(w->ID_Grid->Cells(3, 2), grid);
    EXPECT_TRUE(w->LabelPlanNote->isVisibleTo(w));
}

}  // namespace
}  // namespace kv::gui
