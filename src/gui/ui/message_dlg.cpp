/*
 * Turns a question into a request, then has it answered either by a modal Qt box or by one
 * replaceable answerer that the whole program shares. MyMessageDlg and ShowMessage both build the
 * request first, hold a HeldInputPause until they return, and look for an answerer before they
 * open a box. Exceptions caught around event handlers end up in the same path through
 * reportUnhandledException. MessageDlgScript puts itself in as the answerer for its lifetime and
 * hands the previous one back when it ends.
 */
#include "ui/message_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "ui/held_input.h"

namespace kv::gui {

namespace {

// Empty until setMessageDlgAnswerer fills it, which means real boxes; being a local static, it is
// built at first use, whatever the order of other statics.
MessageDlgAnswerer& answerer() {
    static MessageDlgAnswerer a;
    return a;
}

// A message box whose frame close answers mrCancel and whose Escape key does
// nothing when no button answers it (QMessageBox would otherwise pick one).
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool closedByFrame = false;
    bool hasEscape = false;

protected:
    // The base handler is not called: it would refuse to close a box without an escape button, and
    // otherwise report that button as clicked. With Yes and No, the frame thus gives mrCancel
    // while Escape gives mrNo.
    void closeEvent(QCloseEvent* e) override {
        closedByFrame = true;
        e->accept();
        done(mrCancel);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape && !hasEscape) {
            e->accept();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
};

QMessageBox::Icon iconOf(TMsgDlgType t) {
    switch (t) {
        case mtWarning: return QMessageBox::Warning;
        case mtError: return QMessageBox::Critical;
        case mtInformation: return QMessageBox::Information;
        case mtConfirmation: return QMessageBox::Question;
        case mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

// Captions and results grow in step, so index i means the same button in both, which showBox and
// respond rely on. Caption {"Female"} for No and OK gives "Female" and "OK"; surplus captions are
// ignored.
MessageDlgRequest makeRequest(const QString& Msg, TMsgDlgType kind, const TMsgDlgButtons& buttons,
                              const QStringList& Caption, const QString& title) {
    MessageDlgRequest r;
    r.text = Msg;
    r.kind = kind;
    r.title = title;
    int i = 0;
    for (TMsgDlgBtn b : buttons.members()) {
        r.captions << (i < Caption.size() ? Caption[i] : buttonStandardCaption(b));
        r.results.push_back(buttonResult(b));
        ++i;
    }
    return r;
}

// The set must be the one the request was made from, because captions and results are looked up by
// position in members().
int showBox(const MessageDlgRequest& r, const TMsgDlgButtons& buttons, QWidget* parent) {
    MessageBox box(parent);
    box.setIcon(iconOf(r.kind));
    box.setText(r.text);
    box.setWindowTitle(r.title);
    box.setLayoutDirection(Qt::LeftToRight);
    // Without this Qt would guess the format, and a text holding tags could be shown as rich text.
    box.setTextFormat(Qt::PlainText);
    const auto members = buttons.members();
    std::vector<QPushButton*> pushed;
    for (std::size_t i = 0; i < members.size(); ++i) {
        // One role for all buttons keeps them in the order added, whatever
        // the platform's button-box convention.
        auto* b = box.addButton(r.captions[static_cast<int>(i)], QMessageBox::ActionRole);
        pushed.push_back(b);
    }
    auto find = [&](TMsgDlgBtn which) -> QPushButton* {
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i] == which) return pushed[i];
        return nullptr;
    };
    for (TMsgDlgBtn d : {mbOK, mbYes, mbRetry})
        if (auto* b = find(d)) {
            box.setDefaultButton(b);
            break;
        }
    for (TMsgDlgBtn d : {mbCancel, mbNo, mbOK})
        if (auto* b = find(d)) {
            box.setEscapeButton(b);
            box.hasEscape = true;
            break;
        }
    // A pass ends in a result unless Help was clicked: then the break leaves only the inner loop,
    // clicked is not null, and the box is run again.
    for (;;) {
        box.closedByFrame = false;
        box.exec();
        if (box.closedByFrame) return mrCancel;
        auto* clicked = box.clickedButton();
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (pushed[i] != clicked) continue;
            if (members[i] == mbHelp) break;  // Help does not close the box
            return r.results[i];
        }
        if (!clicked) return mrCancel;
    }
}

}  // namespace

int buttonResult(TMsgDlgBtn b) {
    switch (b) {
        case mbYes: return mrYes;
        case mbNo: return mrNo;
        case mbOK: return mrOk;
        case mbCancel: return mrCancel;
        case mbAbort: return mrAbort;
        case mbRetry: return mrRetry;
        case mbIgnore: return mrIgnore;
        case mbAll: return mrAll;
        case mbNoToAll: return mrNoToAll;
        case mbYesToAll: return mrYesToAll;
        case mbHelp: return mrNone;
        case mbClose: return mrClose;
    }
    return mrNone;
}

