// A feed changed in the feed editor while every window that holds feeds or
// plans is open (both estimation windows, the fatty-acid window, the
// stochastic window, the fitted pig and broiler models and the plan editor):
// each takes the feed table and the plans as the files now hold them at
// once, so that no window goes on with a table no longer in use; a change of
// the values of a feed that a plan feeds lets go of the fits made under that
// plan, with a word in the window. And fits cleared in the store (another
// plan chosen, "Overwrite", a data set chosen in the main window) leave the
// fatty-acid and stochastic windows and the fitted models at once, with a
// true word of why, while the animals still fitted stay.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QChart>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QXYSeries>
#include <memory>

#include "app/main_window.h"
#include "app/text_file.h"
#include "broilermodel/chick_window.h"
#include "fattyacid/model_play.h"
#include "feeds/feed_composition.h"
#include "feeds/feed_editing.h"
#include "feeds/feed_sequence.h"
#include "feeds/plan_file.h"
#include "gui/app/app_session.h"
#include "growthfit/engine/fit_engine.h"
#include "growthfit/fitting_window.h"
#include "pigmodel/temp_pig.h"
#include "stochastic/stoch_window.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"
#include "ui/refusal_line.h"

namespace kv::gui {
namespace {

namespace fit = kv::fitting;

// The program's files with two feeds of the user after the built-in ones,
// "Alpha" (18) and "Beta" (19), and three plans of the user on "Beta": 7
// "Beta single" (the pigs' fits), 8 "Beta biphase" (Beta as second diet,
// the fatty-acid window's plan) and 9 "Beta broiler" (the broilers' fits).
// Eight pigs and the male broilers are fitted.
struct OwnFeeds {
    AppSession s{8};
    std::filesystem::path path() const { return s.dir.path(); }

    OwnFeeds() {
        const FeedLibraryFiles files{path()};
        for (const auto& [name, from, cp] : {std::tuple{"Alpha", 4, 120.0}, std::tuple{"Beta", 3, 170.0}}) {
            feed_type f = s.store.feedT[from];
            f.FoodNameT = name;
            f.line_read.clear();
            f.CPT = cp;
            save_feed(s.store, files, 0, f);
        }
        PlanTable plans;
        int n = 0;
        read_plans_file(files.plans_file(), plans, n);
        const std::tuple<int, const char*, int> copies[] = {{3, "Beta single", 3}, {2, "Beta biphase", 4}, {6, "Beta broiler", 4}};
        for (const auto& [from, name, field] : copies) {
            plans[++n] = plans[from];
            plans[n][1] = std::to_string(n);
            plans[n][2] = name;
            plans[n][field] = "19";
        }
        save_plans(files.plans_file(), plans, n);
        s.store.sequence_size = n;
        for (int r = 1; r <= max_animal_no; ++r) {
            if (!s.store.ParIDT[r].empty()) s.store.ParT[r][7] = 7;
            if (!s.store.ParIDT_Broiler[r].empty()) s.store.ParT_Broiler[r][7] = 9;
        }
        s.store.FeedSequence_itemindex = 7;
        s.store.FeedSequence_itemindex_Broiler = 9;
        kv::fattyacid::SaveToIniFeedSq(path(), s.store.Animal_fname, 8);
    }

    template <class W>
    W* open(QWidget* owner) {
        auto* w = new W(owner, s.store, path(), OpenerSet{});
        w->activateOnce();
        return w;
    }

