#include "ui/held_input.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace kv::gui::ui {

namespace {

// A wheel turn's events follow each other within this pause.
constexpr qint64 kWheelRestMs = 300;

// The repeat of a slider's held button, which QAbstractSlider keeps to its
// subclasses.
struct SliderRepeat : QAbstractSlider {
    static SliderAction of(const QAbstractSlider* s) { return (s->*&SliderRepeat::repeatAction)(); }
    static void stop(QAbstractSlider* s) { (s->*&SliderRepeat::setRepeatAction)(SliderNoAction, 500, 50); }
};

class HeldInputWatch : public QObject {
public:
    static HeldInputWatch* instance() {
        static QPointer<HeldInputWatch> watch;
        if (!watch && qApp) {
            watch = new HeldInputWatch(qApp);
            qApp->installEventFilter(watch);
        }
        return watch;
    }

    void boxComing() {
        ++boxes_;
        // A click whose change of focus brought the box is on its way to
        // the control clicked.
        if (clickMovingFocus_) clickAfterBox_ = true;
        clickMovingFocus_ = false;
        dropAutoRepeat_ = true;
        letGoOfHeldControls();
    }

    void boxGone() {
        if (--boxes_ > 0) return;
        wheelRestUntil_ = clock_.elapsed() + kWheelRestMs;
        // A slider whose press brought the box starts its repeat when the
        // box is gone (after the first step): stopped once the press is done.
        QMetaObject::invokeMethod(this, [this] { letGoOfHeldControls(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (sending_) return false;  // the releases sent here
        // Inside a box everything goes to the box as usual (but a key's
        // auto-repeat, which would press its default button at once).
        const bool atWindows = boxes_ == 0 && o->isWidgetType();
        switch (e->type()) {
            case QEvent::FocusOut:
                if (atWindows && static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason)
                    clickMovingFocus_ = true;
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (!atWindows) break;
                // A click starts a new action: the press has come to its control.
                clickMovingFocus_ = false;
                wheelRestUntil_ = -1;
                // The click whose change of focus brought a box does what a
                // click does, once: its button was let go of in the box, so
                // a repeat it starts is stopped as soon as it has started.
                if (clickAfterBox_) {
                    clickAfterBox_ = false;
                    QMetaObject::invokeMethod(this, [this] { letGoOfHeldControls(); }, Qt::QueuedConnection);
                }
                break;
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                const auto* k = static_cast<QKeyEvent*>(e);
                if (k->isAutoRepeat()) {
                    if (dropAutoRepeat_) return swallow(e);
                    break;
                }
                // A key event its control leaves alone (an edit's Return)
                // goes on to the control's parents, and passes here again
                // for each: only the held key's release, or the press of
                // another key, is a new action.
                if (e->type() == QEvent::KeyRelease) {
                    if (k->key() == heldKey_) {
                        heldKey_ = 0;
                        dropAutoRepeat_ = false;
                    }
                } else if (k->key() != heldKey_) {
                    heldKey_ = k->key();
                    dropAutoRepeat_ = false;
                    wheelRestUntil_ = -1;
                }
                break;
            }
            case QEvent::Wheel:
                if (atWindows && wheelRestUntil_ >= 0 && clock_.elapsed() < wheelRestUntil_) {
                    wheelRestUntil_ = clock_.elapsed() + kWheelRestMs;
                    return swallow(e);
                }
                break;
            default:
                break;
        }
        return false;
    }

private:
    explicit HeldInputWatch(QObject* parent) : QObject(parent) { clock_.start(); }

    static bool swallow(QEvent* e) {
        e->accept();
        return true;
    }

    // A held button's release sent to the control that steps under it ends
    // its press as a real release would; the knob stays where it is.
    static void sendRelease(QWidget* w) {
        const QPointF at = QRectF(w->rect()).center();
        QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(w, &release);
    }

    void letGoOfHeldControls() {
        sending_ = true;
        for (QWidget* w : QApplication::allWidgets()) {
            if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
                if (!s->isSliderDown() && SliderRepeat::of(s) == QAbstractSlider::SliderNoAction) continue;
                sendRelease(s);
                SliderRepeat::stop(s);
                if (s->isSliderDown()) s->setSliderDown(false);
            } else if (auto* b = qobject_cast<QAbstractSpinBox*>(w)) {
                // A spin box does not say whether it steps: the release ends
                // a held arrow, the key's release a held key.
                sendRelease(b);
                if (b->hasFocus()) {
                    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
                    QCoreApplication::sendEvent(b, &up);
                }
            }
        }
        sending_ = false;
    }

    int boxes_ = 0;
    bool sending_ = false;
    bool clickMovingFocus_ = false;  // the focus left a control for a click not yet delivered
    bool clickAfterBox_ = false;     // that click brought a box
    bool dropAutoRepeat_ = false;    // a key held when a box came up
    int heldKey_ = 0;                // the key pressed last and not yet let go of
    QElapsedTimer clock_;
    qint64 wheelRestUntil_ = -1;  // the rest of a wheel turn that brought a box
};

}  // namespace

void watchHeldInput() { HeldInputWatch::instance(); }

HeldInputPause::HeldInputPause() {
    if (HeldInputWatch* w = HeldInputWatch::instance()) w->boxComing();
}

HeldInputPause::~HeldInputPause() {
    if (HeldInputWatch* w = HeldInputWatch::instance()) w->boxGone();
}

}  // namespace kv::gui::ui
