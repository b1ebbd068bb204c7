#pragma once
// The life cycle shared by every tool window (fitting windows, model windows,
// feed editors, digestion windows):
//
//  - a top-level window (Qt::Window) owned by the main window: it stays on
//    top of it, and is destroyed with it at the latest;
//  - deleted when closed (Qt::WA_DeleteOnClose): each click on a button
//    opens a new window;
//  - the controls that opened it (a button, a menu item, and for the fitting
//    windows also the data-set menu items) are disabled from its creation
//    until it is destroyed; the digestion windows pass none, so several can
//    be open at once;
//  - one-time work on the first activation: override FormActivate(). It
//    runs once, on the first activation or first show of the window,
//    whichever comes first; an exception it throws there is shown in an
//    error box (reportUnhandledException). Tests call activateOnce()
//    directly, which lets the exception through.
//
// A tool window looks like this (it lives in a library below the main
// window's, so it takes what it needs from the main window as plain values:
// the store, the working folder, the controls to disable):
//
//   class TFeedComposition : public kv::gui::ToolWindow {
//   public:
//       TFeedComposition(QWidget* owner, kv::Store& store, std::filesystem::path folder,
//                        kv::gui::OpenerSet openers)
//           : ToolWindow(owner, std::move(openers)), store_(store), folder_(std::move(folder)) {
//           ... build controls ...
//       }
//   protected:
//       void FormActivate() override {
//           setWindowTitle(kv::gui::ui::toolWindowTitle("Feed Composition Module"));  // ui/window_title.h
//           ... load the tables ...
//       }
//   };
//
//   // in the main window's handler:
//   auto* w = new TFeedComposition(this, store(), workFolder(), {Feedcomposition1});
//   w->show();   // modeless; the main window owns it; it frees itself on close
//
// To refuse closing while a long run is going, or to ask about unsaved work,
// override closeEvent() and ignore the event: the window then stays, and so
// do the disabled openers; a window that may close calls
// ToolWindow::closeEvent(). closeEvent() is only the window's answer: work
// to do when the window goes belongs in its destructor, since a window
// closed through closeAsked() is not asked a second time.
#include <QAbstractButton>
#include <QAction>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QWidget>

namespace kv::gui {

// Title prefix of every window: "Vornique WP 3.5 Kornelvane v" followed by
// the program version as major.minor.release, each at least two digits
// (1.0.0.0 gives "...v01.00.00"; the build number is not shown). The version
// is QCoreApplication::applicationVersion() ("1.0.0.0"), which the main
// window sets from the build; when it is missing or does not read as a
// version the whole result is "NA".
QString Form1_Version();
// The same number without the prefix ("01.00.00"), or "NA".
QString Form1_Version_ver();
// Formats a version text "a.b.c[.d]" as "aa.bb.cc"; "NA" when it is not one.
QString formatProgramVersion(const QString& version);

// Controls that are disabled while a window is open, enabled again when it
// closes. Controls deleted in between are skipped.
class OpenerSet {
public:
    OpenerSet() = default;
    OpenerSet(std::initializer_list<QAction*> actions) {
        for (auto* a : actions) add(a);
    }
    OpenerSet(std::initializer_list<QAbstractButton*> buttons) {
        for (auto* b : buttons) add(b);
    }
    void add(QAction* a) {
        if (a) actions_.append(a);
    }
    void add(QAbstractButton* b) {
        if (b) buttons_.append(b);
    }
    void setEnabled(bool on) const {
        for (const auto& a : actions_)
            if (a) a->setEnabled(on);
        for (const auto& b : buttons_)
            if (b) b->setEnabled(on);
    }
    bool empty() const { return actions_.isEmpty() && buttons_.isEmpty(); }

private:
    QList<QPointer<QAction>> actions_;
    QList<QPointer<QAbstractButton>> buttons_;
};

// Where a window is put when it opens.
enum class Placement {
    keep,            // where it is, moved only as far as it must to lie on the screen
    centreOnScreen,  // at the centre of the free area of its screen
    centreOnOwner,   // at the centre of its owner when the owner is shown, else of the screen
};

// The room the frame of the top-level window w takes around its client area:
// as the window system reports it, but at least a typical title bar (32
// pixels) and borders (8 pixels). Until a window manager has framed a new
// window the frame is not known (X11 reports none, the offscreen platform 2
// pixels), and a window placed by that alone opens with its title bar above
// the screen, where it can be neither moved nor closed.
QMargins frameRoom(const QWidget* w);

// The one placement of every window of the program. Places the top-level
// window w as `how` says, inside the free area of its screen (the screen
// without task bars) together with frameRoom(w): a window larger than that
// area is made smaller, and a window reaching outside it is moved into it.
// The client area is set directly, so the frame lies where it was measured
// whether the window system has framed the window yet or not.
void placeOnScreen(QWidget* w, Placement how);

// Gives the shown top-level window w another size with its client area where
// the program last placed it. Not QWidget::resize(): that sends the window
// to the place the window system last reported for it, and between the show
// and the window manager framing the window the window system may report the
// top left corner of the screen; the window manager then puts the window
// there, with its title bar above the screen.
void resizeInPlace(QWidget* w, const QSize& size);

// For a window that is not a ToolWindow (the main window, dialogs): places
// it as `how` says when it is first shown, and keeps it inside the screen at
// every later show. It acts before a dialog would centre itself on its
// parent, so a dialog that should open there asks for centreOnOwner.
void placeWhenShown(QWidget* w, Placement how);

class ToolWindow : public QWidget {
    Q_OBJECT
public:
    // owner: the main window (nullptr gives a free window, for tests).
    // openers: disabled now, enabled again when this window is destroyed.
    explicit ToolWindow(QWidget* owner, OpenerSet openers = {});
    ~ToolWindow() override;