    // The feeds and plans as a window opened now reads them.
    struct Files {
        FeedTable feeds;
        int feed_count = 0;
        PlanTable plans;
        int plan_count = 0;
    };
    Files files() const {
        Files f;
        read_tool_feed_table(path() / std::string(feed_csv_name), FeedColumns::all, f.feeds, &f.feed_count);
        read_plans_file(path() / std::string(feedsequenceplans_csv_name), f.plans, f.plan_count);
        return f;
    }
};

void select(QTreeWidget* list, int row) {
    list->clearSelection();
    list->topLevelItem(row - 1)->setSelected(true);
}

QList<QPointF> chartOf(const fattyacid::TModelPlay* w) { return w->Chart1Series[0]->points(); }

// What a fitted pig or broiler model shows: the plan, the diets, the animal
// simulated and every point of its chart.
struct ModelView {
    int plan = 0;
    std::array<kv::nutrient::DietColumn, 4> diets;
    std::string cond2, cond3, animal;
    QList<QList<QPointF>> chart;
    bool operator==(const ModelView&) const = default;
};
ModelView viewOf(const kv::nutrient::DietPanel& p, const std::string& animal, ui::Chart* chart) {
    ModelView v{p.FeedSequence, p.diet, p.EditCond2, p.EditCond3, animal, {}};
    for (QAbstractSeries* s : chart->chart()->series())
        if (auto* xy = qobject_cast<QXYSeries*>(s)) v.chart.push_back(xy->points());
    return v;
}
ModelView viewOf(pigmodel::TTempPig* w) {
    const auto* s = w->session();
    return viewOf(s->panel, s->result() ? s->animal().id : std::string(), w->Chart1);
}
ModelView viewOf(broilermodel::TChick* w) {
    auto& s = w->session();
    return viewOf(s.panel, s.run() ? s.simulated_id() : std::string(), w->Chart1);
}
void simulateRow(pigmodel::TTempPig* w, int row) {
    w->ID_Grid->setRow(row);
    w->AnimalSelect();
}
void simulateRow(broilermodel::TChick* w, int row) {
    w->ID_Grid->setRow(row);
    w->ID_GridMouseUp();
}
// The identifiers a fitted model lists.
std::vector<std::string> listedIn(ui::StringGrid* grid) {
    std::vector<std::string> ids;
    for (int r = 1; r < grid->RowCount(); ++r) ids.push_back(grid->Cells(1, r).toStdString());
    return ids;
}
// A fitted model opened now on the files and store of `f`, showing `plan`
// and the animal of the first row.
template <class W>
W* freshModel(OwnFeeds& f, int plan) {
    MessageDlgScript quiet;
    auto* w = f.open<W>(nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->ComboBoxFeedSequence->setCurrentIndex(plan);
    emit w->ComboBoxFeedSequence->activated(plan);
    simulateRow(w, 1);
    return w;
}

// (a value changed, a new feed, a delete that renumbers) x every window that
// holds feeds or plans.
TEST(FeedChanges, EveryOpenWindowTakesTheFeedsAsTheFilesHoldThemAtOnce) {
    enum class Kind { value, added, deleted };
    const Kind kinds[] = {Kind::value, Kind::added, Kind::deleted};
    for (const Kind kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        OwnFeeds f;
        QWidget owner;
        growthfit::FittingWindow* pig = f.open<growthfit::TParamEst>(&owner);
        growthfit::FittingWindow* broiler = f.open<growthfit::TParamEstBroiler>(&owner);
        auto* fat = f.open<fattyacid::TModelPlay>(&owner);
        auto* stoch = f.open<stochastic::TStoch>(&owner);
        auto* plans = f.open<TFeedSequence>(&owner);
        auto* pigModel = f.open<pigmodel::TTempPig>(&owner);
        auto* chick = f.open<broilermodel::TChick>(&owner);
        auto* editor = f.open<TFeedComposition>(&owner);
        ASSERT_EQ(pig->engine().FeedSequence, 7);
        ASSERT_EQ(broiler->engine().FeedSequence, 9);
        ASSERT_EQ(fat->session().FeedSequence(), 8);
        for (auto* w : {pig, broiler}) {
            w->ID_Grid->setRow(1);
            w->ID_GridMouseUp();
        }
        const QString pigRss = pig->EditFunctionValue->text(), broilerRss = broiler->EditFunctionValue->text();
        const QList<QPointF> fatRun = chartOf(fat);
        ASSERT_FALSE(pigRss.isEmpty());
        ASSERT_FALSE(fatRun.isEmpty());
        const ModelView pigShown = viewOf(pigModel), chickShown = viewOf(chick);
        ASSERT_EQ(pigShown.plan, 7);
        ASSERT_EQ(chickShown.plan, 9);
        ASSERT_FALSE(pigShown.animal.empty());
        ASSERT_FALSE(chickShown.animal.empty());

        MessageDlgScript boxes{mrYes};
        switch (kind) {
            case Kind::value: {
                select(editor->ListViewFSP, 19);
                const double fat = f.s.store.feedT[19].FatT;
                ASSERT_GT(fat, 5);
                editor->edit("EditCF1")->setText(QString::number(fat - 5, 'f', 1));
                ASSERT_TRUE(editor->BitBtnSaveClick());
                break;
            }
            case Kind::added:
                select(editor->ListViewFSP, 18);
                editor->BitBtnNewClick();
                ASSERT_TRUE(editor->BitBtnSaveClick());
                break;
            case Kind::deleted:
                select(editor->ListViewFSP, 18);
                editor->BitBtnDeleteClick();
                ASSERT_EQ(f.s.store.feed_size, 18);
                break;
        }
        const OwnFeeds::Files now = f.files();
        const bool dietsChanged = kind == Kind::value;

        // The tables of every window are those of the files.
        const auto sameFeeds = [&](const FeedTable& t, int count, const char* who) {
            EXPECT_EQ(count, now.feed_count) << who;
            for (int k = 1; k <= now.feed_count; ++k) EXPECT_EQ(t[k].FatT, now.feeds[k].FatT) << who << " feed " << k;
        };
        sameFeeds(pig->engine().feedT, pig->engine().feed_count, "pig estimation");
        sameFeeds(broiler->engine().feedT, broiler->engine().feed_count, "broiler estimation");
        sameFeeds(fat->session().feedT(), fat->session().feed_count(), "fatty acids");
        sameFeeds(stoch->session().feedT, stoch->session().feed_count, "stochastic");
        EXPECT_EQ(plans->ComboBoxFeed1->count(), now.feed_count + 1);
        const std::string beta = kind == Kind::deleted ? "18" : "19";
        EXPECT_EQ(now.plans[7][3], beta);
        EXPECT_EQ(pig->engine().PlanT[7][3], beta);
        EXPECT_EQ(broiler->engine().PlanT[9][4], beta);
        EXPECT_EQ(fat->session().PlanT()[8][4], beta);
        EXPECT_EQ(stoch->session().PlanT[7][3], beta);
        EXPECT_EQ(plans->plans()[7][3], beta);

        // Fits made under a plan whose diets changed stand under no plan, in
        // the windows and in the store, and each window says so.
        const char* changed = "The feed \"Beta\" was changed in the feed editor";
        EXPECT_EQ(pig->engine().FeedSequence, dietsChanged ? 0 : 7);
        EXPECT_EQ(pig->engine().fit_plan(1), dietsChanged ? 0 : 7);
        EXPECT_EQ(broiler->engine().FeedSequence, dietsChanged ? 0 : 9);
        EXPECT_EQ(broiler->engine().fit_plan(1), dietsChanged ? 0 : 9);
        EXPECT_EQ(f.s.store.ParT[1][7], dietsChanged ? 0 : 7);
        EXPECT_EQ(f.s.store.FeedSequence_itemindex, dietsChanged ? 0 : 7);
        EXPECT_EQ(f.s.store.FeedSequence_itemindex_Broiler, dietsChanged ? 0 : 9);
        for (auto* w : {pig, broiler}) {
            EXPECT_EQ(w->LabelEstimAll->text().startsWith(changed), dietsChanged) << w->LabelEstimAll->text().toStdString();
            EXPECT_EQ(w->simulationShown(), !dietsChanged);
        }
        if (!dietsChanged) {
            EXPECT_EQ(pig->EditFunctionValue->text(), pigRss);
            EXPECT_EQ(broiler->EditFunctionValue->text(), broilerRss);
        }
        EXPECT_EQ(fat->LabelNote->text().startsWith(changed), dietsChanged) << fat->LabelNote->text().toStdString();
        EXPECT_EQ(stoch->LabelPlanNote->isVisibleTo(stoch), dietsChanged);
        if (dietsChanged) {
            EXPECT_TRUE(stoch->LabelPlanNote->text().startsWith(changed));
        }
        // The fatty-acid charts are those a window opened now draws.
        auto* fresh = f.open<fattyacid::TModelPlay>(nullptr);
        EXPECT_TRUE(chartOf(fat) == chartOf(fresh));
        EXPECT_EQ(chartOf(fat) == fatRun, !dietsChanged);
        delete fresh;

        // The fitted models show the plan, the diets and the run of a model
        // opened now on the same files and plan; Beta (diet 1 of "Beta
        // single", diet 2 of "Beta broiler") shows its new value.
        const std::unique_ptr<pigmodel::TTempPig> freshPig(freshModel<pigmodel::TTempPig>(f, 7));
        const std::unique_ptr<broilermodel::TChick> freshChick(freshModel<broilermodel::TChick>(f, 9));
        EXPECT_TRUE(viewOf(pigModel) == viewOf(freshPig.get()));
        EXPECT_TRUE(viewOf(chick) == viewOf(freshChick.get()));
        const QString betaFat = QString::number(now.feeds[kind == Kind::deleted ? 18 : 19].FatT, 'f', 1);
        for (const auto& [panel, diet] : {std::pair{&pigModel->session()->panel, 1}, std::pair{&chick->session().panel, 2}})
            EXPECT_EQ(QString::fromStdString(panel->diet[diet].content[kv::nutrient::rCF]).trimmed(), betaFat);
        EXPECT_EQ(pigModel->PanelFeed->edit(kv::nutrient::content_tag(1, kv::nutrient::rCF))->text(),
                  freshPig->PanelFeed->edit(kv::nutrient::content_tag(1, kv::nutrient::rCF))->text());
        // A delete changes nothing of what they show.
        if (kind == Kind::deleted) {
            EXPECT_TRUE(viewOf(pigModel) == pigShown);
            EXPECT_TRUE(viewOf(chick) == chickShown);
        }
    }
}

// Line 20 of feed.csv ("Beta", feed 19) with a field that is not a number,
// x every window that reads feed.csv: each names feed.csv, the line and the
// column when it opens; the plans whose feeds were read stay usable; a plan
// that needs "Beta" (7 "Beta single", 8 "Beta biphase", 9 "Beta broiler")
// says so when it is chosen, or when the window takes it up as the plan of
// the fits; the editors, which only show the table, say it of the plan or
// feed shown.
TEST(FeedChanges, AFeedLineThatDoesNotReadIsNamedAndRefusesOnlyThePlansThatNeedIt) {
    OwnFeeds f;
    {
        std::vector<std::string> lines = split_lines(read_file(f.path() / "feed.csv"));
        ASSERT_EQ(lines.size(), 20u);
        std::string& beta = lines[19];
        std::size_t at = 0;
        for (int k = 0; k < 7; ++k) at = beta.find(';', at) + 1;
        beta.replace(at, beta.find(';', at) - at, "abc");
        write_file_atomic(f.path() / "feed.csv", join_lines_crlf(lines));
    }
    const QString line = "line 20 (feed 19, \"Beta\"): Column 8 (CP) holds 'abc', which is not a number.";
    const QString refusal = "Feed 19 (\"Beta\") of the feed sequence plan cannot be used: line 20 of feed.csv cannot be "
                            "read (Column 8 (CP) holds 'abc', which is not a number).";
    const auto names = [&](const MessageDlgScript& boxes, const QString& what) {
        for (const QString& t : boxes.texts())
            if (t.contains(what)) return true;
        return false;
    };
    const auto choose = [](QComboBox* combo, int plan) {
        combo->setCurrentIndex(plan);
        emit combo->activated(plan);
    };

    // The main window at start-up: every feed but Beta read, the editors only show.
    {
        TForm1 form(f.path());
        MessageDlgScript boxes;
        form.FormActivate();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.texts()[0].startsWith("A line of feed.csv cannot be read:\r\n" + line)) << boxes.texts()[0].toStdString();
        EXPECT_EQ(form.store().feed_size, 19);
        EXPECT_EQ(form.store().feedT[18].FoodNameT, "Alpha");
        EXPECT_TRUE(form.store().feed_table_partial);
        EXPECT_EQ(form.store().feed_unread_line, 20);
    }
    ASSERT_FALSE(load_feed_table_at_start(f.s.store, f.path()));
    const std::string fileBefore = read_file(f.path() / "feed.csv");

    // The fatty-acid window: its remembered plan 8 needs Beta and runs
    // nothing; plan 2 runs; plan 8 chosen again is refused.
    {
        SCOPED_TRACE("fatty acids");
        MessageDlgScript boxes;
        std::unique_ptr<fattyacid::TModelPlay> w(f.open<fattyacid::TModelPlay>(nullptr));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // The line, and why plan 8 runs nothing: the line, not a missing
        // switch (plan 8 has one).
        ASSERT_EQ(boxes.shown().size(), 2u) << boxes.texts().join("|").toStdString();
        EXPECT_EQ(boxes.shown()[0].title, "Feed table");
        EXPECT_TRUE(boxes.texts()[0].contains(line));
        EXPECT_TRUE(boxes.texts()[1].startsWith(refusal)) << boxes.texts()[1].toStdString();
        EXPECT_FALSE(w->session().biphase());
        EXPECT_TRUE(w->LabelNote->text().contains(refusal)) << w->LabelNote->text().toStdString();
        w->Savethesimulatedvalues1Click();
        ASSERT_EQ(boxes.shown().size(), 3u);
        EXPECT_TRUE(boxes.texts()[2].startsWith(refusal)) << boxes.texts()[2].toStdString();
        EXPECT_FALSE(names(boxes, QString::fromUtf8(kv::fattyacid::biphase_message)));
        choose(w->ComboBoxFeedSequence, 2);
        EXPECT_TRUE(w->session().biphase());
        const std::size_t shown = boxes.shown().size();
        choose(w->ComboBoxFeedSequence, 8);
        ASSERT_EQ(boxes.shown().size(), shown + 1);
        EXPECT_TRUE(boxes.texts().back().startsWith(refusal)) << boxes.texts().back().toStdString();
    }

    // The stochastic window builds under the plan of the pigs' fits: refused.
    {
        SCOPED_TRACE("stochastic");
        MessageDlgScript boxes;
        QPointer<stochastic::TStoch> w = f.open<stochastic::TStoch>(nullptr);
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[0].title, "Feed table");
        EXPECT_TRUE(boxes.texts()[0].contains(line));
        EXPECT_TRUE(boxes.texts()[1].contains(refusal)) << boxes.texts()[1].toStdString();
        delete w.data();
    }

