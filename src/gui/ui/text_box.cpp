#include "ui/text_box.h"

#include <QMimeData>

namespace kv::gui::ui {

// Plain text itself: a list of files counts as text to the library, but is
// none to the user.
bool holdsText(const QMimeData* source) {
    return source && source->hasFormat(QStringLiteral("text/plain")) && !source->text().isEmpty();
}

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {}

bool TextBox::canInsertFromMimeData(const QMimeData* source) const {
    return holdsText(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void TextBox::insertFromMimeData(const QMimeData* source) {
    if (holdsText(source)) QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace kv::gui::ui
