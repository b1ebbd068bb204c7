#pragma once
// A one-line edit that asks a key filter before a typed character goes in,
// reports when it loses the focus, and can draw a red frame around itself
// (used to mark a limiting value).
#include <QLineEdit>
#include <functional>

namespace kv::gui::ui {

// Decides on one typed character: `proposed` is the text the edit would
// hold with the selection replaced by the character at the caret.
using KeyFilter = std::function<bool(QChar typed, const QString& proposed)>;

// Key filter for decimal number edits: digits always, the decimal separator
// `sep` (also ',' or '.'), '-' when allowMinus; the proposed text must read
// as a number and carry at most maxDecimals digits after the separator.
KeyFilter numberKeyFilter(QChar sep, int maxDecimals, bool allowMinus);

// Whether a text reads as a decimal number with "." or "," as separator.
bool isNumberText(const QString& text);

class FilteredEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FilteredEdit(QWidget* parent = nullptr);

    void setKeyFilter(KeyFilter f) { filter_ = std::move(f); }
    // The text that typing `typed` would leave in the edit.
    QString proposedText(QChar typed) const;
    // Whether the filter lets `typed` in (no filter: everything).
    bool accepts(QChar typed) const;

    void setRedFrame(bool on);
    bool redFrame() const { return redFrame_; }

signals:
    // The keyboard focus moved from the edit to another control of its window.
    void exited();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    KeyFilter filter_;
    bool redFrame_ = false;
};

}  // namespace kv::gui::ui
