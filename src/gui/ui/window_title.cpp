/*
 * Joins the program's prefix, the separator and the blank-trimmed window name.
 */
#include "ui/window_title.h"

#include "ui/tool_window.h"

namespace kv::gui::ui {

QString toolWindowTitle(const QString& name) {
    return Form1_Version() + QLatin1String(title_separator) + name.simplified();
}

}  // namespace kv::gui::ui
