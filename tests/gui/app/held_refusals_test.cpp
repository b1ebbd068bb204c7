// A change that a window refuses (or corrects) with a message box, brought by
// a control held down: a slider's groove held with the mouse, an arrow key
// held on it, the wheel turned over it, Return held in an edit. Each action
// brings one box, the control stays where it was and still, and the window
// closes after it, in every window that has such controls.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>

#include "app/store.h"
#include "broilermodel/chick_window.h"
#include "core/app/temp_folder.h"
#include "core/broilermodel/session_fixture.h"
#include "gui/growthfit/fit_fixture.h"
#include "gui/growthfit/window_steps.h"
#include "gui/pigmodel/pig_window_fixture.h"
#include "gui/ui/held_actions.h"
#include "growthfit/fitting_window.h"
#include "nutrient/temperature_panel.h"
#include "pigmodel/temp_pig.h"
#include "ui/message_dlg.h"

namespace kv::gui {
namespace {

using namespace heldinput;

// A window opened on a state where the control refuses a change.
struct Held {
    std::function<void()> keep;          // keeps the folders alive
    std::unique_ptr<QWidget> window;
    QWidget* control = nullptr;          // the control held
    std::function<int()> state;          // where the control stands
    std::function<void()> hold;          // the user's action
    QString said;                        // what the one box says
};

void show(QWidget* w) {
    w->show();
    w->activateWindow();
    QTest::qWaitForWindowActive(w);
}

// The fitted pig model on the pigs of a folder, opened.
Held pigModel() {
    auto f = std::make_shared<pigfixture::Folder>(2);
    Held h;
    h.keep = [f] {};
    MessageDlgScript opening;
    h.window = f->open();
    return h;
}

// The fitted broiler model on fitted birds, the store changed first by
// `change`, opened.
Held broilerModel(const std::function<void(Store&)>& change) {
    auto dir = std::make_shared<kv::test::TempFolder>();
    auto store = std::make_shared<Store>(kv::broiler::test::fitted_store());
    kv::broiler::test::write_program_files(dir->path());
    change(*store);
    Held h;
    h.keep = [dir, store] {};
    auto* w = new broilermodel::TChick(nullptr, *store, dir->path(), OpenerSet{});
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    h.window.reset(w);
    MessageDlgScript opening;  // the first bird's run may be refused too
    w->activateOnce();
    return h;
}

// The fitted broiler model on a first bird whose intake anchors lie on
// either side of the base intake curve: every run is refused.
Held broilerAnchors() {
    Held h = broilerModel([](Store& s) {
        s.ParT_Broiler[1][3] = 0.6937;
        s.ParT_Broiler[1][4] = 1.73;
    });
    h.control = static_cast<broilermodel::TChick*>(h.window.get())->TrackBar[3];
    h.said = "The intake anchors FI1";
    return h;
}

// The fitted pig or broiler model with diet 2 ticked over an empty switch
// value: every run says so.
template <class Session>
void emptySwitchValue(Session& s) {
    MessageDlgScript ticking;
    s.set_condition_text(2, "");
    s.set_diet2(true);
}

Held pigEmptySwitch() {
    Held h = pigModel();
    auto* w = static_cast<pigmodel::TTempPig*>(h.window.get());
    emptySwitchValue(*w->session());
    h.control = w->TrackBar[2];
    h.said = "The switch value of diet 2 is empty";
    return h;
}

Held broilerEmptySwitch() {
    Held h = broilerModel([](Store&) {});
    auto* w = static_cast<broilermodel::TChick*>(h.window.get());
    emptySwitchValue(w->session());
    h.control = w->TrackBar[2];
    h.said = "The switch value of diet 2 is empty";
    return h;
}

// An estimation window with an initial value typed below its lower limit:
// leaving the edit corrects it aloud.
template <class W>
Held corrected(const char* data_set) {
    auto f = std::make_shared<fitfixture::Folder>();
    kv::choose_builtin_data_set(f->store, data_set);
    Held h;
    h.keep = [f] {};
    auto* w = new W(nullptr, f->store, f->path(), OpenerSet{});
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    h.window.reset(w);
    MessageDlgScript opening;
    w->activateOnce();
    fitfixture::select(*w, 1);
    ui::TrackBar* t = w->TrackBar[2];
    h.control = t;
    // The click on the groove right of the knob, which stands at the lower
    // limit once the value is corrected to it.
    h.hold = [t] { holdButton(t, grooveEnd(t, true)); };
    h.said = "Type the limits again if that is not what you meant.";
    return h;
}

// The fitted pig model's temperature view with an age range the pig never
// reaches: Return held in the last age's edit.
Held pigAgeRange() {
    Held h = pigModel();
    auto* w = static_cast<pigmodel::TTempPig*>(h.window.get());
    w->ButtonTemp->click();
    nutrient::TemperaturePanel* t = w->PanelTemperature;
    t->EditRangeL->setText("1");
    t->EditRangeU->setText("999");
    t->EditTempL->setText("20");
    t->EditTempU->setText("25");
    h.control = t->EditRangeU;
    h.state = [t] { return t->StringGridTemp->Cells(2, 1).toInt(); };
    h.hold = [t] { holdKey(t->EditRangeU, Qt::Key_Return); };
    h.said = "The age range is incorrect";
    return h;
}

TEST(HeldRefusals, EachActionBringsOneBoxAndTheControlStaysWhereItWas) {
    enum class How { Groove, Key, Wheel };
    struct Case {
        const char* name;
        std::function<Held()> open;
        How how;
        bool leaveEdit = false;  // the click leaves an edit whose value is corrected
        bool taken = false;      // the step is taken (the message is of the switch value)
    };
    const Case cases[] = {
        {"fitted broiler, intake anchors, groove", broilerAnchors, How::Groove},
        {"fitted broiler, intake anchors, arrow key", broilerAnchors, How::Key},
        {"fitted broiler, intake anchors, wheel", broilerAnchors, How::Wheel},
        {"fitted pig, empty switch value, groove", pigEmptySwitch, How::Groove, false, true},
        {"fitted pig, empty switch value, arrow key", pigEmptySwitch, How::Key, false, true},
        {"fitted broiler, empty switch value, groove", broilerEmptySwitch, How::Groove, false, true},
        {"fitted broiler, empty switch value, wheel", broilerEmptySwitch, How::Wheel, false, true},
        {"pig estimation, corrected value, groove", [] { return corrected<growthfit::TParamEst>("sample_data_set_1"); },
         How::Groove, true},
        {"broiler estimation, corrected value, groove",
         [] { return corrected<growthfit::TParamEstBroiler>("BroilerMale"); }, How::Groove, true},
        {"fitted pig, age range, Return held", pigAgeRange, How::Key},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held h = c.open();
        ASSERT_TRUE(h.window);
        show(h.window.get());
        auto* slider = qobject_cast<QAbstractSlider*>(h.control);
        if (!h.state) h.state = [slider] { return slider->value(); };
        if (!h.hold) {
            switch (c.how) {
                case How::Groove:
                    h.hold = [slider] { holdButton(slider, grooveEnd(slider, slider->value() < slider->maximum() / 2)); };
                    break;
                case How::Key:
                    h.hold = [slider] { holdKey(slider, slider->value() < slider->maximum() / 2 ? Qt::Key_Right : Qt::Key_Left); };
                    break;
                case How::Wheel:
                    h.hold = [slider] {
                        turnWheel(slider, slider->rect().center(), slider->value() < slider->maximum() / 2 ? 6 : -6);
                    };
                    break;
            }
        }
        auto* estimation = dynamic_cast<growthfit::FittingWindow*>(h.window.get());
        if (c.leaveEdit) {
            ASSERT_NE(estimation, nullptr);
            estimation->EditI[2]->setFocus();
            estimation->EditI[2]->setText("0");
        } else {
            h.control->setFocus();
        }
        const int before = h.state();
        // As long as a user takes to answer the boxes of the set-up, which end
        // the wheel turn that brought them.
        QTest::qWait(400);
        MessageDlgScript boxes;
        h.hold();
        QTest::qWait(300);
        ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join("\n| ").toStdString();
        EXPECT_TRUE(boxes.texts()[0].contains(h.said)) << boxes.texts()[0].toStdString();
        // A value corrected to the lower limit puts the knob at the left end
        // (the reset after it); the click then takes one page step, no more.
        // A move the model takes while it names the switch value is one step
        // (a page, a key's or a notch's), no more.
        const int after = c.leaveEdit ? slider->pageStep() : c.taken ? h.state() : before;
        if (c.taken) {
            EXPECT_NE(after, before);
            EXPECT_LE(std::abs(after - before), slider->pageStep());
        }
        EXPECT_EQ(h.state(), after);
        QTest::qWait(600);
        EXPECT_EQ(h.state(), after);
        EXPECT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(h.window->close());
    }
}

}  // namespace
}  // namespace kv::gui
