// The save dialog takes the name typed as it stands: a double quote or a
// semicolon is part of the name, not the start of a list of names, and the
// file is the one named, in the folder shown or at the full path typed.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "app/text_file.h"
#include "core/app/temp_folder.h"
#include "ui/message_dlg.h"
#include "ui/save_dialog.h"

// Paths in failure messages as text.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kv::gui::ui {
namespace {

namespace fs = std::filesystem;

// Runs the save dialog in `folder`, typing `typed` and pressing Save as a
// user does; the dialog is cancelled if it is still open after that.
QString typeIntoSaveDialog(const fs::path& folder, const QString& typed, bool* stayedOpen = nullptr) {
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(typed);
        QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);  // the Save button
        if (stayedOpen) *stayedOpen = dlg->isVisible();
        if (dlg->isVisible()) dlg->reject();
    });
    return runSaveDialog(nullptr, "Save output variables", QString::fromStdString(folder.string()), "*.csv (*.csv)",
                         "csv", true);
}

TEST(SaveDialog, TheFileChosenIsTheNameTyped) {
    kv::test::TempFolder tmp;
    const fs::path shown = tmp.path() / "shown";
    const fs::path out = tmp.path() / "out";
    fs::create_directories(shown);
    fs::create_directories(out);
    const QString outText = QString::fromStdString(out.string());
    const QString shownText = QString::fromStdString(shown.string());
    struct Case {
        QString typed, chosen;
    } cases[] = {
        {outText + "/b;par\"q'.csv", outText + "/b;par\"q'.csv"},  // a full path with a quote
        {"b\"q.csv", shownText + "/b\"q.csv"},                      // in the folder shown
        {"\"quoted\"", shownText + "/\"quoted\".csv"},              // the extension added
        {outText + "/a;b.csv", outText + "/a;b.csv"},
        {"plain", shownText + "/plain.csv"},
    };
    MessageDlgScript boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(typeIntoSaveDialog(shown, c.typed), c.chosen);
    }
    EXPECT_TRUE(boxes.shown().empty());

    // A file of that name is replaced only when the user says so.
    write_file_atomic(out / "b;par\"q'.csv", "earlier");
    bool stayedOpen = false;
    boxes.answer(mrNo);
    EXPECT_EQ(typeIntoSaveDialog(shown, outText + "/b;par\"q'.csv", &stayedOpen), QString());
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "b;par\"q'.csv already exists.\nDo you want to replace it?");
    boxes.answer(mrYes);
    EXPECT_EQ(typeIntoSaveDialog(shown, outText + "/b;par\"q'.csv"), outText + "/b;par\"q'.csv");

    // A write-protected file is refused while the dialog stays open for
    // another name, with or without a quote in its name.
    for (const char* name : {"locked.csv", "lo\"cked.csv"}) {
        SCOPED_TRACE(name);
        write_file_atomic(out / name, "kept");
        fs::permissions(out / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const std::size_t before = boxes.shown().size();
        EXPECT_EQ(typeIntoSaveDialog(shown, outText + "/" + name, &stayedOpen), QString());
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(boxes.shown().size(), before + 1);
        EXPECT_EQ(boxes.shown().back().text, QString::fromStdString(write_protection_message(out / name)) +
                                                 "\r\n\r\nChoose another name.");
        EXPECT_EQ(read_file(out / name), "kept");
    }
}

}  // namespace
}  // namespace kv::gui::ui
