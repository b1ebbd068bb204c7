#pragma once
// The save dialog of the tool windows' output files, replaceable in tests.
//
//   const QString path = ui::chooseSaveFile(this, "Save output variables", "*.csv", true);
//   if (path.isEmpty()) return;   // cancelled
//
// The dialog adds the extension "csv" when the name has none, and takes the
// name typed as it stands. While a chooser is set (tests), it is asked
// instead of showing the dialog.
#include <QString>
#include <filesystem>
#include <functional>

class QWidget;

namespace kv::gui::ui {

// Gets the dialog title, the filter and whether the dialog asks before
// overwriting; returns the chosen path or "" for cancel.
using SaveFileChooser = std::function<QString(const QString& title, const QString& filter, bool confirmOverwrite)>;

// Replaces the dialog (an empty function restores it); returns the previous chooser.
SaveFileChooser setSaveFileChooser(SaveFileChooser chooser);

// The file dialog of a save, titled `title`, opening in `folder` ("" for
// the working folder) and showing `filter`; `suffix` is added to a name
// without an extension. The name typed is the file chosen as it stands,
// double quotes and semicolons included; a write-protected file is refused
// with its reason while the dialog stays open. Returns the chosen path or
// "" for cancel.
QString runSaveDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                      const QString& suffix, bool confirmOverwrite);

// The chosen file name, or "" when the user cancelled (runSaveDialog, or
// the chooser set for tests). `filter` is a pattern
// such as "*.csv" or a list "Csv file (*.Csv);;All files (*.*)".
QString chooseSaveFile(QWidget* parent, const QString& title, const QString& filter, bool confirmOverwrite);

// The guarded save of the output files (*.csv, asking before overwriting;
// the dialog is titled `title`): with nothing to save the user is told to
// fit first; otherwise the writer gets the chosen file, and a failure of it
// is shown with its reason (saveFailureText), titled "Error saving a file".
void guardedSave(QWidget* parent, bool anythingToSave, const std::function<void(const std::filesystem::path&)>& write,
                 const QString& title = "Save output variables");

// What a failed save tells the user: the error's own text, which names the
// file and the cause (kv::FileError from the core's writers: "Cannot save
// <file>: the disk is full."), followed by the assurance that an earlier
// file of that name is unchanged.
QString saveFailureText(const std::exception& e);
// Shows saveFailureText in a warning titled "Error saving a file".
void reportSaveFailure(QWidget* parent, const std::exception& e);

// A save refused because the file changed on disk since it was read
// (kv::FileChangedOnDisk, whose text names the file and says that it is
// left as it is), shown with what the user can do (`whatToDo`) in a
// warning titled `title`.
void reportChangedOnDisk(QWidget* parent, const std::exception& e, const QString& whatToDo, const QString& title);

}  // namespace kv::gui::ui
