// The digestion windows opened from the main window's button: each click
// opens a new window, the button stays enabled, and the windows compute
// independently.
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <filesystem>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "core/app/temp_folder.h"
#include "digestion/digestion_window.h"
#include "digestion/project_file.h"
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

// Closing the main window closes the digestion windows first: one with an
// unsaved project asks Save / Discard / Cancel; Cancel keeps it and the main
// window open, Save writes the project, Discard drops it.
TEST(DigestionWindowsFromMainWindow, ClosingTheMainWindowAsksAboutUnsavedProjects) {
    kv::test::TempFolder tmp;
    TForm1 form(tmp.path());
    MessageDlgScript boxes;
    form.FormActivate();
    form.show();
    auto open = [&] {
        form.BitBtnDigest->click();
        auto* w = qobject_cast<TDigest*>(form.lastToolWindow());
        w->activateOnce();
        return QPointer<TDigest>(w);
    };
    QPointer<TDigest> untouched = open(), changed = open();
    changed->pigButton()->click();  // a change of the project
    const QString file = QString::fromStdString((tmp.path() / "pig.prj").string());
    changed->setFileChooser([&](const QString&, const QString&, bool) { return file; });
    changed->setDialogRunner([](QDialog&) { return int(QDialog::Accepted); });  // an empty description confirmed

    boxes.answer(QString("Cancel"));
    EXPECT_FALSE(form.close());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].captions, (QStringList{"Save", "Discard", "Cancel"}));
    EXPECT_TRUE(boxes.texts()[0].contains("Save them before closing the window?"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isVisible());
    ASSERT_FALSE(changed.isNull());
    EXPECT_TRUE(changed->isVisible());
    EXPECT_TRUE(changed->pigButton()->isChecked());
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "pig.prj"));

    boxes.answer(QString("Save"));
    EXPECT_TRUE(form.close());
    EXPECT_EQ(boxes.shown().size(), 2u);  // the untouched window closed without a question
    EXPECT_EQ(kv::digestion::loadProject(tmp.path() / "pig.prj").species, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(untouched.isNull());
    EXPECT_TRUE(changed.isNull());

    // Discard: the window goes without writing anything.
    form.show();
    QPointer<TDigest> third = open();
    third->pigButton()->click();
    third->setFileChooser([](const QString&, const QString&, bool) -> QString {
        ADD_FAILURE() << "no file is asked for";
        return {};
    });
    boxes.answer(QString("Discard"));
    EXPECT_TRUE(form.close());
    EXPECT_EQ(boxes.shown().size(), 3u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(third.isNull());
}

}  // namespace
}  // namespace kv::gui
