#include "ui/filtered_edit.h"

#include "ui/held_input.h"

#include "app/format.h"
#include "ui/text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

namespace kv::gui::ui {

namespace {

// How long a refusal stays beside the edit unless the focus leaves it.
constexpr int kRefusalMs = 5000;

// A refused text as the refusal quotes it: line breaks and tabs shown as
// signs, a long paste shortened.
QString quoted(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString out;
    for (QChar c : s) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            out += QChar(0x21B5);  // ↵
        else if (c == QLatin1Char('\t'))
            out += QChar(0x21E5);  // ⇥
        else if (!c.isPrint())
            out += QChar(0xFFFD);
        else
            out += c;
    }
    if (out.size() > 24) out = out.left(23) + QChar(0x2026);
    return out;
}

// "-", "." or "-." alone: what a number starts with before its digits.
bool isNumberStart(const QString& text) {
    static const QRegularExpression re(R"(^-?[.,]?$)");
    const QString t = text.trimmed();
    return !t.isEmpty() && re.match(t).hasMatch();
}

}  // namespace

bool isNumberText(const QString& text) {
    static const QRegularExpression re(R"(^\s*[+-]?(\d+([.,]\d*)?|[.,]\d+)\s*$)");
    return re.match(text).hasMatch();
}

QString withSeparator(const QString& text, QChar sep) {
    return QString::fromStdString(with_decimal_separator(text.toStdString(), static_cast<char>(sep.toLatin1())));
}

KeyFilter numberKeyFilter(QChar sep, int maxDecimals, bool allowMinus, double most) {
    return [sep, maxDecimals, allowMinus, most](QChar k, const QString& proposed) {
        if (!k.isDigit() && k != sep && !(allowMinus && k == QChar('-'))) return false;
        if (k.isDigit() && k.unicode() > '9') return false;  // other scripts' digits
        // A pasted or kept text with the other separator is no number here.
        const QChar other = sep == QChar('.') ? QChar(',') : QChar('.');
        if (proposed.contains(other)) return false;
        // A sign or a separator typed first goes in: the number follows.
        if (isNumberStart(proposed)) return true;
        if (!isNumberText(proposed)) return false;
        const QString t = proposed.trimmed();
        const int at = t.indexOf(sep);
        if (at >= 0 && t.size() - at - 1 > maxDecimals) return false;
        QString dotted = t;
        dotted.replace(sep, QChar('.'));
        return dotted.toDouble() <= most;
    };
}

namespace {
QString separatorAndDecimals(QChar sep, int decimals) {
    return QStringLiteral("with \"%1\" as the decimal separator and at most %2 %3")
        .arg(QString(sep))
        .arg(decimals)
        .arg(decimals == 1 ? QStringLiteral("decimal") : QStringLiteral("decimals"));
}
}  // namespace

QString numberTakes(QChar sep, int maxDecimals, bool allowMinus) {
    return (allowMinus ? QStringLiteral("numbers ") : QStringLiteral("numbers not below 0 ")) +
           separatorAndDecimals(sep, maxDecimals);
}

QString positiveTakes(double most, int decimals, QChar sep) {
    return QStringLiteral("numbers above 0 and at most %1 ").arg(QString::number(most, 'f', 0)) +
           separatorAndDecimals(sep, decimals);
}

QString rangeTakes(double min, double max, int decimals, QChar sep) {
    const auto number = [sep](double v) { return QString::number(v).replace(QLatin1Char('.'), sep); };
    if (decimals <= 0) return QStringLiteral("whole numbers from %1 to %2").arg(number(min), number(max));
    return QStringLiteral("numbers from %1 to %2 ").arg(number(min), number(max)) + separatorAndDecimals(sep, decimals);
}

FilteredEdit::FilteredEdit(QWidget* parent) : QLineEdit(parent) {
    // What the edit refuses as the focus leaves it comes before the click
    // that moved the focus: that click goes nowhere.
    watchHeldInput();
    // A text set by the program starts anew.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!ownChange_) endEntry();
    });
    // So does one selected anew.
    connect(this, &QLineEdit::selectionChanged, this, [this] {
        if (!ownChange_) endEntry();
    });
}

FilteredEdit::~FilteredEdit() { delete balloon_; }

void FilteredEdit::setKeyFilter(KeyFilter f, QString takes) {
    filter_ = std::move(f);
    takes_ = std::move(takes);
}

