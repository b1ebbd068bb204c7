#pragma once
// What the user holds down when a message box comes up. A control that
// steps again and again while a mouse button or a key is held (a slider's
// or scroll bar's groove, a spin box's arrows, an arrow key's auto-repeat,
// the wheel turning) would otherwise answer a box that one of its steps
// brought: the button's release goes to the box, the control steps on
// after OK and brings the box again, and the window cannot be closed for
// the boxes. So before every box (MyMessageDlg, ShowMessage) and after it:
//
//  - a slider or scroll bar stepping under a held button, or whose knob is
//    dragged, is let go of there and then: it stays where the refusal left
//    it (the window puts a refused value back);
//  - a spin box stepping under a held button or key stops;
//  - the auto-repeat of a key held down goes nowhere until the key is let
//    go (a held Return presses neither the box's OK nor the edit again);
//  - the rest of a wheel turn (wheel events that follow without a pause)
//    goes nowhere;
//  - a click whose change of focus brought the box (an edit refusing or
//    correcting what it holds as the click leaves it) reaches the control
//    clicked after the box and does what a click does, once: its button
//    was let go of in the box, so a slider's groove clicked so takes one
//    step and does not run on.
//
// One action brings one message, whatever control it came from.
//
//   HeldInputPause pause;  // in the box helper: lets go, then watches
//   ... show the box ...
//
// The watch is an application event filter; watchHeldInput() installs it
// (once) and every control that can bring a box calls it when it is made,
// so that a click's change of focus is seen before the box it brings.

namespace kv::gui::ui {

// Installs the application's watch of held input, once.
void watchHeldInput();

// For the life of a box: lets go of every held control and stops the
// repeat of what is held; at its end the rest of that action is ignored.
class HeldInputPause {
public:
    HeldInputPause();
    ~HeldInputPause();
    HeldInputPause(const HeldInputPause&) = delete;
    HeldInputPause& operator=(const HeldInputPause&) = delete;
};

}  // namespace kv::gui::ui
