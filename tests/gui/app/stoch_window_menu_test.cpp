// The stochastic window opened from the main window's button after pigs of a
// small data set were fitted: the button is disabled while the window is
// open, and the window shows the fitted pigs.
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "core/app/temp_folder.h"
#include "growthfit/engine/fit_engine.h"
#include "growthfit/engine/fit_session.h"
#include "gui/growthfit/fit_fixture.h"
#include "stochastic/stoch_window.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

TEST(StochWindowFromMainWindow, OpensAfterPigFitsAndReleasesItsButton) {
    kv::test::TempFolder tmp;
    TForm1 form(tmp.path());
    MessageDlgScript boxes;
    form.FormActivate();
    ASSERT_TRUE(form.BitBtnStoch->isEnabled());
    form.BitBtnStoch->click();  // nothing fitted yet
    EXPECT_EQ(boxes.texts().count("Please execute the parameter estimation first."), 1);

    // Five pigs of the built-in set, fitted under "Single standard (pig)".
    fitfixture::Folder cutter;
    const std::string file = cutter.cut("sample_data_set_2", 5, "five.csv");
    open_user_data_file(form.store(), Species::pig, file);
    fitting::FitEngine e(form.store(), Species::pig, form.store().Animal_fname, tmp.path());
    e.import();
    e.readFeedSequenceFile();
    e.build_grid();
    e.LoadFromIni();
    e.FeedSequence = 3;
    const auto summary = fitting::FitSession(e, fitting::EstimateAllAnswer::Overwrite, 0).run();
    ASSERT_GE(summary.succeeded, 4);
    ASSERT_NE(form.store().estimation_NO, 0);

    form.BitBtnStoch->click();
    QPointer<stochastic::TStoch> w = qobject_cast<stochastic::TStoch*>(form.lastToolWindow());
    ASSERT_TRUE(w);
    w->activateOnce();
    EXPECT_FALSE(form.BitBtnStoch->isEnabled());
    EXPECT_EQ(w->ID_Grid->RowCount(), summary.succeeded + 1);
    EXPECT_EQ(w->ComboBoxFeedSequence->currentIndex(), 3);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_TRUE(form.BitBtnStoch->isEnabled());
}

}  // namespace
}  // namespace kv::gui
