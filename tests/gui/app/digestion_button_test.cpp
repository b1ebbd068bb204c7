// The digestion windows opened from the main window's button: each click
// opens a new window, the button stays enabled, and the windows compute
// independently.
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "core/app/temp_folder.h"
#include "digestion/digestion_window.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

TEST(DigestionWindowsFromMainWindow, EachClickOpensOneAndTheyComputeApart) {
    kv::test::TempFolder tmp;
    TForm1 form(tmp.path());
    MessageDlgScript boxes;
    form.FormActivate();
    ASSERT_TRUE(form.BitBtnDigest->isEnabled());

    form.BitBtnDigest->click();
    auto* first = qobject_cast<TDigest*>(form.lastToolWindow());
    ASSERT_NE(first, nullptr);
    first->activateOnce();
    EXPECT_TRUE(form.BitBtnDigest->isEnabled());
    EXPECT_TRUE(first->windowTitle().endsWith(" - Digestibility Module - Chicken - New project[*]"));
    EXPECT_TRUE(first->chickenButton()->isChecked());
    EXPECT_EQ(first->edit(75)->text(), "4.48");
    EXPECT_EQ(first->engine().runs_started(), 1);

    form.BitBtnDigest->click();
    auto* second = qobject_cast<TDigest*>(form.lastToolWindow());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    second->activateOnce();
    second->pigButton()->click();
    EXPECT_EQ(second->engine().last_run_species(), "pig");
    EXPECT_EQ(first->engine().last_run_species(), "chicken");
    EXPECT_EQ(first->edit(75)->text(), "4.48");
    EXPECT_EQ(second->edit(75)->text(), "43.60");
    first->close();
    boxes.answer(QString("Discard"));  // the pig switch changed the second window's project
    second->close();
    EXPECT_EQ(boxes.shown().size(), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.BitBtnDigest->isEnabled());
}

}  // namespace
}  // namespace kv::gui
