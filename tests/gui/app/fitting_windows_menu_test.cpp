// The two fitting windows opened from the main window's buttons on the
// default data sets: they disable their button and their species' data-set
// items while open, and an accepted fit opens the gates of the tools that
// need fitted animals of that species.
#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "core/app/temp_folder.h"
#include "growthfit/fitting_window.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

void closeWindow(QWidget* w) {
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The data-set items a fitting window switches (not the hidden ones).
std::vector<QAction*> shown(const std::vector<QAction*>& items) {
    std::vector<QAction*> out;
    for (QAction* a : items)
        if (a->isVisible()) out.push_back(a);
    return out;
}

template <class W>
W* openFrom(TForm1& form, QPushButton* button) {
    button->click();
    auto* w = qobject_cast<W*>(form.lastToolWindow());
    if (w) w->activateOnce();
    return w;
}

TEST(FittingWindowsFromMainWindow, OpenOnTheDefaultDataSetsAndUnlockTheGates) {
    kv::test::TempFolder tmp;
    TForm1 form(tmp.path());
    MessageDlgScript boxes;
    form.FormActivate();
    EXPECT_FALSE(form.pigGate());
    EXPECT_FALSE(form.broilerGate());
    EXPECT_EQ(boxes.texts().count("Please execute the parameter estimation first."), 2);

    auto* pig = openFrom<growthfit::TParamEst>(form, form.BitBtnParamEst);
    ASSERT_NE(pig, nullptr);
    EXPECT_EQ(pig->Animal_fname(), "sample_data_set_2");
    EXPECT_GT(pig->ID_Grid->RowCount(), 100);
    EXPECT_FALSE(form.BitBtnParamEst->isEnabled());
    for (QAction* a : shown(form.pigDataSetItems())) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    for (QAction* a : shown(form.broilerDataSetItems())) EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(form.BitBtnParamEstBroiler->isEnabled());

    pig->ID_Grid->setRow(1);
    pig->ID_GridMouseUp();
    pig->ButtonPEstimClick();
    ASSERT_FALSE(pig->ID_Grid->Cells(2, 1).isEmpty());
    EXPECT_TRUE(form.pigGate());
    EXPECT_FALSE(form.broilerGate());

    auto* broiler = openFrom<growthfit::TParamEstBroiler>(form, form.BitBtnParamEstBroiler);
    ASSERT_NE(broiler, nullptr);
    EXPECT_EQ(broiler->Animal_fname(), "BroilerMale");
    for (QAction* a : shown(form.broilerDataSetItems())) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    broiler->ID_Grid->setRow(1);
    broiler->ID_GridMouseUp();
    broiler->ButtonPEstimClick();
    ASSERT_FALSE(broiler->ID_Grid->Cells(2, 1).isEmpty());
    EXPECT_TRUE(form.broilerGate());

    closeWindow(pig);
    closeWindow(broiler);
    EXPECT_TRUE(form.BitBtnParamEst->isEnabled());
    EXPECT_TRUE(form.BitBtnParamEstBroiler->isEnabled());
    for (QAction* a : shown(form.pigDataSetItems())) EXPECT_TRUE(a->isEnabled());
    for (QAction* a : shown(form.broilerDataSetItems())) EXPECT_TRUE(a->isEnabled());

    // Reopened, the pig window shows the stored fit.
    auto* again = openFrom<growthfit::TParamEst>(form, form.BitBtnParamEst);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->ID_Grid->Cells(2, 1).isEmpty());
    closeWindow(again);
}

// The notices of the animals the listing left out go to the main window at
// the first opening of the estimation window, not again at each opening.
TEST(FittingWindowsFromMainWindow, TheNoticesOfTheListingAreAddedOnce) {
    kv::test::TempFolder tmp;
    TForm1 form(tmp.path());
    MessageDlgScript boxes;
    form.FormActivate();
    QStringList first;
    for (int opening = 1; opening <= 3; ++opening) {
        auto* pig = openFrom<growthfit::TParamEst>(form, form.BitBtnParamEst);
        ASSERT_NE(pig, nullptr);
        closeWindow(pig);
        if (opening == 1) first = form.memoLines();
        EXPECT_EQ(form.memoLines(), first) << opening;
    }
    EXPECT_GT(first.filter("sample_data_set_2").size(), 3) << first.join("\n").toStdString();
}

}  // namespace
}  // namespace kv::gui
