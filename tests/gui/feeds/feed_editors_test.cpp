#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

#include "app/file_encoding.h"
#include "app/resources.h"
#include "app/startup/first_run.h"
#include "app/text_file.h"
#include "core/app/encodings.h"
#include "core/app/temp_folder.h"
#include "feeds/feed_composition.h"
#include "feeds/feed_file.h"
#include "feeds/feed_sequence.h"
#include "feeds/follow_changes.h"
#include "feeds/plan_file.h"
#include "feeds/plan_users.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"
#include "ui/refusal_line.h"

namespace {

const QString kNothingChanged =
    "Nothing has been changed yet: Save and Cancel wait for a change of the name or a value.";

using kv::gui::MessageDlgScript;
using kv::gui::TFeedComposition;
using kv::gui::TFeedSequence;

// A working folder after the first run (the built-in feeds and plans), an
// owner window with the two menu items, and the shared store.
class FeedEditors : public ::testing::Test {
protected:
    kv::test::TempFolder dir;
    kv::Store store;
    QMainWindow owner;
    QAction* Feedcomposition1 = new QAction(QStringLiteral("Feed composition"), &owner);
    QAction* Feedsequenceplan1 = new QAction(QStringLiteral("Feed sequence plan"), &owner);

    void SetUp() override {
        kv::write_file_atomic(dir.path() / "feed.csv", kv::resources::get("feed"));
        kv::write_file_atomic(dir.path() / "feedsequenceplans.csv", kv::resources::get("feedsequenceplans"));
        store.feed_size = kv::read_feed_table(kv::resources::get("feed"), store.feedT);
        // The owner follows what another program changes in the files, as
        // the main window does.
        kv::gui::followOutsideChanges(&owner, store, dir.path());
    }

    // Adds feeds "Extra 18" ... up to n, in the store and the file.
    void addFeeds(int n) {
        for (int i = store.feed_size + 1; i <= n; ++i) {
            store.feedT[i] = store.feedT[4];
            store.feedT[i].FoodNameT = "Extra " + std::to_string(i);
        }
        store.feed_size = n;
        kv::save_feed_table(dir.path() / "feed.csv", store.feedT, store.feed_size);
    }
    void addPlans(const std::vector<std::vector<std::string>>& rows) {
        kv::PlanTable plans;
        int n = 0;
        kv::read_plans_file(dir.path() / "feedsequenceplans.csv", plans, n);
        for (const auto& r : rows) {
            ++n;
            for (int f = 1; f <= 16; ++f) plans[n][f] = r[static_cast<std::size_t>(f - 1)];
        }
        kv::save_plans(dir.path() / "feedsequenceplans.csv", plans, n);
    }
    int feedsOnDisk() {
        kv::FeedTable t;
        return kv::read_feed_table(kv::read_file(dir.path() / "feed.csv"), t);
    }
    kv::PlanTable plansOnDisk(int& n) {
        kv::PlanTable p;
        kv::read_plans_file(dir.path() / "feedsequenceplans.csv", p, n);
        return p;
    }
    TFeedComposition* openComposition() {
        auto* w = new TFeedComposition(&owner, store, dir.path(), {Feedcomposition1});
        w->activateOnce();
        return w;
    }
    TFeedSequence* openSequence() {
        auto* w = new TFeedSequence(&owner, store, dir.path(), {Feedsequenceplan1});
        w->activateOnce();
        return w;
    }
    static void select(QTreeWidget* list, int row) {
        list->clearSelection();
        list->topLevelItem(row - 1)->setSelected(true);
    }
    static void retype(QLineEdit* e, const QString& text) {
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // Types any text, accents too, key by key.
    static void typeText(QWidget* w, const QString& text) {
        for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static QStringList column(QTreeWidget* list, int c) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(c);
        return out;
    }
};

// ---------------------------------------------------------------------------
// Feed composition editor

TEST_F(FeedEditors, CompositionShowsFeedsAndProtectsTheBuiltInOnes) {
    auto* w = openComposition();
    EXPECT_FALSE(Feedcomposition1->isEnabled());
    EXPECT_EQ(w->ListViewFSP->topLevelItemCount(), 17);
    for (int c : {0, 1}) EXPECT_EQ(w->ListViewFSP->topLevelItem(16)->textAlignment(c), int(Qt::AlignCenter)) << c;
    EXPECT_EQ(w->utFelt, 1);
    EXPECT_EQ(w->EditName->text(), "Finisher diet (low CP)");

    select(w->ListViewFSP, 4);
    EXPECT_EQ(w->EditName->text(), "Standard grower diet");
    EXPECT_EQ(w->LabelDE->text(), "13.791");
    EXPECT_EQ(w->LabelNEc->text(), "9.548");
    EXPECT_FALSE(w->PageControl1->widget(0)->isEnabled());
    EXPECT_FALSE(w->BitBtnDelete->isEnabled());
    EXPECT_FALSE(w->BitBtnSave->isEnabled());

    // The name of a built-in feed can still change.
    retype(w->EditName, "Grower");
    ASSERT_TRUE(w->BitBtnSave->isEnabled());
    EXPECT_TRUE(w->BitBtnCancel->isEnabled());  // a new name can be taken back
    w->BitBtnSaveClick();
    EXPECT_EQ(store.feedT[4].FoodNameT, "Grower");
    EXPECT_EQ(w->ListViewFSP->topLevelItem(3)->text(1), "Grower");
    kv::FeedTable t;
    kv::read_feed_table(kv::read_file(dir.path() / "feed.csv"), t);
    EXPECT_EQ(t[4].FoodNameT, "Grower");

    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Feedcomposition1->isEnabled());
}

TEST_F(FeedEditors, CloneIsEditableAndSavedAsTheLastFeed) {
    auto* w = openComposition();
    select(w->ListViewFSP, 3);
    w->BitBtnNewClick();
    EXPECT_EQ(w->EditName->text(), "Standard finisher diet (Clone)");
    EXPECT_TRUE(w->PageControl1->widget(0)->isEnabled());
    EXPECT_FALSE(w->BitBtnDelete->isEnabled());
    EXPECT_FALSE(w->BitBtnNew->isEnabled());

    const QString de = w->LabelDE->text();
    retype(w->edit("EditCPD1"), "95");
    EXPECT_NE(w->LabelDE->text(), de);  // energies follow the typing
    w->BitBtnSaveClick();
    EXPECT_EQ(store.feed_size, 18);
    EXPECT_EQ(store.feedT[18].FoodNameT, "Standard finisher diet (Clone)");
    EXPECT_DOUBLE_EQ(store.feedT[18].CP_GT, 95);
    EXPECT_EQ(w->ListViewFSP->topLevelItemCount(), 18);
    EXPECT_EQ(w->utFelt, 18);
    EXPECT_TRUE(w->BitBtnDelete->isEnabled());
    EXPECT_EQ(feedsOnDisk(), 18);
}

// Saving through the editor writes back every line, column and digit it did
// not change as feed.csv held it: a clone of the built-in feed 15 saved
// unchanged, then feed 15 renamed, then a value of the clone changed.
TEST_F(FeedEditors, SaveWritesBackWhatItDidNotChange) {
    const std::vector<std::string> before = kv::split_lines(kv::read_file(dir.path() / "feed.csv"));
    auto fields = [](const std::string& line) {
        std::vector<std::string> f(1);
        for (char c : line) {
            if (c == ';') f.emplace_back();
            else f.back() += c;
        }
        return f;
    };
    // Every line as read, but the ones given.
    auto expect_file = [&](std::map<std::size_t, std::vector<std::string>> changed) {
        const std::vector<std::string> now = kv::split_lines(kv::read_file(dir.path() / "feed.csv"));
        ASSERT_EQ(now.size(), before.size() + 1);
        for (std::size_t l = 0; l < now.size(); ++l) {
            const std::vector<std::string> want = changed.count(l) ? changed[l] : fields(before.at(l));
            EXPECT_EQ(fields(now[l]), want) << "line " << l + 1;
        }
    };
    auto* w = openComposition();
    select(w->ListViewFSP, 15);
    EXPECT_EQ(w->edit("EditLY1")->text(), "16.88");
    w->BitBtnNewClick();
    ASSERT_TRUE(w->BitBtnSaveClick());
    std::vector<std::string> clone = fields(before[15]);
    clone[0] = "Broiler starter (Clone)";
    expect_file({{18, clone}});
    EXPECT_EQ(store.feedT[18].LysT, 16.875);
    EXPECT_EQ(store.feedT[18].PT, 8.402923545);

    select(w->ListViewFSP, 15);
    retype(w->EditName, "Starter");
    ASSERT_TRUE(w->BitBtnSaveClick());
    std::vector<std::string> renamed = fields(before[15]);
    renamed[0] = "Starter";
    expect_file({{15, renamed}, {18, clone}});

    select(w->ListViewFSP, 18);
    retype(w->edit("EditLY1"), "17.5");
    ASSERT_TRUE(w->BitBtnSaveClick());
    clone[73] = "17.50";
    expect_file({{15, renamed}, {18, clone}});
}

TEST_F(FeedEditors, KeyFiltersAndDerivedValuesGuardTheInput) {
    addFeeds(18);
    auto* w = openComposition();
    select(w->ListViewFSP, 18);
    auto* dm = w->edit("EditDM1");
    // A refused key refuses the whole entry: the edit keeps the value it
    // held before, never a shorter number.
    retype(dm, "87a3.35");  // the letter is refused
    EXPECT_EQ(dm->text(), "873.0");
    retype(dm, "1000");
    EXPECT_EQ(dm->text(), "873.0");
    retype(w->edit("EditLY1"), "8.456");
    EXPECT_EQ(w->edit("EditLY1")->text(), "10.20");

    // Ash above dry matter: negative organic matter, no saving.
    retype(dm, "50");
    EXPECT_EQ(w->EditOM1->text(), " -4.0");
    EXPECT_FALSE(w->BitBtnSave->isEnabled());
    retype(dm, "873");
    EXPECT_EQ(w->EditOM1->text(), "819.0");
    EXPECT_EQ(w->EditRE1->text(), "118.9");
    EXPECT_TRUE(w->BitBtnSave->isEnabled());

    // An emptied edit is refused at Save with a message; nothing changes.
    const kv::feed_type before = store.feedT[18];
    const std::string file = kv::read_file(dir.path() / "feed.csv");
    w->edit("EditLY1")->clear();
    MessageDlgScript script;
    w->BitBtnSaveClick();
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_EQ(script.texts()[0], "The value of Lysine is not a valid number.");
    EXPECT_EQ(w->PageControl1->currentIndex(), 1);
    EXPECT_EQ(store.feedT[18], before);
    EXPECT_EQ(kv::read_file(dir.path() / "feed.csv"), file);

    // Cancel asks first, then reloads the feed.
    script.answer(kv::gui::mrYes);
    w->BitBtnCancelClick();
    EXPECT_EQ(script.texts().last(), "Do you cancel the pending modifications?");
    EXPECT_EQ(w->edit("EditLY1")->text(), "10.20");
    EXPECT_FALSE(w->BitBtnSave->isEnabled());
}

// At 100 feeds New is greyed and the line beside it says why; a feed
// deleted makes room again.
TEST_F(FeedEditors, NewIsRefusedAtOneHundredFeeds) {
    addFeeds(100);
    auto* w = openComposition();
    w->show();
    EXPECT_FALSE(w->BitBtnNew->isEnabled());
    EXPECT_TRUE(w->NewRefusal->isVisible());
    EXPECT_EQ(w->NewRefusal->text(),
              "The number of different feed compositions is limited to 100. New waits until a feed is deleted.");
    MessageDlgScript script;
    w->BitBtnNewClick();
    EXPECT_EQ(script.texts(), QStringList{"The number of different feed compositions is limited to 100."});
    EXPECT_FALSE(w->newComposition);
    EXPECT_EQ(store.feed_size, 100);

    select(w->ListViewFSP, 100);
    script.answer(kv::gui::mrYes);
    w->BitBtnDeleteClick();
    ASSERT_EQ(store.feed_size, 99);
    EXPECT_TRUE(w->BitBtnNew->isEnabled());
    EXPECT_FALSE(w->NewRefusal->isVisible());
}

TEST_F(FeedEditors, NewIsRefusedAtAThousandPlans) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 7; i <= kv::max_plan_count; ++i)
        rows.push_back({std::to_string(i), "Plan " + std::to_string(i), "4", "0", "0", "", "", "Standard grower diet",
                        "", " ", "", " ", "", "", "0", "0"});
    addPlans(rows);
    auto* w = openSequence();
    w->show();
    EXPECT_FALSE(w->BitBtnNew->isEnabled());
    EXPECT_TRUE(w->NewRefusal->isVisible());
    EXPECT_EQ(w->NewRefusal->text(), "The number of feed sequence plans is limited to 1000. New waits until a plan is deleted.");
    MessageDlgScript script;
    w->BitBtnNewClick();
    EXPECT_EQ(script.texts(), QStringList{"The number of feed sequence plans is limited to 1000."});
    EXPECT_FALSE(w->newPlan);

    select(w->ListViewFSP, kv::max_plan_count);
    script.answer(kv::gui::mrYes);
    w->BitBtnCancelClick();
    ASSERT_EQ(store.sequence_size, kv::max_plan_count - 1);
    EXPECT_TRUE(w->BitBtnNew->isEnabled());
    EXPECT_FALSE(w->NewRefusal->isVisible());
}

