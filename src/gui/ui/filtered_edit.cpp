#include "ui/filtered_edit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>

namespace kv::gui::ui {

bool isNumberText(const QString& text) {
    static const QRegularExpression re(R"(^\s*[+-]?(\d+([.,]\d*)?|[.,]\d+)\s*$)");
    return re.match(text).hasMatch();
}

KeyFilter numberKeyFilter(QChar sep, int maxDecimals, bool allowMinus) {
    return [sep, maxDecimals, allowMinus](QChar k, const QString& proposed) {
        const bool isSep = k == sep || k == QChar('.') || k == QChar(',');
        if (!k.isDigit() && !isSep && !(allowMinus && k == QChar('-'))) return false;
        if (k.isDigit() && k.unicode() > '9') return false;  // other scripts' digits
        if (!isNumberText(proposed)) return false;
        const QString t = proposed.trimmed();
        int at = t.indexOf(QChar('.'));
        if (at < 0) at = t.indexOf(QChar(','));
        if (at >= 0 && t.size() - at - 1 > maxDecimals) return false;
        return true;
    };
}

FilteredEdit::FilteredEdit(QWidget* parent) : QLineEdit(parent) {}

QString FilteredEdit::proposedText(QChar typed) const {
    QString t = text();
    int pos = cursorPosition();
    if (hasSelectedText()) {
        pos = selectionStart();
        t.remove(pos, selectedText().size());
    }
    t.insert(pos, typed);
    return t;
}

bool FilteredEdit::accepts(QChar typed) const { return !filter_ || filter_(typed, proposedText(typed)); }

void FilteredEdit::keyPressEvent(QKeyEvent* e) {
    const QString s = e->text();
    // Editing and navigation keys (backspace, delete, arrows, shortcuts)
    // pass; a printable character must pass the filter.
    if (s.size() == 1 && s[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (!accepts(s[0])) {
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void FilteredEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Only a move to another control of the same window counts as leaving
    // the edit: not a message box or menu popping up, nor another window
    // becoming active (a check that reports an error would else run again).
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) emit exited();
}

void FilteredEdit::setRedFrame(bool on) {
    redFrame_ = on;
    update();
}

void FilteredEdit::paintEvent(QPaintEvent* e) {
    QLineEdit::paintEvent(e);
    if (!redFrame_) return;
    QPainter p(this);
    p.setPen(QPen(Qt::red, 2));
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}

}  // namespace kv::gui::ui