    // The fitted models take up the plan of the fits: refused; plan 3 / 6 runs.
    {
        SCOPED_TRACE("fitted pig model");
        MessageDlgScript boxes;
        std::unique_ptr<pigmodel::TTempPig> w(f.open<pigmodel::TTempPig>(nullptr));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(names(boxes, line));
        EXPECT_TRUE(names(boxes, refusal));
        choose(w->ComboBoxFeedSequence, 3);
        simulateRow(w.get(), 1);
        EXPECT_EQ(w->session()->panel.FeedSequence, 3);
        EXPECT_TRUE(w->session()->result());
        const std::size_t shown = boxes.shown().size();
        choose(w->ComboBoxFeedSequence, 7);
        ASSERT_EQ(boxes.shown().size(), shown + 1);
        EXPECT_TRUE(boxes.texts().back().startsWith(refusal)) << boxes.texts().back().toStdString();
        EXPECT_EQ(w->session()->panel.FeedSequence, 3);
    }
    {
        SCOPED_TRACE("fitted broiler model");
        MessageDlgScript boxes;
        std::unique_ptr<broilermodel::TChick> w(f.open<broilermodel::TChick>(nullptr));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(names(boxes, line));
        EXPECT_TRUE(names(boxes, refusal));
        choose(w->ComboBoxFeedSequence, 6);
        simulateRow(w.get(), 1);
        EXPECT_EQ(w->session().panel.FeedSequence, 6);
        EXPECT_TRUE(w->session().run());
        const std::size_t shown = boxes.shown().size();
        choose(w->ComboBoxFeedSequence, 9);
        ASSERT_EQ(boxes.shown().size(), shown + 1);
        EXPECT_TRUE(boxes.texts().back().startsWith(refusal)) << boxes.texts().back().toStdString();
        EXPECT_EQ(w->session().panel.FeedSequence, 6);
    }

