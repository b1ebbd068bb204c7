// The perturbation window opened from the main window: on the default pig
// data set, without any fit, its launchers disabled while it is open.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "core/app/temp_folder.h"
#include "perturbation/perturb_window.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

TEST(PerturbWindowFromMainWindow, OpensOnTheCurrentPigDataSetWithoutAFit) {
    kv::test::TempFolder tmp;
    TForm1 form(tmp.path());
    MessageDlgScript boxes;
    form.FormActivate();
    ASSERT_EQ(form.store().estimation_NO, 0);
    ASSERT_TRUE(form.BitBtnPerturb->isEnabled());
    ASSERT_TRUE(form.Perturbationdemo1->isEnabled());

    form.BitBtnPerturb->click();
    auto* w = qobject_cast<perturbation::TPerturb*>(form.lastToolWindow());
    ASSERT_NE(w, nullptr);
    // Disabled from the window's creation.
    EXPECT_FALSE(form.BitBtnPerturb->isEnabled());
    EXPECT_FALSE(form.Perturbationdemo1->isEnabled());
    w->activateOnce();
    EXPECT_EQ(w->windowTitle(),
              Form1_Version() + " - Perturbation Module - data file: " + QString::fromStdString(form.store().Animal_fname));
    ASSERT_EQ(w->ListViewID->topLevelItemCount(), form.store().ID_List.count());
    const QStringList line = QString::fromStdString(form.store().ID_List[4]).split(';');
    QTreeWidgetItem* row = w->ListViewID->topLevelItem(4);
    EXPECT_EQ(row->text(0), "5");
    for (int c = 0; c < 4; ++c) EXPECT_EQ(row->text(c + 1), line[c]);
    EXPECT_TRUE(w->PageControl1->isHidden());

    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.BitBtnPerturb->isEnabled());
    EXPECT_TRUE(form.Perturbationdemo1->isEnabled());

    // The menu item opens it as well.
    form.Perturbationdemo1->trigger();
    ASSERT_NE(qobject_cast<perturbation::TPerturb*>(form.lastToolWindow()), nullptr);
    EXPECT_FALSE(form.BitBtnPerturb->isEnabled());
    form.lastToolWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.BitBtnPerturb->isEnabled());
    EXPECT_TRUE(boxes.shown().empty());
}

// A new user's way through the window, by mouse only: the button, a pig's
// row, each "next" button, a step row, a perturbation row and a tab of the
// tab bar, for several pigs in a row.
TEST(PerturbWindowFromMainWindow, SeveralPigsWalkedThroughAllSixTabsByMouse) {
    kv::test::TempFolder tmp;
    TForm1 form(tmp.path());
    MessageDlgScript boxes;
    form.show();
    form.FormActivate();
    QTest::mouseClick(form.BitBtnPerturb, Qt::LeftButton);
    auto* w = qobject_cast<perturbation::TPerturb*>(form.lastToolWindow());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    auto clickRow = [](QTreeWidget* list, int row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        QCoreApplication::processEvents();
    };
    auto rowOf = [&](const QString& id) {
        for (int r = 0; r < w->ListViewID->topLevelItemCount(); ++r)
            if (w->ListViewID->topLevelItem(r)->text(1) == id) return r;
        return -1;
    };
    int withResponse = 0;
    for (const QString id : {"52100", "52109", "52118", "52220", "52391", "52454"}) {
        SCOPED_TRACE(id.toStdString());
        clickRow(w->ListViewID, rowOf(id));
        ASSERT_EQ(w->selectedID(), id);
        for (QPushButton* next : {w->Button5, w->Button4, w->Button2, w->Button1, w->Button3}) {
            ASSERT_TRUE(next->isVisible());
            QTest::mouseClick(next, Qt::LeftButton);
        }
        EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheetResponse);
        for (QWidget* t : {w->TabSheetData, w->TabSheetMissing, w->TabSheetTTCFiltration, w->TabSheetFinalTTC,
                           w->TabSheetPerturbations, w->TabSheetResponse})
            EXPECT_TRUE(w->tabShown(t));
        if (w->ListViewResponse->topLevelItemCount() > 0) {
            ++withResponse;
            EXPECT_FALSE(w->ListViewResponse->currentItem()->text(6).isEmpty());
            QTest::mouseClick(w->Button6, Qt::LeftButton);
            EXPECT_TRUE(w->Chart3->isVisible());
            // Back to the perturbations by the tab bar, a row marked.
            QTabBar* bar = w->PageControl1->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
            EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheetPerturbations);
            EXPECT_TRUE(w->tabShown(w->TabSheetResponse));
            clickRow(w->ListViewPerturb, 0);
            EXPECT_TRUE(w->Chart2->isActive(w->CFISeries4));
        } else {
            EXPECT_EQ(boxes.texts().last(), "There is no detected perturbation");
        }
        // A step row of the final curve, by the tab bar.
        QTabBar* bar = w->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
        clickRow(w->ListViewSteps2, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->selectedStepI(), 1);
    }
    EXPECT_GE(withResponse, 4);
    for (const QString& t : boxes.texts()) EXPECT_EQ(t, "There is no detected perturbation");
    w->grab().save(QDir::tempPath() + "/perturbation_by_mouse.png");
    w->close();
}

}  // namespace
}  // namespace kv::gui
