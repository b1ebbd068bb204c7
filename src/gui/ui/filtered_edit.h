#pragma once
// A one-line edit that asks a key filter before a typed character goes in,
// reports when it loses the focus, and can draw a red frame around itself
// (used to mark a limiting value).
//
// Pasted and dropped text goes through the same filter, character by
// character as if typed, and goes in whole or not at all; so does a text
// beyond the edit's maximum length (never cut short).
//
// A value is taken whole or refused whole: a refused key puts the edit back
// to what it held before the entry began (the characters typed since the
// edit got the focus, was clicked, or an editing key such as Backspace or
// an arrow was pressed), and the rest of that entry is refused with it.
// Typing "2.5" where whole numbers go leaves what was there before, never
// "25". An empty clipboard, one
// without text, or a drop without text does nothing. Whatever is refused is
// said beside the edit for a few seconds, with what the edit takes:
//
//   e->setKeyFilter(numberKeyFilter('.', 5, false), numberTakes('.', 5, false));
//   // typing "-5": refused beside the edit, which keeps what it held
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <limits>

class QLabel;
class QTimer;

namespace kv::gui::ui {

// Decides on one typed character: `proposed` is the text the edit would
// hold with the selection replaced by the character at the caret.
using KeyFilter = std::function<bool(QChar typed, const QString& proposed)>;

// Key filter for decimal number edits: digits always, the decimal separator
// `sep` of the window (never the other one: "2,5" under "." would read as
// another number than the window shows), '-' when allowMinus; the proposed
// text must read as a number, or be the start of one ("-", "." or "-."
// alone), carry at most maxDecimals digits after the separator, and not
// exceed `most`.
KeyFilter numberKeyFilter(QChar sep, int maxDecimals, bool allowMinus,
                          double most = std::numeric_limits<double>::infinity());
// What an edit with that filter (and no `most`) takes, in words, naming the
// separator.
QString numberTakes(QChar sep, int maxDecimals, bool allowMinus);
// What an edit of numbers above 0 and at most `most` (a whole number) takes.
QString positiveTakes(double most, int decimals, QChar sep);
// What an edit of numbers from min to max with at most `decimals` digits
// after the separator `sep` takes, in words ("whole numbers ..." for none).
QString rangeTakes(double min, double max, int decimals, QChar sep);

// Whether a text reads as a decimal number with "." or "," as separator.
bool isNumberText(const QString& text);
// A number text as a window shows it, with `sep` as its decimal separator
// whichever it was written with ("0.01" shows "0,01" under a decimal comma);
// any other text as it is. One window shows one separator.
QString withSeparator(const QString& text, QChar sep);

class FilteredEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FilteredEdit(QWidget* parent = nullptr);
    ~FilteredEdit() override;

    // `takes` says in words what the edit takes; it follows the refusal.
    void setKeyFilter(KeyFilter f, QString takes = {});
    // The text that typing `typed` would leave in the edit.
    QString proposedText(QChar typed) const;
    // Whether the filter lets `typed` in (no filter: everything that fits
    // the maximum length).
    bool accepts(QChar typed) const;
    // Whether `text`, typed over the selection (or at the caret) one
    // character after the other, would go in whole.
    bool acceptsText(const QString& text) const;

    // The refusal said beside the edit ("" when none is up).
    QString refusalShown() const;

    void setRedFrame(bool on);
    bool redFrame() const { return redFrame_; }

signals:
    // The keyboard focus moved from the edit to another control of its window.
    void exited();
    // A typed, pasted or dropped text was refused (and said beside the edit).
    void refused(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    // Lets `s` in through insertIt() when the filter takes it and no key of
    // the entry was refused; else puts the edit back to the entry's start
    // and says the refusal. `whole`: a paste, drop or composed text, which
    // refused on its own ends its entry.
    void take(const QString& s, bool whole, const std::function<void()>& insertIt);
    void backToEntryStart();
    void endEntry();
    // The text with the selection removed; pos: where typing inserts.
    QString withoutSelection(int& pos) const;
    bool acceptsAt(QString text, int pos, const QString& inserted) const;
    // Pastes the clipboard's text over the selection when the filter takes
    // all of it; else refuses it.
    void pasteChecked(bool selectionClipboard);
    void refuse(const QString& text);
    void hideRefusal();

    KeyFilter filter_;
    QString takes_;
    bool redFrame_ = false;
    // The entry under way: what the edit held before it, and what was typed.
    bool inEntry_ = false;
    bool entryRefused_ = false;
    bool ownChange_ = false;
    QString entryText_, entryTyped_;
    int entryCursor_ = 0, entrySelStart_ = -1, entrySelLength_ = 0;
    QPointer<QLabel> balloon_;  // the refusal, over the edit's window
    QTimer* balloonTimer_ = nullptr;
};

}  // namespace kv::gui::ui