TEST_F(FeedEditors, DeleteMovesFeedsAndPlansAndTheOpenPlanEditorFollows) {
    addFeeds(20);
    addPlans({{"7", "Late", "4", "19", "2", "60", "kg", "Standard grower diet", "Extra 19", "body weight",
               "Extra 20", "body weight", "90", "kg", "20", "2"}});
    auto* plans = openSequence();
    EXPECT_EQ(plans->ComboBoxFeed1->count(), 21);
    select(plans->ListViewFSP, 7);
    EXPECT_EQ(plans->ComboBoxFeed3->currentIndex(), 20);

    auto* w = openComposition();
    MessageDlgScript script;
    select(w->ListViewFSP, 20);  // the third diet of plan 7
    w->BitBtnDeleteClick();
    EXPECT_EQ(script.texts().last(), "The selected feed composition has been used to construct the feed sequence plan "
                                     "#7 \"Late\" and can't be deleted.");
    EXPECT_EQ(store.feed_size, 20);

    select(w->ListViewFSP, 18);
    script.answer(kv::gui::mrYes);
    w->BitBtnDeleteClick();
    EXPECT_EQ(script.texts().last(), "Do you wish to delete the selected feed composition?");
    EXPECT_EQ(store.feed_size, 19);
    EXPECT_EQ(column(w->ListViewFSP, 0).join(","), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19");
    EXPECT_EQ(w->ListViewFSP->topLevelItem(17)->text(1), "Extra 19");
    EXPECT_EQ(w->utFelt, 17);
    EXPECT_EQ(w->EditName->text(), "Broiler finisher");
    EXPECT_EQ(feedsOnDisk(), 19);
    int n = 0;
    const kv::PlanTable p = plansOnDisk(n);
    EXPECT_EQ(p[7][4], "18");
    EXPECT_EQ(p[7][15], "19");

    // The plan editor re-read the plans and its diet lists.
    EXPECT_EQ(plans->ComboBoxFeed1->count(), 20);
    EXPECT_EQ(plans->plans()[7][15], "19");
    EXPECT_EQ(plans->ComboBoxFeed3->currentText(), "Extra 20");
}

// ---------------------------------------------------------------------------
// Feed sequence plan editor

TEST_F(FeedEditors, PlanListAndANewPlan) {
    auto* w = openSequence();
    EXPECT_FALSE(Feedsequenceplan1->isEnabled());
    EXPECT_EQ(w->ListViewFSP->columnCount(), 11);
    EXPECT_EQ(w->ListViewFSP->topLevelItemCount(), 6);
    EXPECT_EQ(w->ListViewFSP->headerItem()->text(1), "Sequence Plan");
    EXPECT_EQ(column(w->ListViewFSP, 7)[5], "Broiler finisher");
    EXPECT_EQ(column(w->ListViewFSP, 6), (QStringList{"kg", "kg", "", "", "kg", "day"}));
    // One button deletes a plan.
    QStringList deletes;
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text().startsWith("Delete")) deletes << b->text();
    EXPECT_EQ(deletes, QStringList{"Delete plan"});
    EXPECT_TRUE(w->collapsed());
    EXPECT_EQ(store.sequence_size, 6);

    w->BitBtnNewClick();
    EXPECT_FALSE(w->collapsed());
    EXPECT_TRUE(w->PanelEditName->isEnabled());
    QTest::keyClicks(w->EditName, "Mine;two");
    w->ComboBoxFeed1->setCurrentIndex(4);
    EXPECT_TRUE(w->BitBtnSave->isEnabled());
    w->ComboBoxFeed2->setCurrentIndex(3);
    EXPECT_FALSE(w->BitBtnSave->isEnabled());
    w->ComboBoxCondition->setCurrentIndex(2);
    EXPECT_EQ(w->LabelUnit->text(), "kg");
    QTest::keyClicks(w->EditValue, "7x0.5");  // digits only: refused whole
    EXPECT_EQ(w->EditValue->text(), "");
    QTest::keyClick(w->EditValue, Qt::Key_End);  // a new entry
    QTest::keyClicks(w->EditValue, "705");
    EXPECT_EQ(w->EditValue->text(), "705");
    ASSERT_TRUE(w->BitBtnSave->isEnabled());
    w->BitBtnSaveClick();

    EXPECT_EQ(store.sequence_size, 7);
    EXPECT_TRUE(w->collapsed());
    EXPECT_EQ(w->ListViewFSP->topLevelItem(6)->text(1), "Mine;two");
    int n = 0;
    const kv::PlanTable p = plansOnDisk(n);
    ASSERT_EQ(n, 7);
    const char* expected[] = {"7",  "Mine;two", "4", "3", "2", "705", "kg", "Standard grower diet",
                              "Standard finisher diet", "body weight", "", " ", "", "", "0", "0"};
    for (int f = 1; f <= 16; ++f) EXPECT_EQ(p[7][f], expected[f - 1]) << "field " << f;

    // The same name again is refused.
    w->BitBtnNewClick();
    QTest::keyClicks(w->EditName, " Mine;two ");
    w->ComboBoxFeed1->setCurrentIndex(1);
    MessageDlgScript script;
    w->BitBtnSaveClick();
    EXPECT_EQ(script.texts(), QStringList{"Feed sequence plan already exists."});
    EXPECT_TRUE(script.shown()[0].plain);
    EXPECT_EQ(store.sequence_size, 7);
    EXPECT_FALSE(w->BitBtnSave->isEnabled());
    EXPECT_TRUE(w->collapsed());  // a refusal ends the editing like a save

    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Feedsequenceplan1->isEnabled());
}

