/*
 * Drives the program's main window without a user: the tests build the form in a temporary folder,
 * run its first activation, call its menu and button handlers, and then read the store, check
 * marks, notices and message boxes. A scripted or replaced box answerer stands in for the user at
 * message boxes, and the form's replaceable callbacks stand in for the file dialog and the
 * document viewer. The first activation fills the folder and the store and must happen once, so
 * tests that need a loaded store activate first, while those on captions, help and version texts
 * mostly use a form that was only constructed. Fits are imitated by setting the store's estimation
 * counters, which the tool gates read and the choice of a data set resets.
 */
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/about_box.h"
#include "app/application.h"
#include "app/main_window.h"
#include "app/resources.h"
#include "app/text_file.h"
#include "core/app/temp_folder.h"
#include "ui/message_dlg.h"
#include "ui/tool_window.h"

namespace kv::gui {
namespace {

namespace fs = std::filesystem;
using kv::test::TempFolder;

// Compared whole with the box a refused tool button shows, so a change of wording in the window
// must be made here too.
const QString kGate = "Please execute the parameter estimation first.";
// Also compared whole, including the space before the line break. It is expected when the folder
// cannot be written, and must not appear for a table that opens but does not read.
const QString kLocked =
    "The feed composition file is locked by an external program. \r\n"
    "Please release the feed.csv file and restart the Kornelvane application.";

// The feed table resource cut to its header and the first n feeds.
std::string feedTable(int n) {
    const auto lines = split_lines(resources::get("feed"));
    // Callers append further rows straight to the result, so they count on the last line ending in
    // a line break.
    return join_lines_crlf(std::vector<std::string>(lines.begin(), lines.begin() + 1 + n));
}

std::string dataFile(const std::string& body) { return "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\r\n" + body; }

// Hidden items and separators are left out, so the result is what a user sees. Items kept hidden
// therefore need their own checks, as the menu test makes for the cumulated feed intake items.
std::vector<QString> captions(QMenu* m) {
    std::vector<QString> out;
    for (QAction* a : m->actions())
        if (!a->isSeparator() && a->isVisible()) out.push_back(a->text());
    return out;
}

// Gives null when nothing is checked. A second checked item fails the test but does not stop it,
// and the last one found is returned; callers thus check exclusiveness each time they ask for the
// current item.
QAction* checkedOf(const std::vector<QAction*>& items) {
    QAction* found = nullptr;
    for (QAction* a : items)
        if (a->isChecked()) {
            EXPECT_EQ(found, nullptr) << "two items checked";
            found = a;
        }
    return found;
}

// A main window past its first activation. The members are destroyed in reverse order, so the form
// goes before the folder it works in.
struct Started {
    TempFolder tmp;
    std::unique_ptr<TForm1> form;
    MessageDlgScript boxes;
    // The box script is already constructed when this body runs, so whatever the first activation
    // shows is recorded instead of waiting for a user. Calling the activation directly spares the
    // tests from showing the window and running an event loop.
    Started() {
        form = std::make_unique<TForm1>(tmp.path());
        form->FormActivate();
    }
    Store& store() { return form->store(); }
};

// In an empty folder both files must be written byte for byte from the built-in resources, and the
// store must hold the default pig and broiler sets with no fit for either species.
TEST(MainWindowStart, FirstRunInEmptyFolderCreatesFilesAndChoosesDefaults) {
    Started s;
    Store& st = s.store();
    EXPECT_TRUE(s.boxes.shown().empty()) << s.boxes.texts().join("|").toStdString();
    EXPECT_EQ(read_file(s.tmp.path() / "feed.csv"), std::string(resources::get("feed")));
    EXPECT_EQ(read_file(s.tmp.path() / "feedsequenceplans.csv"), std::string(resources::get("feedsequenceplans")));
    EXPECT_EQ(st.feed_size, 17);
    // The feeds are counted from 1, so this is the first of the 17.
    EXPECT_EQ(st.feedT[1].FoodNameT, "Finisher diet (low CP)");
    EXPECT_EQ(st.Animal_fname, "sample_data_set_2");
    EXPECT_EQ(st.ID_List.count(), 119);
    EXPECT_EQ(st.Broiler_fname, "BroilerMale");
    EXPECT_EQ(st.Broiler_ID_List.count(), 8);
    EXPECT_EQ(st.BroilerSex, 1);
    EXPECT_TRUE(st.formActive);
    EXPECT_EQ(st.estimation_NO, 0);
    EXPECT_EQ(st.estimation_NO_Broiler, 0);
    EXPECT_EQ(st.ParT_size, 0);
    EXPECT_EQ(st.ParT_size_Broiler, 0);
    // The first and the last animal slot stand for the whole table: both must be empty before any
    // estimation.
    EXPECT_EQ(st.ParIDT[1], "");
    EXPECT_EQ(st.ParIDT[max_animal_no], "");
    EXPECT_EQ(s.form->windowTitle(), "Vornique WP 3.5 Kornelvane v01.00.00");
    EXPECT_EQ(checkedOf(s.form->pigDataSetItems()), s.form->Opendatafile1);
    EXPECT_EQ(checkedOf(s.form->broilerDataSetItems()), s.form->Broilermaledataset1);

    // A later activation changes nothing.
    st.estimation_NO = 1;
    // No data set has this name, so an activation that chose the defaults again would overwrite it
    // and be noticed. The counter set to 1 does the same for the fits, since choosing a set brings
    // it back to 0.
    st.Animal_fname = "kept";
    s.form->FormActivate();
    EXPECT_EQ(st.estimation_NO, 1);
    EXPECT_EQ(st.Animal_fname, "kept");
}

// Three feeds differ from the 17 of the built-in table, so a count of 3 proves that the user's
// file was read and not replaced. The missing plans file is still created beside it: each file is
// handled on its own.
TEST(MainWindowStart, ExistingFeedFileIsReadAndKept) {
    TempFolder tmp;
    const std::string three = feedTable(3);
    write_file_atomic(tmp.path() / "feed.csv", three);
    TForm1 form(tmp.path());
    MessageDlgScript boxes;
    form.FormActivate();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(form.store().feed_size, 3);
    EXPECT_EQ(read_file(tmp.path() / "feed.csv"), three);
    EXPECT_TRUE(fs::exists(tmp.path() / "feedsequenceplans.csv"));
}

// A file that opens but does not read is not "locked": the message names the
// line that does not read and why, and what was kept: every other feed (a
// line that does not read is an unread feed in its place), or the feeds
// before it (a table too long).
TEST(MainWindowStart, BadFeedFileNamesItsLineOnce) {
    // The message is checked by its beginning and its end, so the text between them may change
    // freely.
    struct Case {
        const char* what;
        std::string content;
        QString says, ends;
    };
    const Case cases[] = {
        {"a field that does not convert", feedTable(1) + "Bad;x;4;not a number\r\n",
         "A line of feed.csv cannot be read:\r\nline 3 (feed 2, \"Bad\"): The line has 4 columns",
         "the feed composition and feed sequence plan editors only show the feeds and plans."},
        {"101 feeds",
         [] {
             std::string s = feedTable(1);
             const std::string row = split_lines(resources::get("feed"))[1] + "\r\n";
             // The table already holds one feed, so the loop adds 100 copies of it, for i from 1
             // to 100, and ends at 101, one more than fits.
             for (int i = 1; i < 101; ++i) s += row;
             return s;
         }(),
         "Line 102 of the feed composition file feed.csv cannot be read", "The 100 feeds before that line are kept."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        write_file_atomic(tmp.path() / "feed.csv", c.content);
        TForm1 form(tmp.path());
        MessageDlgScript boxes;
        form.FormActivate();
        ASSERT_EQ(boxes.shown().size(), 1u);
        const auto& box = boxes.shown()[0];
        EXPECT_TRUE(box.text.startsWith(c.says)) << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith(c.ends)) << box.text.toStdString();
        EXPECT_EQ(box.kind, mtWarning);
        EXPECT_EQ(box.captions, QStringList({"OK"}));
        EXPECT_EQ(box.title, "");
        // A bad table must not leave the activation half done: the flag is set, and for that
        // reason the second call below neither reads the file again nor repeats the box.
        EXPECT_TRUE(form.store().formActive);
        EXPECT_LE(form.store().feed_size, max_feed_size);
        form.FormActivate();
        EXPECT_EQ(boxes.shown().size(), 1u);  // not retried
    }
}

// Neither folder exists, so no file can be created in them. Both errors are reported, yet the
// default data set is still chosen, because the built-in sets do not depend on the folder.
TEST(MainWindowStart, UnwritableFolderIsReportedOnceAndTheFirstActivationCompletes) {
    TempFolder tmp;
    TForm1 form(tmp.path() / "missing" / "folder");
    MessageDlgScript boxes;
    form.FormActivate();
    // The plans file error (once), then the feed table message.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].kind, mtError);
    EXPECT_EQ(boxes.shown()[1].text, kLocked);
    EXPECT_TRUE(form.store().formActive);
    EXPECT_EQ(form.store().Animal_fname, "sample_data_set_2");
    // Stands for a choice made after the failed start. Had the activation not counted as complete,
    // the next one would put the default set back and show both boxes again.
    form.store().Animal_fname = "user choice";
    form.FormActivate();
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(form.store().Animal_fname, "user choice");
}

// The first activation must guard itself while it is still running, not only once it has finished:
// here it is entered again from within its own boxes. Without such a guard each box would start
// another activation, which would show another box, without end.
TEST(MainWindowStart, ActivationWhileTheFirstActivationShowsABoxDoesNothing) {
    TempFolder tmp;
    TForm1 form(tmp.path() / "missing");
    QStringList texts;
    // Closing a box activates the main window again: do that from inside
    // every box.
    MessageDlgAnswerer previous = setMessageDlgAnswerer([&](const MessageDlgRequest& r) {
        texts << r.text;
        form.FormActivate();
        return int(mrOk);
    });
    form.FormActivate();
    // Put back before the first assertion, since a failing ASSERT leaves the function at once. The
    // answerer refers to local variables and must not stay installed after they are gone.
    setMessageDlgAnswerer(previous);
    ASSERT_EQ(texts.size(), 2);  // the plans file error and the feed table message, once each
    EXPECT_EQ(texts[1], kLocked);
    EXPECT_TRUE(form.store().formActive);
}

// The only start test that never calls the activation itself; showing the window has to bring it
// about.
TEST(MainWindowStart, FirstActivationRunsByItselfWhenTheWindowIsShown) {
    TempFolder tmp;
    MessageDlgScript boxes;
    TForm1 form(tmp.path());
    // The caption as constructed. The activation replaces it with the version text the other tests
    // expect.
    EXPECT_EQ(form.windowTitle(), "Vornique WP 5 Zentrel V0.06");
    form.show();
    // The activation does not run inside show() as far as this test relies on it; the wait runs
    // the event loop so that it can.
    QTest::qWait(50);
    EXPECT_TRUE(form.store().formActive);
    EXPECT_EQ(form.store().feed_size, 17);
}

// Walks the gates through the four combinations of fitted and unfitted species. Only the counters
// are set, with no fitted values behind them, so the test shows that the counter alone decides
// whether a tool opens.
TEST(MainWindowGates, FittedFlagsOpenTheGatesAndANewDataSetClosesThem) {
    Started s;
    TForm1& f = *s.form;
    struct Gate {
        const char* what;
        // The handler is held as a member pointer. It is called through the form and also serves
        // as the key by which the matching label is looked up.
        void (TForm1::*click)();
        bool pig;
        bool built;  // its window exists in this version
    };
    const Gate gates[] = {
        {"fitted pig", &TForm1::BitBtnFittedPigClick, true, true},
        {"stochastic", &TForm1::BitBtnStochClick, true, true},
        {"fatty acid", &TForm1::BitBtnModelPlayClick, true, true},
        {"fitted broiler", &TForm1::BitBtnFittedChickClick, false, true},
    };
    // Expects each gate to refuse (show the message) or pass (show nothing),
    // and the line under its button to say what it needs while it refuses.
    auto check = [&](bool pigOpen, bool broilerOpen) {
        f.refreshToolNeeds();  // as when the user comes back to the main window
        for (const auto& g : gates) {
            SCOPED_TRACE(g.what);
            // The last name is taken for any handler not compared here, so a gate added to the
            // table needs its own branch, or it would be checked against the broiler's label.
            const QLabel* needs = f.findChild<QLabel*>(
                QString(g.click == &TForm1::BitBtnFittedPigClick    ? "LabelFittedPigNeeds"
                        : g.click == &TForm1::BitBtnStochClick      ? "LabelStochNeeds"
                        : g.click == &TForm1::BitBtnModelPlayClick  ? "LabelModelPlayNeeds"
                                                                    : "LabelFittedChickNeeds"));
            ASSERT_NE(needs, nullptr);
            // The form is never shown in this test, so isVisible() would be false for every label.
            // isVisibleTo asks whether the label would show if the form did.
            EXPECT_EQ(needs->isVisibleTo(&f), !(g.pig ? pigOpen : broilerOpen));
            EXPECT_EQ(needs->text(), g.pig ? "Needs a fit in Pig parameter estimation"
                                           : "Needs a fit in Broiler parameter estimation");
            // A new script for each gate, so the count starts at 0 and a box left from the gate
            // before cannot be taken for this one's.
            MessageDlgScript boxes;
            (f.*g.click)();
            const bool open = g.pig ? pigOpen : broilerOpen;
            if (open) {
                EXPECT_TRUE(boxes.shown().empty());
            } else {
                ASSERT_EQ(boxes.shown().size(), 1u);
                EXPECT_EQ(boxes.shown()[0].text, kGate);
                EXPECT_EQ(boxes.shown()[0].kind, mtWarning);
                EXPECT_EQ(boxes.shown()[0].captions, QStringList({"OK"}));
                EXPECT_EQ(boxes.shown()[0].title, "");
            }
            // A passed gate opens the tool's window where it exists.
            QWidget* w = f.lastToolWindow();
            // This relies on lastToolWindow() giving null when no tool is open, which is why the
            // window of a passed gate has to be gone before the next gate is tried.
            EXPECT_EQ(w != nullptr, open && g.built);
            if (w) {
                w->close();
                // close() only schedules the deletion, and no event loop runs here to carry it
                // out. Without this call the closed window could still be reported at the next
                // gate.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    };
    // The sequence opens the pig gates first, then the broiler gate, and closes them in the same
    // order, so each step shows that one species' counter leaves the other's gates alone.
    check(false, false);
    s.store().estimation_NO = 1;
    check(true, false);
    s.store().estimation_NO_Broiler = 1;
    check(true, true);
    f.OpenJRPdatafile1Click();  // another pig data set: pig gates close, broiler stays open
    EXPECT_EQ(s.store().estimation_NO, 0);
    check(false, true);
    f.Broilerfemaledataset1Click();
    check(false, false);
    // Choosing the current set again resets too.
    s.store().estimation_NO = 1;
    f.OpenJRPdatafile1Click();
    check(false, false);
}

// Each choice must move the check mark within its species, leave the other species' mark where it
// was, and load the list that belongs to the name.
TEST(MainWindowDataSets, CheckMarksAreExclusivePerSpecies) {
    Started s;
    TForm1& f = *s.form;
    struct Case {
        void (TForm1::*click)();
        // A pointer to the form's member, not to an action: the table can be written without a
        // form, and the action is fetched from the form under test in the loop.
        QAction* TForm1::*item;
        const char* name;
        int lines;
    };
    // The form starts with pig set #2 and the broiler male set, and these come last in their
    // groups. Every click in the table therefore changes the set in use; a handler that did
    // nothing could not pass.
    const Case cases[] = {
        {&TForm1::OpenJRPdatafile1Click, &TForm1::OpenJRPdatafile1, "sample_data_set_1", 116},
        {&TForm1::QeldataHalvornMorvelleRepA11Click, &TForm1::QeldataHalvornMorvelleRepA11,
         "Qel_dataHalvorn_Morvelle_RepA1", 32},
        {&TForm1::QeldataHalvornMorvelleRepA21Click, &TForm1::QeldataHalvornMorvelleRepA21,
         "Qel_dataHalvorn_Morvelle_RepA2", 27},
        {&TForm1::QeldataHalvornMorvelleRepA31Click, &TForm1::QeldataHalvornMorvelleRepA31,
         "Qel_dataHalvorn_Morvelle_RepA3", 32},
        {&TForm1::Opendatafile1Click, &TForm1::Opendatafile1, "sample_data_set_2", 119},
        {&TForm1::Broilerfemaledataset1Click, &TForm1::Broilerfemaledataset1, "BroilerFemale", 8},
        {&TForm1::Broilermaledataset1Click, &TForm1::Broilermaledataset1, "BroilerMale", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* pigBefore = checkedOf(f.pigDataSetItems());
        QAction* broilerBefore = checkedOf(f.broilerDataSetItems());
        (f.*c.click)();
        QAction* item = f.*c.item;
        const auto pigItems = f.pigDataSetItems();
        // The species is taken from the list the item belongs to, which decides which store fields
        // and which marks are compared below.
        const bool pig = std::find(pigItems.begin(), pigItems.end(), item) != pigItems.end();
        EXPECT_EQ(checkedOf(pig ? f.pigDataSetItems() : f.broilerDataSetItems()), item);
        // The other species is compared with its mark before the click, not with a fixed item,
        // since the pig mark has moved by the time the broiler rows run.
        EXPECT_EQ(checkedOf(pig ? f.broilerDataSetItems() : f.pigDataSetItems()), pig ? broilerBefore : pigBefore);
        EXPECT_EQ(pig ? s.store().Animal_fname : s.store().Broiler_fname, c.name);
        EXPECT_EQ((pig ? s.store().ID_List : s.store().Broiler_ID_List).count(), c.lines);
    }
    f.Broilerfemaledataset1Click();
    EXPECT_EQ(s.store().BroilerSex, 0);
    f.Broilermaledataset1Click();
    EXPECT_EQ(s.store().BroilerSex, 1);
    EXPECT_TRUE(s.boxes.shown().empty());
}

// A bad row costs only that row: the animals are kept with the ages that could be read, and each
// unreadable field gives a notice of its own.
TEST(MainWindowDataSets, UserPigFileWithBadRowsNamesThemInTheNotices) {
    Started s;
    TForm1& f = *s.form;
    const fs::path file = s.tmp.path() / "pigs.csv";
    write_file_atomic(file, dataFile("P1;60;2.1;NA;\r\nP1;61;2,2;NA;\r\nP1;12.5;2.0;NA;\r\n"
                                     "P1;62;NA;NA;\r\nP1;x7;NA;NA;\r\nP2;70;3.0;55;55\r\n"));
    s.store().estimation_NO = 1;
    // Takes the place of the file dialog. The callback gives a path when a file is chosen and no
    // value when the dialog is cancelled.
    f.chooseDataFile = [&] { return QString::fromStdString(file.string()); };
    // A caption the program never sets itself, so finding the version text afterwards proves that
    // opening the file wrote it again.
    f.setWindowTitle("changed");
    f.OpenUserdatafile1Click();
    EXPECT_EQ(s.store().Animal_fname, file.string());
    EXPECT_EQ(s.store().ID_List.lines(), (std::vector<std::string>{"P1;60;61;0", "P2;70;70;0"}));
    EXPECT_EQ(s.store().estimation_NO, 0);
    EXPECT_EQ(f.windowTitle(), "Vornique WP 3.5 Kornelvane v01.00.00");
    // The file is named as the guide's example names it: "pigs.csv line 4".
    const QString name = QStringLiteral("pigs.csv");
    const QStringList memo = f.memoLines();
    const QStringList expected = {name + " line 4: the age '12.5' is not a whole number of days",
                                  name + " line 5: the feed intake 'NA' is not a number",
                                  name + " line 6: the age 'x7' is not a whole number of days",
                                  name + " line 6: the feed intake 'NA' is not a number"};
    ASSERT_GE(memo.size(), expected.size());
    // Only the end of the notices is compared, because lines from earlier loads may stand before
    // it. The size check above ensures there are enough lines to compare.
    EXPECT_EQ(memo.mid(memo.size() - expected.size()), expected);
    EXPECT_EQ(checkedOf(f.pigDataSetItems()), f.OpenUserdatafile1);
    EXPECT_TRUE(s.boxes.shown().empty());
    // The built-in sets name themselves in their notices too.
    f.OpenJRPdatafile1Click();
    EXPECT_TRUE(f.memoLines().last().startsWith("sample_data_set_1 line ")) << f.memoLines().last().toStdString();
}

// A cancelled dialog, or a file that does not open, leaves the data set,
// its fits, the check marks and what the tools read exactly as they were;
// the message names the file and the reason, and a broiler file that fails
// asks nothing about the birds.
TEST(MainWindowDataSets, AFailedOrCancelledOpenChangesNothing) {
    Started s;
    TForm1& f = *s.form;
    const fs::path randomBytes = s.tmp.path() / "random.csv";
    // The length is given because the bytes contain zeros; built from the literal alone, the
    // string would end at the first of them, after two bytes.
    write_file_atomic(randomBytes, std::string("\x8e\x01\x00\xffq\x9c\x00\x12", 8));
    const fs::path headerOnly = s.tmp.path() / "header only.csv";
    write_file_atomic(headerOnly, dataFile(""));
    const fs::path commas = s.tmp.path() / "other format.csv";
    std::string rows;
    // The header has semicolons but the rows have commas, so each row is one single field. The
    // header alone thus looks right, and the refusal has to come from the rows.
    for (int i = 0; i < 40; ++i) rows += "P1," + std::to_string(60 + i) + ",2.1,NA,\r\n";  // no field reads
    write_file_atomic(commas, dataFile(rows));
    const fs::path badHeader = s.tmp.path() / "moved columns.csv";
    write_file_atomic(badHeader, "ANIMAL_ID;AGE;FEED_INTAKE;FEED_INTAKE;WEIGHT\r\nP1;60;2.1;2.2;\r\n");
    const fs::path missing = s.tmp.path() / "no such file.csv";
    const auto q = [](const fs::path& p) { return QString::fromStdString(p.string()); };
    const fs::path utf16 = s.tmp.path() / "unicode.txt";
    // Seven characters of two bytes each, 14 in all, with no byte-order mark in front. The length
    // is again needed for the zeros.
    write_file_atomic(utf16, std::string("A\0G\0E\0;\0A\0\r\0\n\0", 14));
    struct Case {
        std::optional<fs::path> file;  // nullopt: the dialog is cancelled
        QString starts;                // how the message starts
        QString notice;                // the line the notices end with, named as the user knows the file
    } cases[] = {
        {std::nullopt, "", ""},
        {randomBytes, q(randomBytes) + " is not a data file: it holds binary content.",
         "random.csv: the file was not opened: it is not a data file: it holds binary content"},
        {headerOnly, "No animal could be read from " + q(headerOnly) + ": the file holds no row after its header line.",
         "header only.csv: no animal could be read: the file holds no row after its header line"},
        {missing, "Cannot open " + q(missing) + ": the file does not exist.",
         "no such file.csv: the file was not opened: the file does not exist"},
        {badHeader,
         "The columns of " + q(badHeader) + " cannot be read: the header line names FEED_INTAKE twice "
                                            "(columns 3 and 4), so the columns cannot be placed",
         "moved columns.csv: the file was not opened: its columns cannot be read: the header line names FEED_INTAKE "
         "twice (columns 3 and 4), so the columns cannot be placed"},
        {utf16, q(utf16) + " is not a data file: it looks like UTF-16 text without a byte-order mark",
         "unicode.txt: the file was not opened: it is not a data file: it looks like UTF-16 text without a byte-order "
         "mark; save it as UTF-8 (or as Unicode text with its mark)"},
        {commas, "No animal could be read from " + q(commas) + ": its fields are separated by \",\", not by \";\".",
         "other format.csv: no animal could be read: its fields are separated by \",\", not by \";\""},
    };
    // Fits of both species, as after "Estimate all".
    Store& st = s.store();
    // Both species get a counter of 1 so that a wrong reset shows for either, and one pig fit is
    // put in row 1. Rows are counted from 1 and the size is one above the last row, so a single
    // fit gives a size of 2.
    st.estimation_NO = st.estimation_NO_Broiler = 1;
    st.ParIDT[1] = st.ParID1T[1] = "P1";
    st.ParT[1][1] = 0.02;
    st.ParT_size = 2;
    // A full copy, not a reference: the comparisons below need the values from before any of the
    // attempts.
    const Store before = st;
    QAction* pigTick = checkedOf(f.pigDataSetItems());
    QAction* broilerTick = checkedOf(f.broilerDataSetItems());
    for (const auto& c : cases) {
        // Seven cases through three items, on the same form, so a change left by one attempt would
        // also show in those after it. The third item is hidden from the menu but is held to the
        // same rule.
        for (QAction* item : {f.OpenUserdatafile1, f.OpenBroilerUserdatafile1, f.OpenUserdatafileCumulated1}) {
            SCOPED_TRACE((c.file ? c.file->string() : "cancelled") + " " + item->text().toStdString());
            // Exactly one box is allowed for a file that fails. For the broiler item this also
            // proves that the question about the sex was not asked, since it would be a second
            // box.
            MessageDlgScript boxes;
            f.chooseDataFile = [&]() -> std::optional<QString> {
                if (!c.file) return std::nullopt;
                return QString::fromStdString(c.file->string());
            };
            item->trigger();
            if (c.file) {
                ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join("|").toStdString();
                const QString text = boxes.shown()[0].text;
                EXPECT_TRUE(text.startsWith(c.starts)) << text.toStdString();
                // The broiler item must name the broiler set in use and both pig items the pig
                // set; a message naming the other species' set fails here.
                EXPECT_TRUE(text.contains(item == f.OpenBroilerUserdatafile1
                                              ? "The data set in use, BroilerMale, and its fits are unchanged."
                                              : "The data set in use, sample_data_set_2, and its fits are unchanged."));
                EXPECT_EQ(boxes.shown()[0].kind, mtWarning);
                // Every refusal leaves its reason in the notices too.
                EXPECT_TRUE(f.memoLines().last().startsWith(c.notice)) << f.memoLines().last().toStdString();
            } else {
                EXPECT_TRUE(boxes.shown().empty());
            }
            EXPECT_EQ(checkedOf(f.pigDataSetItems()), pigTick);
            EXPECT_EQ(checkedOf(f.broilerDataSetItems()), broilerTick);
            EXPECT_EQ(st.Animal_fname, before.Animal_fname);
            EXPECT_EQ(st.Broiler_fname, before.Broiler_fname);
            EXPECT_EQ(st.ID_List, before.ID_List);
            EXPECT_EQ(st.Broiler_ID_List, before.Broiler_ID_List);
            EXPECT_EQ(st.estimation_NO, 1);
            EXPECT_EQ(st.estimation_NO_Broiler, 1);
            EXPECT_EQ(st.BroilerSex, before.BroilerSex);
            EXPECT_EQ(st.ParIDT[1], "P1");
        }
    }
    // Why the file did not open is in the notices too, said once for the
    // file (named as the user knows it, without its folders), and the
    // notices can be read: enabled and showing their newest line.
    EXPECT_EQ(f.memoLines().last(),
              QString("other format.csv") + ": no animal could be read: its fields are separated by \",\", not by \";\"");
    // Goes up through the parents because a disabled parent disables everything inside it, and
    // then the notices could not be scrolled.
    for (QWidget* w = f.Memo1; w; w = w->parentWidget()) EXPECT_TRUE(w->isEnabled());
    const QScrollBar* bar = f.Memo1->verticalScrollBar();
    // Checked first because with nothing to scroll the maximum is 0, and the comparison below
    // would hold without showing anything.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The gates still open on the fits.
    EXPECT_TRUE(f.pigGate());
    EXPECT_TRUE(f.broilerGate());
}

// A broiler file needs an answer before it can be used. The answer sets the sex in the store, and
// giving none must leave the store as it was, even though the file itself is good.
TEST(MainWindowDataSets, BroilerUserFileAsksTheSex) {
    Started s;
    TForm1& f = *s.form;
    const fs::path file = s.tmp.path() / "birds.csv";
    // The second row has NA for its weight and still counts, so pen1 runs from age 1 to 2, while
    // pen2 has age 1 alone.
    write_file_atomic(file, dataFile("pen1;1;12;40;40\r\npen1;2;14;NA;\r\npen2;1;11;41;41\r\n"));
    f.chooseDataFile = [&] { return QString::fromStdString(file.string()); };
    // The form starts with male birds, so Female is the answer that shows a change. It comes last
    // on purpose: the part about closing the question expects the sex to be 0.
    const std::pair<QString, int> answers[] = {{"Male", 1}, {"Female", 0}};
    for (const auto& [answer, sex] : answers) {
        MessageDlgScript boxes{answer};
        s.store().estimation_NO_Broiler = 1;
        f.OpenBroilerUserdatafile1Click();
        ASSERT_EQ(boxes.shown().size(), 1u);
        const auto& q = boxes.shown()[0];
        EXPECT_EQ(q.text, "Please select the sex of the birds.");
        EXPECT_EQ(q.kind, mtInformation);
        EXPECT_EQ(q.captions, QStringList({"Female", "Male", "Cancel"}));
        // The results stand in the order of the captions: Female gives mrNo, Male mrOk and Cancel
        // mrCancel. Swapping one list without the other would exchange the sexes.
        EXPECT_EQ(q.results, (std::vector<int>{mrNo, mrOk, mrCancel}));
        EXPECT_EQ(q.title, "Requesting information");
        EXPECT_EQ(s.store().BroilerSex, sex) << answer.toStdString();
        EXPECT_EQ(s.store().Broiler_fname, file.string());
        EXPECT_EQ(s.store().Broiler_ID_List.lines(), (std::vector<std::string>{"pen1;1;2;0", "pen2;1;1;0"}));
        EXPECT_EQ(s.store().estimation_NO_Broiler, 0);
        EXPECT_EQ(checkedOf(f.broilerDataSetItems()), f.OpenBroilerUserdatafile1);
    }
    // Closing the question (Cancel, Escape or the frame) opens nothing: the
    // data set in use, its fits and the sex taken for it stay.
    const fs::path other = s.tmp.path() / "other_birds.csv";
    // A readable file with another pen, so only the closed question can be the reason that it is
    // not opened.
    write_file_atomic(other, dataFile("pen9;1;12;40;40\r\n"));
    f.chooseDataFile = [&] { return QString::fromStdString(other.string()); };
    s.store().estimation_NO_Broiler = 1;
    s.store().ParIDT_Broiler[1] = "pen1";
    // The script can be answered by a button's caption or by a result code. The code stands for
    // closing the box without pressing a button.
    const std::variant<int, QString> closings[] = {QString("Cancel"), int(mrCancel)};
    for (const auto& closing : closings) {
        MessageDlgScript boxes{closing};
        const QStringList memo = f.memoLines();
        f.OpenBroilerUserdatafile1Click();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(s.store().Broiler_fname, file.string());
        EXPECT_EQ(s.store().Broiler_ID_List.lines(), (std::vector<std::string>{"pen1;1;2;0", "pen2;1;1;0"}));
        EXPECT_EQ(s.store().estimation_NO_Broiler, 1);
        EXPECT_EQ(s.store().ParIDT_Broiler[1], "pen1");
        EXPECT_EQ(s.store().BroilerSex, 0);  // Female, the last answer above
        EXPECT_EQ(checkedOf(f.broilerDataSetItems()), f.OpenBroilerUserdatafile1);
        // Unlike a file that is refused, a question closed by the user leaves no notice.
        EXPECT_EQ(f.memoLines(), memo);
    }
}

// The form is only constructed here: the captions and the hidden items must not depend on the
// first activation.
TEST(MainWindowLayout, MenusHaveTheirCaptionsInOrder) {
    TempFolder tmp;
    TForm1 f(tmp.path());
    std::vector<QString> menus;
    for (QAction* a : f.menuBar()->actions())
        if (a->isVisible()) menus.push_back(a->text());
    EXPECT_EQ(menus, (std::vector<QString>{"File", "Feed", "Help"}));
    EXPECT_EQ(captions(f.File1),
              (std::vector<QString>{"Pig Sample data set #1", "Pig Sample data set #2",
                                    "Pig Qel data Halvorn Morvelle RepA #1", "Pig Qel data Halvorn Morvelle RepA #2",
                                    "Pig Qel data Halvorn Morvelle RepA #3", "Broiler male data set",
                                    "Broiler female data set", "Open Pig User data file",
                                    "Open Broiler User data file", "Exit"}));
    EXPECT_EQ(captions(f.Feed1), (std::vector<QString>{"Feed composition", "Feed sequence plan"}));
    EXPECT_EQ(captions(f.Help1), (std::vector<QString>{"Help", "About"}));
    // A menu is hidden through its action in the menu bar; this is also why it is missing from the
    // three menus compared above.
    EXPECT_FALSE(f.Perturbations1->menuAction()->isVisible());
    EXPECT_EQ(f.Perturbationdemo1->text(), "Perturbation demo");
    EXPECT_FALSE(f.OpenUserdatafileCumulated1->isVisible());
    EXPECT_EQ(f.OpenUserdatafileCumulated1->text(), "Open Pig User data file with cumulated feedintake");
    EXPECT_FALSE(f.OpenBroilerUserdatafileCumulated1->isVisible());
    EXPECT_EQ(f.OpenBroilerUserdatafileCumulated1->text(), "Open Broiler User data file with cumulated feedintake");
}

TEST(MainWindowLayout, EightButtonsInTwoRowsOfFourWithTheirHints) {
    TempFolder tmp;
    MessageDlgScript boxes;
    TForm1 f(tmp.path());
    f.show();
    // Positions are only final once the window has been shown and its events have run; before that
    // the layout checks below would compare unset coordinates.
    QTest::qWait(50);
    const std::vector<std::pair<QPushButton*, QString>> buttons = {
        {f.BitBtnParamEst, "Parameter estimation of the growing pig model"},
        {f.BitBtnFittedPig, "The fitted growing pig model"},
        {f.BitBtnParamEstBroiler, "Parameter estimation of the broiler model"},
        {f.BitBtnFittedChick, "The fitted broiler model"},
        {f.BitBtnModelPlay, "The fatty acid model"},
        {f.BitBtnStoch, "Stochasticity of the fitted growing pig model"},
        {f.BitBtnPerturb, "Modelling Response to Perturbation"},
        {f.BitBtnDigest, "Modelling digestibility"},
    };
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* b = buttons[i].first;
        SCOPED_TRACE(b->objectName().toStdString());
        // Only the beginning is fixed, since the tooltip may go on, for instance with the words
        // that a tool is not available yet.
        EXPECT_TRUE(b->toolTip().startsWith(buttons[i].second));
        EXPECT_EQ(b->size(), QSize(173, 139));
        // A button's own position is relative to its parent, so all are mapped to the form before
        // they are compared.
        const QPoint here = b->mapTo(&f, QPoint(0, 0));
        // With four to a row, index 4 starts the second row and is compared only with the button
        // above it, index 0. Index 5 is compared with both its left neighbour, 4, and the one
        // above, 1.
        if (i % 4 != 0) {  // right of the previous button, same row
            const QPoint prev = buttons[i - 1].first->mapTo(&f, QPoint(0, 0));
            EXPECT_GT(here.x(), prev.x());
            EXPECT_EQ(here.y(), prev.y());
        }
        if (i >= 4) {  // below the button above it
            EXPECT_GT(here.y(), buttons[i - 4].first->mapTo(&f, QPoint(0, 0)).y());
            EXPECT_EQ(here.x(), buttons[i - 4].first->mapTo(&f, QPoint(0, 0)).x());
        }
        // A tool whose window is not built yet is disabled and says so.
        EXPECT_EQ(b->isEnabled(), !b->toolTip().contains("not available yet"));
    }
    // The screenshot of the main window, next to the test program.
    const QString png = QCoreApplication::applicationDirPath() + "/main_window.png";
    EXPECT_TRUE(f.grab().save(png));
}

// The version functions and the About box must agree on the number, and both must be right without
// any activation.
TEST(MainWindowAbout, VersionTexts) {
    TempFolder tmp;
    TForm1 f(tmp.path());
    EXPECT_EQ(Form1_Version(), "Vornique WP 3.5 Kornelvane v01.00.00");
    EXPECT_EQ(Form1_Version_ver(), "01.00.00");
    TAboutBox* box = f.AboutBox();
    box->show();
    EXPECT_EQ(box->windowTitle(), "About");
    EXPECT_EQ(box->ProductName->text(), "Kornelvane");
    EXPECT_TRUE(box->ProductName->font().bold());
    EXPECT_EQ(box->Label1->text(), "WP 3.5");
    EXPECT_EQ(box->Version->text(), "Version 01.00.00");
    EXPECT_TRUE(box->OKButton->isDefault());
    // OK has to hide the box and also report Accepted; the box object itself is still read
    // afterwards, so closing must not delete it.
    box->OKButton->click();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), QDialog::Accepted);
}

// The guide on disk is a copy that is renewed on each click, so a damaged or changed file never
// outlives the next request for help.
TEST(MainWindowHelp, WritesTheGuideOnEveryClickThenOpensIt) {
    TempFolder tmp;
    TForm1 f(tmp.path());
    QStringList opened;
    // Takes the place of the system's viewer: it records the path and reports success, so no
    // program is started by the test.
    f.openDocument = [&](const QString& p) {
        opened << p;
        return true;
    };
    const fs::path pdf = tmp.path() / "userguide.pdf";
    const std::string guide(resources::get("userguide"));
    // The signature at the start of every PDF file. It shows that the resource holds the document
    // itself and not, say, its source text.
    EXPECT_EQ(guide.substr(0, 5), "%PDF-");
    f.Help2->trigger();
    EXPECT_EQ(read_file(pdf), guide);
    write_file_atomic(pdf, "changed by the user");
    f.Help2->trigger();
    EXPECT_EQ(read_file(pdf), guide);
    EXPECT_EQ(opened, QStringList({QString::fromStdString(pdf.string()), QString::fromStdString(pdf.string())}));
}

// The guide lists as available exactly the tools whose buttons open a window;
// the others it announces for a later version (a section the guide drops once
// every tool opens).
TEST(MainWindowHelp, GuideDescribesAsAvailableOnlyTheToolsThatOpen) {
    // Read from the source tree and not from the form's folder: this is the guide's text, in which
    // names can be searched, not the PDF the program writes.
    const fs::path source = fs::path(KV_SOURCE_DIR) / "docs/userguide.md";
    const QString guide = QString::fromStdString(read_file(source));
    const qsizetype available = guide.indexOf("Available in this version:");
    const qsizetype menus = guide.indexOf("## Menus");
    qsizetype later = guide.indexOf("Coming in a later version");
    // When the section is gone, the later part is empty and the available part runs up to the
    // menus. No button can then be found as announced for later, so each of them must be enabled.
    if (later < 0) later = menus;
    // Stops a guide with a missing or moved heading before it is cut up: indexOf gives -1 for a
    // text not found, and the parts taken from such positions would make the checks below
    // meaningless.
    ASSERT_TRUE(available >= 0 && later > available && menus >= later);
    const QString availablePart = guide.mid(available, later - available);
    const QString laterPart = guide.mid(later, menus - later);

    TempFolder tmp;
    TForm1 f(tmp.path());
    for (QPushButton* b : {f.BitBtnParamEst, f.BitBtnFittedPig, f.BitBtnParamEstBroiler, f.BitBtnFittedChick,
                           f.BitBtnModelPlay, f.BitBtnStoch, f.BitBtnPerturb, f.BitBtnDigest}) {
        // Named as on the button, not by its tooltip.
        const QString named = "**" + b->accessibleName() + "**";
        SCOPED_TRACE(named.toStdString());
        EXPECT_EQ(availablePart.contains(named), b->isEnabled());
        // Together with the check above, each tool must stand in exactly one of the two parts.
        EXPECT_EQ(laterPart.contains(named), !b->isEnabled());
    }
}

// False means that no program could show the file. The guide has been written by then, so the
// message has to give its full path for the user to open it by hand.
TEST(MainWindowHelp, WithoutAViewerItSaysWhereTheGuideWasWritten) {
    TempFolder tmp;
    TForm1 f(tmp.path());
    f.openDocument = [](const QString&) { return false; };
    MessageDlgScript boxes;
    f.Help2->trigger();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QString::fromStdString((tmp.path() / "userguide.pdf").string())))
        << boxes.shown()[0].text.toStdString();
}

TEST(MainWindowHelp, WriteFailureIsReportedAndNothingOpens) {
    TempFolder tmp;
    // The folder does not exist, so the write fails before anything could be shown.
    TForm1 f(tmp.path() / "missing");
    int opened = 0;
    // Counts its calls and reports success, so an old or missing guide opened after the failed
    // write would be seen in the counter.
    f.openDocument = [&](const QString&) { return ++opened > 0; };
    MessageDlgScript boxes;
    f.Help2->trigger();  // through the menu: the error is caught and shown
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, mtError);
    EXPECT_EQ(opened, 0);
}

// The last stop for errors that no handler caught: each becomes one error box, and the program
// goes on.
TEST(LastCatcher, ReportsAndKeepsRunning) {
    MessageDlgScript boxes;
    EXPECT_FALSE(deliverGuarded([]() -> bool { throw std::runtime_error("feed 3 has a net energy of 0"); }));
    // A thrown value that is not an exception object carries no text, so the general sentence is
    // shown in its place.
    EXPECT_FALSE(deliverGuarded([]() -> bool { throw 42; }));
    // Without an error the function's own result is passed on and no box is shown. Three boxes are
    // therefore expected from four calls.
    EXPECT_TRUE(deliverGuarded([] { return true; }));
    // Wrapping only builds the handler; the error arises and is caught when it is called on the
    // next line, as it would be from a menu or button.
    auto handler = guarded([] { throw kv::FileError("cannot write x"); });
    handler();
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[0].text, "feed 3 has a net energy of 0");
    EXPECT_EQ(boxes.shown()[0].kind, mtError);
    EXPECT_EQ(boxes.shown()[1].text, "An unexpected error occurred.");
    EXPECT_EQ(boxes.shown()[2].text, "cannot write x");
}

}  // namespace
}  // namespace kv::gui
