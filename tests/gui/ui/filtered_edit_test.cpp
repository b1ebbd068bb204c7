#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include "ui/filtered_edit.h"

using namespace kv::gui::ui;

namespace {
struct Typed {
    QString text;
    int refusals;
};
// Text after typing `keys` into an edit that held `start` with the caret at
// the end, and how many refusals the edit said.
Typed typed(const KeyFilter& f, const QString& start, const QString& keys) {
    FilteredEdit e;
    e.setKeyFilter(f);
    e.setText(start);
    e.setCursorPosition(start.size());
    QSignalSpy refused(&e, &FilteredEdit::refused);
    QTest::keyClicks(&e, keys);
    return {e.text(), static_cast<int>(refused.size())};
}

void paste(FilteredEdit& e, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
}
}  // namespace

// Each key is either taken or refused beside the edit: a sign or separator
// typed first starts a number; what cannot become one is refused, and the
// edit goes back to what it held before the keys were typed.
TEST(FilteredEdit, NumberFilterTable) {
    const KeyFilter five = numberKeyFilter('.', 5, false);
    const KeyFilter six = numberKeyFilter('.', 6, true);
    const KeyFilter comma = numberKeyFilter(',', 2, false);
    const KeyFilter upTo300 = numberKeyFilter('.', 5, false, 300);
    struct Case {
        const KeyFilter* f;
        const char* start;
        const char* keys;
        const char* result;
        int refusals;
    } cases[] = {
        {&five, "", "12.5", "12.5", 0},         // the separator can be typed
        {&five, "", "ab1", "", 3},              // letters are refused, and the entry with them
        {&five, "", "-3", "", 2},               // no minus without allowMinus
        {&five, "0.01234", "5", "0.01234", 1},  // a sixth decimal is refused
        {&five, "1.5", ".", "1.5", 1},          // a second separator is refused
        {&five, "0", ",5", "0", 2},             // the other separator is refused: "0,5" is no number here
        {&five, "", ".5", ".5", 0},             // a number may start with its separator
        {&five, "", ",5", "", 2},
        {&comma, "2", ",5", "2,5", 0},          // under a decimal comma, the comma
        {&comma, "2", ".5", "2", 2},            // and never the point
        {&comma, "", ".", "", 1},
        {&comma, "2.5", "0", "2.5", 1},         // a kept text with the other separator takes no digit
        {&upTo300, "", "300", "300", 0},        // a ceiling: up to it
        {&upTo300, "", "300.00001", "", 1},     // and not a hair beyond
        {&upTo300, "", "3001", "", 1},
        {&upTo300, "", "1000000000000000000000000000000", "", 28},
        {&six, "0.012345", "6", "0.012345", 1}, // a seventh decimal is refused
        {&six, "0.01234", "5", "0.012345", 0},
        {&six, "", "-5", "-5", 0},              // ... or with its sign
        {&six, "", "-.5", "-.5", 0},
        {&six, "", "--", "", 1},
        {&six, "5", "-", "5", 1},               // a sign after the digits is refused
    };
    for (const auto& c : cases) {
        const Typed t = typed(*c.f, c.start, c.keys);
        EXPECT_EQ(t.text, c.result) << c.start << " + " << c.keys;
        EXPECT_EQ(t.refusals, c.refusals) << c.start << " + " << c.keys;
    }
}

// A refusal is said beside the edit, with what the edit takes, until the
// focus leaves the edit.
TEST(FilteredEdit, RefusalIsShownBesideTheEdit) {
    QWidget w;
    auto* e = new FilteredEdit(&w);
    auto* other = new FilteredEdit(&w);
    e->setKeyFilter(numberKeyFilter('.', 5, false), numberTakes('.', 5, false));
    w.show();
    QApplication::setActiveWindow(&w);
    e->setFocus();
    EXPECT_EQ(e->refusalShown(), "");
    QTest::keyClicks(e, "-5");
    EXPECT_EQ(e->text(), "");
    EXPECT_EQ(e->refusalShown(), "\"-5\" was not taken: this edit takes numbers not below 0 with \".\" as the decimal separator and at most 5 "
              "decimals.");
    other->setFocus();
    EXPECT_EQ(e->refusalShown(), "");
}

