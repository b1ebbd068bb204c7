// The plan list of the fitted pig and broiler models shows the plan the
// window simulates under, after every way the list or the plan can change:
// a plan chosen that cannot be used, the list's first item, changes written
// by the feed and plan editors (a plan added, one before it deleted),
// tables that could not be read for a while, a plan renamed outside the
// program, and fits made under another plan. What "Refresh" says of the
// plan the window had names the plan the list showed, and the plan it takes
// is that of a window opened now, or the one the user chose.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <functional>
#include <memory>

#include "app/text_file.h"
#include "broilermodel/chick_window.h"
#include "core/broilermodel/session_fixture.h"
#include "feeds/feed_editing.h"
#include "feeds/feed_file.h"
#include "feeds/feed_sequence.h"
#include "feeds/plan_editing.h"
#include "feeds/plan_file.h"
#include "gui/growthfit/fit_fixture.h"
#include "gui/pigmodel/pig_window_fixture.h"
#include "growthfit/fitting_window.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

// The plans of every folder: the built-in ones, then two of the user's
// copied from the species' own plan (pig: "Biphase standard (pig)", plan 2;
// broiler: "Broiler three-phase", plan 6), and on demand a third that the
// window cannot take.
constexpr int kBefore = 7;   // "Before": deleted in the plan editor by one case
constexpr int kMine = 8;     // "Mine"
constexpr int kRefused = 9;  // "Mine refused": its first diet is a feed the table does not give
constexpr int kUnreadFeed = 18;  // a line appended to feed.csv that does not read
constexpr int kUnusedFeed = 12;  // "Ostra NF": no plan feeds on it

const QString kPrompt = "Select a feed sequence plan";

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// One fitted-model window of either species, owned by `owner` (the main
// window, whose editors tell its tool windows of their changes).
struct Window {
    virtual ~Window() = default;
    std::filesystem::path folder;
    Store* store = nullptr;
    int own_plan = 0;  // the built-in plan of the species
    const char* animals = "";

    virtual QComboBox* combo() = 0;
    virtual int plan() = 0;                         // the plan the session simulates under
    virtual std::string planName(int k) = 0;        // plan k of the tables the session read
    virtual void open(QWidget* owner) = 0;
    virtual void refresh() = 0;
    virtual void clickAnimal(int row) = 0;
    virtual bool hasRun() = 0;
    virtual QLabel* note() = 0;
    virtual QWidget* widget() = 0;
    virtual nutrient::DietPanelWidget* dietPanel() = 0;

    void choose(int item) {
        combo()->setCurrentIndex(item);
        emit combo()->activated(item);
    }
    // What the list shows: its item and its text.
    std::string shown() { return combo()->currentText().toStdString(); }
    // The list shows the plan in use (the first item for none).
    void expectListShowsPlanInUse() {
        EXPECT_EQ(combo()->currentIndex(), plan());
        EXPECT_EQ(shown(), plan() >= 1 ? planName(plan()) : kPrompt.toStdString());
    }
    // The fits of the species as if made under plan k, the last of them too.
    virtual void fitsUnder(int k) = 0;
    PlanUser* planUser() { return dynamic_cast<PlanUser*>(widget()); }
    FeedUser* feedUser() { return dynamic_cast<FeedUser*>(widget()); }
};

struct PigWindow : Window {
    pigfixture::Folder f;
    std::unique_ptr<pigmodel::TTempPig> w;
    PigWindow() : f(2) {
        folder = f.path();
        store = &f.store;
        own_plan = 2;
        animals = "pigs";
    }
    QComboBox* combo() override { return w->ComboBoxFeedSequence; }
    int plan() override { return w->session() ? w->session()->plan() : 0; }
    std::string planName(int k) override { return w->session()->inputs().plans[k][2]; }
    void open(QWidget* owner) override {
        w = std::make_unique<pigmodel::TTempPig>(owner, f.store, f.path(), OpenerSet{});
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->activateOnce();
    }
    void refresh() override { w->ButtonRefreshClick(); }
    void clickAnimal(int row) override {
        w->ID_Grid->setRow(row);
        w->AnimalSelect();
    }
    bool hasRun() override { return w->session() && w->session()->result(); }
    QLabel* note() override { return w->LabelFitPlan; }
    QWidget* widget() override { return w.get(); }
    nutrient::DietPanelWidget* dietPanel() override { return w->PanelFeed; }
    void fitsUnder(int k) override {
        for (int r = 1; r <= f.store.ParT_size; ++r) f.store.ParT[r][7] = k;
        f.store.FeedSequence_itemindex = k;
    }
};