    // Both estimation windows (last: another plan clears the fits): the plan
    // of the fits needs Beta, so none is chosen; the plan of the fits, chosen,
    // is refused; plan 3 or 6 runs.
    for (const auto& [species, fitsPlan, other] : {std::tuple{Species::pig, 7, 3}, std::tuple{Species::broiler, 9, 6}}) {
        SCOPED_TRACE(species == Species::pig ? "pig estimation" : "broiler estimation");
        MessageDlgScript boxes;
        std::unique_ptr<growthfit::FittingWindow> w;
        if (species == Species::pig)
            w.reset(f.open<growthfit::TParamEst>(nullptr));
        else
            w.reset(f.open<growthfit::TParamEstBroiler>(nullptr));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].title, "Feed table");
        EXPECT_TRUE(boxes.texts()[0].contains(line)) << boxes.texts()[0].toStdString();
        EXPECT_EQ(w->ComboBoxFeedSequence->count(), 10);  // the prompt and every plan
        EXPECT_EQ(w->engine().FeedSequence, 0);
        EXPECT_TRUE(w->LabelEstimAll->text().startsWith(refusal)) << w->LabelEstimAll->text().toStdString();
        choose(w->ComboBoxFeedSequence, fitsPlan);
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_TRUE(boxes.texts()[1].startsWith(refusal)) << boxes.texts()[1].toStdString();
        EXPECT_EQ(w->engine().FeedSequence, 0);
        {
            MessageDlgScript clear{mrYes};  // the fits of plan 7 / 9 give way
            choose(w->ComboBoxFeedSequence, other);
        }
        EXPECT_EQ(w->engine().FeedSequence, other);
        w->ID_Grid->setRow(1);
        w->ID_GridMouseUp();
        EXPECT_FALSE(w->EditFunctionValue->text().isEmpty());
        EXPECT_EQ(boxes.shown().size(), 2u);
    }

    // The editors only show the table, and say it of the plan or feed shown.
    {
        SCOPED_TRACE("editors");
        MessageDlgScript boxes;
        std::unique_ptr<TFeedSequence> plans(f.open<TFeedSequence>(nullptr));
        plans->setAttribute(Qt::WA_DeleteOnClose, false);
        select(plans->ListViewFSP, 7);
        EXPECT_TRUE(plans->SaveRefusal->text().startsWith(refusal)) << plans->SaveRefusal->text().toStdString();
        select(plans->ListViewFSP, 3);
        EXPECT_FALSE(plans->SaveRefusal->text().contains("Feed 19")) << plans->SaveRefusal->text().toStdString();
        std::unique_ptr<TFeedComposition> feeds(f.open<TFeedComposition>(nullptr));
        feeds->setAttribute(Qt::WA_DeleteOnClose, false);
        select(feeds->ListViewFSP, 19);
        EXPECT_TRUE(feeds->SaveRefusal->text().startsWith("Line 20 of feed.csv cannot be read (Column 8 (CP) holds 'abc'"))
            << feeds->SaveRefusal->text().toStdString();
        select(feeds->ListViewFSP, 18);
        EXPECT_FALSE(feeds->SaveRefusal->text().contains("Line 20 of feed.csv cannot")) << feeds->SaveRefusal->text().toStdString();
    }
    EXPECT_EQ(read_file(f.path() / "feed.csv"), fileBefore);
}

