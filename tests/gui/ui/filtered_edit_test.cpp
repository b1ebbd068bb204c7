#include <gtest/gtest.h>

#include <QTest>

#include "ui/filtered_edit.h"

using namespace kv::gui::ui;

namespace {
// Text after typing `keys` into an edit that held `start` with the caret at
// the end.
QString typed(const KeyFilter& f, const QString& start, const QString& keys) {
    FilteredEdit e;
    e.setKeyFilter(f);
    e.setText(start);
    e.setCursorPosition(start.size());
    QTest::keyClicks(&e, keys);
    return e.text();
}
}  // namespace

TEST(FilteredEdit, NumberFilterTable) {
    const KeyFilter five = numberKeyFilter('.', 5, false);
    const KeyFilter six = numberKeyFilter('.', 6, true);
    struct Case {
        const KeyFilter* f;
        const char* start;
        const char* keys;
        const char* result;
    } cases[] = {
        {&five, "", "12.5", "12.5"},            // the separator can be typed
        {&five, "", "ab1", "1"},                // letters are refused
        {&five, "", "-3", "3"},                 // no minus without allowMinus
        {&five, "0.01234", "5", "0.01234"},     // a sixth decimal is refused
        {&five, "1.5", ".", "1.5"},             // a second separator is refused
        {&five, "0", ",5", "0,5"},             // the comma is a separator too
        {&five, "", ".5", "5"},                // "." alone is not a number yet
        {&six, "0.012345", "6", "0.012345"},    // a seventh decimal is refused
        {&six, "0.01234", "5", "0.012345"},
        {&six, "", "-", ""},                    // "-" alone is not a number
    };
    for (const auto& c : cases) EXPECT_EQ(typed(*c.f, c.start, c.keys), c.result) << c.start << " + " << c.keys;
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
