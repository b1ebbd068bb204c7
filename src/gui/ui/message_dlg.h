#pragma once
// Modal message boxes with caller-chosen button captions: the one way every
// window of the program asks the user a question or tells about a failure.
//
//   int r = kv::gui::MyMessageDlg("Please select the sex of the birds.",
//                                 kv::gui::mtInformation, {kv::gui::mbNo, kv::gui::mbOK},
//                                 {"Female", "Male"}, "Requesting information");
//   // r == mrNo (7) for "Female", mrOk (1) for "Male"
//
// The buttons are laid out in the fixed member order of TMsgDlgBtn, whatever
// order the caller lists them in; the i-th button shown gets Caption[i] (the
// rest keep their standard captions). The title is always dlgcaption, also
// when it is empty. Enter presses OK, else Yes, else Retry; Escape presses
// Cancel, else No, else OK; closing the box by its frame returns mrCancel (2).
// The Help button does not close the box.
//
// Tests answer boxes without a human through MessageDlgScript (below): while
// one exists, no box is shown; each request is recorded and answered from a
// queue.
#include <QString>
#include <QStringList>
#include <deque>
#include <exception>
#include <functional>
#include <initializer_list>
#include <utility>
#include <variant>
#include <vector>

class QWidget;

namespace kv::gui {

// Message kinds, values 0 to 4 (the icon of the box).
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons, in the order they are laid out.
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };

// Results: the modal result of the pressed button.
enum TModalResult {
    mrNone = 0,  // also the result of the Help button
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

// A set of buttons; iteration (members()) is in layout order.
class TMsgDlgButtons {
public:
    TMsgDlgButtons() = default;
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> list) {
        for (auto b : list) bits_ |= 1u << b;
    }
    bool contains(TMsgDlgBtn b) const { return (bits_ >> b) & 1u; }
    std::vector<TMsgDlgBtn> members() const {
        std::vector<TMsgDlgBtn> out;
        for (int b = mbYes; b <= mbClose; ++b)
            if (contains(TMsgDlgBtn(b))) out.push_back(TMsgDlgBtn(b));
        return out;
    }

private:
    unsigned bits_ = 0;
};

// Result of pressing button b ("Help" gives mrNone).
int buttonResult(TMsgDlgBtn b);
// Standard caption of button b ("Yes", "No to All", ...).
QString buttonStandardCaption(TMsgDlgBtn b);
// Result of Enter / Escape for the set, or -1 when no button answers that key.
int defaultResult(const TMsgDlgButtons& buttons);
int escapeResult(const TMsgDlgButtons& buttons);

// Shows the box modally and returns the result of the pressed button.
int MyMessageDlg(const QString& Msg, TMsgDlgType DlgTypt, const TMsgDlgButtons& button, const QStringList& Caption,
                 const QString& dlgcaption, QWidget* parent = nullptr);

// The platform's plain notice: the text and one "OK" button, titled with the
// program name. Goes through the same test hook as MyMessageDlg (recorded
// with plain = true).
void ShowMessage(const QString& Msg, QWidget* parent = nullptr);

// ---- errors that leave an event handler ------------------------------
// An exception that escapes a Qt slot or event handler would end the
// program; handlers are wrapped so that it is shown and the program keeps
// running:
//
//   connect(button, &QPushButton::clicked, this, guarded([this] { ButtonEstimAllClick(); }));

// The text shown for an error: its message, or a generic text for an
// exception that is not a std::exception.
QString unhandledExceptionText(std::exception_ptr e);

// Shows the error (an error box with one "OK" button, titled with the
// program name) and writes it to stderr. Never throws.
void reportUnhandledException(std::exception_ptr e) noexcept;

// Runs deliver(); an exception is reported and false returned.
bool deliverGuarded(const std::function<bool()>& deliver) noexcept;

// A handler that reports instead of throwing.
template <class F>
auto guarded(F f) {
    return [f = std::move(f)]() mutable {
        try {
            f();
        } catch (...) {
            reportUnhandledException(std::current_exception());
        }
    };
}

// Runs an event handler now; what it throws is shown as an error box and the
// handler ends there, with the window still usable.
template <class F>
void safely(F&& f) {
    guarded(std::forward<F>(f))();
}

// What a box would show, as handed to the test hook.
struct MessageDlgRequest {
    QString text;
    TMsgDlgType kind = mtCustom;
    QString title;
    QStringList captions;      // the buttons' captions, in layout order
    std::vector<int> results;  // the result of each of those buttons
    bool plain = false;        // ShowMessage rather than MyMessageDlg
};

// Replaces showing the boxes: the answerer gets the request and returns the
// result. An empty function restores the real boxes. Returns the previous one.
using MessageDlgAnswerer = std::function<int(const MessageDlgRequest&)>;
MessageDlgAnswerer setMessageDlgAnswerer(MessageDlgAnswerer answerer);

// Test helper: while it lives, boxes are not shown but recorded in shown()
// and answered in turn from the queued answers (a result code, or a caption
// to press); plain notices (ShowMessage) are recorded but take no answer
// from the queue. With the queue empty a box is answered as Enter would (its
// default button), or mrCancel when it has none. A queued caption that the
// box does not show answers mrCancel and is recorded in unmatched().
class MessageDlgScript {
public:
    MessageDlgScript();
    explicit MessageDlgScript(std::initializer_list<std::variant<int, QString>> answers);
    ~MessageDlgScript();
    MessageDlgScript(const MessageDlgScript&) = delete;
    MessageDlgScript& operator=(const MessageDlgScript&) = delete;

    void answer(int result) { queue_.emplace_back(result); }
    void answer(const QString& caption) { queue_.emplace_back(caption); }

    const std::vector<MessageDlgRequest>& shown() const { return shown_; }
    // Texts of the boxes shown so far, in order.
    QStringList texts() const;
    const QStringList& unmatched() const { return unmatched_; }

private:
    int respond(const MessageDlgRequest& r);
    std::deque<std::variant<int, QString>> queue_;
    std::vector<MessageDlgRequest> shown_;
    QStringList unmatched_;
    MessageDlgAnswerer previous_;
};

}  // namespace kv::gui