QString buttonStandardCaption(TMsgDlgBtn b) {
    switch (b) {
        case mbYes: return QStringLiteral("Yes");
        case mbNo: return QStringLiteral("No");
        case mbOK: return QStringLiteral("OK");
        case mbCancel: return QStringLiteral("Cancel");
        case mbAbort: return QStringLiteral("Abort");
        case mbRetry: return QStringLiteral("Retry");
        case mbIgnore: return QStringLiteral("Ignore");
        case mbAll: return QStringLiteral("All");
        case mbNoToAll: return QStringLiteral("No to All");
        case mbYesToAll: return QStringLiteral("Yes to All");
        case mbHelp: return QStringLiteral("Help");
        case mbClose: return QStringLiteral("Close");
    }
    return {};
}

// Uses the same order as the default button in showBox, as escapeResult does for the escape
// button; change them together. For Yes and No, Enter gives mrYes (6) and Escape mrNo (7).
int defaultResult(const TMsgDlgButtons& buttons) {
    for (TMsgDlgBtn d : {mbOK, mbYes, mbRetry})
        if (buttons.contains(d)) return buttonResult(d);
    return -1;
}

int escapeResult(const TMsgDlgButtons& buttons) {
    for (TMsgDlgBtn d : {mbCancel, mbNo, mbOK})
        if (buttons.contains(d)) return buttonResult(d);
    return -1;
}

int MyMessageDlg(const QString& Msg, TMsgDlgType DlgTypt, const TMsgDlgButtons& button, const QStringList& Caption,
                 const QString& dlgcaption, QWidget* parent) {
    MessageDlgRequest r = makeRequest(Msg, DlgTypt, button, Caption, dlgcaption);
    // What the user holds down (a slider's groove, a key) stops before the
    // box: one action, one box.
    const ui::HeldInputPause pause;
    if (answerer()) return answerer()(r);
    return showBox(r, button, parent);
}

void ShowMessage(const QString& Msg, QWidget* parent) {
    MessageDlgRequest r = makeRequest(Msg, mtCustom, {mbOK}, {}, QApplication::applicationName());
    r.plain = true;
    const ui::HeldInputPause pause;
    if (answerer()) {
        answerer()(r);
        return;
    }
    showBox(r, {mbOK}, parent);
}

// A null pointer skips the rethrow and gets the generic text. what() is read as UTF-8.
QString unhandledExceptionText(std::exception_ptr e) {
    try {
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
    }
    return QStringLiteral("An unexpected error occurred.");
}

void reportUnhandledException(std::exception_ptr e) noexcept {
    static bool reporting = false;  // an error inside the report is only logged
    try {
        const QString text = unhandledExceptionText(e);
        std::fprintf(stderr, "Kornelvane: %s\n", text.toLocal8Bit().constData());
        // The box runs its own event loop, so another handler can fail while it is open; that
        // error goes to stderr and no second box is stacked up.
        if (reporting) return;
        reporting = true;
        MyMessageDlg(text, mtError, {mbOK}, {QStringLiteral("OK")}, QApplication::applicationName());
        reporting = false;
    } catch (...) {
        reporting = false;
    }
}

bool deliverGuarded(const std::function<bool()>& deliver) noexcept {
    try {
        return deliver();
    } catch (...) {
        // False here looks the same to the caller as false from deliver() itself.
        reportUnhandledException(std::current_exception());
        return false;
    }
}

MessageDlgAnswerer setMessageDlgAnswerer(MessageDlgAnswerer a) {
    MessageDlgAnswerer old = std::move(answerer());
    answerer() = std::move(a);
    return old;
}

MessageDlgScript::MessageDlgScript() : MessageDlgScript({}) {}

MessageDlgScript::MessageDlgScript(std::initializer_list<std::variant<int, QString>> answers)
    : queue_(answers.begin(), answers.end()) {
    // The lambda holds this object's address, so the script must stay where it is. Nested scripts
    // must end in reverse order, as each puts back the answerer it found.
    previous_ = setMessageDlgAnswerer([this](const MessageDlgRequest& r) { return respond(r); });
}

MessageDlgScript::~MessageDlgScript() { setMessageDlgAnswerer(std::move(previous_)); }

QStringList MessageDlgScript::texts() const {
    QStringList out;
    for (const auto& r : shown_) out << r.text;
    return out;
}

int MessageDlgScript::respond(const MessageDlgRequest& r) {
    shown_.push_back(r);
    if (r.plain) return mrOk;  // a plain notice has only OK: it takes no queued answer
    // Preference goes by result, not by layout: a box with Yes and OK answers mrOk, though Yes
    // stands first.
    if (queue_.empty()) {
        // As Enter would: the first of OK, Yes, Retry present.
        for (int want : {int(mrOk), int(mrYes), int(mrRetry)})
            for (int res : r.results)
                if (res == want) return res;
        return mrCancel;
    }
    // Copied, because pop_front destroys the element that caption would otherwise refer to.
    auto a = queue_.front();
    queue_.pop_front();
    if (auto* code = std::get_if<int>(&a)) return *code;
    const QString& caption = std::get<QString>(a);
    for (int i = 0; i < r.captions.size(); ++i)
        if (r.captions[i] == caption) return r.results[static_cast<std::size_t>(i)];
    unmatched_ << caption;
    return mrCancel;
}

}  // namespace kv::gui