// A value is taken whole or refused whole: a refused key puts the edit back
// to what it held before the entry began (text and selection), and the rest
// of the entry is refused with it; an editing key, a click or leaving the
// edit starts a new entry. A paste refused on its own blocks nothing.
TEST(FilteredEdit, ARefusedKeyPutsBackWhatTheEditHeldBeforeTheEntry) {
    struct Case {
        const char* start;
        bool selected;  // the start text selected, else the caret at its end
        const char* typed;
        const char* result;
        const char* quoted;  // in the refusal ("" for none)
    };
    const Case cases[] = {
        {"", false, "-5", "", "-5"},          {"20", true, "2.5x", "20", "2.5x"},
        {"20", true, "2.555", "20", "2.555"}, {"20", false, "1x", "20", "1x"},
        {"", false, "x5", "", "x5"},          {"12345", false, "6", "12345", "6"},
        {"7", false, "9.5", "79.5", ""},      {"20", true, "3.25", "3.25", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + c.typed);
        FilteredEdit e;
        e.setKeyFilter(numberKeyFilter('.', 2, false), numberTakes('.', 2, false));
        e.setMaxLength(5);
        e.setText(c.start);
        if (c.selected) e.selectAll();
        QSignalSpy edited(&e, &QLineEdit::textEdited);
        QTest::keyClicks(&e, c.typed);
        EXPECT_EQ(e.text(), c.result);
        if (*c.quoted) {
            EXPECT_TRUE(e.refusalShown().startsWith(QString("\"%1\" was not taken").arg(c.quoted))) << e.refusalShown().toStdString();
            EXPECT_EQ(e.selectedText(), c.selected ? QString(c.start) : QString());
            // The window heard the edit go back.
            if (!edited.isEmpty()) {
                EXPECT_EQ(edited.last().at(0).toString(), c.start);
            }
        } else {
            EXPECT_EQ(e.refusalShown(), "");
        }
    }

    // An editing key starts a new entry.
    FilteredEdit e;
    e.setKeyFilter(numberKeyFilter('.', 2, false));
    QTest::keyClicks(&e, "1x8");
    EXPECT_EQ(e.text(), "");
    QTest::keyClick(&e, Qt::Key_Home);
    QTest::keyClicks(&e, "18");
    EXPECT_EQ(e.text(), "18");
    QTest::keyClick(&e, Qt::Key_End);
    QTest::keyClicks(&e, "x");
    EXPECT_EQ(e.text(), "18");

    // After a refused "x" each editing key ends the entry and does its
    // work, and the next "5" is taken; Shift alone ends nothing.
    const struct {
        Qt::Key key;
        const char* result;
    } keys[] = {{Qt::Key_End, "185"},   {Qt::Key_Home, "518"},      {Qt::Key_Left, "158"},
                {Qt::Key_Right, "185"}, {Qt::Key_Backspace, "15"},  {Qt::Key_Delete, "185"},
                {Qt::Key_Return, "185"}, {Qt::Key_Shift, "18"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(QKeySequence(k.key).toString().toStdString());
        FilteredEdit f;
        f.setKeyFilter(numberKeyFilter('.', 2, false));
        f.setText("18");
        QTest::keyClicks(&f, "x");
        ASSERT_EQ(f.text(), "18");
        QTest::keyClick(&f, k.key);
        QTest::keyClicks(&f, "5");
        EXPECT_EQ(f.text(), k.result);
    }
}

// Pasting goes through the filter as typing does, character by character,
// and goes in whole or not at all: never cut to the maximum length.
TEST(FilteredEdit, PasteIsFilteredAsTyping) {
    FilteredEdit e;
    e.setKeyFilter(numberKeyFilter('.', 2, false));
    e.setMaxLength(5);
    QSignalSpy refused(&e, &FilteredEdit::refused);
    struct Case {
        const char* start;
        const char* clip;
        const char* result;
    } cases[] = {
        {"", "12.5", "12.5"},   // taken whole
        {"", "-12", ""},        // a sign the edit does not take
        {"", "1.234", ""},      // one decimal too many
        {"", "1a", ""},         // a letter
        {"", "123456", ""},     // beyond the maximum length: not cut to 12345
        {"1", ".5", "1.5"},     // at the caret
        {"", "5\n", ""},        // a line break is a character like any other
    };
    int expectedRefusals = 0;
    for (const auto& c : cases) {
        e.setText(c.start);
        e.setCursorPosition(e.text().size());
        paste(e, c.clip);
        EXPECT_EQ(e.text(), c.result) << c.clip;
        if (QString(c.result) == c.start) ++expectedRefusals;
        EXPECT_EQ(refused.size(), expectedRefusals) << c.clip;
    }
    // Over a selection: the selected part is replaced.
    e.setText("99");
    e.selectAll();
    paste(e, "0.25");
    EXPECT_EQ(e.text(), "0.25");
}

// The other ways in: the context menu's Paste, a drop and a typed text
// beyond the maximum length.
TEST(FilteredEdit, MenuPasteDropAndLengthAreFiltered) {
    FilteredEdit e;
    e.setKeyFilter(numberKeyFilter('.', 2, false));
    e.setMaxLength(3);
    QSignalSpy refused(&e, &FilteredEdit::refused);

    QApplication::clipboard()->setText("-7");
    QContextMenuEvent ev(QContextMenuEvent::Keyboard, QPoint(2, 2), e.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&e, &ev);
    QMenu* shown = e.findChild<QMenu*>();
    ASSERT_TRUE(shown);
    int pastes = 0;
    for (QAction* a : shown->actions())
        if (a->text().startsWith("&Paste")) a->trigger(), ++pastes;
    EXPECT_EQ(pastes, 1);
    EXPECT_EQ(e.text(), "");
    EXPECT_EQ(refused.size(), 1);
    shown->close();

    QMimeData mime;
    mime.setText("x1");
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&e, &enter);
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&e, &drop);
    EXPECT_EQ(e.text(), "");
    EXPECT_EQ(refused.size(), 2);
    mime.setText("12");
    QApplication::sendEvent(&e, &enter);
    QDropEvent good(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&e, &good);
    EXPECT_EQ(e.text(), "12");
    e.clear();

    QTest::keyClicks(&e, "1234");
    EXPECT_EQ(e.text(), "");  // never cut to the first three digits
    EXPECT_EQ(refused.size(), 3);
}