// Saving plans writes back every plan the editor did not change byte for
// byte, and of a changed plan (and of one in the older 10-field form) every
// field it did not change, the fields after the 16th (the built-in plans'
// repeated condition name, a note of the user) included.
TEST_F(FeedEditors, PlanSaveWritesBackWhatItDidNotChange) {
    const std::string file = std::string(kv::resources::get("feedsequenceplans")) +
                             "7;\"Mine\";4;0;0;;;\"Standard grower diet\";;\" \";;\" \";;;0;0;\"my note; kept\"\r\n"
                             "8;\"Older\";4;1;2;60;kg;\"Standard grower diet\";\"Finisher diet (low CP)\";\"body weight\"\r\n";
    kv::write_file_atomic(dir.path() / "feedsequenceplans.csv", file);
    const auto before = kv::split_lines(file);
    auto* w = openSequence();
    select(w->ListViewFSP, 7);
    w->ComboBoxFeed1->setCurrentIndex(3);
    ASSERT_TRUE(w->BitBtnSaveClick());
    w->BitBtnNewClick();
    QTest::keyClicks(w->EditName, "New");
    w->ComboBoxFeed1->setCurrentIndex(1);
    ASSERT_TRUE(w->BitBtnSaveClick());

    const auto now = kv::split_lines(kv::read_file(dir.path() / "feedsequenceplans.csv"));
    ASSERT_EQ(now.size(), 9u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(now[i], before[i]) << "plan " << i + 1;  // byte for byte
    for (std::size_t i = 6; i < 8; ++i) {
        std::vector<std::string> want = kv::split_plan_fields(before[i]);
        if (i == 6) {  // the diet changed, and the name the plan keeps of it
            want[2] = "3";
            want[7] = "Standard finisher diet";
        }
        if (i == 7) want.insert(want.end(), {"", "", "", "", "0", "0"});  // the older form, completed
        EXPECT_EQ(kv::split_plan_fields(now[i]), want) << "plan " << i + 1;
    }
    EXPECT_EQ(kv::split_plan_fields(now[8])[1], "New");
}

// feed.csv and the plans file in the Windows code page, as spreadsheets on
// Windows save them: the editors show the names as typed, and saving a
// renamed feed or a new plan (names with ";", quotes and accents) writes
// them whole, the file in its code page and every line not changed as it
// was.
TEST_F(FeedEditors, CodePageFilesAreWrittenBackInTheirCodePage) {
    const std::string muesli = "M\xC3\xBCsli; f\xC3\xBCr \"Ferkel\"";
    auto feed_lines = kv::split_lines(kv::resources::get("feed"));
    feed_lines[17].replace(0, feed_lines[17].find(';'), "\"M\xC3\xBCsli; f\xC3\xBCr \"\"Ferkel\"\"\"");
    const std::string plans_text = std::string(kv::resources::get("feedsequenceplans")) +
                                   "7;\"M\xC3\xA9lange \xC3\xA9t\xC3\xA9\";17;0;0;;;\"x\";;\" \";;\" \";;;0;0\r\n";
    const auto code_page = [](const std::string& text) { return *kv::encode_text(text, kv::FileEncoding::windows_1252); };
    kv::write_file_atomic(dir.path() / "feed.csv", code_page(kv::join_lines_crlf(feed_lines)));
    kv::write_file_atomic(dir.path() / "feedsequenceplans.csv", code_page(plans_text));
    store.feed_size = kv::read_feed_table(kv::read_file(dir.path() / "feed.csv"), store.feedT);
    // The lines of a file as read, and whether it is in the code page.
    const auto on_disk = [&](const char* name) {
        const std::string bytes = kv::read_file(dir.path() / name);
        EXPECT_EQ(kv::encoding_of(bytes, kv::as_utf8(bytes)), kv::FileEncoding::windows_1252) << name;
        return kv::split_lines(kv::as_utf8(bytes));
    };

    auto* feeds = openComposition();
    select(feeds->ListViewFSP, 17);
    EXPECT_EQ(feeds->EditName->text(), QString::fromStdString(muesli));
    select(feeds->ListViewFSP, 16);
    const QString grower = QString::fromUtf8("Grower \xC3\xA9t\xC3\xA9; \"B\"");
    feeds->EditName->selectAll();
    typeText(feeds->EditName, grower);
    ASSERT_TRUE(feeds->BitBtnSaveClick());
    const auto feeds_now = on_disk("feed.csv");
    for (std::size_t l = 0; l < feed_lines.size(); ++l) {
        if (l != 16) {
            EXPECT_EQ(feeds_now.at(l), feed_lines[l]) << "line " << l + 1;
        }
    }
    kv::FeedTable t;
    ASSERT_EQ(kv::read_feed_table(kv::read_file(dir.path() / "feed.csv"), t), 17);
    EXPECT_EQ(t[16].FoodNameT, grower.toStdString());
    EXPECT_EQ(t[17].FoodNameT, muesli);

    auto* plans = openSequence();
    EXPECT_EQ(plans->ListViewFSP->topLevelItem(6)->text(1), QString::fromUtf8("M\xC3\xA9lange \xC3\xA9t\xC3\xA9"));
    plans->BitBtnNewClick();
    const QString name = QString::fromUtf8("Plan d'\xC3\xA9t\xC3\xA9; \"2\"");
    typeText(plans->EditName, name);
    plans->ComboBoxFeed1->setCurrentIndex(17);
    ASSERT_TRUE(plans->BitBtnSaveClick());
    const auto plans_now = on_disk("feedsequenceplans.csv");
    const auto plans_before = kv::split_lines(plans_text);
    ASSERT_EQ(plans_now.size(), 8u);
    for (std::size_t l = 0; l < 7; ++l) EXPECT_EQ(plans_now[l], plans_before[l]) << "line " << l + 1;
    int n = 0;
    const kv::PlanTable p = plansOnDisk(n);
    EXPECT_EQ(p[8][2], name.toStdString());
    EXPECT_EQ(p[8][8], muesli);
}

// feed.csv and the plans file of a spreadsheet in the code page, with LF
// line ends, a feed and a plan appended by a UTF-8 program: each editor
// names the UTF-8 line when it opens; a save writes the file in the code
// page throughout and says so, every line end kept.
TEST_F(FeedEditors, EditorsNameTheLinesOfAnotherEncodingAndSaveTheFileInOne) {
    const std::string mueller = "M\xC3\xBCller", groesse = "Gr\xC3\xB6\xC3\x9F" "e", juergen = "J\xC3\xBCrgen";
    const auto code_page = [](const std::string& text) { return *kv::encode_text(text, kv::FileEncoding::windows_1252); };
    auto feed_lines = kv::split_lines(kv::resources::get("feed"));
    std::string feeds_bytes;
    for (const std::string& l : feed_lines) feeds_bytes += l + "\n";
    for (const std::string& name : {mueller, groesse, juergen}) {
        const std::string line = name + feed_lines[4].substr(feed_lines[4].find(';'));
        feeds_bytes += (name == juergen ? line : code_page(line)) + "\n";
    }
    std::string plans_bytes;
    for (const std::string& l : kv::split_lines(kv::resources::get("feedsequenceplans"))) plans_bytes += l + "\n";
    plans_bytes += code_page("7;\"" + groesse + "\";18;0;0;;;\"x\";;\" \";;\" \";;;0;0") + "\n";
    plans_bytes += "8;\"" + juergen + "\";20;0;0;;;\"x\";;\" \";;\" \";;;0;0\n";
    kv::write_file_atomic(dir.path() / "feed.csv", feeds_bytes);
    kv::write_file_atomic(dir.path() / "feedsequenceplans.csv", plans_bytes);
    store.feed_size = kv::read_feed_table(kv::read_file(dir.path() / "feed.csv"), store.feedT);
    ASSERT_EQ(store.feed_size, 20);
    EXPECT_EQ(store.feedT[18].FoodNameT, mueller);
    EXPECT_EQ(store.feedT[20].FoodNameT, juergen);
    const QString two = "%1 held lines in UTF-8 and in the Windows code page (Windows-1252): it is written in the "
                        "Windows code page throughout now.";

    MessageDlgScript script;
    auto* feeds = openComposition();
    EXPECT_EQ(script.texts(), QStringList{"feed.csv: line 21 is UTF-8, unlike the rest of the file, which is in the "
                                          "Windows code page (Windows-1252): it is read as UTF-8; check the "
                                          "characters of that line."});
    select(feeds->ListViewFSP, 19);
    retype(feeds->EditName, "Gerste");
    ASSERT_TRUE(feeds->BitBtnSaveClick());
    EXPECT_EQ(script.texts().last(), two.arg("feed.csv"));
    std::string expected_feeds = feeds_bytes;
    expected_feeds.replace(expected_feeds.find(code_page(groesse)), code_page(groesse).size(), "Gerste");
    expected_feeds.replace(expected_feeds.find(juergen), juergen.size(), code_page(juergen));
    EXPECT_EQ(kv::read_file(dir.path() / "feed.csv"), expected_feeds);

    auto* plans = openSequence();
    EXPECT_EQ(script.texts().last(), "feedsequenceplans.csv: line 8 is UTF-8, unlike the rest of the file, which is in "
                                     "the Windows code page (Windows-1252): it is read as UTF-8; check the characters "
                                     "of that line.");
    EXPECT_EQ(plans->ListViewFSP->topLevelItem(7)->text(1), QString::fromStdString(juergen));
    plans->BitBtnNewClick();
    QTest::keyClicks(plans->EditName, "New");
    plans->ComboBoxFeed1->setCurrentIndex(1);
    ASSERT_TRUE(plans->BitBtnSaveClick());
    EXPECT_EQ(script.texts().last(), two.arg("feedsequenceplans.csv"));
    const std::string plans_now = kv::read_file(dir.path() / "feedsequenceplans.csv");
    std::string expected_plans = plans_bytes;
    expected_plans.replace(expected_plans.find(juergen), juergen.size(), code_page(juergen));
    EXPECT_EQ(plans_now.substr(0, expected_plans.size()), expected_plans);
    EXPECT_EQ(plans_now.find('\r'), std::string::npos);
    int n = 0;
    const kv::PlanTable p = plansOnDisk(n);
    ASSERT_EQ(n, 9);
    EXPECT_EQ(p[8][2], juergen);
    EXPECT_EQ(p[9][2], "New");
}

// A spreadsheet's feed.csv in the code page with feeds appended by a
// script in UTF-8, in scripts beyond Latin and with an emoji: the editor
// lists every name as typed, and a save that the code page cannot hold
// writes every name as typed in UTF-8, which reads back so.
TEST_F(FeedEditors, NamesInEveryScriptAppendedToACodePageFileAreListedAndSavedAsTyped) {
    const std::vector<std::string> code_page_names = {"M\xC3\xBCller \xC2\xB0" "C", "Gr\xC3\xB6\xC3\x9F" "e \xC2\xBD",
                                                      "Wei\xC3\x9F 3", "B\xC3\xA4" "cker"};
    const std::vector<std::string> utf8_names = {"\xC5\x81\xC3\xB3" "d\xC5\xBA \xC5\xBB\xC3\xB3\xC5\x82\xC4\x87",
                                                 "\xE5\xBC\xA0\xE4\xBC\x9F Mais", "\xF0\x9F\x90\xB7 Mast",
                                                 "\xE2\x84\x96 5"};
    const auto code_page = [](const std::string& text) { return *kv::encode_text(text, kv::FileEncoding::windows_1252); };
    auto feed_lines = kv::split_lines(kv::resources::get("feed"));
    std::string bytes;
    for (const std::string& l : feed_lines) bytes += l + "\r\n";
    const std::string tail = feed_lines[4].substr(feed_lines[4].find(';'));
    for (const std::string& name : code_page_names) bytes += code_page(name + tail) + "\r\n";
    for (const std::string& name : utf8_names) bytes += name + tail + "\r\n";
    kv::write_file_atomic(dir.path() / "feed.csv", bytes);
    store.feed_size = kv::read_feed_table(kv::read_file(dir.path() / "feed.csv"), store.feedT);
    ASSERT_EQ(store.feed_size, 25);

    MessageDlgScript script;
    auto* feeds = openComposition();
    EXPECT_EQ(script.texts(), QStringList{"feed.csv: lines 23\u201326 are UTF-8, unlike the rest of the file, which is "
                                          "in the Windows code page (Windows-1252): they are read as UTF-8; check the "
                                          "characters of those lines."});
    std::vector<std::string> names = code_page_names;
    names.insert(names.end(), utf8_names.begin(), utf8_names.end());
    for (std::size_t k = 0; k < names.size(); ++k)
        EXPECT_EQ(feeds->ListViewFSP->topLevelItem(17 + static_cast<int>(k))->text(1).toStdString(), names[k]);
    select(feeds->ListViewFSP, 4);
    retype(feeds->EditName, "Gerste");
    ASSERT_TRUE(feeds->BitBtnSaveClick());
    EXPECT_EQ(script.texts().last(),
              "feed.csv held lines in UTF-8 and in the Windows code page (Windows-1252): it is written in UTF-8 with "
              "a byte-order mark now, as \"\xC5\x81\" has no place in that code page, so that every name reads back "
              "as written.");
    const std::string saved = kv::read_file(dir.path() / "feed.csv");
    EXPECT_EQ(saved.substr(0, 3), "\xEF\xBB\xBF");
    kv::FeedTable back;
    ASSERT_EQ(kv::read_feed_table(saved, back), 25);
    for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(back[18 + static_cast<int>(k)].FoodNameT, names[k]);
    EXPECT_EQ(back[4].FoodNameT, "Gerste");
    EXPECT_EQ(kv::file_encoding_notice(dir.path() / "feed.csv"), "");
}

// feed.csv and the plans file in every shape the encodings table holds
// (names in code-page and UTF-8 lines, files UTF-8 throughout or with a
// mark, lines of two readings or read partly each way), and names typed in
// every script in the feed editor and in the plan editor: after each save
// every name reads back from the file as the editor lists it, and each
// later save leaves the lines saved before as they were.
TEST_F(FeedEditors, ANameTypedInAnyScriptReadsBackAsTheEditorShowsIt) {
    const auto& typed = kv::test::names_typed_in_every_script();
    const auto feed_names = [](const kv::FeedTable& t, int n) {
        QStringList out;
        for (int i = 1; i <= n; ++i) out << QString::fromStdString(t[i].FoodNameT);
        return out;
    };
    std::size_t next = 0;
    for (const kv::test::OneEncodingFile& e : kv::test::one_encoding_files()) {
        SCOPED_TRACE(e.name);
        auto lines = kv::split_lines(kv::resources::get("feed"));
        for (std::size_t k = 0; k < e.names.size(); ++k)
            lines[k + 1] = e.names[k].typed + lines[k + 1].substr(lines[k + 1].find(';'));
        kv::write_file_atomic(dir.path() / "feed.csv", kv::test::one_encoding_bytes(e, kv::join_lines_crlf(lines)));
        std::string plans = std::string(kv::resources::get("feedsequenceplans"));
        for (std::size_t k = 0; k < e.names.size(); ++k)
            plans += std::to_string(k + 7) + ";\"" + e.names[k].typed + "\";4;0;0;;kg;\"Standard grower diet\";;\" \";;;;;0;0\r\n";
        kv::write_file_atomic(dir.path() / "feedsequenceplans.csv", kv::test::one_encoding_bytes(e, plans));
        store.feed_size = kv::read_feed_table(kv::read_file(dir.path() / "feed.csv"), store.feedT);

        MessageDlgScript script;
        auto* feeds = openComposition();
        std::vector<std::string> saved_lines;
        for (int feed = 10; feed <= 12; ++feed) {
            const std::string name = typed[next++ % typed.size()];
            SCOPED_TRACE(name);
            select(feeds->ListViewFSP, feed);
            feeds->EditName->selectAll();
            typeText(feeds->EditName, QString::fromStdString(name));
            ASSERT_TRUE(feeds->BitBtnSaveClick());
            const std::string bytes = kv::read_file(dir.path() / "feed.csv");
            kv::FeedTable back;
            const int n = kv::read_feed_table(bytes, back);
            EXPECT_EQ(feed_names(back, n), column(feeds->ListViewFSP, 1));
            EXPECT_EQ(back[feed].FoodNameT, name);
            const auto now = kv::test::line_pieces(bytes);
            for (std::size_t k = 0; k < saved_lines.size(); ++k)
                EXPECT_EQ(now[10 + k], saved_lines[k]) << "feed " << 10 + k;
            saved_lines.push_back(now[static_cast<std::size_t>(feed)]);
        }
        feeds->close();

        // A plan keeps the name it was saved with: names are typed for new plans.
        auto* sequence = openSequence();
        saved_lines.clear();
        const int plans_before = 6 + static_cast<int>(e.names.size());
        for (int plan = plans_before + 1; plan <= plans_before + 3; ++plan) {
            // A plan's name is its own: a number after it keeps it apart from the file's.
            const std::string name = typed[next++ % typed.size()] + " " + std::to_string(plan);
            SCOPED_TRACE(name);
            sequence->BitBtnNewClick();
            typeText(sequence->EditName, QString::fromStdString(name));
            sequence->ComboBoxFeed1->setCurrentIndex(plan - plans_before);
            ASSERT_TRUE(sequence->BitBtnSaveClick());
            const std::string bytes = kv::read_file(dir.path() / "feedsequenceplans.csv");
            kv::PlanTable back;
            int n = 0;
            kv::read_plans_file(dir.path() / "feedsequenceplans.csv", back, n);
            ASSERT_EQ(n, plan);
            QStringList names;
            for (int i = 1; i <= n; ++i) names << QString::fromStdString(back[i][2]);
            EXPECT_EQ(names, column(sequence->ListViewFSP, 1));
            EXPECT_EQ(back[plan][2], name);
            const auto now = kv::test::line_pieces(bytes);
            for (std::size_t k = 0; k < saved_lines.size(); ++k)
                EXPECT_EQ(now[static_cast<std::size_t>(plans_before) + k], saved_lines[k]) << "plan " << plans_before + 1 + k;
            saved_lines.push_back(now[static_cast<std::size_t>(plan) - 1]);
        }
        sequence->close();
        QCoreApplication::processEvents();
    }
}

TEST_F(FeedEditors, ListsShowWholeFeedAndPlanNames) {
    addFeeds(18);
    store.feedT[18].FoodNameT = "Wheat-barley finisher with rapeseed meal, 2nd batch";
    kv::save_feed_table(dir.path() / "feed.csv", store.feedT, store.feed_size);
    addPlans({{"7", "A plan with a rather long name of its own", "18", "0", "0", "", "", store.feedT[18].FoodNameT,
               "", " ", "", " ", "", "", "0", "0"}});
    auto* plans = openSequence();
    auto* feeds = openComposition();
    for (auto [list, col, row] : {std::tuple{plans->ListViewFSP, 1, 6}, std::tuple{plans->ListViewFSP, 2, 6},
                                  std::tuple{feeds->ListViewFSP, 1, 17}}) {
        const QString text = list->topLevelItem(row)->text(col);
        EXPECT_GE(list->columnWidth(col), list->fontMetrics().horizontalAdvance(text)) << text.toStdString();
    }
}

TEST_F(FeedEditors, BuiltInPlansAreReadOnly) {
    auto* w = openSequence();
    select(w->ListViewFSP, 3);
    EXPECT_FALSE(w->PanelEditName->isEnabled());
    EXPECT_EQ(w->ComboBoxFeed1->currentIndex(), 4);
    // A single-diet plan has no switch, so no unit (the file stores "kg").
    EXPECT_EQ(w->LabelUnit->text(), "");
    w->ComboBoxFeed1->setCurrentIndex(7);
    MessageDlgScript script;
    w->BitBtnSaveClick();
    EXPECT_TRUE(w->collapsed());
    EXPECT_FALSE(w->BitBtnSave->isEnabled());
    // The refusal ends the editing with no plan selected: a click shows the plan again.
    EXPECT_TRUE(w->ListViewFSP->selectedItems().isEmpty());
    select(w->ListViewFSP, 3);
    EXPECT_FALSE(w->collapsed());
    w->BitBtnCancelClick();
    const QString ro = "The feed sequence plans in the range of #1 - #6 are read only.";
    EXPECT_EQ(script.texts(), (QStringList{ro, ro}));
    int n = 0;
    EXPECT_EQ(plansOnDisk(n)[3][3], "4");
    EXPECT_EQ(n, 6);
}

// A built-in plan is only shown: its controls are disabled and Save and
// "Delete plan" say why. A plan of the user can be changed and deleted;
// without a plan selected, "Delete plan" says what it waits for.
TEST_F(FeedEditors, BuiltInPlanControlsAreReadOnlyAndDeleteSaysWhy) {
    addPlans({{"7", "Mine", "4", "0", "0", "", "", "Standard grower diet", "", " ", "", " ", "", "", "0", "0"}});
    auto* w = openSequence();
    w->show();
    const QList<QWidget*> controls = {w->ComboBoxFeed1,      w->ComboBoxFeed2, w->ComboBoxFeed3, w->ComboBoxCondition,
                                      w->ComboBoxCondition3, w->EditValue,     w->EditValue3};
    const QString waits = "\"Delete plan\" waits for a plan of your own to be selected in the list.";
    struct Case {
        const char* what;
        int plan;  // 0: New
        bool editable;
        QString save, del;  // the starts of the lines beside Save and Delete; empty: the button works
    };
    const Case cases[] = {
        {"built-in plan 3", 3, false, "Plans #1 to #6 are built in and read-only", "Plans #1 to #6 are built in: they cannot be deleted."},
        {"plan of the user", 7, true, "Nothing has been changed yet.", ""},
        {"built-in plan 6", 6, false, "Plans #1 to #6 are built in and read-only", "Plans #1 to #6 are built in: they cannot be deleted."},
        {"new plan", 0, true, "The plan needs a name.", waits},
    };
    EXPECT_FALSE(w->BitBtnCancel->isEnabled());
    EXPECT_EQ(w->DeleteRefusal->text(), waits);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.plan)
            select(w->ListViewFSP, c.plan);
        else
            w->BitBtnNewClick();
        for (QWidget* control : controls) EXPECT_EQ(control->isEnabled(), c.editable) << control->objectName().toStdString();
        EXPECT_FALSE(w->BitBtnSave->isEnabled());
        EXPECT_TRUE(w->SaveRefusal->text().startsWith(c.save)) << w->SaveRefusal->text().toStdString();
        EXPECT_EQ(w->BitBtnCancel->isEnabled(), c.del.isEmpty());
        EXPECT_EQ(w->DeleteRefusal->isVisible(), !c.del.isEmpty());
        if (!c.del.isEmpty()) {
            EXPECT_EQ(w->DeleteRefusal->text(), c.del);
        }
    }
}