struct BroilerWindow : Window {
    kv::test::TempFolder dir;
    Store s = kv::broiler::test::fitted_store();
    QPointer<broilermodel::TChick> w;
    BroilerWindow() {
        kv::broiler::test::write_program_files(dir.path());
        load_feed_table_at_start(s, dir.path());  // as the main window reads it, for the editors
        folder = dir.path();
        store = &s;
        own_plan = 6;
        animals = "birds";
    }
    ~BroilerWindow() override { delete w.data(); }
    QComboBox* combo() override { return w->ComboBoxFeedSequence; }
    int plan() override { return w->session().plan(); }
    std::string planName(int k) override { return w->session().plan_name(k); }
    void open(QWidget* owner) override {
        w = new broilermodel::TChick(owner, s, dir.path(), OpenerSet{});
        w->activateOnce();
    }
    void refresh() override { w->ButtonRefreshClick(); }
    void clickAnimal(int row) override {
        w->ID_Grid->setRow(row);
        w->ID_GridMouseUp();
    }
    bool hasRun() override { return w->session().run() != nullptr; }
    QLabel* note() override { return w->LabelFitPlan; }
    QWidget* widget() override { return w.data(); }
    nutrient::DietPanelWidget* dietPanel() override { return w->PanelFeed; }
    void fitsUnder(int k) override {
        for (int r = 1; r <= s.ParT_size_Broiler; ++r) s.ParT_Broiler[r][7] = k;
        s.FeedSequence_itemindex_Broiler = k;
    }
};

using Make = std::function<std::unique_ptr<Window>()>;
const Make kPig = [] { return std::unique_ptr<Window>(std::make_unique<PigWindow>()); };
const Make kBroiler = [] { return std::unique_ptr<Window>(std::make_unique<BroilerWindow>()); };

std::filesystem::path plansFile(const Window& w) { return w.folder / std::string(feedsequenceplans_csv_name); }

// Plans 7 and 8 of the user, copies of the species' plan; with refused_feed,
// plan 9 too, whose first diet is that feed.
void writeUserPlans(const Window& w, int refused_feed) {
    PlanTable plans;
    int n = 0;
    read_plans_file(plansFile(w), plans, n);
    const std::pair<int, const char*> mine[] = {{kBefore, "Before"}, {kMine, "Mine"}, {kRefused, "Mine refused"}};
    for (const auto& [k, name] : mine) {
        if (k == kRefused && refused_feed == 0) break;
        plans[k] = plans[w.own_plan];
        plans[k][1] = std::to_string(k);
        plans[k][2] = name;
        n = k;
    }
    if (refused_feed > 0) plans[kRefused][3] = std::to_string(refused_feed);
    save_plans(plansFile(w), plans, n);
}

// feed.csv with a line after the last feed that does not read (feed 18).
void appendUnreadFeedLine(const Window& w) {
    const std::filesystem::path file = w.folder / std::string(feed_csv_name);
    std::string text = read_file(file);
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    write_file_atomic(file, text + "Bad;x;4;not a number\r\n");
}

// The crude protein of feed k raised in feed.csv, as the feed editor saves
// it; the store's fits follow, then the window hears.
void changeFeed(Window& w, int k) {
    Store table;
    load_feed_table_at_start(table, w.folder);
    table.feedT[k].CPT += 25;
    save_feed_table(w.folder / std::string(feed_csv_name), table.feedT, table.feed_size);
    const FeedChange change{FeedChange::Kind::changed, k, table.feedT[k].FoodNameT};
    follow_feed_change(*w.store, FeedLibraryFiles{w.folder}, change);
    w.feedUser()->feedsChanged(change);
}

