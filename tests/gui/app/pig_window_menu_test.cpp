// The fitted pig model window opened from the main window: only after a pig
// fit, with its button disabled while it is open.
#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "core/app/temp_folder.h"
#include "growthfit/fitting_window.h"
#include "pigmodel/temp_pig.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

TEST(PigWindowFromMainWindow, OpensAfterAPigFit) {
    kv::test::TempFolder tmp;
    TForm1 form(tmp.path());
    // Stands before the first click so that the texts of the message boxes shown from here on can
    // be counted.
    MessageDlgScript boxes;
    form.FormActivate();
    EXPECT_TRUE(form.BitBtnFittedPig->isEnabled());
    form.BitBtnFittedPig->click();
    EXPECT_EQ(boxes.texts().count("Please execute the parameter estimation first."), 1);
    // The cast gives null for no window as well as for a window of another type, so either passes.
    EXPECT_EQ(qobject_cast<pigmodel::TTempPig*>(form.lastToolWindow()), nullptr);

    form.BitBtnParamEst->click();
    auto* fit = qobject_cast<growthfit::TParamEst*>(form.lastToolWindow());
    ASSERT_NE(fit, nullptr);
    fit->activateOnce();
    // Setting the index from code does not emit Qt's activated(), so the handler is called by
    // hand.
    fit->ComboBoxFeedSequence->setCurrentIndex(2);
    fit->ComboBoxFeedSequenceClick();
    fit->ID_Grid->setRow(1);
    fit->ID_GridMouseUp();
    fit->ButtonPEstimClick();
    ASSERT_TRUE(form.pigGate());

    form.BitBtnFittedPig->click();
    auto* w = qobject_cast<pigmodel::TTempPig*>(form.lastToolWindow());
    ASSERT_NE(w, nullptr);
    w->activateOnce();
    EXPECT_FALSE(form.BitBtnFittedPig->isEnabled());
    // Row 0 holds the headings, so one pig makes two rows.
    EXPECT_EQ(w->ID_Grid->RowCount(), 2);  // the one fitted pig
    EXPECT_EQ(w->ID_Grid->Cells(1, 1).toStdString(), form.store().ParIDT[1]);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), form.store().FeedSequence_itemindex);
    ASSERT_NE(w->session()->result(), nullptr);
    w->close();
    // No event loop runs here, so a deletion posted by close() would stay pending; this delivers
    // it before the button is checked. Don't use w afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.BitBtnFittedPig->isEnabled());
    fit->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace kv::gui