// After Save (of a plan of the user changed, of a new plan, or refused) only
// the list shows, with no plan selected: a click on a plan, the one just
// saved too, shows it again.
TEST_F(FeedEditors, AClickShowsThePlanJustSavedAgain) {
    enum class Save { changed, added, refused };
    for (const Save save : {Save::changed, Save::added, Save::refused}) {
        SCOPED_TRACE(static_cast<int>(save));
        kv::write_file_atomic(dir.path() / "feedsequenceplans.csv", kv::resources::get("feedsequenceplans"));
        addPlans({{"7", "P7", "1", "0", "0", "", "", "Finisher diet (low CP)", "", " ", "", " ", "", "", "0", "0"}});
        auto* w = openSequence();
        w->show();
        QTreeWidget* list = w->ListViewFSP;
        const auto click = [&](int row) {
            QTreeWidgetItem* item = list->topLevelItem(row - 1);
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        };
        int saved = 7;
        MessageDlgScript script;
        switch (save) {
            case Save::changed:
                click(7);
                ASSERT_EQ(w->EditName->text(), "P7");
                w->ComboBoxFeed1->setCurrentIndex(3);
                ASSERT_TRUE(w->BitBtnSaveClick());
                break;
            case Save::added:
                click(7);
                w->BitBtnNewClick();
                QTest::keyClicks(w->EditName, "P8");
                w->ComboBoxFeed1->setCurrentIndex(2);
                ASSERT_TRUE(w->BitBtnSaveClick());
                saved = 8;
                break;
            case Save::refused:  // the name of a plan that is there
                click(7);
                w->BitBtnNewClick();
                QTest::keyClicks(w->EditName, "P7");
                w->ComboBoxFeed1->setCurrentIndex(2);
                ASSERT_FALSE(w->BitBtnSaveClick());
                break;
        }
        ASSERT_TRUE(w->collapsed());
        EXPECT_TRUE(list->selectedItems().isEmpty());
        EXPECT_EQ(w->selectedSeq, -1);
        EXPECT_FALSE(w->BitBtnCancel->isEnabled());
        click(saved);
        EXPECT_FALSE(w->collapsed());
        EXPECT_EQ(w->selectedSeq, saved);
        EXPECT_EQ(w->GroupBoxOnePlan->title(), QString("Feed sequence plan: Plan #%1").arg(saved));
        EXPECT_EQ(w->EditName->text(), saved == 8 ? "P8" : "P7");
        EXPECT_EQ(w->ComboBoxFeed1->currentIndex(), save == Save::changed ? 3 : saved == 8 ? 2 : 1);
        EXPECT_TRUE(w->BitBtnCancel->isEnabled());
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// After "Delete plan" the plan that took the deleted one's place is
// selected and shown (after the last plan, the one before it), and "Delete
// plan" follows it.
TEST_F(FeedEditors, DeletingAPlanShowsThePlanNowSelected) {
    addPlans({{"7", "P7", "1", "0", "0", "", "", "Finisher diet (low CP)", "", " ", "", " ", "", "", "0", "0"},
              {"8", "P8", "2", "0", "0", "", "", "Grower diet (low CP)", "", " ", "", " ", "", "", "0", "0"}});
    auto* w = openSequence();
    w->show();
    select(w->ListViewFSP, 7);
    MessageDlgScript script;
    script.answer(kv::gui::mrYes);
    w->BitBtnCancelClick();
    ASSERT_EQ(w->ListViewFSP->topLevelItemCount(), 7);
    EXPECT_EQ(w->selectedSeq, 7);
    EXPECT_TRUE(w->ListViewFSP->topLevelItem(6)->isSelected());
    EXPECT_EQ(w->EditName->text(), "P8");
    EXPECT_EQ(w->ComboBoxFeed1->currentIndex(), 2);
    EXPECT_EQ(w->GroupBoxOnePlan->title(), "Feed sequence plan: Plan #7");
    EXPECT_TRUE(w->BitBtnCancel->isEnabled());

    script.answer(kv::gui::mrYes);
    w->BitBtnCancelClick();
    ASSERT_EQ(w->ListViewFSP->topLevelItemCount(), 6);
    EXPECT_EQ(w->selectedSeq, 6);
    EXPECT_EQ(w->EditName->text(), "Broiler three-phase");
    EXPECT_FALSE(w->ComboBoxFeed1->isEnabled());
    EXPECT_FALSE(w->BitBtnCancel->isEnabled());
    EXPECT_EQ(w->DeleteRefusal->text(), "Plans #1 to #6 are built in: they cannot be deleted.");
    EXPECT_EQ(script.texts().size(), 2);
    int n = 0;
    plansOnDisk(n);
    EXPECT_EQ(n, 6);
}

TEST_F(FeedEditors, DeletingPlanEightOfTenMovesLaterPlansAndRememberedIndexes) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 7; i <= 10; ++i)
        rows.push_back({std::to_string(i), "P" + std::to_string(i), "1", "0", "0", "", "", "Finisher diet (low CP)",
                        "", " ", "", " ", "", "", "0", "0"});
    addPlans(rows);
    store.FeedSequence_itemindex = 9;
    store.FeedSequence_itemindex_Broiler = 8;
    store.ParT[1][7] = 10;
    auto* w = openSequence();
    select(w->ListViewFSP, 8);
    MessageDlgScript script;
    script.answer(kv::gui::mrYes);
    w->BitBtnCancelClick();
    EXPECT_EQ(script.texts(), QStringList{"Delete the feed sequence plan \"P8\"? No animal was fitted under it."});
    EXPECT_EQ(w->ListViewFSP->topLevelItemCount(), 9);
    EXPECT_EQ(w->ListViewFSP->columnCount(), 11);
    EXPECT_EQ(column(w->ListViewFSP, 0).join(","), "1,2,3,4,5,6,7,8,9");
    EXPECT_EQ(w->ListViewFSP->topLevelItem(7)->text(1), "P9");
    EXPECT_EQ(store.sequence_size, 9);
    EXPECT_EQ(store.FeedSequence_itemindex, 8);
    EXPECT_EQ(store.FeedSequence_itemindex_Broiler, 0);
    EXPECT_EQ(store.ParT[1][7], 9);
    int n = 0;
    EXPECT_EQ(plansOnDisk(n)[8][2], "P9");
    EXPECT_EQ(n, 9);
}

