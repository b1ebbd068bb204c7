// Every edit of the program that filters what is typed, in every window:
// typing or pasting a sign, a decimal separator of either kind, more digits
// than it takes or letters either leaves exactly the text typed in the edit
// or is refused where the user sees it. Nothing is dropped silently, so an
// edit never reads another number than the one typed. Each takes only the
// decimal separator its window shows (CTest runs that table once more under
// a decimal comma).
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app_session.h"
#include "app/data_sets.h"
#include "app/main_window.h"
#include "broilermodel/chick_window.h"
#include "digestion/description_dialog.h"
#include "digestion/digestion_window.h"
#include "feeds/feed_composition.h"
#include "feeds/feed_sequence.h"
#include "growthfit/fitting_window.h"
#include "pigmodel/temp_pig.h"
#include "ui/decimal_separator.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"
#include "ui/text_box.h"
#include "ui/tool_window.h"

namespace kv::gui {
namespace {

// The program's files and a store with both species fitted.
using Session = AppSession;

void settle() {
    for (int k = 0; k < 3; ++k) {
        QApplication::processEvents();
        QTest::qWait(5);
    }
}

template <class W>
QWidget* tool(Session& s) {
    return new W(nullptr, s.store, s.dir.path(), OpenerSet{});
}

struct Window {
    const char* name;
    std::function<QWidget*(Session&)> open;
    std::function<void(QWidget*)> prepare;  // makes its edits editable
    int edits;                              // at least this many are tried
};

const std::vector<Window>& windows() {
    static const std::vector<Window> table = {
        {"fitting_pig", tool<growthfit::TParamEst>, [](QWidget*) {}, 15},
        {"fitting_broiler", tool<growthfit::TParamEstBroiler>, [](QWidget*) {}, 15},
        {"feed_composition", tool<TFeedComposition>,
         [](QWidget* w) { qobject_cast<TFeedComposition*>(w)->BitBtnNew->click(); }, 57},
        {"feed_sequence", tool<TFeedSequence>, [](QWidget* w) { qobject_cast<TFeedSequence*>(w)->BitBtnNew->click(); },
         3},
        {"pig", tool<pigmodel::TTempPig>, [](QWidget*) {}, 7},
        {"broiler", tool<broilermodel::TChick>, [](QWidget*) {}, 8},
        {"digestion", [](Session& s) -> QWidget* { return new TDigest(nullptr, s.store, s.dir.path()); },
         [](QWidget*) {}, 85},
        {"digestion_description", [](Session&) -> QWidget* { return new TDigDescrF(nullptr, "First line\r\nSecond"); },
         [](QWidget*) {}, 0},
        {"main", [](Session& s) -> QWidget* { return new TForm1(s.dir.path()); }, [](QWidget*) {}, 0},
    };
    return table;
}

// Opens a window of the table with its edits editable.
QPointer<QWidget> openWindow(const Window& win, Session& s) {
    QPointer<QWidget> w = win.open(s);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    settle();
    if (!w) return w;  // it closed itself: the caller says so
    if (auto* tw = qobject_cast<ToolWindow*>(w.data())) tw->activateOnce();
    win.prepare(w);
    settle();
    return w;
}

void closeWindow(QPointer<QWidget> w, MessageDlgScript& boxes) {
    if (qobject_cast<TDigest*>(w.data())) boxes.answer(QString("Discard"));  // a project typed into
    if (w) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What goes into each edit, typed and pasted.
const char* const kInputs[] = {"-5", "1.5", "2.5", "1,5", "150", "123456789", "ab", "-1.25", "1x8"};

// Types or pastes `input` into the edit, over what it holds when `over` is
// set, else into the emptied edit: the edit holds exactly the input, or it
// said a refusal and holds what it held before the entry.
void expectExactOrRefused(ui::FilteredEdit* e, const QString& input, bool paste, bool over, const std::string& where) {
    // Emptied as the user empties it, so that the window hears of it.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    ASSERT_EQ(e->text(), "") << where;
    QString before;
    if (over) {
        // A value the edit takes, then selected to be typed over.
        for (const char* v : {"7", "x"}) {
            QTest::keyClicks(e, v);
            if (!e->text().isEmpty()) break;
        }
        QTest::keyClick(e, Qt::Key_End);  // ends that entry
        before = e->text();
        e->selectAll();
    }
    QSignalSpy refused(e, &ui::FilteredEdit::refused);
    if (paste) {
        QApplication::clipboard()->setText(input);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(e, input);
    }
    const std::string what = where + (paste ? " pasting " : " typing ") + input.toStdString() +
                             (over ? " over " + before.toStdString() : std::string());
    if (refused.isEmpty()) {
        EXPECT_EQ(e->text(), input) << what << ": read another text without a word";
    } else {
        EXPECT_FALSE(e->refusalShown().isEmpty()) << what;
        EXPECT_EQ(e->text(), before) << what << ": a refused entry went in in part";
    }
    QTest::keyClick(e, Qt::Key_End);  // the next entry starts anew
}

TEST(FilteredEdits, EveryEditHoldsWhatWasTypedOrSaysItRefused) {
    for (const Window& win : windows()) {
        SCOPED_TRACE(win.name);
        Session s;
        MessageDlgScript boxes;
        QPointer<QWidget> w = openWindow(win, s);
        ASSERT_TRUE(w) << win.name << " closed itself";
        for (const QString& t : boxes.texts()) ADD_FAILURE() << win.name << ": " << t.toStdString();
        int tried = 0;
        for (ui::FilteredEdit* e : w->findChildren<ui::FilteredEdit*>()) {
            if (e->isReadOnly() || !e->isEnabledTo(w)) continue;
            ++tried;
            const std::string where = std::string(win.name) + " " + e->objectName().toStdString();
            for (const char* input : kInputs)
                for (bool paste : {false, true})
                    for (bool over : {false, true}) expectExactOrRefused(e, input, paste, over, where);
        }
        EXPECT_GE(tried, win.edits) << win.name;
        closeWindow(w, boxes);
    }
}

// Every edit of every window, typed into and pasted into: a number with the
// other decimal separator than the window shows is refused, and the refusal
// names the separator the edit takes (or says it takes whole numbers); so is
// a number of 30 digits, which no value of the program can be.
TEST(TypedNumbers, EveryEditTakesTheWindowsSeparatorAndNoNumberBeyondItsBounds) {
    if (!missingLocale().empty()) GTEST_SKIP() << missingLocale();
    const QChar sep = ui::decimalSeparator();
    const QChar other = sep == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    const QString huge = "1" + QString(29, QLatin1Char('0'));
    for (const Window& win : windows()) {
        SCOPED_TRACE(win.name);
        Session s;
        MessageDlgScript boxes;
        QPointer<QWidget> w = openWindow(win, s);
        ASSERT_TRUE(w) << win.name << " closed itself";
        int tried = 0;
        for (ui::FilteredEdit* e : w->findChildren<ui::FilteredEdit*>()) {
            if (e->isReadOnly() || !e->isEnabledTo(w)) continue;
            e->selectAll();
            ++tried;
            if (e->accepts(QLatin1Char('x'))) continue;  // a name, no number
            const std::string where = std::string(win.name) + " " + e->objectName().toStdString();
            const QString otherNumber = QString("1") + other + "5";
            for (const QString& input : {otherNumber, QString(other) + "5", huge}) {
                for (bool paste : {false, true}) {
                    e->selectAll();
                    QTest::keyClick(e, Qt::Key_Backspace);
                    QSignalSpy refused(e, &ui::FilteredEdit::refused);
                    if (paste) {
                        QApplication::clipboard()->setText(input);
                        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
                    } else {
                        QTest::keyClicks(e, input);
                    }
                    const std::string what = where + (paste ? " pasting " : " typing ") + input.toStdString();
                    EXPECT_FALSE(refused.isEmpty()) << what << ": taken as \"" << e->text().toStdString() << "\"";
                    EXPECT_EQ(e->text(), "") << what;
                    if (input != huge) {
                        const QString said = e->refusalShown();
                        EXPECT_TRUE(said.contains(QString("\"%1\" as the decimal separator").arg(sep)) ||
                                    said.contains("whole"))
                            << what << ": " << said.toStdString();
                    }
                    QTest::keyClick(e, Qt::Key_End);
                }
            }
        }
        EXPECT_GE(tried, win.edits) << win.name;
        for (const QString& t : boxes.texts()) ADD_FAILURE() << win.name << ": " << t.toStdString();
        closeWindow(w, boxes);
    }
}

// What the clipboard or a drop may hold besides text.
struct Textless {
    const char* name;
    std::function<QMimeData*()> make;  // nullptr: nothing at all
};

const std::vector<Textless>& textless() {
    static const std::vector<Textless> table = {
        {"nothing", [] { return nullptr; }},
        {"no format", [] { return new QMimeData; }},
        {"an image",
         [] {
             auto* m = new QMimeData;
             QImage img(4, 4, QImage::Format_RGB32);
             img.fill(Qt::red);
             m->setImageData(img);
             return m;
         }},
        {"a list of files",
         [] {
             auto* m = new QMimeData;
             m->setUrls({QUrl::fromLocalFile("/tmp/feed.csv"), QUrl::fromLocalFile("/tmp/plans.csv")});
             return m;
         }},
        {"an empty text",
         [] {
             auto* m = new QMimeData;
             m->setText(QString());
             return m;
         }},
    };
    return table;
}

QString textOf(QWidget* e) {
    if (auto* l = qobject_cast<QLineEdit*>(e)) return l->text();
    return qobject_cast<QPlainTextEdit*>(e)->toPlainText();
}

// Pastes through the edit's own context menu.
void pasteFromMenu(QWidget* e) {
    QContextMenuEvent ev(QContextMenuEvent::Keyboard, QPoint(2, 2), e->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(e, &ev);
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;  // a read-only edit may offer none
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste") || a->text().remove('&').startsWith("Paste")) {
            a->trigger();
            break;
        }
    menu->close();
    QApplication::processEvents();
}

// Drags the data over the edit and drops it there.
void dropOn(QWidget* e, const QMimeData* data) {
    const QPointF at(4, 4);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e, &move);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e, &drop);
    QApplication::processEvents();
}

// An empty clipboard, a clipboard holding no text and a drop without text
// do nothing in any edit or text box, whichever way they come: the keys
// (Ctrl+V, Shift+Insert), the context menu, a drop. The edit keeps its text
// and its selection.
TEST(FilteredEdits, PastesAndDropsWithoutTextChangeNothing) {
    for (const Window& win : windows()) {
        SCOPED_TRACE(win.name);
        Session s;
        MessageDlgScript boxes;
        QPointer<QWidget> w = openWindow(win, s);
        ASSERT_TRUE(w) << win.name << " closed itself";
        QList<QWidget*> edits;
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            if (e->isEnabledTo(w)) edits << e;
        for (QPlainTextEdit* e : w->findChildren<QPlainTextEdit*>()) edits << e;
        EXPECT_GE(edits.size(), std::max(win.edits, 1)) << win.name;
        for (QWidget* e : edits) {
            e->setFocus();
            for (const Textless& t : textless()) {
                const std::string where = std::string(win.name) + " " + e->objectName().toStdString() + " with " + t.name;
                if (auto* l = qobject_cast<QLineEdit*>(e)) l->selectAll();
                if (auto* p = qobject_cast<QPlainTextEdit*>(e)) p->selectAll();
                const QString before = textOf(e);
                QMimeData* data = t.make();
                if (data)
                    QApplication::clipboard()->setMimeData(data);  // the clipboard owns it
                else
                    QApplication::clipboard()->clear();
                QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
                QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
                pasteFromMenu(e);
                EXPECT_EQ(textOf(e), before) << where << " pasted";
                // The window system always hands a drop its data; only the
                // program's own edits are sent a drop of nothing.
                std::unique_ptr<QMimeData> dropped(t.make());
                if (dropped || qobject_cast<ui::FilteredEdit*>(e) || qobject_cast<ui::TextBox*>(e)) {
                    dropOn(e, dropped.get());
                    EXPECT_EQ(textOf(e), before) << where << " dropped";
                }
                if (auto* l = qobject_cast<QLineEdit*>(e)) {
                    EXPECT_EQ(l->selectedText(), l->text()) << where << ": the selection went";
                }
            }
        }
        for (const QString& t : boxes.texts()) ADD_FAILURE() << win.name << ": " << t.toStdString();
        closeWindow(w, boxes);
    }
}

// Every number edit of every window left holding no number: emptied,
// holding a sign or a decimal separator alone (typed where the edit takes
// them, else set), or letters (set: no key puts them there), and then left
// with Tab and Enter pressed in it. No window reaches the handler of
// unexpected errors (its box, titled with the program's name) with a bare
// conversion message: each refuses, or waits as its section of the guide
// says.
TEST(FilteredEdits, AnEditHoldingNoNumberNeverReachesTheHandlerOfUnexpectedErrors) {
    const QString sep(ui::decimalSeparator());
    for (const Window& win : windows()) {
        SCOPED_TRACE(win.name);
        Session s;
        MessageDlgScript boxes;
        QPointer<QWidget> w = openWindow(win, s);
        ASSERT_TRUE(w) << win.name << " closed itself";
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        for (ui::FilteredEdit* e : w->findChildren<ui::FilteredEdit*>()) {
            if (e->isReadOnly() || !e->isEnabledTo(w) || !e->isVisibleTo(w) || e->accepts(QLatin1Char('x'))) continue;
            for (const QString& text : {QString(), QString("-"), sep, QString("abc")}) {
                const std::string where =
                    std::string(win.name) + " " + e->objectName().toStdString() + " holding \"" + text.toStdString() + "\"";
                if (!w || !e->isEnabledTo(w) || !e->isVisibleTo(w)) break;
                e->setFocus();
                e->selectAll();
                QTest::keyClick(e, Qt::Key_Backspace);
                if (!text.isEmpty() && !e->acceptsText(text)) e->setText(text);
                else QTest::keyClicks(e, text);
                const std::size_t seen = boxes.shown().size();
                QTest::keyClick(e, Qt::Key_Return);
                QTest::keyClick(e, Qt::Key_Tab);
                settle();
                for (std::size_t i = seen; i < boxes.shown().size(); ++i) {
                    const MessageDlgRequest& r = boxes.shown()[i];
                    EXPECT_FALSE(r.kind == mtError && r.title == QApplication::applicationName())
                        << where << ": " << r.text.toStdString();
                }
            }
        }
        closeWindow(w, boxes);
    }
}

}  // namespace
}  // namespace kv::gui
