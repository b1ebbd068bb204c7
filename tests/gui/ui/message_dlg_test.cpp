/*
 * Checks which buttons, captions and results a message box gives, by two routes. On the first, a
 * timer acts on the real modal box from inside its own event loop, and the box's result comes back
 * through the blocking call. On the second, a MessageDlgScript that is alive during the call
 * supplies the answer and records what was asked. The rules for the default and escape buttons are
 * also checked directly, without a box.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "ui/message_dlg.h"

using namespace kv::gui;

namespace {

// Runs `act` on the real modal box once it is up, then returns the box's result.
int withShownBox(const std::function<void(QMessageBox*)>& act, const QString& msg, TMsgDlgType kind,
                 const TMsgDlgButtons& buttons, const QStringList& captions, const QString& title) {
    // Queued before the call below, which blocks until the box is answered; the timer then fires
    // in the box's event loop. Capturing by reference works because this function is still waiting
    // at that moment.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(box);
    });
    return MyMessageDlg(msg, kind, buttons, captions, title);
}

// The box's push buttons, left to right as laid out.
std::vector<QPushButton*> buttonsLeftToRight(QMessageBox* box) {
    std::vector<QPushButton*> out;
    for (auto* b : box->buttons())
        if (auto* p = qobject_cast<QPushButton*>(b)) out.push_back(p);
    // The order of QMessageBox::buttons() is not the order on screen, so the buttons are sorted by
    // their x position in global coordinates.
    std::sort(out.begin(), out.end(), [](QPushButton* a, QPushButton* b) {
        return a->mapToGlobal(QPoint(0, 0)).x() < b->mapToGlobal(QPoint(0, 0)).x();
    });
    return out;
}

// The whole text must match. The result is null when no button has the caption, and the callers
// use it unchecked, so they must name a caption that is on the box.
QPushButton* byCaption(QMessageBox* box, const QString& caption) {
    for (auto* b : buttonsLeftToRight(box))
        if (b->text() == caption) return b;
    return nullptr;
}

// sendEvent delivers the key before it returns, so the event can live on the stack and the box has
// already reacted when the next step runs.
void pressKey(QMessageBox* box, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
}

}  // namespace

// Captions go to the buttons in member order, not in the order the call lists them. No comes
// before OK, so "Female" names No and "Male" names OK, and clicking "Male" returns mrOk.
TEST(MyMessageDlg, RealBoxLaysOutCaptionsInMemberOrderWithEmptyTitle) {
    QStringList seen;
    // Starts as a text the box never has, so the empty title expected below can only come from the
    // box.
    QString title = "unset";
    bool defaultIsMale = false;
    int r = withShownBox(
        [&](QMessageBox* box) {
            // Settles the layout first, because the buttons are ordered by their positions.
            box->adjustSize();
            for (auto* b : buttonsLeftToRight(box)) seen << b->text();
            title = box->windowTitle();
            defaultIsMale = box->defaultButton() && box->defaultButton()->text() == "Male";
            // Comes last because the click closes the box.
            byCaption(box, "Male")->click();
        },
        "Please select the sex of the birds.", mtInformation, {mbOK, mbNo}, {"Female", "Male"}, "");
    EXPECT_EQ(seen, QStringList({"Female", "Male"}));  // mbNo is laid out before mbOK
    EXPECT_EQ(title, "");
    EXPECT_TRUE(defaultIsMale);
    EXPECT_EQ(r, mrOk);
}

TEST(MyMessageDlg, RealBoxResultsForEachWayOfAnswering) {
    struct Case {
        const char* what;
        TMsgDlgButtons buttons;
        QStringList captions;
        std::function<void(QMessageBox*)> act;
        int expected;
    };
    // Closing the frame is not the same as Escape: on Yes/No, Escape stands for No, but the frame
    // gives mrCancel. Where no captions are given the buttons keep their standard ones, which is
    // how "All", "Help" and "Close" are found.
    const std::vector<Case> cases = {
        {"first of Yes/No", {mbYes, mbNo}, {"Go", "Stop"}, [](QMessageBox* b) { byCaption(b, "Go")->click(); }, mrYes},
        {"second of Yes/No", {mbYes, mbNo}, {"Go", "Stop"}, [](QMessageBox* b) { byCaption(b, "Stop")->click(); }, mrNo},
        {"Enter on No/OK answers OK", {mbNo, mbOK}, {"Female", "Male"}, [](QMessageBox* b) { pressKey(b, Qt::Key_Return); }, mrOk},
        {"Escape on No/OK answers No", {mbNo, mbOK}, {"Female", "Male"}, [](QMessageBox* b) { pressKey(b, Qt::Key_Escape); }, mrNo},
        {"Escape prefers Cancel", {mbYes, mbNo, mbCancel}, {}, [](QMessageBox* b) { pressKey(b, Qt::Key_Escape); }, mrCancel},
        {"Enter on Abort/Retry/Ignore answers Retry", {mbAbort, mbRetry, mbIgnore}, {}, [](QMessageBox* b) { pressKey(b, Qt::Key_Return); }, mrRetry},
        {"frame close of Yes/No answers Cancel", {mbYes, mbNo}, {}, [](QMessageBox* b) { b->close(); }, mrCancel},
        {"frame close without escape button", {mbYes, mbAll}, {}, [](QMessageBox* b) { b->close(); }, mrCancel},
        {"Escape with no escape button does nothing",
         {mbYes, mbAll},
         {},
         [](QMessageBox* b) {
             // Must leave the box open: had it closed here, the result would not be the mrAll of
             // the click that follows.
             pressKey(b, Qt::Key_Escape);
             byCaption(b, "All")->click();
         },
         mrAll},
        {"Help keeps the box open",
         {mbHelp, mbClose},
         {},
         [](QMessageBox* b) {
             byCaption(b, "Help")->click();
             // Waits for another turn of the event loop and looks the box up afresh, so that the
             // Help click is fully handled before Close is pressed.
             QTimer::singleShot(0, [] {
                 auto* again = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                 ASSERT_NE(again, nullptr);
                 byCaption(again, "Close")->click();
             });
         },
         mrClose},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(withShownBox(c.act, "text", mtConfirmation, c.buttons, c.captions, ""), c.expected);
    }
}

// In member order the set is Yes, No, No to All, Yes to All. "A" and "B" go to the first two and
// the rest keep their own captions, although the call lists mbYesToAll first.
TEST(MyMessageDlg, MoreButtonsThanCaptionsKeepStandardCaptions) {
    MessageDlgScript script{mrYesToAll};
    EXPECT_EQ(MyMessageDlg("m", mtWarning, {mbYesToAll, mbYes, mbNoToAll, mbNo}, {"A", "B"}, "T"), mrYesToAll);
    ASSERT_EQ(script.shown().size(), 1u);
    const auto& r = script.shown()[0];
    EXPECT_EQ(r.captions, QStringList({"A", "B", "No to All", "Yes to All"}));
    EXPECT_EQ(r.results, (std::vector<int>{mrYes, mrNo, mrNoToAll, mrYesToAll}));
    EXPECT_EQ(r.title, "T");
    EXPECT_EQ(r.kind, mtWarning);
}

TEST(MyMessageDlg, DefaultAndEscapeRules) {
    struct Case {
        TMsgDlgButtons set;
        int enter, escape;
    };
    // Enter takes OK before Yes, and Retry in the Abort set; Escape takes Cancel before No, and OK
    // when it stands alone. The value -1 means that no button answers the key.
    const Case cases[] = {
        {{mbOK}, mrOk, mrOk},
        {{mbYes, mbNo}, mrYes, mrNo},
        {{mbYes, mbNo, mbOK, mbCancel}, mrOk, mrCancel},
        {{mbAbort, mbRetry, mbIgnore}, mrRetry, -1},
        {{mbAll, mbHelp}, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(defaultResult(c.set), c.enter);
        EXPECT_EQ(escapeResult(c.set), c.escape);
    }
    EXPECT_EQ(buttonResult(mbHelp), mrNone);
    EXPECT_EQ(buttonResult(mbClose), mrClose);
    EXPECT_EQ(buttonResult(mbAll), mrAll);
}

// Each question uses up one queued answer, even one that matches no button: "Nope" gives mrCancel,
// is listed as unmatched, and leaves q4 with an empty queue.
TEST(MessageDlgScript, AnswersFromQueueByCodeOrCaptionThenByDefault) {
    MessageDlgScript script{QString("Male"), mrNo, QString("Nope")};
    EXPECT_EQ(MyMessageDlg("q1", mtInformation, {mbNo, mbOK}, {"Female", "Male"}, ""), mrOk);
    ShowMessage("plain notice");  // takes no queued answer
    EXPECT_EQ(MyMessageDlg("q2", mtInformation, {mbNo, mbOK}, {"Female", "Male"}, ""), mrNo);
    EXPECT_EQ(MyMessageDlg("q3", mtWarning, {mbOK}, {"OK"}, ""), mrCancel);  // "Nope" is not on the box
    EXPECT_EQ(MyMessageDlg("q4", mtWarning, {mbYes, mbNo}, {}, ""), mrYes);  // queue empty: Enter
    EXPECT_EQ(MyMessageDlg("q5", mtWarning, {mbAll}, {}, ""), mrCancel);     // no default button
    EXPECT_EQ(script.texts(), QStringList({"q1", "plain notice", "q2", "q3", "q4", "q5"}));
    EXPECT_TRUE(script.shown()[1].plain);
    EXPECT_EQ(script.unmatched(), QStringList({"Nope"}));
}

// The innermost living script answers and records. Once inner is destroyed outer takes over again,
// and with nothing queued it gives the default, mrYes.
TEST(MessageDlgScript, NestedScriptsRestoreThePreviousAnswerer) {
    MessageDlgScript outer;
    {
        MessageDlgScript inner{mrNo};
        EXPECT_EQ(MyMessageDlg("in", mtWarning, {mbYes, mbNo}, {}, ""), mrNo);
    }
    EXPECT_EQ(MyMessageDlg("out", mtWarning, {mbYes, mbNo}, {}, ""), mrYes);
    EXPECT_EQ(outer.texts(), QStringList({"out"}));
}
