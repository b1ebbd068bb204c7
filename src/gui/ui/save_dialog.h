#pragma once
// The save dialog of the tool windows' output files, replaceable in tests.
//
//   const QString path = ui::chooseSaveFile(this, "Save output variables ", "*.csv", true);
//   if (path.isEmpty()) return;   // cancelled
//
// The dialog adds the extension "csv" when the name has none. While a
// chooser is set (tests), it is asked instead of showing the dialog.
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

// The chosen file name, or "" when the user cancelled. `filter` is a pattern
// such as "*.csv" or a list "Csv file (*.Csv);;All files (*.*)".
QString chooseSaveFile(QWidget* parent, const QString& title, const QString& filter, bool confirmOverwrite);

// The guarded save of the output files ("Save output variables ", *.csv,
// asking before overwriting): with nothing to save the user is told to fit
// first; otherwise the writer gets the chosen file, and any failure of it is
// reported as a file in use by another application.
void guardedSave(QWidget* parent, bool anythingToSave, const std::function<void(const std::filesystem::path&)>& write);

}  // namespace kv::gui::ui
