#include <algorithm>
// The two feed editors opened from the main window's Feed menu: each edits
// the main window's store and its working folder, and disables its menu
// item while it is open.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/text_file.h"
#include "core/app/temp_folder.h"
#include "feeds/feed_composition.h"
#include "feeds/feed_file.h"
#include "feeds/feed_sequence.h"
#include "feeds/plan_file.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"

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
        // Centred on the main window as far as the screen allows.
        const QRect r = w->frameGeometry();
        const QPoint want = form.frameGeometry().center();
        // The centred position, moved just enough to keep the window on the screen.
        const int left = std::clamp(want.x() - r.width() / 2, screen.left(), screen.right() + 1 - r.width());
        const int top = std::clamp(want.y() - r.height() / 2, screen.top(), screen.bottom() + 1 - r.height());
        // Within a few pixels: polishing may still grow the window slightly once shown.
        EXPECT_NEAR(r.left(), left, 4);
        EXPECT_NEAR(r.top(), top, 4);
        EXPECT_TRUE(screen.contains(r));
        closeWindow(w);
    }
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

}  // namespace
}  // namespace kv::gui
