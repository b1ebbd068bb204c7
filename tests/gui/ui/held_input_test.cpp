// A change refused with a message box, brought by a control that steps
// again and again while a button or key is held: one box per action, the
// control where it was, the window closable after it.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>
#include <functional>

#include "gui/ui/held_actions.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"
#include "ui/track_bar.h"

using namespace kv::gui;
using namespace heldinput;

namespace {

class SpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    QPoint upArrow() {
        QStyleOptionSpinBox opt;
        initStyleOption(&opt);
        return style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, this).center();
    }
};

// A window whose track bar, scroll bar and spin box refuse every change
// with a box and go back; its edit brings a box when the focus leaves it,
// its second edit refuses what it holds when Return is pressed there (the
// edit leaves the key to its window), and its second track bar takes every
// change.
struct Window {
    QWidget w;
    ui::TrackBar* track = new ui::TrackBar(&w);
    QScrollBar* scroll = new QScrollBar(Qt::Horizontal, &w);
    SpinBox* spin = new SpinBox(&w);
    ui::FilteredEdit* edit = new ui::FilteredEdit(&w);
    ui::FilteredEdit* entered = new ui::FilteredEdit(&w);
    ui::TrackBar* free = new ui::TrackBar(&w);

    Window() {
        entered->setText("12");
        auto* l = new QVBoxLayout(&w);
        for (QWidget* c : std::initializer_list<QWidget*>{track, scroll, spin, edit, entered, free}) l->addWidget(c);
        scroll->setRange(0, 100);
        spin->setRange(0, 100);
        track->setPosition(150);
        scroll->setValue(50);
        spin->setValue(50);
        free->setPosition(150);
        refuse(track, 150);
        refuse(scroll, 50);
        QObject::connect(spin, &QSpinBox::valueChanged, [this] {
            const QSignalBlocker b(spin);
            spin->setValue(50);
            MyMessageDlg("refused", mtWarning, {mbOK}, {"OK"}, QString(), &w);
        });
        QObject::connect(edit, &ui::FilteredEdit::exited,
                         [this] { MyMessageDlg("corrected", mtWarning, {mbOK}, {"OK"}, QString(), &w); });
        QObject::connect(entered, &QLineEdit::returnPressed,
                         [this] { MyMessageDlg("refused", mtWarning, {mbOK}, {"OK"}, QString(), &w); });
        w.resize(400, 240);
        w.show();
        w.activateWindow();
        QTest::qWaitForWindowActive(&w);
    }
    void refuse(QAbstractSlider* s, int keep) {
        QObject::connect(s, &QAbstractSlider::valueChanged, [this, s, keep] {
            const QSignalBlocker b(s);
            s->setValue(keep);
            MyMessageDlg("refused", mtWarning, {mbOK}, {"OK"}, QString(), &w);
        });
    }
};

}  // namespace

TEST(HeldInput, ARefusedStepOfAHeldButtonKeyOrWheelIsSaidOnce) {
    struct Case {
        const char* name;
        std::function<QWidget*(Window&)> control;
        std::function<void(Window&)> hold;
    };
    const Case cases[] = {
        {"track bar groove", [](Window& x) { return x.track; },
         [](Window& x) { holdButton(x.track, grooveEnd(x.track, true)); }},
        {"track bar arrow key", [](Window& x) { return x.track; },
         [](Window& x) { holdKey(x.track, Qt::Key_Right); }},
        {"track bar wheel", [](Window& x) { return x.track; },
         [](Window& x) { turnWheel(x.track, grooveEnd(x.track, true), 6); }},
        {"scroll bar groove", [](Window& x) { return x.scroll; },
         [](Window& x) { holdButton(x.scroll, QPoint(x.scroll->width() * 3 / 4, x.scroll->height() / 2)); }},
        {"scroll bar arrow key", [](Window& x) { return x.scroll; },
         [](Window& x) { holdKey(x.scroll, Qt::Key_Left); }},
        {"spin box arrow", [](Window& x) { return x.spin; },
         [](Window& x) { holdButton(x.spin, x.spin->upArrow()); }},
        {"spin box key", [](Window& x) { return x.spin; }, [](Window& x) { holdKey(x.spin, Qt::Key_Up); }},
        {"spin box wheel", [](Window& x) { return x.spin; },
         [](Window& x) { turnWheel(x.spin, x.spin->rect().center(), 6); }},
        {"edit Return", [](Window& x) { return x.entered; }, [](Window& x) { holdKey(x.entered, Qt::Key_Return); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window x;
        QWidget* control = c.control(x);
        control->setFocus();
        const QVariant before = control->property("value");
        MessageDlgScript boxes;
        c.hold(x);
        QTest::qWait(400);
        EXPECT_EQ(boxes.texts(), QStringList{"refused"});
        EXPECT_EQ(control->property("value"), before);
        // A new action is refused again, once.
        c.hold(x);
        EXPECT_EQ(boxes.shown().size(), 2u);
        EXPECT_TRUE(x.w.close());
    }
}

// A click on a groove that leaves an edit bringing a box (a limit
// corrected) does what a click does, once: the slider takes one step and
// stays there while the button stays down; the next click steps it again.
TEST(HeldInput, AClickWhoseFocusChangeBroughtABoxStepsOnce) {
    Window x;
    x.edit->setFocus();
    MessageDlgScript boxes;
    holdButton(x.free, grooveEnd(x.free, true));
    EXPECT_EQ(boxes.texts(), QStringList{"corrected"});
    EXPECT_EQ(x.free->Position(), 160);
    EXPECT_TRUE(x.free->hasFocus());
    QTest::mouseClick(x.free, Qt::LeftButton, {}, grooveEnd(x.free, true));
    EXPECT_EQ(x.free->Position(), 170);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(x.w.close());
}