TEST(FilteredEdit, MinusAtTheFrontOfANumber) {
    FilteredEdit e;
    e.setKeyFilter(numberKeyFilter('.', 6, true));
    e.setText("12");
    e.setCursorPosition(0);
    QTest::keyClick(&e, '-');
    EXPECT_EQ(e.text(), "-12");
}

TEST(FilteredEdit, SelectionIsReplacedAndBackspacePasses) {
    FilteredEdit e;
    e.setKeyFilter(numberKeyFilter('.', 5, false));
    e.setText("123");
    e.setSelection(1, 2);
    EXPECT_EQ(e.proposedText('9'), "19");
    QTest::keyClick(&e, '9');
    EXPECT_EQ(e.text(), "19");
    QTest::keyClick(&e, Qt::Key_Backspace);
    EXPECT_EQ(e.text(), "1");
}

TEST(FilteredEdit, ReportsLosingTheFocus) {
    QWidget w;
    auto* a = new FilteredEdit(&w);
    auto* b = new FilteredEdit(&w);
    w.show();
    QApplication::setActiveWindow(&w);
    int exits = 0;
    QObject::connect(a, &FilteredEdit::exited, [&] { ++exits; });
    a->setFocus();
    b->setFocus();
    EXPECT_EQ(exits, 1);
}

TEST(FilteredEdit, IsNumberText) {
    for (const char* s : {"1", "1.", ".5", "-2,5", " 0.0100 "}) EXPECT_TRUE(isNumberText(s)) << s;
    for (const char* s : {"", "-", ".", "1.2.3", "1e5", "abc"}) EXPECT_FALSE(isNumberText(s)) << s;
}

TEST(FilteredEdit, AnotherWindowTakingTheFocusIsNotLeavingTheEdit) {
    QWidget w;
    auto* a = new FilteredEdit(&w);
    w.show();
    int exits = 0;
    QObject::connect(a, &FilteredEdit::exited, [&] { ++exits; });
    QFocusEvent popup(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(a, &popup);
    EXPECT_EQ(exits, 0);
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(a, &tab);
    EXPECT_EQ(exits, 1);
}