    // Adds a control to disable while this window is open (disabled at once).
    void addOpener(QAction* a);
    void addOpener(QAbstractButton* b);

    // Closing several windows at once (the main window closes): first each
    // window is asked with askToClose(), which puts the question its own
    // close would put (and saves when the user says so) but closes nothing;
    // only when every window said yes, each is closed with closeAsked(),
    // which does not ask again. A Cancel in any window so leaves every
    // window open as it was.
    bool askToClose();
    void closeAsked();

    // Runs FormActivate() unless it has run already. The guard is set before
    // the work starts, so a failing first activation is not repeated at every
    // later activation; the exception goes on to the caller.
    void activateOnce();
    bool firstActivationDone() const { return activated_; }

    // A tool window opens at the centre of the screen (placeOnScreen), or
    // where it was moved to before it was shown. This makes it open at the
    // centre of its owner (the main window) instead, when the owner is shown.
    void centreOnOwner();

    // When first shown, and when its layout has grown it later, a window
    // larger than the free area of its screen (the screen without task bars)
    // is made to fit it, and a window that would reach outside that area is
    // moved into it, so its title bar and controls can always be reached,
    // also on a small laptop screen.
    void fitIntoScreen();

    // When first shown, and whenever its content grows later, a window whose
    // layout needs more room than the free area of its screen leaves for it
    // (a 1366 x 768 laptop) gets its content, below its menu bar, in a
    // scroll area: the window then fits the screen and every control can be
    // scrolled to. A window that fits keeps its layout as it is. Safe to
    // call again.
    void scrollContentWhenTooLarge();
    // The scroll area holding the content, or nullptr when the content fits.
    QScrollArea* contentScrollArea() const { return scroll_; }

    // The room the window frame takes beside the client area (frameRoom()),
    // as a size: left and right borders, title bar and bottom border.
    QSize frameExtent() const;
    // The largest client size that fits the free area of the window's
    // screen together with the frame.
    QSize availableClientSize() const;

protected:
    // The one-time work of the first activation. Default: nothing.
    virtual void FormActivate() {}

    bool event(QEvent* e) override;
    void setVisible(bool visible) override;

private:
    OpenerSet openers_;
    QScrollArea* scroll_ = nullptr;
    QSize fittedSize_;  // the size fitIntoScreen() last left
    bool activated_ = false;
    bool closeAsked_ = false;
    bool centreOnOwner_ = false;
    bool shownOnce_ = false;
};

}  // namespace kv::gui