QString FilteredEdit::withoutSelection(int& pos) const {
    QString t = text();
    pos = cursorPosition();
    if (hasSelectedText()) {
        pos = selectionStart();
        t.remove(pos, selectedText().size());
    }
    return t;
}

QString FilteredEdit::proposedText(QChar typed) const {
    int pos = 0;
    return withoutSelection(pos).insert(pos, typed);
}

bool FilteredEdit::accepts(QChar typed) const { return acceptsText(QString(typed)); }

bool FilteredEdit::acceptsText(const QString& inserted) const {
    int pos = 0;
    const QString t = withoutSelection(pos);
    return acceptsAt(t, pos, inserted);
}

bool FilteredEdit::acceptsAt(QString t, int pos, const QString& inserted) const {
    for (QChar c : inserted) {
        t.insert(pos++, c);
        if (t.size() > maxLength()) return false;
        if (filter_ && !filter_(c, t)) return false;
    }
    return true;
}

namespace {

// Keys pressed on their own before a character (Shift for a capital):
// they neither type nor end an entry.
bool isModifierKey(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock: return true;
        default: return false;
    }
}

}  // namespace

void FilteredEdit::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste)) {
        if (!isReadOnly()) pasteChecked(false);
        e->accept();
        return;
    }
    // Printable characters must pass the filter; editing and navigation
    // keys (backspace, delete, arrows, Enter, shortcuts) pass and end the
    // entry.
    const QString s = e->text();
    const bool printable = !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isPrint(); }) &&
                           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!printable || isReadOnly()) {
        if (!isModifierKey(e->key())) endEntry();
        QLineEdit::keyPressEvent(e);
        return;
    }
    take(s, false, [this, e] { QLineEdit::keyPressEvent(e); });
    e->accept();
}

void FilteredEdit::take(const QString& s, bool whole, const std::function<void()>& insertIt) {
    const bool fresh = !inEntry_;
    if (fresh) {
        inEntry_ = true;
        entryText_ = text();
        entryCursor_ = cursorPosition();
        entrySelStart_ = hasSelectedText() ? selectionStart() : -1;
        entrySelLength_ = hasSelectedText() ? int(selectedText().size()) : 0;
    }
    entryTyped_ += s;
    if (!entryRefused_ && acceptsText(s)) {
        ownChange_ = true;
        insertIt();
        ownChange_ = false;
        return;
    }
    // Refused: the edit goes back to what it held before the entry, and
    // the rest of the entry is refused with it, so that what stays is never
    // another number than the one typed. A paste, drop or composed text
    // refused alone changed nothing and ends its entry there.
    backToEntryStart();
    refuse(entryTyped_);
    if (fresh && whole)
        endEntry();
    else
        entryRefused_ = true;
}

void FilteredEdit::backToEntryStart() {
    if (text() != entryText_) {
        // As an edit of the user's, so that the window hears of it.
        ownChange_ = true;
        selectAll();
        if (entryText_.isEmpty())
            del();
        else
            insert(entryText_);
    }
    ownChange_ = true;
    if (entrySelLength_ > 0)
        setSelection(entrySelStart_, entrySelLength_);
    else
        setCursorPosition(entryCursor_);
    ownChange_ = false;
}

void FilteredEdit::endEntry() {
    inEntry_ = false;
    entryRefused_ = false;
    entryTyped_.clear();
}

void FilteredEdit::pasteChecked(bool selectionClipboard) {
    const QMimeData* data =
        QGuiApplication::clipboard()->mimeData(selectionClipboard ? QClipboard::Selection : QClipboard::Clipboard);
    // An empty clipboard, or one holding no text, leaves the edit as it is
    // (also its selection).
    if (!holdsText(data)) return;
    const QString clip = data->text();
    take(clip, true, [this, &clip] { insert(clip); });
}