TFeedSequence* planEditor(QWidget* owner, Window& w, int k) {
    auto* e = new TFeedSequence(owner, *w.store, w.folder);
    e->activateOnce();
    e->ListViewFSP->clearSelection();
    e->ListViewFSP->topLevelItem(k - 1)->setSelected(true);
    return e;
}

// A window opened now on the same folder and store: the plan it takes.
std::string freshPlan(Window& w) {
    std::unique_ptr<Window> fresh = dynamic_cast<PigWindow*>(&w) ? kPig() : kBroiler();
    MessageDlgScript quiet;
    if (auto* p = dynamic_cast<PigWindow*>(fresh.get())) {
        p->w = std::make_unique<pigmodel::TTempPig>(nullptr, *w.store, w.folder, OpenerSet{});
        p->w->setAttribute(Qt::WA_DeleteOnClose, false);
        p->w->activateOnce();
    } else {
        auto* b = static_cast<BroilerWindow*>(fresh.get());
        b->w = new broilermodel::TChick(nullptr, *w.store, w.folder, OpenerSet{});
        b->w->activateOnce();
    }
    return fresh->plan() >= 1 ? fresh->planName(fresh->plan()) : std::string();
}

QStringList refreshSaid(const MessageDlgScript& boxes) {
    QStringList said;
    for (const MessageDlgRequest& r : boxes.shown())
        if (r.title == "Refresh") said << r.text;
    return said;
}