TEST_F(FeedEditors, AnUnreadablePlansFileIsNeitherOverwrittenNorUsedToDelete) {
    addFeeds(18);
    const std::string bad = std::string(kv::resources::get("feedsequenceplans")) + "7;\"Short\";1;0;0\r\n";
    kv::write_file_atomic(dir.path() / "feedsequenceplans.csv", bad);
    MessageDlgScript script;
    auto* w = openSequence();
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts()[0].startsWith("The feed sequence plan file cannot be read"));
    EXPECT_EQ(w->ListViewFSP->topLevelItemCount(), 6);
    EXPECT_FALSE(w->BitBtnNew->isEnabled());
    EXPECT_FALSE(w->BitBtnCancel->isEnabled());

    auto* c = openComposition();
    select(c->ListViewFSP, 18);
    c->BitBtnDeleteClick();
    ASSERT_EQ(script.texts().size(), 2);
    EXPECT_TRUE(script.texts()[1].startsWith("The feed sequence plan file cannot be read"));
    EXPECT_EQ(store.feed_size, 18);
    EXPECT_EQ(kv::read_file(dir.path() / "feedsequenceplans.csv"), bad);
}

TEST_F(FeedEditors, APlanThatCannotBeWrittenIsNotKept) {
    auto* w = openSequence();
    // A folder in the place of the file cannot be replaced.
    std::filesystem::remove(dir.path() / "feedsequenceplans.csv");
    std::filesystem::create_directory(dir.path() / "feedsequenceplans.csv");
    w->BitBtnNewClick();
    QTest::keyClicks(w->EditName, "Unsaved");
    w->ComboBoxFeed1->setCurrentIndex(1);
    MessageDlgScript script;
    w->BitBtnSaveClick();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].title, "Error saving a file");
    const std::string plans = (dir.path() / "feedsequenceplans.csv").string();
    EXPECT_TRUE(script.shown()[0].text.startsWith(QString::fromStdString("Cannot save " + plans + ": " + plans +
                                                                         " is a folder.")))
        << script.shown()[0].text.toStdString();
    EXPECT_EQ(store.sequence_size, 6);
    EXPECT_EQ(w->ListViewFSP->topLevelItemCount(), 6);
    EXPECT_EQ(w->plans()[7][2], "");
    EXPECT_FALSE(w->collapsed());  // the plan stays in the panel
}