// Own feeds "Alpha" and "Beta", the plan "Beta single", a pig shown with its
// fit in the estimation window: "Alpha" deleted in the feed editor (the
// plans on later feeds are renumbered), then a plan saved in the plan
// editor. The window goes on with "Beta": the same residual sums, and a fit
// made now is the fit a window opened on the files makes, stored under
// "Beta single".
TEST(FeedChanges, ADeletedFeedNeverLeavesAPlanFeedingAnotherFeed) {
    OwnFeeds f;
    QWidget owner;
    auto* w = f.open<growthfit::TParamEst>(&owner);
    w->ID_Grid->setRow(1);
    w->ID_GridMouseUp();
    const QString rss = w->EditFunctionValue->text();
    auto* editor = f.open<TFeedComposition>(&owner);
    auto* plans = f.open<TFeedSequence>(&owner);
    {
        MessageDlgScript yes{mrYes};
        select(editor->ListViewFSP, 18);
        editor->BitBtnDeleteClick();
    }
    select(plans->ListViewFSP, 8);
    plans->EditValue->setText("80");
    ASSERT_TRUE(plans->BitBtnSaveClick());

    EXPECT_EQ(w->engine().FeedSequence, 7);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentText(), "Beta single");
    w->ID_GridMouseUp();
    EXPECT_EQ(w->EditFunctionValue->text(), rss);
    {
        // The made-up residual sum of the pig's fit may lie below the new one's: replace it when asked.
        MessageDlgScript replace{QString("Replace it")};
        w->ButtonPEstimClick();
    }
    ASSERT_FALSE(w->ID_Grid->Cells(2, 1).isEmpty());
    EXPECT_EQ(f.s.store.ParT[1][7], 7);

    Store copy = f.s.store;
    fit::FitEngine reference(copy, Species::pig, copy.Animal_fname, f.path());
    reference.import();
    reference.readFeedSequenceFile();
    reference.build_grid();
    reference.LoadFromIni();
    reference.FeedSequence = 7;
    reference.select_row(1);
    ASSERT_TRUE(reference.ButtonPEstimClick()->success);
    for (int c = 2; c <= 7; ++c) EXPECT_EQ(w->ID_Grid->Cells(c, 1).toStdString(), reference.ID_Grid.cell(c, 1)) << c;
}

// While "Estimate all" runs on the feeds the editor writes none and says
// why; once the run has ended the change goes through.
TEST(FeedChanges, FeedsWaitWhileAnEstimationRuns) {
    OwnFeeds f;
    QWidget owner;
    auto* w = f.open<growthfit::TParamEst>(&owner);
    auto* editor = f.open<TFeedComposition>(&owner);
    const std::string file = read_file(f.path() / std::string(feed_csv_name));
    MessageDlgScript boxes{mrNo, mrYes};  // "Overwrite"; Yes to a delete that would be asked
    bool tried = false;
    w->onEstimateAllProgress = [&](int, int) {
        if (tried) return;
        tried = true;
        select(editor->ListViewFSP, 18);
        editor->BitBtnDeleteClick();
        select(editor->ListViewFSP, 19);
        editor->EditName->setText("Beta renamed");
        EXPECT_FALSE(editor->BitBtnSaveClick());
        w->CancelEstimAllClick();
    };
    w->ButtonEstimAllClick();
    ASSERT_TRUE(tried);
    const QString wait = "The Parameter Estimation Module for Pigs is fitting every animal (\"Estimate all\") under the "
                         "feed sequence plan \"Beta single\", whose feeds it has read: change the feeds when it has "
                         "ended, or cancel it there.";
    EXPECT_EQ(boxes.texts().count(wait), 2);
    EXPECT_EQ(read_file(f.path() / std::string(feed_csv_name)), file);
    EXPECT_TRUE(editor->BitBtnSaveClick());
    EXPECT_EQ(w->engine().feedT[19].FoodNameT, "Beta renamed");
}

