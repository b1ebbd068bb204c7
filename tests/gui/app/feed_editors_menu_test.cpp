#include <algorithm>
// The two feed editors opened from the main window's Feed menu: each edits
// the main window's store and its working folder, and disables its menu
// item while it is open.
#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QCoreApplication>
#include <QPointer>
#include <QWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/resources.h"
#include "app/text_file.h"
#include "core/app/temp_folder.h"
#include "feeds/feed_composition.h"
#include "feeds/feed_file.h"
#include "feeds/feed_sequence.h"
#include "feeds/plan_file.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"
#include "ui/refusal_line.h"
#include "ui/tool_window.h"

namespace kv::gui {
namespace {

void closeWindow(QWidget* w) {
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(FeedMenu, FeedCompositionEditsTheSharedTableAndFeedCsv) {
    kv::test::TempFolder tmp;
    TForm1 form(tmp.path());
    MessageDlgScript boxes;
    form.FormActivate();
    ASSERT_EQ(form.store().feed_size, 17);
    ASSERT_TRUE(form.Feedcomposition1->isEnabled());

    form.Feedcomposition1->trigger();
    auto* w = qobject_cast<TFeedComposition*>(form.lastToolWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(form.Feedcomposition1->isEnabled());
    EXPECT_TRUE(form.Feedsequenceplan1->isEnabled());
    w->activateOnce();

    // Clone feed 2 with another ash content and save it.
    w->ListViewFSP->clearSelection();
    w->ListViewFSP->topLevelItem(1)->setSelected(true);
    w->BitBtnNewClick();
    auto* ash = w->edit("EditAS1");
    ash->selectAll();
    QTest::keyClicks(ash, "60");
    w->BitBtnSaveClick();
    EXPECT_EQ(form.store().feed_size, 18);
    EXPECT_EQ(form.store().feedT[18].FoodNameT, "Grower diet (low CP) (Clone)");
    EXPECT_DOUBLE_EQ(form.store().feedT[18].AshT, 60);
    FeedTable onDisk;
    ASSERT_EQ(read_feed_table(read_file(tmp.path() / "feed.csv"), onDisk), 18);
    EXPECT_EQ(onDisk[18], form.store().feedT[18]);

    closeWindow(w);
    EXPECT_TRUE(form.Feedcomposition1->isEnabled());
}

TEST(FeedMenu, EditorsOpenCentredOnTheMainWindow) {
    kv::test::TempFolder tmp;
    TForm1 form(tmp.path());
    MessageDlgScript boxes;
    form.move(40, 30);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect screen = form.screen()->availableGeometry();
    for (QAction* item : {form.Feedcomposition1, form.Feedsequenceplan1}) {
        SCOPED_TRACE(item->text().toStdString());
        item->trigger();
        QWidget* w = form.lastToolWindow();
        ASSERT_NE(w, nullptr);
        // Centred on the main window as far as the screen allows, with room
        // for a title bar and borders around the client area.
        const QRect r = w->frameGeometry();
        const QRect c = w->geometry();
        const QMargins room = frameRoom(w);
        const QPoint want = form.frameGeometry().center();
        // The centred position, moved just enough to keep the window on the screen.
        const int left = std::clamp(want.x() - r.width() / 2 + (c.left() - r.left()), screen.left() + room.left(),
                                    screen.right() + 1 - room.right() - c.width());
        const int top = std::clamp(want.y() - r.height() / 2 + (c.top() - r.top()), screen.top() + room.top(),
                                   screen.bottom() + 1 - room.bottom() - c.height());
        // Within a few pixels: polishing may still grow the window slightly once shown.
        EXPECT_NEAR(c.left(), left, 4);
        EXPECT_NEAR(c.top(), top, 4);
        EXPECT_TRUE(screen.contains(c.marginsAdded(room)));
        closeWindow(w);
    }
}

// The plan editor shrinks to its list right after it is shown, before a
// window manager has framed it. Until then the window system may report the
// window at the top left corner of the screen (X11 does so now and then
// while the frame is put around it); the shrinking must keep the place the
// window was given, or the window manager moves it there with its title bar
// above the screen. Other tool windows were opened and closed before it, as
// when this was seen.
TEST(FeedMenu, PlanEditorKeepsItsPlaceWhenItShrinksBeforeItIsFramed) {
    kv::test::TempFolder tmp;
    TForm1 form(tmp.path());
    MessageDlgScript boxes;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.FormActivate();
    for (QAbstractButton* b : {form.BitBtnDigest, form.BitBtnParamEst, form.BitBtnPerturb}) {
        b->click();
        QTest::qWait(20);
        closeWindow(form.lastToolWindow());
    }
    form.Feedcomposition1->trigger();
    closeWindow(form.lastToolWindow());

    form.Feedsequenceplan1->trigger();
    QPointer<QWidget> w = form.lastToolWindow();
    ASSERT_TRUE(w);
    const QPoint placed = w->geometry().topLeft();
    ASSERT_NE(placed, QPoint(0, 0));
    // The window system's passing report, then the first activation and the
    // shrinking (both queued), before the window system is heard again.
    w->windowHandle()->setPosition(0, 0);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    QTest::qWait(50);
    ASSERT_TRUE(w);
    EXPECT_LT(w->height(), 470) << "the editor shrank to its list";
    EXPECT_EQ(w->geometry().topLeft(), placed);
    EXPECT_EQ(w->windowHandle()->position(), placed);
    EXPECT_TRUE(w->screen()->availableGeometry().contains(w->geometry().marginsAdded(frameRoom(w))));
    closeWindow(w);
}

TEST(FeedMenu, FeedSequencePlanEditsThePlansFile) {
    kv::test::TempFolder tmp;
    TForm1 form(tmp.path());
    MessageDlgScript boxes;
    form.FormActivate();

    form.Feedsequenceplan1->trigger();
    auto* w = qobject_cast<TFeedSequence*>(form.lastToolWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(form.Feedsequenceplan1->isEnabled());
    EXPECT_TRUE(form.Feedcomposition1->isEnabled());
    w->activateOnce();
    EXPECT_EQ(form.store().sequence_size, 6);

    w->BitBtnNewClick();
    QTest::keyClicks(w->EditName, "Broiler two-phase");
    w->ComboBoxFeed1->setCurrentIndex(15);
    w->ComboBoxFeed2->setCurrentIndex(17);
    w->ComboBoxCondition->setCurrentIndex(1);
    QTest::keyClicks(w->EditValue, "21");
    ASSERT_TRUE(w->BitBtnSave->isEnabled());
    w->BitBtnSaveClick();
    EXPECT_EQ(form.store().sequence_size, 7);
    PlanTable plans;
    int n = 0;
    read_plans_file(tmp.path() / "feedsequenceplans.csv", plans, n);
    ASSERT_EQ(n, 7);
    EXPECT_EQ(plans[7][2], "Broiler two-phase");
    EXPECT_EQ(plans[7][9], "Broiler finisher");
    EXPECT_EQ(plans[7][7], "day");

    closeWindow(w);
    EXPECT_TRUE(form.Feedsequenceplan1->isEnabled());
}

// A feed or a plan that another program added to feed.csv or the plans
// file is said once in the main window's notices, when the editor that
// reads the file again opens, and not again when it opens once more.
TEST(FeedMenu, WhatAnotherProgramAddedToTheFilesIsSaidOnceInTheNotices) {
    const struct {
        const char* file;
        std::string added;
        QAction* TForm1::*editor;
        QString said;
    } cases[] = {
        {"feed.csv",
         "Extra 18" + [] {
             const std::string line = split_lines(resources::get("feed")).at(4);
             return line.substr(line.find(';'));
         }() + "\r\n",
         &TForm1::Feedcomposition1, "The feed \"Extra 18\" was added in feed.csv outside the feed editor."},
        {"feedsequenceplans.csv",
         "7;\"Late\";4;15;2;60;kg;\"Standard grower diet\";\"Finisher diet (low CP)\";body weight;;;;;0;0\r\n",
         &TForm1::Feedsequenceplan1,
         "The feed sequence plan \"Late\" was added in the plans file outside the plan editor."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        kv::test::TempFolder tmp;
        TForm1 form(tmp.path());
        MessageDlgScript boxes;
        form.FormActivate();
        write_file_atomic(tmp.path() / c.file, read_file(tmp.path() / c.file) + c.added);
        for (int opening = 1; opening <= 2; ++opening) {
            (form.*c.editor)->trigger();
            auto* w = dynamic_cast<ToolWindow*>(form.lastToolWindow());
            ASSERT_NE(w, nullptr);
            w->activateOnce();
            closeWindow(w);
            EXPECT_EQ(form.Memo1->toPlainText().count(c.said), 1) << form.Memo1->toPlainText().toStdString();
        }
    }
}

// A feed.csv with two lines that do not read, one of them a name whose
// quote does not pair: the start-up reads every other feed (each bad line
// is an unread feed in its place), both editors name both lines with their
// column and why, the name's quote as the file has it, and neither editor
// writes anything back, so the file stays as it is.
TEST(FeedMenu, AFeedFileThatDidNotReadWholeIsNeverRewritten) {
    kv::test::TempFolder tmp;
    const auto lines = split_lines(resources::get("feed"));
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    std::string extra = lines[4];
    extra.replace(0, extra.find(';'), "Extra 18");
    std::string ostra = lines[11];  // a name whose quote does not pair, and "abc" for CP
    std::size_t at = 0;
    for (int k = 0; k < 7; ++k) at = ostra.find(';', at) + 1;
    ostra.replace(at, ostra.find(';', at) - at, "abc");
    ostra.replace(0, ostra.find(';'), "\"Ostra LO");
    text += extra + "\r\n" + "Bad;x;4;not a number\r\n" + lines[5] + "\r\n" + lines[6] + "\r\n" + ostra + "\r\n";
    write_file_atomic(tmp.path() / "feed.csv", text);

    TForm1 form(tmp.path());
    MessageDlgScript boxes;
    form.FormActivate();
    ASSERT_EQ(form.store().feed_size, 22);
    ASSERT_EQ(boxes.shown().size(), 1u);  // the lines that do not read
    const std::string plans = read_file(tmp.path() / "feedsequenceplans.csv");

    // The feed editor shows the 22 feeds, says why it is read-only, naming
    // both lines, and refuses every change with the same sentence.
    const QString unread = "\r\nline 20 (feed 19, \"Bad\"): The line has 4 columns; a feed line has 98.\r\n"
                           "line 23 (feed 22, '\"Ostra LO'): Column 8 (CP) holds 'abc', which is not a number.\r\n";
    EXPECT_TRUE(boxes.texts()[0].startsWith("2 lines of feed.csv cannot be read:" + unread)) << boxes.texts()[0].toStdString();
    const QString why = "Lines 20 and 23 of the feed composition file feed.csv could not be read at start-up, so the "
                        "feeds are shown read-only and the file is left as it is." + unread;
    form.Feedcomposition1->trigger();
    auto* c = qobject_cast<TFeedComposition*>(form.lastToolWindow());
    ASSERT_NE(c, nullptr);
    c->activateOnce();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.texts()[1].startsWith(why)) << boxes.texts()[1].toStdString();
    EXPECT_TRUE(c->SaveRefusal->text().startsWith(why)) << c->SaveRefusal->text().toStdString();
    EXPECT_EQ(c->ListViewFSP->topLevelItemCount(), 22);
    c->ListViewFSP->clearSelection();
    c->ListViewFSP->topLevelItem(17)->setSelected(true);
    EXPECT_EQ(c->EditName->text(), "Extra 18");
    EXPECT_FALSE(c->BitBtnNew->isEnabled());
    EXPECT_FALSE(c->BitBtnDelete->isEnabled());
    EXPECT_FALSE(c->PageControl1->widget(0)->isEnabled());
    EXPECT_TRUE(c->EditName->isReadOnly());
    c->EditName->setText("Renamed");
    EXPECT_FALSE(c->BitBtnSave->isEnabled());
    c->BitBtnSaveClick();
    c->BitBtnNewClick();
    c->BitBtnDeleteClick();
    ASSERT_EQ(boxes.shown().size(), 5u);
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(boxes.texts()[i].startsWith(why)) << i;
    EXPECT_EQ(form.store().feed_size, 22);
    EXPECT_EQ(form.store().feedT[18].FoodNameT, "Extra 18");
    // Closing over the name typed asks, and cannot offer to save it.
    boxes.answer(QString("Discard"));
    closeWindow(c);
    ASSERT_EQ(boxes.shown().size(), 6u);
    EXPECT_EQ(boxes.shown()[5].captions, (QStringList{"Discard", "Cancel"}));
    EXPECT_TRUE(boxes.texts()[5].contains(why)) << boxes.texts()[5].toStdString();

    // The plan editor shows the plans but changes none of them.
    form.Feedsequenceplan1->trigger();
    auto* p = qobject_cast<TFeedSequence*>(form.lastToolWindow());
    ASSERT_NE(p, nullptr);
    p->activateOnce();
    ASSERT_EQ(boxes.shown().size(), 7u);
    EXPECT_TRUE(boxes.texts()[6].startsWith("Lines 20 and 23 of the feed composition file feed.csv could not be read "
                                            "at start-up, so the feed sequence plans, which name their feeds by their "
                                            "place in that file, are shown read-only." + unread))
        << boxes.texts()[6].toStdString();
    EXPECT_EQ(p->ListViewFSP->topLevelItemCount(), 6);
    EXPECT_FALSE(p->BitBtnNew->isEnabled());
    EXPECT_FALSE(p->BitBtnCancel->isEnabled());
    p->BitBtnNewClick();
    QTest::keyClicks(p->EditName, "Not saved");
    p->ComboBoxFeed1->setCurrentIndex(18);
    EXPECT_FALSE(p->BitBtnSave->isEnabled());
    p->BitBtnSaveClick();
    EXPECT_EQ(form.store().sequence_size, 6);
    boxes.answer(QString("Discard"));
    closeWindow(p);
    EXPECT_EQ(boxes.shown().back().captions, (QStringList{"Discard", "Cancel"}));

    EXPECT_EQ(read_file(tmp.path() / "feed.csv"), text);
    EXPECT_EQ(read_file(tmp.path() / "feedsequenceplans.csv"), plans);
}

}  // namespace
}  // namespace kv::gui
