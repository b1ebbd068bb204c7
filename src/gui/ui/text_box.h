#pragma once
// A box of several lines of plain text (a description, a list of notices)
// that takes from the clipboard and from a drop only text: an empty
// clipboard, one holding no text (an image, a list of files) or a drop
// without data leaves the box as it was.
//
// The plain text edit of the Qt library in use reads the first of the
// clipboard's formats without looking whether there is one, and so ends the
// program when Ctrl+V is pressed over an empty clipboard; this box never
// lets such data reach it.
#include <QPlainTextEdit>

namespace kv::gui::ui {

class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

// Whether pasted or dropped data holds text that can go into an edit: not
// when there is no data, no text among it, or only an empty text.
bool holdsText(const QMimeData* source);

}  // namespace kv::gui::ui