// (fits cleared by another plan chosen, by "Overwrite" of Estimate all, by a
// data set chosen in the main window) x (pigs, broilers) x (the fatty-acid
// window, the stochastic window, the fitted pig and broiler models): the
// animals whose fits are gone leave the list, the charts and the file at
// once, and the window says why and how many stay; the animals still fitted
// stay, the one a fitted model simulates with its run as it was. The
// windows of the other species keep every animal.
TEST(FitsCleared, ThePigsLeaveTheToolWindowsAtOnce) {
    enum class How { plan, overwrite, data_set };
    struct Case {
        Species species;
        How how;
        int kept;           // animals still fitted
        const char* why;    // the start of what the fatty-acid and stochastic windows say
        int shown;          // the row the fitted model simulates before
        bool shownKept;     // that animal is still fitted
        const char* model;  // the start of what the fitted model says
    };
    const Case cases[] = {
        {Species::pig, How::plan, 4,
         "The fits made under another feed sequence plan were cleared in the Parameter Estimation Module for Pigs as "
         "the plan \"Beta single\" was chosen: 4 of the 8 pigs",
         5, false,
         "The fits of 4 of the 8 pigs listed were cleared (the fits made under another feed sequence plan were cleared "
         "in the Parameter Estimation Module for Pigs as the plan \"Beta single\" was chosen): they are no longer "
         "listed, simulated or saved; the 4 pigs still fitted stay listed. The chart showed "},
        {Species::pig, How::overwrite, 1,
         "\"Estimate all\" in the Parameter Estimation Module for Pigs cleared every fit to fit the animals again, "
         "and 7 of them were not fitted again: 7 of the 8 pigs",
         1, true,
         "The fits of 7 of the 8 pigs listed were cleared (\"Estimate all\" in the Parameter Estimation Module for "
         "Pigs cleared every fit to fit the animals again, and 7 of them were not fitted again): they are no longer "
         "listed, simulated or saved; the pig still fitted stays listed. "},
        {Species::pig, How::data_set, 0,
         "Another data set, sample_data_set_1, was chosen in the main window in place of sample_data_set_2: the 8 pigs",
         1, false,
         "The fits of all 8 pigs listed were cleared (another data set, sample_data_set_1, was chosen in the main "
         "window in place of sample_data_set_2): they are no longer listed, simulated or saved, and no pig stays "
         "listed"},
        {Species::broiler, How::plan, 4, nullptr, 1, true,
         "The fits of 4 of the 8 birds listed were cleared (the fits made under another feed sequence plan were "
         "cleared in the Parameter Estimation Module for Broilers as the plan \"Beta broiler\" was chosen): they are "
         "no longer listed, simulated or saved; the 4 birds still fitted stay listed. "},
        {Species::broiler, How::overwrite, 1, nullptr, 2, false,
         "The fits of 7 of the 8 birds listed were cleared (\"Estimate all\" in the Parameter Estimation Module for "
         "Broilers cleared every fit to fit the animals again, and 7 of them were not fitted again): they are no "
         "longer listed, simulated or saved; the bird still fitted stays listed. The chart showed "},
        {Species::broiler, How::data_set, 0, nullptr, 1, false,
         "The fits of all 8 birds listed were cleared (another data set, BroilerFemale, was chosen in the main window "
         "in place of BroilerMale): they are no longer listed, simulated or saved, and no bird stays listed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.species == Species::pig ? "pigs " : "broilers ") + std::to_string(static_cast<int>(c.how)));
        const bool pigs = c.species == Species::pig;
        OwnFeeds f;
        TForm1 form(f.path());
        form.store() = f.s.store;
        Store& store = form.store();
        if (c.how == How::plan)  // four fits of another plan
            for (int r = 5; r <= 8; ++r) (pigs ? store.ParT[r][7] : store.ParT_Broiler[r][7]) = pigs ? 8 : 6;
        auto open = [&](auto* w) {
            w->activateOnce();
            return w;
        };
        auto* fat = open(new fattyacid::TModelPlay(&form, store, f.path(), OpenerSet{}));
        auto* stoch = open(new stochastic::TStoch(&form, store, f.path(), OpenerSet{}));
        auto* pigModel = open(new pigmodel::TTempPig(&form, store, f.path(), OpenerSet{}));
        auto* chick = open(new broilermodel::TChick(&form, store, f.path(), OpenerSet{}));
        ASSERT_EQ(fat->session().pig_count(), 8);
        ASSERT_EQ(stoch->session().pigs.ParT_size(), 8);
        ASSERT_EQ(listedIn(pigModel->ID_Grid).size(), 8u);
        const std::vector<std::string> birdIds = listedIn(chick->ID_Grid);
        ASSERT_EQ(birdIds.size(), 8u);
        std::vector<std::string> ids;
        for (const auto& p : fat->session().pigs()) ids.push_back(p.id);
        if (pigs)
            simulateRow(pigModel, c.shown);
        else
            simulateRow(chick, c.shown);
        const ModelView pigShown = viewOf(pigModel), chickShown = viewOf(chick);
        ASSERT_FALSE((pigs ? pigShown : chickShown).animal.empty());
        // The stochastic window shows its resampling page.
        stoch->PageControl1->setCurrentWidget(stoch->TabSheetResample);
        ASSERT_EQ(stoch->EditSampleSize->text(), "8");

        switch (c.how) {
            case How::plan: {
                growthfit::FittingWindow* w =
                    pigs ? static_cast<growthfit::FittingWindow*>(
                               open(new growthfit::TParamEst(&form, store, f.path(), OpenerSet{})))
                         : open(new growthfit::TParamEstBroiler(&form, store, f.path(), OpenerSet{}));
                MessageDlgScript clear{QString("Clear the fits")};
                w->ComboBoxFeedSequence->setCurrentIndex(pigs ? 7 : 9);
                w->ComboBoxFeedSequenceClick();
                ASSERT_EQ(clear.shown().size(), 1u);
                break;
            }
            case How::overwrite: {
                growthfit::FittingWindow* w =
                    pigs ? static_cast<growthfit::FittingWindow*>(
                               open(new growthfit::TParamEst(&form, store, f.path(), OpenerSet{})))
                         : open(new growthfit::TParamEstBroiler(&form, store, f.path(), OpenerSet{}));
                w->onEstimateAllProgress = [w](int, int) { w->CancelEstimAllClick(); };
                MessageDlgScript overwrite{mrNo};
                w->ButtonEstimAllClick();
                break;
            }
            case How::data_set:
                if (pigs)
                    form.OpenJRPdatafile1Click();
                else
                    form.Broilerfemaledataset1Click();
                break;
        }

        if (pigs) {
            EXPECT_EQ(fat->session().pig_count(), c.kept);
            EXPECT_EQ(fat->ID_Grid->RowCount(), c.kept + 1);
            EXPECT_TRUE(fat->LabelNote->text().startsWith(c.why)) << fat->LabelNote->text().toStdString();
            EXPECT_EQ(stoch->session().pigs.ParT_size(), c.kept);
            EXPECT_EQ(stoch->ID_Grid->RowCount(), c.kept + 1);
            EXPECT_EQ(stoch->Chart2->allSeries().size(), c.kept);  // the population chart, one line a pig
            EXPECT_TRUE(stoch->LabelPlanNote->text().startsWith(c.why)) << stoch->LabelPlanNote->text().toStdString();
            // The sample is what is left, and "Start resampling" says how many pigs it needs.
            EXPECT_EQ(stoch->EditSampleSize->text(), QString::number(c.kept));
            {
                MessageDlgScript boxes;
                stoch->BitBtnSaveClick();
                if (c.kept >= kv::stochastic::min_pigs) {
                    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
                } else {
                    ASSERT_EQ(boxes.shown().size(), 1u);
                    EXPECT_EQ(boxes.texts()[0].toStdString(),
                              c.kept == 0 ? kv::stochastic::nothing_to_resample_message(0, 0)
                                          : kv::stochastic::too_few_to_resample_message(c.kept, c.kept, c.kept));
                    EXPECT_TRUE(boxes.texts()[0].contains("needs at least 4 included pigs"));
                }
            }
            // Nothing of a cleared pig is listed or saved.
            for (const std::string& id : ids) {
                bool fitted = false;
                for (int r = 1; r <= store.ParT_size; ++r) fitted = fitted || (store.estimation_NO && store.ParIDT[r] == id);
                bool listed = false;
                for (const auto& p : fat->session().pigs()) listed = listed || p.id == id;
                EXPECT_EQ(listed, fitted) << id;
                const kv::stochastic::FittedPigs& table = stoch->session().pigs;
                bool inTable = false;
                for (int r = 1; r <= table.ParT_size(); ++r) inTable = inTable || table.ParIDT(r) == id;
                EXPECT_EQ(inTable, fitted) << id;
                if (c.kept > 0) {
                    EXPECT_EQ(fat->session().simulated_values_text().find("\"" + id + "\"") != std::string::npos, fitted)
                        << id;
                }
            }
        } else {
            // The pigs stay where only birds were cleared.
            EXPECT_EQ(fat->session().pig_count(), 8);
            EXPECT_EQ(stoch->session().pigs.ParT_size(), 8);
            EXPECT_TRUE(viewOf(pigModel) == pigShown);
            EXPECT_EQ(listedIn(pigModel->ID_Grid).size(), 8u);
        }
        if (pigs) {
            EXPECT_TRUE(viewOf(chick) == chickShown);
            EXPECT_EQ(listedIn(chick->ID_Grid), birdIds);
        }

        // The fitted model of the species lists the animals still fitted, in
        // their order; the one it simulated stays with its run as it was, or
        // leaves the chart and the save.
        ui::StringGrid* grid = pigs ? pigModel->ID_Grid : chick->ID_Grid;
        const std::vector<std::string> before = pigs ? ids : birdIds;
        std::vector<std::string> stillFitted;
        for (int r = 1; r <= (pigs ? store.ParT_size : store.ParT_size_Broiler); ++r) {
            const std::string& id = pigs ? store.ParIDT[r] : store.ParIDT_Broiler[r];
            const bool fitted = (pigs ? store.estimation_NO : store.estimation_NO_Broiler) != 0 && !id.empty();
            if (fitted && std::find(before.begin(), before.end(), id) != before.end()) stillFitted.push_back(id);
        }
        EXPECT_EQ(static_cast<int>(stillFitted.size()), c.kept);
        EXPECT_EQ(listedIn(grid), stillFitted);
        const ModelView shown = pigs ? viewOf(pigModel) : viewOf(chick);
        const ModelView& was = pigs ? pigShown : chickShown;
        QLabel* note = pigs ? pigModel->LabelFitPlan : chick->LabelFitPlan;
        EXPECT_TRUE(note->text().startsWith(c.model)) << note->text().toStdString();
        const QString simulated = QString::fromStdString(was.animal);
        if (c.shownKept) {
            EXPECT_TRUE(shown == was);
            EXPECT_EQ(grid->Cells(1, grid->Row()), simulated);
            EXPECT_TRUE(note->text().contains(simulated + " stays on the chart.")) << note->text().toStdString();
        } else {
            EXPECT_TRUE(shown.animal.empty());
            EXPECT_EQ(pigs ? pigModel->renderer().drawn() : chick->renderer().drawn(), 0);
            EXPECT_EQ(grid->Row(), 0);
            if (c.kept > 0) {
                EXPECT_TRUE(note->text().contains("The chart showed " + simulated + ", one of those cleared"))
                    << note->text().toStdString();
            }
            MessageDlgScript boxes;
            if (pigs)
                pigModel->Savethesimulatedvalues1Click();
            else
                chick->Savethesimulatedvalues1Click();
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_TRUE(boxes.texts()[0].startsWith(c.kept > 0 ? "No " : "There is nothing to be saved"))
                << boxes.texts()[0].toStdString();
        }

        // The data file shown is the one in use: a data set chosen in the
        // main window takes the place of the one whose animals all left.
        const std::string& dataSet = pigs ? store.Animal_fname : store.Broiler_fname;
        if (c.how == How::data_set) {
            ASSERT_EQ(dataSet, pigs ? "sample_data_set_1" : "BroilerFemale");
        }
        EXPECT_EQ((pigs ? pigModel->LabelFileName : chick->LabelFileName)->text().toStdString(), dataSet);
        if (pigs) {
            EXPECT_EQ(fat->LabelFileName->text().toStdString(), dataSet);
            EXPECT_EQ(stoch->LabelFileName->text().toStdString(), dataSet);
        }

        // Refresh tells the truth about the data set.
        MessageDlgScript boxes;
        fat->ButtonRefreshClick();
        if (pigs && c.how == How::data_set) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_FALSE(boxes.shown()[0].text.contains("opened again"));
            EXPECT_TRUE(boxes.shown()[0].text.startsWith("No animal of sample_data_set_1 is fitted now"));
        }
    }
}

