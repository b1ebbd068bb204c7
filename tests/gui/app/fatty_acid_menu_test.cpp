// The fatty-acid window opened from the main window's button: only after a
// pig fit, with the button disabled while it is open.
#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "core/app/temp_folder.h"
#include "fattyacid/model_play.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

TEST(FattyAcidWindowFromMainWindow, OpensOnlyAfterAPigFit) {
    kv::test::TempFolder tmp;
    TForm1 form(tmp.path());
    MessageDlgScript boxes;
    form.FormActivate();
    ASSERT_TRUE(form.BitBtnModelPlay->isEnabled());
    form.BitBtnModelPlay->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Please execute the parameter estimation first."});
    EXPECT_EQ(qobject_cast<fattyacid::TModelPlay*>(form.lastToolWindow()), nullptr);

    // A fitted pig of the default data set, as the fitting window stores it.
    Store& s = form.store();
    s.estimation_NO = 1;
    s.ParT_size = 2;
    s.ParIDT[1] = "1022";
    const double row[10] = {0, 0.012, 140, 24, 36, 25, 1, 2, 70, 110};
    for (int c = 1; c <= 9; ++c) s.ParT[1][c] = row[c];

    form.BitBtnModelPlay->click();
    auto* w = qobject_cast<fattyacid::TModelPlay*>(form.lastToolWindow());
    ASSERT_NE(w, nullptr);
    w->activateOnce();
    EXPECT_FALSE(form.BitBtnModelPlay->isEnabled());
    EXPECT_EQ(w->ID_Grid->Cells(1, 1), "1022");
    EXPECT_EQ(w->session().runs(), 1);
    EXPECT_EQ(boxes.texts().size(), 1);

    w->Exit1->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.BitBtnModelPlay->isEnabled());
}

}  // namespace
}  // namespace kv::gui