// A refused Save says why beside the button and marks the control that
// blocks it, as soon as the refusal holds; fixing the value lifts it.
TEST_F(FeedEditors, RefusedSaveSaysWhyBesideTheButton) {
    addFeeds(18);
    auto* c = openComposition();
    c->show();
    select(c->ListViewFSP, 18);
    EXPECT_EQ(c->SaveRefusal->text(), kNothingChanged);
    retype(c->edit("EditST1"), "900");
    EXPECT_FALSE(c->BitBtnSave->isEnabled());
    ASSERT_TRUE(c->SaveRefusal->isVisible());
    EXPECT_TRUE(c->SaveRefusal->text().startsWith("The residue is -")) << c->SaveRefusal->text().toStdString();
    EXPECT_TRUE(c->SaveRefusal->text().contains("exceed the organic matter (819.0 g/kg)"));
    EXPECT_TRUE(kv::gui::ui::isMarkedRefused(c->EditRE1));
    // Typing the name does not lift the refusal.
    QTest::keyClicks(c->EditName, "x");
    EXPECT_FALSE(c->BitBtnSave->isEnabled());
    retype(c->edit("EditDM1"), "10");
    EXPECT_TRUE(c->SaveRefusal->text().startsWith("The ash (54.0 g/kg) exceeds the dry matter (10.0 g/kg)"));
    EXPECT_TRUE(kv::gui::ui::isMarkedRefused(c->EditOM1));
    EXPECT_FALSE(kv::gui::ui::isMarkedRefused(c->EditRE1));
    c->edit("EditLY1")->clear();
    retype(c->edit("EditDM1"), "873");
    retype(c->edit("EditST1"), "438");
    EXPECT_EQ(c->SaveRefusal->text(), "The value of Lysine is not a valid number.");
    EXPECT_TRUE(kv::gui::ui::isMarkedRefused(c->edit("EditLY1")));
    retype(c->edit("EditLY1"), "10.2");
    EXPECT_TRUE(c->BitBtnSave->isEnabled());
    EXPECT_FALSE(c->SaveRefusal->isVisible());
    EXPECT_FALSE(kv::gui::ui::isMarkedRefused(c->edit("EditLY1")));
    {
        MessageDlgScript discard{QString("Discard")};
        c->close();
    }

    auto* w = openSequence();
    w->show();
    w->BitBtnNewClick();
    QTest::keyClicks(w->EditName, "Three diets");
    w->ComboBoxFeed1->setCurrentIndex(1);
    w->ComboBoxFeed2->setCurrentIndex(2);
    EXPECT_EQ(w->SaveRefusal->text(), "Diet 2 needs a condition: the age or the body weight at which it starts.");
    EXPECT_TRUE(kv::gui::ui::isMarkedRefused(w->ComboBoxCondition));
    w->ComboBoxCondition->setCurrentIndex(1);
    QTest::keyClicks(w->EditValue, "60");
    EXPECT_TRUE(w->BitBtnSave->isEnabled());
    EXPECT_FALSE(w->SaveRefusal->isVisible());
    w->ComboBoxFeed3->setCurrentIndex(3);
    EXPECT_FALSE(w->BitBtnSave->isEnabled());
    EXPECT_EQ(w->SaveRefusal->text(), "Diet 3 needs a condition: the age or the body weight at which it starts.");
    EXPECT_TRUE(kv::gui::ui::isMarkedRefused(w->ComboBoxCondition3));
    EXPECT_FALSE(kv::gui::ui::isMarkedRefused(w->ComboBoxCondition));
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QCoreApplication::applicationDirPath() + "/feed_sequence_refused.png"));
    w->ComboBoxCondition3->setCurrentIndex(1);
    QTest::keyClicks(w->EditValue3, "90");
    EXPECT_TRUE(w->BitBtnSave->isEnabled());
    w->BitBtnSaveClick();
    EXPECT_FALSE(w->SaveRefusal->isVisible());
    EXPECT_EQ(store.sequence_size, 7);
}

// The energy values follow the edits only while the values can be saved: a
// feed with more ash than dry matter, a negative residue or a value that is
// not a number shows none.
TEST_F(FeedEditors, EnergiesAreBlankWhileTheValuesAreRefused) {
    addFeeds(18);
    auto* w = openComposition();
    select(w->ListViewFSP, 18);
    const QList<QLabel*> labels = {w->LabelDE, w->LabelME, w->LabelNE, w->LabelAMEn, w->LabelNEc};
    QStringList shown;
    for (QLabel* l : labels) shown << l->text();
    ASSERT_EQ(shown[0], "13.791");
    struct Case {
        const char* edit;
        QString text;
        bool blank;
    };
    const Case cases[] = {
        {"EditAS1", "900", true},  // organic matter below 0
        {"EditAS1", "54", false},
        {"EditST1", "900", true},  // residue below 0
        {"EditST1", "", true},     // not a number
        {"EditST1", "438", false},
        {"EditLY1", "", true},     // any value refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.text.toStdString());
        if (c.text.isEmpty())
            w->edit(c.edit)->clear();
        else
            retype(w->edit(c.edit), c.text);
        for (int i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i]->text(), c.blank ? QString() : shown[i]) << i;
    }
    // A missing name does not hide them.
    retype(w->edit("EditLY1"), "10.2");
    w->EditName->clear();
    EXPECT_EQ(w->LabelNE->text(), shown[2]);
}

// A greyed button of either editor says why beside it, from the moment the
// editor opens.
TEST_F(FeedEditors, GreyedButtonsSayWhy) {
    addFeeds(18);
    auto* c = openComposition();
    c->show();
    QCoreApplication::processEvents();
    auto says = [](const kv::gui::ui::RefusalLine* line, const QString& text) {
        EXPECT_TRUE(line->isVisible()) << text.toStdString();
        EXPECT_TRUE(line->text().startsWith(text)) << line->text().toStdString();
        EXPECT_FALSE(line->button()->isEnabled()) << text.toStdString();
    };
    const QString builtIn = "Feeds 1 to 17 are built in: they cannot be deleted";
    const QString cloning = "The new feed is not saved yet: New and Delete wait until it is saved or cancelled.";
    // Feed 1 as the editor opens.
    says(c->SaveRefusal, kNothingChanged);
    EXPECT_FALSE(c->BitBtnCancel->isEnabled());
    says(c->DeleteRefusal, builtIn);
    // A feed of the user can be deleted; a change enables Save and Cancel.
    select(c->ListViewFSP, 18);
    EXPECT_TRUE(c->BitBtnDelete->isEnabled());
    EXPECT_FALSE(c->DeleteRefusal->isVisible());
    retype(c->edit("EditCPD1"), "92");
    EXPECT_TRUE(c->BitBtnSave->isEnabled());
    EXPECT_TRUE(c->BitBtnCancel->isEnabled());
    EXPECT_FALSE(c->SaveRefusal->isVisible());
    // A clone waits to be saved or cancelled.
    c->BitBtnNewClick();
    says(c->DeleteRefusal, cloning);
    EXPECT_FALSE(c->BitBtnNew->isEnabled());
    MessageDlgScript yes{kv::gui::mrYes};
    c->BitBtnCancelClick();
    EXPECT_TRUE(c->BitBtnNew->isEnabled());
    EXPECT_TRUE(c->BitBtnDelete->isEnabled());
    says(c->SaveRefusal, kNothingChanged);

    auto* w = openSequence();
    w->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->BitBtnSave->isVisible());  // no plan shown: nothing to save
    EXPECT_FALSE(w->SaveRefusal->isVisible());
    w->BitBtnNewClick();
    says(w->SaveRefusal, "The plan needs a name.");
    EXPECT_TRUE(kv::gui::ui::isMarkedRefused(w->EditName));
    QTest::keyClicks(w->EditName, "Mine");
    says(w->SaveRefusal, "Choose the first diet.");
    select(w->ListViewFSP, 2);
    says(w->SaveRefusal, "Plans #1 to #6 are built in and read-only");
    EXPECT_FALSE(kv::gui::ui::isMarkedRefused(w->EditName));
}

// ---------------------------------------------------------------------------
// Closing an editor over unsaved work asks first: Save, Discard or Cancel,
// or only Discard or Cancel (with the reason) when the work cannot be saved
// as it stands. Each answer does what it says.