// Data sets chosen one after another in the main window while the tool
// windows are open: each window that lists no animal any more names the data
// set the main window has now (the one whose animals "Refresh" lists), also
// after the second choice, when it had none of the first one to let go of;
// the stochastic window names no plan, as it shows no run.
TEST(FitsCleared, AWindowThatListsNoAnimalNamesTheDataSetInUse) {
    AppSession s;
    TForm1 form(s.dir.path());
    form.store() = s.store;
    Store& store = form.store();
    auto open = [&](auto* w) {
        w->activateOnce();
        return w;
    };
    auto* fat = open(new fattyacid::TModelPlay(&form, store, s.dir.path(), OpenerSet{}));
    auto* stoch = open(new stochastic::TStoch(&form, store, s.dir.path(), OpenerSet{}));
    auto* pigModel = open(new pigmodel::TTempPig(&form, store, s.dir.path(), OpenerSet{}));
    auto* chick = open(new broilermodel::TChick(&form, store, s.dir.path(), OpenerSet{}));
    ASSERT_EQ(stoch->ComboBoxFeedSequence->currentText(), "Single standard (pig)");
    struct Choice {
        const char* name;
        void (TForm1::*click)();
        Species species;
    };
    const Choice choices[] = {
        {"sample_data_set_1", &TForm1::OpenJRPdatafile1Click, Species::pig},
        {"Qel_dataHalvorn_Morvelle_RepA1", &TForm1::QeldataHalvornMorvelleRepA11Click, Species::pig},
        {"sample_data_set_2", &TForm1::Opendatafile1Click, Species::pig},
        {"BroilerFemale", &TForm1::Broilerfemaledataset1Click, Species::broiler},
        {"BroilerMale", &TForm1::Broilermaledataset1Click, Species::broiler},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.name);
        MessageDlgScript boxes;
        (form.*c.click)();
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
        if (c.species == Species::pig) {
            ASSERT_EQ(store.Animal_fname, c.name);
            for (QLabel* name : {fat->LabelFileName, stoch->LabelFileName, pigModel->LabelFileName})
                EXPECT_EQ(name->text().toStdString(), c.name) << name->window()->objectName().toStdString();
            EXPECT_EQ(stoch->ID_Grid->RowCount(), 1);
            EXPECT_EQ(stoch->ComboBoxFeedSequence->currentIndex(), -1);
            EXPECT_TRUE(stoch->LabelPlanNote->text().contains(QString::fromUtf8(c.name)))
                << stoch->LabelPlanNote->text().toStdString();
            EXPECT_TRUE(fat->LabelNote->text().contains(QString::fromUtf8(c.name))) << fat->LabelNote->text().toStdString();
        } else {
            ASSERT_EQ(store.Broiler_fname, c.name);
            EXPECT_EQ(chick->LabelFileName->text().toStdString(), c.name);
        }
    }
}

