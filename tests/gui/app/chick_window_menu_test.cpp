// The fitted broiler window opened from the main window's button after the
// built-in male birds were fitted: the button is disabled while the window is
// open, and the window shows the fitted birds with the first one simulated.
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "broilermodel/chick_window.h"
#include "core/app/temp_folder.h"
#include "growthfit/engine/fit_engine.h"
#include "growthfit/engine/fit_session.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

TEST(ChickWindowFromMainWindow, OpensAfterABroilerFitAndReleasesItsButton) {
    kv::test::TempFolder tmp;
    TForm1 form(tmp.path());
    MessageDlgScript boxes;
    form.FormActivate();  // the male broilers are the broiler data set
    ASSERT_TRUE(form.BitBtnFittedChick->isEnabled());
    form.BitBtnFittedChick->click();  // nothing fitted yet
    EXPECT_EQ(boxes.texts().count("Please execute the parameter estimation first."), 1);

    fitting::FitEngine e(form.store(), Species::broiler, form.store().Broiler_fname, tmp.path());
    e.import();
    e.readFeedSequenceFile();
    e.build_grid();
    e.LoadFromIni();
    e.FeedSequence = 6;
    const auto summary = fitting::FitSession(e, fitting::EstimateAllAnswer::Overwrite, 0).run();
    ASSERT_EQ(summary.succeeded, 8);
    ASSERT_NE(form.store().estimation_NO_Broiler, 0);

    form.BitBtnFittedChick->click();
    QPointer<broilermodel::TChick> w = qobject_cast<broilermodel::TChick*>(form.lastToolWindow());
    ASSERT_TRUE(w);
    w->activateOnce();
    EXPECT_FALSE(form.BitBtnFittedChick->isEnabled());
    EXPECT_TRUE(w->windowTitle().endsWith(" - The fitted broiler model"));
    EXPECT_EQ(w->ID_Grid->RowCount(), 9);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 6);
    EXPECT_EQ(w->renderer().drawn(), 10);
    EXPECT_EQ(w->session().simulated_id(), "M1");
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_TRUE(form.BitBtnFittedChick->isEnabled());
}

}  // namespace
}  // namespace kv::gui
