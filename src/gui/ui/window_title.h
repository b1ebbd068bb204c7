#pragma once
// The title of a tool window: the program's title prefix (Form1_Version)
// and the window's name, joined by one separator, without blanks at either
// end or in runs:
//
//   setWindowTitle(ui::toolWindowTitle("Feed Composition Module"));
//   // "Vornique WP 3.5 Kornelvane v01.00.00 - Feed Composition Module"
#include <QString>

namespace kv::gui::ui {

// The separator between the parts of a window title.
inline constexpr const char* title_separator = " - ";

QString toolWindowTitle(const QString& name);

}  // namespace kv::gui::ui