// A pig fitted again in the estimation window while the fatty-acid and
// stochastic windows and the fitted pig model list it with its fit of
// before: each says at once that a newer fit is there, and goes on with the
// fit it listed; Refresh takes the newer one, as a window opened now shows it.
TEST(FitsAccepted, TheToolWindowsSayANewerFitIsThere) {
    OwnFeeds f;
    TForm1 form(f.path());
    form.store() = f.s.store;
    Store& store = form.store();
    auto open = [&](auto* w) {
        w->activateOnce();
        return w;
    };
    auto* fat = open(new fattyacid::TModelPlay(&form, store, f.path(), OpenerSet{}));
    auto* stoch = open(new stochastic::TStoch(&form, store, f.path(), OpenerSet{}));
    auto* pigModel = open(new pigmodel::TTempPig(&form, store, f.path(), OpenerSet{}));
    auto* est = open(new growthfit::TParamEst(&form, store, f.path(), OpenerSet{}));
    // The first pig whose fit from the made-up values converges. Their made-up
    // residual sums lie below any fit: the fit replaces them when asked.
    int row = 0;
    for (int r = 1; r <= 8 && row == 0; ++r) {
        MessageDlgScript quiet{QString("Replace it")};
        const double before = store.ParT[r][1];
        est->ID_Grid->setRow(r);
        est->ID_GridMouseUp();
        est->ButtonPEstimClick();
        if (store.ParT[r][1] != before) row = r;
    }
    ASSERT_GT(row, 0);
    const std::string id = store.ParIDT[row];
    const QString listed = stoch->ID_Grid->Cells(2, row);
    ASSERT_EQ(listed, fat->ID_Grid->Cells(2, row));
    const QString newer = QString::fromStdString(fit::refitted_note({id}, "pigs"));
    ASSERT_TRUE(newer.startsWith(QString("A newer fit of %1 was accepted").arg(QString::fromStdString(id))));
    struct Shown {
        const char* window;
        QLabel* note;
        ui::StringGrid* grid;
    };
    const Shown shown[] = {{"fatty acids", fat->LabelNote, fat->ID_Grid},
                           {"stochastic", stoch->LabelPlanNote, stoch->ID_Grid},
                           {"pig model", pigModel->LabelFitPlan, pigModel->ID_Grid}};
    for (const Shown& w : shown) {
        SCOPED_TRACE(w.window);
        EXPECT_TRUE(w.note->isVisibleTo(w.note->window()));
        EXPECT_TRUE(w.note->text().endsWith(newer)) << w.note->text().toStdString();
        EXPECT_EQ(w.grid->Cells(2, row), listed);
    }
    MessageDlgScript quiet;
    fat->ButtonRefreshClick();
    stoch->ButtonRefreshClick();
    pigModel->ButtonRefreshClick();
    std::unique_ptr<fattyacid::TModelPlay> freshFat(open(new fattyacid::TModelPlay(nullptr, store, f.path(), OpenerSet{})));
    std::unique_ptr<stochastic::TStoch> freshStoch(open(new stochastic::TStoch(nullptr, store, f.path(), OpenerSet{})));
    for (const Shown& w : shown) {
        SCOPED_TRACE(w.window);
        EXPECT_FALSE(w.note->text().contains(newer)) << w.note->text().toStdString();
        EXPECT_NE(w.grid->Cells(2, row), listed);
        EXPECT_EQ(w.grid->Cells(2, row), freshStoch->ID_Grid->Cells(2, row));
    }
    EXPECT_EQ(fat->ID_Grid->Cells(2, row), freshFat->ID_Grid->Cells(2, row));
    EXPECT_EQ(stoch->LabelPlanNote->isVisibleTo(stoch), freshStoch->LabelPlanNote->isVisibleTo(freshStoch.get()));
}

}  // namespace
}  // namespace kv::gui