// ---------------------------------------------------------------------------
// Each path that sets the plan list or the plan in use, on both windows. The
// window takes its plan from the fits (the species' plan, or "Mine" where
// the case says so); then the path; then the list must show the plan in use,
// and that plan must be the one the path leaves (the plan before it, at its
// new place after a delete). Then the fits move to another plan and
// "Refresh" runs: what it says of the plan the window had names the plan the
// list showed, and the plan it takes is that of a window opened now, or the
// plan shown where the user chose it or the plan of the fits cannot be used.
TEST(FittedModelsPlanShown, TheListShowsThePlanInUseAndRefreshNamesIt) {
    enum class Path {
        refused_unread_feed,  // a plan that needs a line of feed.csv that does not read, chosen in the list
        refused_feed_number,  // a plan whose feed number the table does not hold, chosen in the list
        prompt,               // the item "Select a feed sequence plan" chosen
        feed_changed,         // fits under another plan, then a feed the plan in use does not feed on changed
        plan_added,           // fits under another plan, then a plan added in the plan editor
        before_deleted,       // on "Mine": the first item chosen, then "Before" deleted in the plan editor
        renamed_by_hand,      // "Mine" chosen, then renamed in the plans file outside the program
        unread_then_refresh,  // "Mine" chosen, then feed.csv cannot be read after a change, until it reads again
        fits_plan_refused,    // nothing: the fits move to a plan the window cannot take
    };
    // What "Refresh" says and takes.
    enum class Said {
        follows,    // "... had taken <shown> from the fits before, now simulates under <the fits' plan>."
        gone,       // "The plan <shown> is no longer in the plans file: ... under <the fits' plan> ..."
        keeps,      // "... fitted under "Mine refused", which cannot be simulated now: ... The window keeps <shown>."
        nothing,    // the plan shown stays, without a word
    };
    struct Case {
        const char* name;
        Make make;
        Path path;
        bool on_mine;  // the fits, and so the window, on "Mine" rather than the species' plan
        Said said;
    };
    const Case cases[] = {
        {"pig, refused: unread feed line", kPig, Path::refused_unread_feed, false, Said::follows},
        {"pig, refused: feed number", kPig, Path::refused_feed_number, false, Said::follows},
        {"pig, prompt item", kPig, Path::prompt, false, Said::follows},
        {"pig, feed changed elsewhere", kPig, Path::feed_changed, false, Said::follows},
        {"pig, plan added elsewhere", kPig, Path::plan_added, false, Said::follows},
        {"pig, plan before deleted", kPig, Path::before_deleted, true, Said::follows},
        {"pig, renamed by hand", kPig, Path::renamed_by_hand, false, Said::gone},
        {"pig, tables unread, then Refresh", kPig, Path::unread_then_refresh, false, Said::nothing},
        {"pig, fits under a plan refused", kPig, Path::fits_plan_refused, false, Said::keeps},
        {"broiler, refused: unread feed line", kBroiler, Path::refused_unread_feed, false, Said::follows},
        {"broiler, refused: feed number", kBroiler, Path::refused_feed_number, false, Said::follows},
        {"broiler, prompt item", kBroiler, Path::prompt, false, Said::follows},
        {"broiler, feed changed elsewhere", kBroiler, Path::feed_changed, false, Said::follows},
        {"broiler, plan added elsewhere", kBroiler, Path::plan_added, false, Said::follows},
        {"broiler, plan before deleted", kBroiler, Path::before_deleted, true, Said::follows},
        {"broiler, renamed by hand", kBroiler, Path::renamed_by_hand, false, Said::gone},
        {"broiler, tables unread, then Refresh", kBroiler, Path::unread_then_refresh, false, Said::nothing},
        {"broiler, fits under a plan refused", kBroiler, Path::fits_plan_refused, false, Said::keeps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        std::unique_ptr<Window> w = c.make();
        const bool unreadLine = c.path == Path::refused_unread_feed || c.path == Path::fits_plan_refused;
        writeUserPlans(*w, unreadLine ? kUnreadFeed : c.path == Path::refused_feed_number ? 99 : 0);
        if (unreadLine) appendUnreadFeedLine(*w);
        w->fitsUnder(c.on_mine ? kMine : w->own_plan);
        {
            MessageDlgScript quiet;
            w->open(&owner);
        }
        ASSERT_EQ(w->plan(), c.on_mine ? kMine : w->own_plan);
        ASSERT_TRUE(w->hasRun());
        w->expectListShowsPlanInUse();
        std::string expected = w->planName(w->plan());  // the plan the path leaves
        MessageDlgScript boxes;
        switch (c.path) {
            case Path::refused_unread_feed:
            case Path::refused_feed_number: {
                w->choose(kRefused);
                const std::string why = c.path == Path::refused_unread_feed
                                            ? "line " + std::to_string(kUnreadFeed + 1) + " of feed.csv cannot be read"
                                            : "outside the feed table";
                ASSERT_EQ(boxes.shown().size(), 1u);
                EXPECT_TRUE(boxes.texts()[0].contains(QString::fromStdString(why))) << boxes.texts()[0].toStdString();
                break;
            }
            case Path::prompt:
                w->choose(0);
                EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
                break;
            case Path::feed_changed:
                w->fitsUnder(kMine);
                changeFeed(*w, kUnusedFeed);
                EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
                EXPECT_FALSE(w->note()->text().contains("fitted under \"Mine\"")) << w->note()->text().toStdString();
                break;
            case Path::plan_added: {
                w->fitsUnder(kMine);
                PlanTable plans;
                int n = 0;
                read_plans_file(plansFile(*w), plans, n);
                plans[n + 1] = plans[w->own_plan];
                plans[n + 1][1] = std::to_string(n + 1);
                plans[n + 1][2] = "Added";
                save_plans(plansFile(*w), plans, n + 1);
                w->planUser()->plansChanged({PlanChange::Kind::added, n + 1, "Added"}, plans, n + 1);
                break;
            }
            case Path::before_deleted: {
                w->choose(0);
                TFeedSequence* e = planEditor(&owner, *w, kBefore);
                MessageDlgScript yes;
                e->BitBtnCancelClick();
                ASSERT_EQ(w->store->sequence_size, kMine - 1);
                ASSERT_EQ(w->plan(), kMine - 1);
                break;
            }
            case Path::renamed_by_hand: {
                w->choose(kMine);
                expected = w->planName(kMine);
                PlanTable plans;
                int n = 0;
                read_plans_file(plansFile(*w), plans, n);
                plans[kMine][2] = "Mine renamed";
                save_plans(plansFile(*w), plans, n);
                break;
            }
            case Path::unread_then_refresh: {
                w->choose(kMine);
                expected = w->planName(kMine);
                const std::filesystem::path feeds = w->folder / std::string(feed_csv_name);
                const std::string kept = read_file(feeds);
                // A table no line of which can be read: UTF-16 with half a character pair.
                std::ofstream(feeds, std::ios::binary | std::ios::trunc) << std::string("\xFF\xFEN\0\x00\xD8", 6);
                w->feedUser()->feedsChanged({FeedChange::Kind::changed, 1, "Any"});
                ASSERT_FALSE(w->hasRun());
                write_file_atomic(feeds, kept);
                break;
            }
            case Path::fits_plan_refused:
                break;
        }
        if (c.path == Path::unread_then_refresh) {
            // Nothing runs: the list shows the plan that "Refresh" takes up.
            EXPECT_EQ(w->shown(), expected);
        } else {
            // The list shows the plan in use, the one the path leaves.
            w->expectListShowsPlanInUse();
            EXPECT_EQ(w->plan() >= 1 ? w->planName(w->plan()) : std::string(), expected);
        }

        // The fits move to another plan (or stay where they are, for a plan
        // the user chose); "Refresh".
        const std::string shown = w->shown();
        const int other = c.path == Path::fits_plan_refused ? kRefused
                          : c.said != Said::follows        ? w->own_plan
                          : c.on_mine                      ? w->own_plan
                                                           : kMine;
        w->fitsUnder(other);
        MessageDlgScript refreshed;
        w->refresh();
        const QStringList said = refreshSaid(refreshed);
        w->expectListShowsPlanInUse();
        if (w->plan() < 1) {
            ADD_FAILURE() << "no plan after Refresh: " << said.join("|").toStdString();
            continue;
        }
        const std::string now = w->planName(w->plan());
        const std::string last = "The last " + std::string(w->animals) + " were fitted under ";
        EXPECT_EQ(said.size(), c.said == Said::nothing ? 0 : 1) << said.join("|").toStdString();
        const QString first = said.isEmpty() ? QString() : said[0];
        switch (c.said) {
            case Said::follows:
                EXPECT_EQ(now, freshPlan(*w));
                EXPECT_EQ(first.toStdString(), last + quoted(now) + ": the window, which had taken " + quoted(shown) +
                                                   " from the fits before, now simulates under " + quoted(now) + ".");
                break;
            case Said::gone:
                EXPECT_EQ(now, freshPlan(*w));
                EXPECT_EQ(first.toStdString(), "The plan " + quoted(shown) +
                                                   " is no longer in the plans file: the window now simulates under " +
                                                   quoted(now) + ", the plan of the last fit.");
                break;
            case Said::keeps:
                EXPECT_EQ(now, shown);
                EXPECT_TRUE(first.startsWith(QString::fromStdString(
                    last + "\"Mine refused\", which cannot be simulated now: Feed " + std::to_string(kUnreadFeed))))
                    << first.toStdString();
                EXPECT_TRUE(first.endsWith(QString::fromStdString(" The window keeps " + quoted(shown) + ".")))
                    << first.toStdString();
                break;
            case Said::nothing:
                EXPECT_EQ(now, shown);
                break;
        }
        w->clickAnimal(1);
        EXPECT_TRUE(w->hasRun());
    }
}

// The plan the window took from the fits, then changed by the user (a
// switch typed, each box ticked again after it, or "Minimize N surplus"):
// after fits under another plan "Refresh" keeps it with the changes and says
// so, and the line under the data file names it, a plan the user never
// chose, instead of "the plan chosen above".
TEST(FittedModelsPlanShown, RefreshAfterAChangedSwitchSaysWhatIsTrue) {
    for (const Make& make : {kPig, kBroiler}) {
        for (const bool search : {false, true}) {
            QWidget owner;
            std::unique_ptr<Window> w = make();
            SCOPED_TRACE(std::string(w->animals) + (search ? ", Minimize N surplus" : ", a switch typed"));
            writeUserPlans(*w, 0);
            w->fitsUnder(w->own_plan);
            {
                MessageDlgScript quiet;
                w->open(&owner);
            }
            ASSERT_EQ(w->plan(), w->own_plan);
            const std::string own = quoted(w->planName(w->own_plan));
            nutrient::DietPanelWidget* p = w->dietPanel();
            MessageDlgScript boxes;
            if (search) {
                p->ButtonMinN->click();
            } else {
                const bool diet3 = p->CheckBoxDiet3->isChecked();
                p->EditCond2->setFocus();
                p->EditCond2->selectAll();
                QTest::keyClicks(p->EditCond2, w->own_plan == 2 ? "70" : "14");
                p->CheckBoxDiet2->click();
                if (diet3) p->CheckBoxDiet3->click();
            }
            EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
            const std::string fitted = " was fitted under " + own + ".";
            EXPECT_TRUE(w->note()->text().endsWith(QString::fromStdString(fitted))) << w->note()->text().toStdString();

            w->fitsUnder(kMine);
            MessageDlgScript refreshed;
            w->refresh();
            EXPECT_EQ(refreshSaid(refreshed), QStringList{QString::fromStdString(
                                                  "The last " + std::string(w->animals) +
                                                  " were fitted under \"Mine\": the window keeps " + own +
                                                  ", which you changed.")});
            EXPECT_EQ(w->plan(), w->own_plan);
            const std::string note = " was fitted under \"Mine\"; it is simulated under " + own + " as you changed it.";
            EXPECT_TRUE(w->note()->text().endsWith(QString::fromStdString(note))) << w->note()->text().toStdString();
        }
    }
}

// The case of the report, in the real windows: the pigs of a data set
// fitted under "Biphase standard (pig)" in the parameter estimation, the
// fitted pig model opened (it takes that plan from the fits), a plan the
// window cannot use chosen in its list, one pig fitted again under another
// plan, then "Refresh": the plan it says the window had is the plan its
// list showed.
TEST(FittedModelsPlanShown, TheReportedRefreshNamesThePlanTheListShowed) {
    fitfixture::Folder f;
    QWidget owner;
    f.usePigFile(f.cut("Qel_dataHalvorn_Morvelle_RepA1", 2, "repa.csv"));
    // "Single High CP (pig)" feeds on feed 7, whose line does not read.
    {
        const std::filesystem::path file = f.path() / std::string(feed_csv_name);
        auto lines = split_lines(read_file(file));
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].empty()) text += (i == 7 ? std::string("High CP diet;x;11;not a number") : lines[i]) + "\r\n";
        write_file_atomic(file, text);
    }
    MessageDlgScript quiet;
    auto* est = new growthfit::TParamEst(&owner, f.store, f.path(), OpenerSet{});
    est->activateOnce();
    const auto fitUnder = [&](int plan, int row) {
        est->ComboBoxFeedSequence->setCurrentIndex(plan);
        est->ComboBoxFeedSequenceClick();
        est->ID_Grid->setRow(row);
        est->ID_GridMouseUp();
        est->ButtonPEstimClick();
        ASSERT_FALSE(est->ID_Grid->Cells(2, row).isEmpty());
    };
    fitUnder(2, 1);
    fitUnder(2, 2);
    ASSERT_EQ(f.store.FeedSequence_itemindex, 2);

    auto* pig = new pigmodel::TTempPig(&owner, f.store, f.path(), OpenerSet{});
    pig->activateOnce();
    ASSERT_EQ(pig->session()->plan(), 2);
    ASSERT_EQ(pig->ComboBoxFeedSequence->currentText(), "Biphase standard (pig)");
    pig->ComboBoxFeedSequence->setCurrentIndex(4);
    emit pig->ComboBoxFeedSequence->activated(4);
    EXPECT_EQ(pig->session()->plan(), 2);
    const QString shown = pig->ComboBoxFeedSequence->currentText();
    EXPECT_EQ(shown.toStdString(), "Biphase standard (pig)");

    // Another plan in the estimation, its question answered "Clear the fits".
    quiet.answer(QString("Clear the fits"));
    fitUnder(1, 1);
    ASSERT_EQ(f.store.FeedSequence_itemindex, 1);
    MessageDlgScript boxes;
    pig->ButtonRefreshClick();
    const QStringList said = refreshSaid(boxes);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains("had taken \"" + shown + "\"")) << said[0].toStdString();
    EXPECT_EQ(pig->ComboBoxFeedSequence->currentText(), "Biphase (low CP) (pig)");
    EXPECT_EQ(pig->session()->plan(), 1);
}

}  // namespace
}  // namespace kv::gui