TEST_F(FeedEditors, ClosingThePlanEditorOverAnUnsavedPlanAsksFirst) {
    struct Case {
        const char* name;
        bool firstDiet;           // the plan is complete
        QStringList captions;     // the buttons of the question
        QString answer;
        bool closes;
        int plansAfter;
    };
    const Case cases[] = {
        {"name only, cancel", false, {"Discard", "Cancel"}, "Cancel", false, 6},
        {"name only, discard", false, {"Discard", "Cancel"}, "Discard", true, 6},
        {"complete, cancel", true, {"Save", "Discard", "Cancel"}, "Cancel", false, 6},
        {"complete, discard", true, {"Save", "Discard", "Cancel"}, "Discard", true, 6},
        {"complete, save", true, {"Save", "Discard", "Cancel"}, "Save", true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();  // the built-in plans again
        QPointer<TFeedSequence> w = openSequence();
        w->BitBtnNewClick();
        QTest::keyClicks(w->EditName, "Mine");
        if (c.firstDiet) w->ComboBoxFeed1->setCurrentIndex(4);
        MessageDlgScript script{c.answer};
        EXPECT_EQ(w->close(), c.closes);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].captions, c.captions);
        EXPECT_EQ(script.shown()[0].title, "Unsaved feed sequence plan");
        EXPECT_TRUE(script.texts()[0].startsWith("The new feed sequence plan \"Mine\" has changes"));
        if (!c.firstDiet) {
            EXPECT_TRUE(script.texts()[0].contains("Choose the first diet."));
        }
        EXPECT_EQ(bool(w), !c.closes);
        EXPECT_EQ(Feedsequenceplan1->isEnabled(), c.closes);
        int n = 0;
        const kv::PlanTable p = plansOnDisk(n);
        EXPECT_EQ(n, c.plansAfter);
        if (c.plansAfter == 7) {
            EXPECT_EQ(p[7][2], "Mine");
        }
        if (w) {
            // Cancel kept the plan as typed.
            EXPECT_EQ(w->EditName->text(), "Mine");
            EXPECT_FALSE(w->collapsed());
            delete w;
        }
    }

    // Nothing typed, or a plan only looked at: no question.
    for (bool look : {false, true}) {
        QPointer<TFeedSequence> w = openSequence();
        if (look)
            select(w->ListViewFSP, 2);
        else
            w->BitBtnNewClick();
        MessageDlgScript script;
        EXPECT_TRUE(w->close());
        EXPECT_TRUE(script.shown().empty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FeedEditors, ClosingTheFeedEditorOverUnsavedChangesAsksFirst) {
    addFeeds(18);
    {
        // A change that can be saved: Cancel stays, Save stores and closes.
        QPointer<TFeedComposition> w = openComposition();
        select(w->ListViewFSP, 18);
        retype(w->edit("EditCPD1"), "91");
        MessageDlgScript script{QString("Cancel"), QString("Save")};
        EXPECT_FALSE(w->close());
        ASSERT_TRUE(w);
        EXPECT_EQ(w->edit("EditCPD1")->text(), "91");
        EXPECT_TRUE(w->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w);
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_EQ(script.shown()[0].captions, (QStringList{"Save", "Discard", "Cancel"}));
        EXPECT_TRUE(script.texts()[0].startsWith("The feed composition #18 \"Extra 18\" has changes that are not saved."));
        EXPECT_DOUBLE_EQ(store.feedT[18].CP_GT, 91);
        kv::FeedTable t;
        kv::read_feed_table(kv::read_file(dir.path() / "feed.csv"), t);
        EXPECT_DOUBLE_EQ(t[18].CP_GT, 91);
    }
    {
        // A change that cannot be saved offers Discard and Cancel, and says why.
        QPointer<TFeedComposition> w = openComposition();
        select(w->ListViewFSP, 18);
        retype(w->edit("EditAS1"), "900");
        MessageDlgScript script{QString("Discard")};
        EXPECT_TRUE(w->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].captions, (QStringList{"Discard", "Cancel"}));
        EXPECT_TRUE(script.texts()[0].contains("cannot be saved as they stand:\r\nThe ash (900.0 g/kg) exceeds"))
            << script.texts()[0].toStdString();
        EXPECT_NE(store.feedT[18].AshT, 900);
    }
    {
        // A clone not yet saved is asked about too; nothing changed is not.
        QPointer<TFeedComposition> w = openComposition();
        MessageDlgScript script{QString("Discard")};
        w->BitBtnNewClick();
        EXPECT_TRUE(w->close());
        EXPECT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts()[0].startsWith("The new feed composition \"Finisher diet (low CP) (Clone)\""));
        EXPECT_EQ(store.feed_size, 18);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = openComposition();
        EXPECT_TRUE(w->close());
        EXPECT_EQ(script.texts().size(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---------------------------------------------------------------------------
// Files changed on disk while the program runs (a spreadsheet, a script, a
// second copy of the program)

// The line of feed 4 of the built-in table, named `name` (its bytes as the
// file holds them), with a line end.
std::string feedLine(const std::string& name) {
    const std::string line = kv::split_lines(kv::resources::get("feed")).at(4);
    return name + line.substr(line.find(';')) + "\r\n";
}

// A plan of the user's own, as the plans file holds it, named `name`.
std::string planLine(int id, const std::string& name) {
    return std::to_string(id) + ";\"" + name +
           "\";4;15;2;60;kg;\"Standard grower diet\";\"Finisher diet (low CP)\";body weight;;;;;0;0\r\n";
}

// The feed editor lists feed.csv as it is when it opens: three feeds that
// another program appended since the start-up are listed, the open plan
// editor offers them as diets, and a save keeps them.
TEST_F(FeedEditors, TheFeedEditorListsFeedCsvAsItIsWhenItOpens) {
    ASSERT_TRUE(kv::load_feed_table_at_start(store, dir.path()));
    auto* plans = openSequence();
    EXPECT_EQ(plans->ComboBoxFeed1->count(), 18);
    const std::filesystem::path file = dir.path() / "feed.csv";
    const std::string grown =
        kv::read_file(file) + feedLine("Extra 18") + feedLine("Extra 19") + feedLine("Extra 20");
    kv::write_file_atomic(file, grown);

    auto* w = openComposition();
    EXPECT_EQ(w->ListViewFSP->topLevelItemCount(), 20);
    EXPECT_EQ(w->ListViewFSP->topLevelItem(19)->text(1), "Extra 20");
    EXPECT_EQ(store.feed_size, 20);
    EXPECT_EQ(plans->ComboBoxFeed1->count(), 21);
    EXPECT_EQ(plans->ComboBoxFeed1->itemText(20), "Extra 20");

    select(w->ListViewFSP, 19);
    retype(w->EditName, "Extra 19b");
    ASSERT_TRUE(w->BitBtnSaveClick());
    EXPECT_EQ(feedsOnDisk(), 20);
    const std::string saved = kv::read_file(file);
    EXPECT_NE(saved.find(feedLine("Extra 19b") + feedLine("Extra 20")), std::string::npos);
}

// A file that changed on disk after an editor read it (feeds or plans
// appended, a line edited): Save and Delete say so, naming the file and
// what to do, and leave both files byte for byte and the editor's table as
// they were.
TEST_F(FeedEditors, ASaveOrDeleteOverAFileChangedOnDiskIsRefused) {
    const std::filesystem::path feeds = dir.path() / "feed.csv", plansFile = dir.path() / "feedsequenceplans.csv";
    kv::write_file_atomic(feeds, kv::read_file(feeds) + feedLine("Extra 18"));
    kv::write_file_atomic(plansFile, kv::read_file(plansFile) + planLine(7, "Late"));
    const struct {
        const char* name;
        std::filesystem::path file;
        std::function<std::string(const std::string&)> meanwhile;
    } changes[] = {
        {"feeds appended", feeds, [](const std::string& b) { return b + feedLine("Extra 19") + feedLine("Extra 20"); }},
        {"a feed line edited", feeds,
         [](const std::string& b) {
             std::string t = b;
             t.replace(t.find("Extra 18"), 8, "Extra 18 (from the spreadsheet)");
             return t;
         }},
        {"plans appended", plansFile, [](const std::string& b) { return b + planLine(8, "Later"); }},
        {"a plan line edited", plansFile,
         [](const std::string& b) {
             std::string t = b;
             t.replace(t.find("\"Late\""), 6, "\"Late (edited)\"");
             return t;
         }},
    };
    const QString closeAndOpen = "Close the %1 editor and open it again to see ";
    for (const auto& c : changes) {
        for (const bool del : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (del ? ", Delete" : ", Save"));
            ASSERT_TRUE(kv::load_feed_table_at_start(store, dir.path()));
            const bool feedFile = c.file == feeds;
            QPointer<QWidget> editor;
            MessageDlgScript script;
            std::string before;
            const auto changeOnDisk = [&] {
                before = c.meanwhile(kv::read_file(c.file));
                kv::write_file_atomic(c.file, before);
            };
            if (feedFile) {
                auto* w = openComposition();
                editor = w;
                changeOnDisk();
                select(w->ListViewFSP, 18);
                if (del) {
                    script.answer(kv::gui::mrYes);
                    w->BitBtnDeleteClick();
                } else {
                    retype(w->EditName, "Mine");
                    EXPECT_FALSE(w->BitBtnSaveClick());
                    EXPECT_EQ(w->EditName->text(), "Mine");  // what was typed stays
                }
                EXPECT_EQ(w->ListViewFSP->topLevelItemCount(), 18);
            } else {
                auto* w = openSequence();
                editor = w;
                changeOnDisk();
                select(w->ListViewFSP, 7);
                if (del) {
                    script.answer(kv::gui::mrYes);
                    w->BitBtnCancelClick();
                } else {
                    w->ComboBoxFeed1->setCurrentIndex(5);
                    EXPECT_FALSE(w->BitBtnSaveClick());
                }
                EXPECT_EQ(w->ListViewFSP->topLevelItemCount(), 7);
                EXPECT_EQ(store.sequence_size, 7);
            }
            ASSERT_FALSE(script.texts().isEmpty());
            const QString said = script.texts().last();
            EXPECT_TRUE(said.startsWith(QString::fromStdString(c.file.filename().string()) +
                                        " has changed on disk since it was read"))
                << said.toStdString();
            EXPECT_TRUE(said.contains("nothing was saved, and the file is left as it is.")) << said.toStdString();
            EXPECT_TRUE(said.contains(closeAndOpen.arg(feedFile ? "feed" : "plan"))) << said.toStdString();
            EXPECT_EQ(kv::read_file(c.file), before);
            EXPECT_EQ(store.feed_size, 18);
            EXPECT_EQ(store.feedT[18].FoodNameT, "Extra 18");
            delete editor.data();
            // Opened again, the editor lists the file as it is, and a save
            // keeps what the other program wrote.
            if (feedFile) {
                auto* w = openComposition();
                EXPECT_EQ(w->ListViewFSP->topLevelItemCount(), feedsOnDisk());
                select(w->ListViewFSP, 17);
                retype(w->EditName, "Mine");
                EXPECT_TRUE(w->BitBtnSaveClick());
                std::string expected = before;
                const std::string line17 = kv::split_lines(before).at(17);
                expected.replace(expected.find(line17), line17.find(';'), "Mine");
                EXPECT_EQ(kv::read_file(c.file), expected);
                delete w;
            } else {
                auto* w = openSequence();
                int n = 0;
                const kv::PlanTable onDisk = plansOnDisk(n);
                EXPECT_EQ(w->ListViewFSP->topLevelItemCount(), n);
                EXPECT_EQ(w->ListViewFSP->topLevelItem(6)->text(1), QString::fromStdString(onDisk[7][2]));
                delete w;
            }
            kv::write_file_atomic(feeds, std::string(kv::resources::get("feed")) + feedLine("Extra 18"));
            kv::write_file_atomic(plansFile, std::string(kv::resources::get("feedsequenceplans")) + planLine(7, "Late"));
        }
    }
}

// A tool window that holds plans and feeds, and writes down what it hears.
struct Listener : QWidget, kv::gui::PlanUser, kv::gui::FeedUser {
    explicit Listener(QWidget* owner) : QWidget(owner) {}
    QStringList heard;
    void plansChanged(const kv::PlanChange& c, const kv::PlanTable&, int) override {
        heard << QString::fromStdString(kv::plan_change_sentence(c));
    }
    void feedsChanged(const kv::FeedChange& c) override { heard << QString::fromStdString(kv::feed_change_sentence(c)); }
};

// What another program changed in the plans file reaches the windows once,
// in the same words, whichever reading of the file finds it first: the plan
// editor opening, a feed saved (its values, or its name while the plan
// editor is open), a feed deleted, a delete refused as a plan found in the
// file uses the feed, or a plan deleted (refused as the file changed; the
// editor opened again finds it). The main window's notices say each once,
// and the plan editor opened after finds nothing more to tell.
TEST_F(FeedEditors, APlansFileChangedOnDiskIsToldOnceWhicheverReadingFindsIt) {
    const std::filesystem::path plansFile = dir.path() / "feedsequenceplans.csv";
    kv::write_file_atomic(dir.path() / "feed.csv",
                          std::string(kv::resources::get("feed")) + feedLine("Extra 18") + feedLine("Extra 19"));
    const std::string before = std::string(kv::resources::get("feedsequenceplans")) + planLine(7, "Late");
    // Plan 7 switches at 70 kg instead of 60; plan 8, new, feeds Extra 18.
    std::string after = before;
    after.replace(after.find(";60;kg;"), 7, ";70;kg;");
    const std::vector<std::string> fields{"8", "Later", "18", "0", "0", "", "", "Extra 18", "", "", "", "", "", "",
                                          "0", "0"};
    kv::PlanRow later;
    for (int f = 1; f <= 16; ++f) later[f] = fields[static_cast<std::size_t>(f - 1)];
    after += kv::plan_line_text(later) + "\r\n";
    const QStringList told = {
        "The feed sequence plan \"Late\" was changed in the plans file outside the plan editor",
        "The feed sequence plan \"Later\" was added in the plans file outside the plan editor"};
    const auto retypeName = [](TFeedComposition* w, int feed, const QString& name) {
        select(w->ListViewFSP, feed);
        retype(w->EditName, name);
        return w->BitBtnSaveClick();
    };
    const struct {
        const char* path;
        bool planEditorFirst, feedEditorFirst;
        std::function<void(TFeedSequence*&, TFeedComposition*, MessageDlgScript&)> read;
    } paths[] = {
        {"the plan editor opens", false, false,
         [&](TFeedSequence*& p, TFeedComposition*, MessageDlgScript&) { p = openSequence(); }},
        {"a feed's values saved", false, true,
         [&](TFeedSequence*&, TFeedComposition* w, MessageDlgScript&) {
             select(w->ListViewFSP, 19);
             retype(w->edit("EditDM1"), "880.0");
             ASSERT_TRUE(w->BitBtnSaveClick());
         }},
        {"a feed renamed while the plan editor is open", true, true,
         [&](TFeedSequence*& p, TFeedComposition* w, MessageDlgScript&) {
             ASSERT_TRUE(retypeName(w, 19, "Extra 19b"));
             EXPECT_EQ(p->ListViewFSP->topLevelItemCount(), 8);  // the list shows the file as it is
         }},
        {"a feed deleted", false, true,
         [&](TFeedSequence*&, TFeedComposition* w, MessageDlgScript& script) {
             select(w->ListViewFSP, 19);
             script.answer(kv::gui::mrYes);
             w->BitBtnDeleteClick();
             EXPECT_EQ(store.feed_size, 18);
         }},
        {"a delete refused, as a plan found in the file uses the feed", false, true,
         [&](TFeedSequence*&, TFeedComposition* w, MessageDlgScript& script) {
             select(w->ListViewFSP, 18);
             w->BitBtnDeleteClick();
             EXPECT_TRUE(script.texts().last().contains("#8 \"Later\"")) << script.texts().last().toStdString();
         }},
        {"a plan deleted (refused), then the plan editor opened again", true, false,
         [&](TFeedSequence*& p, TFeedComposition*, MessageDlgScript& script) {
             select(p->ListViewFSP, 7);
             script.answer(kv::gui::mrYes);
             p->BitBtnCancelClick();
             EXPECT_TRUE(script.texts().last().startsWith("feedsequenceplans.csv has changed on disk"));
             delete p;
             p = openSequence();
         }},
    };
    for (const auto& c : paths) {
        SCOPED_TRACE(c.path);
        kv::write_file_atomic(plansFile, before);
        ASSERT_TRUE(kv::load_feed_table_at_start(store, dir.path()));
        store.plans_file_read = kv::read_file_as_read(plansFile);  // as at start-up
        QStringList notices;
        store.notices.listen([&](const std::string& n) { notices << QString::fromStdString(n); });
        auto* listener = new Listener(&owner);
        MessageDlgScript script;
        TFeedSequence* plans = c.planEditorFirst ? openSequence() : nullptr;
        TFeedComposition* feeds = c.feedEditorFirst ? openComposition() : nullptr;
        kv::write_file_atomic(plansFile, after);
        c.read(plans, feeds, script);
        for (const char* when : {"at once", "after the plan editor opened once more"}) {
            SCOPED_TRACE(when);
            EXPECT_EQ(listener->heard.filter("feed sequence plan"), told);
            EXPECT_EQ(notices.filter("outside"), QStringList({told[0] + ".", told[1] + "."}));
            delete plans;
            plans = openSequence();  // finds nothing more
        }
        EXPECT_EQ(plans->ListViewFSP->topLevelItemCount(), 8);
        delete plans;
        delete feeds;
        delete listener;
        store.notices.listen({});
    }
}

// The same for feed.csv: a feed changed and a feed added by another program
// are told once, in the same words, when the feed editor reads the file
// again on opening, also after a Save or Delete refused as the file changed;
// the plan editor's opening, which does not read feed.csv, tells nothing.
TEST_F(FeedEditors, AFeedCsvChangedOnDiskIsToldOnceWhicheverReadingFindsIt) {
    const std::filesystem::path feedFile = dir.path() / "feed.csv";
    const std::string before = std::string(kv::resources::get("feed")) + feedLine("Extra 18");
    const std::string line5 = kv::split_lines(kv::resources::get("feed")).at(5);
    // Extra 18 takes the values of feed 5; Extra 19 is new.
    const std::string after = std::string(kv::resources::get("feed")) + "Extra 18" + line5.substr(line5.find(';')) +
                              "\r\n" + feedLine("Extra 19");
    const QStringList told = {"The feed \"Extra 18\" was changed in feed.csv outside the feed editor",
                              "The feed \"Extra 19\" was added in feed.csv outside the feed editor"};
    const struct {
        const char* path;
        bool feedEditorFirst;
        std::function<void(TFeedComposition*&, MessageDlgScript&)> read;
    } paths[] = {
        {"the feed editor opens", false, [&](TFeedComposition*& w, MessageDlgScript&) { w = openComposition(); }},
        {"a feed saved (refused), then the feed editor opened again", true,
         [&](TFeedComposition*& w, MessageDlgScript&) {
             select(w->ListViewFSP, 17);
             retype(w->EditName, "Mine");
             EXPECT_FALSE(w->BitBtnSaveClick());
             delete w;
             w = openComposition();
         }},
        {"a feed deleted (refused), then the feed editor opened again", true,
         [&](TFeedComposition*& w, MessageDlgScript& script) {
             select(w->ListViewFSP, 18);
             script.answer(kv::gui::mrYes);
             w->BitBtnDeleteClick();
             EXPECT_TRUE(script.texts().last().startsWith("feed.csv has changed on disk"));
             delete w;
             w = openComposition();
         }},
        {"the plan editor opens, then the feed editor", false, [&](TFeedComposition*& w, MessageDlgScript&) {
             delete openSequence();
             w = openComposition();
         }},
    };
    for (const auto& c : paths) {
        SCOPED_TRACE(c.path);
        kv::write_file_atomic(feedFile, before);
        ASSERT_TRUE(kv::load_feed_table_at_start(store, dir.path()));
        QStringList notices;
        store.notices.listen([&](const std::string& n) { notices << QString::fromStdString(n); });
        auto* listener = new Listener(&owner);
        MessageDlgScript script;
        TFeedComposition* w = c.feedEditorFirst ? openComposition() : nullptr;
        kv::write_file_atomic(feedFile, after);
        c.read(w, script);
        for (const char* when : {"at once", "after the feed editor opened once more"}) {
            SCOPED_TRACE(when);
            EXPECT_EQ(listener->heard, told);
            EXPECT_EQ(notices, QStringList({told[0] + ".", told[1] + "."}));
            delete w;
            w = openComposition();  // finds nothing more
        }
        delete w;
        EXPECT_EQ(store.feed_size, 19);
        delete listener;
        store.notices.listen({});
    }
}

// A name nobody changed goes back into the file as it stands, through a
// change of another value of its feed or plan: blanks and no-break spaces
// at its ends, a tab, an invisible character.
TEST_F(FeedEditors, ANameNobodyChangedIsWrittenBackAsItStands) {
    const std::filesystem::path feeds = dir.path() / "feed.csv", plansFile = dir.path() / "feedsequenceplans.csv";
    for (const std::string name : {"Mais\xC2\xA0", " Mais  ", "Ma\tis", "Mais\xE2\x80\x8B", "\xC2\xA0Mais",
                                   "Mais\xE2\x80\xAF" "4"}) {
        SCOPED_TRACE(name);
        kv::write_file_atomic(feeds, std::string(kv::resources::get("feed")) + feedLine(name));
        kv::write_file_atomic(plansFile, std::string(kv::resources::get("feedsequenceplans")) + planLine(7, name));
        ASSERT_TRUE(kv::load_feed_table_at_start(store, dir.path()));
        auto* c = openComposition();
        select(c->ListViewFSP, 18);
        ASSERT_EQ(c->EditName->text().toStdString(), name);
        retype(c->edit("EditDM1"), "880.0");
        ASSERT_TRUE(c->BitBtnSaveClick());
        EXPECT_EQ(kv::split_lines(kv::read_file(feeds)).at(18).rfind(name + ";", 0), 0u);
        EXPECT_EQ(store.feedT[18].FoodNameT, name);
        delete c;

        auto* p = openSequence();
        select(p->ListViewFSP, 7);
        p->ComboBoxFeed2->setCurrentIndex(5);
        ASSERT_TRUE(p->BitBtnSaveClick());
        int n = 0;
        EXPECT_EQ(plansOnDisk(n)[7][2], name);
        EXPECT_NE(kv::split_lines(kv::read_file(plansFile)).at(6).find(";\"" + name + "\";"), std::string::npos);
        delete p;
    }
}

// ---------------------------------------------------------------------------
// How the two editors look (pictures kept in the build folder).

TEST_F(FeedEditors, Screenshots) {
    addFeeds(18);
    auto* c = openComposition();
    c->show();
    select(c->ListViewFSP, 18);
    QCoreApplication::processEvents();
    const QString folder = QCoreApplication::applicationDirPath();
    EXPECT_TRUE(c->grab().save(folder + "/feed_composition.png"));
    c->PageControl1->setCurrentIndex(1);
    EXPECT_TRUE(c->grab().save(folder + "/feed_composition_amino_acids.png"));
    c->PageControl1->setCurrentIndex(2);
    EXPECT_TRUE(c->grab().save(folder + "/feed_composition_fatty_acids.png"));

    auto* s = openSequence();
    s->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(s->grab().save(folder + "/feed_sequence_list.png"));
    select(s->ListViewFSP, 6);
    QCoreApplication::processEvents();
    EXPECT_TRUE(s->grab().save(folder + "/feed_sequence.png"));
}

}  // namespace
