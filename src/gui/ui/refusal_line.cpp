/*
 * Shows why a button is refused and frames the controls that block it. refuse() takes away the
 * frames of the last refusal, disables the button, adds the new frames and shows the trimmed
 * reason; clear() undoes all but the disabling. A frame is a child widget found again by its
 * object name, so the framed control itself owns its mark.
 */
#include "ui/refusal_line.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>

namespace kv::gui::ui {

namespace {

const char* const kMarkName = "kvRefusalMark";

// A frame laid over its parent: it follows the parent's size, lets the
// mouse through and paints only its red border.
class RefusalMark : public QWidget {
public:
    explicit RefusalMark(QWidget* parent) : QWidget(parent) {
        setObjectName(kMarkName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(parent->rect());
        parent->installEventFilter(this);
        raise();
        show();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // The filter only watches for a new size; returning false lets the parent handle its
        // events as usual.
        if (o == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(QColor(200, 0, 0), 2));
        // The pen is 2 wide and centred on its path, so the inset keeps the border inside: 100 by
        // 20 gives a rectangle of 98 by 18 from (1, 1).
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
};

}  // namespace

void markRefused(QWidget* w, bool on) {
    if (!w) return;
    // Only direct children count, so a frame on a control inside w is not taken for w's own.
    auto* mark = w->findChild<QWidget*>(kMarkName, Qt::FindDirectChildrenOnly);
    if (on && !mark) new RefusalMark(w);
    if (!on && mark) delete mark;
}

bool isMarkedRefused(const QWidget* w) {
    return w && w->findChild<QWidget*>(kMarkName, Qt::FindDirectChildrenOnly) != nullptr;
}

RefusalLine::RefusalLine(QAbstractButton* button, QWidget* parent) : QLabel(parent), button_(button) {
    setObjectName(button ? button->objectName() + "Refusal" : QString("Refusal"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setStyleSheet("color: rgb(170, 0, 0);");
    hide();
}

void RefusalLine::refuse(const QString& reason, std::initializer_list<QWidget*> blocking) {
    refuse(reason, std::vector<QWidget*>(blocking));
}

void RefusalLine::refuse(const QString& reason, const std::vector<QWidget*>& blocking) {
    // A control destroyed since the last refusal reads as null here, and markRefused ignores it.
    for (const auto& w : marked_) markRefused(w, false);
    marked_.clear();
    reason_ = reason;
    if (button_) button_->setEnabled(false);
    for (QWidget* w : blocking) {
        markRefused(w, true);
        marked_.emplace_back(w);
    }
    setText(reason);
    setToolTip(text());
    setVisible(true);
}

void RefusalLine::setText(const QString& text) {
    QLabel::setText(text.trimmed());
    if (QLabel::text().isEmpty()) hide();
}

// show() comes through here too, so a blank line stays hidden.
void RefusalLine::setVisible(bool visible) { QLabel::setVisible(visible && !text().isEmpty()); }

void RefusalLine::clear() {
    for (const auto& w : marked_) markRefused(w, false);
    marked_.clear();
    reason_.clear();
    QLabel::clear();
    setToolTip(QString());
    hide();
}

}  // namespace kv::gui::ui