void FilteredEdit::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    if (!menu) return;
    // The menu's Paste goes through the filter like the keyboard's.
    // (Found by its connection to paste(), made by name or by pointer
    // depending on the Qt version, or by its object name.)
    for (QAction* a : menu->actions()) {
        const bool isPaste = disconnect(a, SIGNAL(triggered()), this, SLOT(paste())) ||
                             disconnect(a, &QAction::triggered, this, &QLineEdit::paste) ||
                             a->objectName() == QLatin1String("edit-paste");
        if (!isPaste) continue;
        disconnect(a, nullptr, this, nullptr);
        connect(a, &QAction::triggered, this, [this] { pasteChecked(false); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// A drag without text (no data, an image, a list of files) is turned away
// before it reaches the line edit, which reads its data without looking.
void FilteredEdit::dragEnterEvent(QDragEnterEvent* e) {
    if (!holdsText(e->mimeData())) {
        e->ignore();
        return;
    }
    QLineEdit::dragEnterEvent(e);
}

void FilteredEdit::dragMoveEvent(QDragMoveEvent* e) {
    if (!holdsText(e->mimeData())) {
        e->ignore();
        return;
    }
    QLineEdit::dragMoveEvent(e);
}

void FilteredEdit::dropEvent(QDropEvent* e) {
    if (!holdsText(e->mimeData())) {
        e->ignore();
        return;
    }
    const QString s = e->mimeData()->text();
    if (!isReadOnly() && !acceptsAt(text(), cursorPositionAt(e->position().toPoint()), s)) {
        e->ignore();
        endEntry();
        refuse(s);
        return;
    }
    endEntry();  // a drop is an entry of its own
    ownChange_ = true;
    QLineEdit::dropEvent(e);
    ownChange_ = false;
}

void FilteredEdit::mouseReleaseEvent(QMouseEvent* e) {
    // The middle button pastes the selection where the system has one.
    if (e->button() == Qt::MiddleButton && !isReadOnly() && QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        pasteChecked(true);
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void FilteredEdit::inputMethodEvent(QInputMethodEvent* e) {
    if (isReadOnly() || e->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    bool taken = false;
    take(e->commitString(), true, [this, e, &taken] {
        taken = true;
        QLineEdit::inputMethodEvent(e);
    });
    if (!taken) {
        QInputMethodEvent kept(e->preeditString(), e->attributes());
        QLineEdit::inputMethodEvent(&kept);
    }
}

void FilteredEdit::mousePressEvent(QMouseEvent* e) {
    endEntry();
    QLineEdit::mousePressEvent(e);
}

void FilteredEdit::refuse(const QString& s) {
    QApplication::beep();
    const QString what = takes_.isEmpty() ? QStringLiteral("\"%1\" was not taken here.").arg(quoted(s))
                                          : QStringLiteral("\"%1\" was not taken: this edit takes %2.").arg(quoted(s), takes_);
    // A label over the window, below the edit (above it near the window's
    // bottom): no window of its own, so it takes no focus.
    QWidget* win = window();
    if (!balloon_ || balloon_->parentWidget() != win) {
        delete balloon_;
        balloon_ = new QLabel(win);
        balloon_->setObjectName(QStringLiteral("refusal"));
        balloon_->setPalette(QToolTip::palette());
        balloon_->setFont(QToolTip::font());
        balloon_->setForegroundRole(QPalette::ToolTipText);
        balloon_->setBackgroundRole(QPalette::ToolTipBase);
        balloon_->setAutoFillBackground(true);
        balloon_->setFrameStyle(QFrame::Box | QFrame::Plain);
        balloon_->setMargin(3);
        balloon_->setWordWrap(true);
        balloon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (!balloonTimer_) {
        balloonTimer_ = new QTimer(this);
        balloonTimer_->setSingleShot(true);
        balloonTimer_->setInterval(kRefusalMs);
        connect(balloonTimer_, &QTimer::timeout, this, &FilteredEdit::hideRefusal);
    }
    balloon_->setText(what);
    balloon_->setMaximumWidth(std::max(160, std::min(420, win->width())));
    balloon_->adjustSize();
    QPoint at = mapTo(win, QPoint(0, height() + 1));
    if (at.y() + balloon_->height() > win->height()) at.setY(mapTo(win, QPoint(0, 0)).y() - balloon_->height() - 1);
    at.setX(std::max(0, std::min(at.x(), win->width() - balloon_->width())));
    balloon_->move(at);
    balloon_->show();
    balloon_->raise();
    balloonTimer_->start();
    emit refused(s);
}

void FilteredEdit::hideRefusal() {
    if (balloon_) balloon_->hide();
}

QString FilteredEdit::refusalShown() const { return balloon_ && !balloon_->isHidden() ? balloon_->text() : QString(); }

void FilteredEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    hideRefusal();
    endEntry();
    // Only a move to another control of the same window counts as leaving
    // the edit: not a message box or menu popping up, nor another window
    // becoming active (a check that reports an error would else run again).
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) emit exited();
}

void FilteredEdit::hideEvent(QHideEvent* e) {
    hideRefusal();
    endEntry();
    QLineEdit::hideEvent(e);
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
