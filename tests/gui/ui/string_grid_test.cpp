#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <vector>

#include "ui/string_grid.h"

using kv::gui::ui::StringGrid;

namespace {
QPoint cellCentre(StringGrid& g, int col, int row) { return g.cellRect(col, row).center(); }
// The one row the grid highlights, -1 for none or a block.
int highlightedRow(const StringGrid& g) {
    int top = -1, bottom = -1;
    return g.selectedRows(top, bottom) && top == bottom ? top : -1;
}
}  // namespace

TEST(StringGrid, CellsFollowRowCountChanges) {
    StringGrid g(3);
    g.setRowCount(3);
    g.setCells(1, 2, "a");
    EXPECT_EQ(g.Cells(1, 2), "a");
    EXPECT_EQ(g.Cells(2, 2), "");
    g.setCells(5, 1, "out of range is ignored");
    g.setRowCount(2);  // drops row 2
    g.setRowCount(3);
    EXPECT_EQ(g.Cells(1, 2), "");
    g.setRowCount(0);  // a grid keeps one row
    EXPECT_EQ(g.RowCount(), 1);
}

TEST(StringGrid, HeaderRowKeepsItsTextsAndIsNeverCurrent) {
    StringGrid g(2);
    g.setRowCount(3);
    g.setCells(1, 0, "ID");
    g.setCells(1, 1, "a");
    g.setFixedRows(1);
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.Cells(1, 0), "ID");
    EXPECT_EQ(g.Cells(1, 1), "a");
    g.setRow(1);
    EXPECT_EQ(g.Row(), 1);
    g.setRow(0);
    EXPECT_EQ(g.Row(), 0);
    EXPECT_TRUE(g.selectedItems().isEmpty());
    g.setRowCount(1);  // the header alone
    EXPECT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.rowCount(), 0);
    g.setRowCount(3);
    g.setFixedRows(0);  // row 0 becomes an ordinary row again
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.Cells(1, 0), "ID");
}

TEST(StringGrid, ClickSelectsDataRowsButNotTheHeader) {
    StringGrid g(2);
    g.setRowCount(4);
    g.setFixedRows(1);
    g.resize(200, 200);
    g.show();
    QList<int> clicked;
    QObject::connect(&g, &StringGrid::rowChosen, [&](int r) { clicked << r; });
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cellCentre(g, 1, 2));
    EXPECT_EQ(g.Row(), 2);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cellCentre(g, 1, 1));
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(clicked, (QList<int>{2, 1}));
    // The header row is not a row one can select.
    QTest::mouseClick(g.horizontalHeader()->viewport(), Qt::LeftButton, {}, cellCentre(g, 1, 0));
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(clicked.size(), 2);
    g.setRow(3);
    EXPECT_EQ(g.Row(), 3);
    g.setRow(99);  // not a row: nothing current
    EXPECT_EQ(g.Row(), 0);
}

// Every key that moves the highlight to another row makes that row current
// and says so once, as a click does; keys that stay in the row, or find no
// row beyond the first or last, choose nothing. The header is never reached.
TEST(StringGrid, KeysMakeTheHighlightedRowCurrent) {
    StringGrid g(4);
    g.setRowCount(41);  // the header and 40 rows
    g.setFixedRows(1);
    g.resize(300, 200);
    g.show();
    std::vector<int> chosen;
    QObject::connect(&g, &StringGrid::rowChosen, [&](int r) { chosen.push_back(r); });
    const auto highlighted = [&] { return highlightedRow(g); };
    struct Case {
        const char* name;
        int from, fromCol;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int to;  // -1: a page away, found from the grid
    };
    const int page = g.viewport()->height() / g.rowHeight(0);
    ASSERT_GT(page, 2);
    const Case cases[] = {
        {"Down", 10, 1, Qt::Key_Down, {}, 11},
        {"Up", 10, 1, Qt::Key_Up, {}, 9},
        {"Up on the first row", 1, 1, Qt::Key_Up, {}, 1},
        {"Down on the last row", 40, 1, Qt::Key_Down, {}, 40},
        {"Page Up", 20, 1, Qt::Key_PageUp, {}, -1},
        {"Page Down", 10, 1, Qt::Key_PageDown, {}, -1},
        {"Page Up near the top", 2, 1, Qt::Key_PageUp, {}, 1},
        {"Ctrl+Home", 10, 1, Qt::Key_Home, Qt::ControlModifier, 1},
        {"Ctrl+End", 10, 1, Qt::Key_End, Qt::ControlModifier, 40},
        {"Home", 10, 1, Qt::Key_Home, {}, 10},
        {"End", 10, 1, Qt::Key_End, {}, 10},
        {"Left", 10, 1, Qt::Key_Left, {}, 10},
        {"Right", 10, 1, Qt::Key_Right, {}, 10},
        {"Tab within the row", 10, 1, Qt::Key_Tab, {}, 10},
        {"Tab past the last cell", 10, 3, Qt::Key_Tab, {}, 11},
        {"Shift+Tab before the first cell", 10, 0, Qt::Key_Backtab, {}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.setRow(c.from);
        g.setCurrentCell(g.tableRow(c.from), c.fromCol);
        chosen.clear();
        QTest::keyClick(&g, c.key, c.mods);
        const int to = highlighted();
        if (c.to >= 0) EXPECT_EQ(to, c.to);
        else EXPECT_GE(std::abs(to - c.from), page - 1) << to;
        EXPECT_EQ(g.Row(), to);
        EXPECT_EQ(chosen, to == c.from ? std::vector<int>{} : std::vector<int>{to});
    }
    // From no current row, a key makes the first row current.
    g.setRow(0);
    chosen.clear();
    QTest::keyClick(&g, Qt::Key_PageDown);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(chosen, std::vector<int>{1});
}

// The highlight moves only with the current row: the wheel scrolls, a right
// or middle click leaves it (and reports no mouse-up), and a drag that ends
// off the cells chooses the row it left highlighted.
TEST(StringGrid, TheMouseHighlightsOnlyTheRowItMakesCurrent) {
    StringGrid g(3);
    g.setRowCount(31);
    g.setFixedRows(1);
    g.resize(240, 200);
    g.show();
    std::vector<int> chosen;
    QObject::connect(&g, &StringGrid::rowChosen, [&](int r) { chosen.push_back(r); });
    const auto highlighted = [&] { return highlightedRow(g); };
    int ups = 0;
    QObject::connect(&g, &StringGrid::mouseUp, [&] { ++ups; });
    g.setRow(2);
    QWheelEvent wheel(QPointF(50, 50), g.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(g.viewport(), &wheel);
    EXPECT_GT(g.verticalScrollBar()->value(), 0);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(highlighted(), 2);
    g.verticalScrollBar()->setValue(0);
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(g.viewport(), b, {}, cellCentre(g, 1, 5));
        EXPECT_EQ(g.Row(), 2);
        EXPECT_EQ(g.currentRow(), g.tableRow(2));
        EXPECT_EQ(highlighted(), 2);
    }
    EXPECT_EQ(ups, 0);
    EXPECT_TRUE(chosen.empty());
    // Pressed on row 3, dragged over row 4 and released below the rows.
    g.setRowCount(5);
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, cellCentre(g, 1, 3));
    QMouseEvent move(QEvent::MouseMove, cellCentre(g, 1, 4), g.viewport()->mapToGlobal(cellCentre(g, 1, 4)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &move);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, QPoint(5, g.viewport()->height() - 3));
    EXPECT_EQ(highlighted(), 4);
    EXPECT_EQ(g.Row(), 4);
    EXPECT_EQ(chosen, std::vector<int>{4});
}

// A drag released beside the rows, to the right of the last column or
// outside the grid, chooses the row it crossed last and leaves that row
// highlighted.
TEST(StringGrid, ADragReleasedBesideTheRowsHighlightsTheRowItChooses) {
    for (const bool outside : {false, true}) {
        SCOPED_TRACE(outside ? "outside the grid" : "right of the last column");
        StringGrid g(3);
        g.setRowCount(6);
        g.setFixedRows(1);
        for (int c = 0; c < 3; ++c) g.setColumnWidth(c, 40);
        g.resize(300, 200);
        g.show();
        std::vector<int> chosen;
        QObject::connect(&g, &StringGrid::rowChosen, [&](int r) { chosen.push_back(r); });
        g.setRow(3);  // pressed on the highlighted row
        chosen.clear();
        QTest::mousePress(g.viewport(), Qt::LeftButton, {}, cellCentre(g, 1, 3));
        const int y = cellCentre(g, 1, 4).y();
        const QPoint beside(outside ? g.viewport()->width() + 40 : g.viewport()->width() - 20, y);
        for (const QPoint at : {cellCentre(g, 1, 4), beside}) {
            QMouseEvent move(QEvent::MouseMove, at, g.viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(g.viewport(), &move);
        }
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, beside);
        EXPECT_EQ(g.Row(), 4);
        EXPECT_EQ(highlightedRow(g), 4);
        EXPECT_EQ(chosen, std::vector<int>{4});
    }
}

// A grid of row ranges keeps Qt's keys: shift + arrows select a block, a
// key chooses no row, and the release of the mouse reports the block.
TEST(StringGrid, ARangeGridSelectsBlocksWithShiftAndChoosesNoRow) {
    StringGrid g(3);
    g.setRowCount(10);
    g.setFixedRows(1);
    g.setRowRangeSelect(true);
    g.resize(240, 300);
    g.show();
    std::vector<int> chosen;
    QObject::connect(&g, &StringGrid::rowChosen, [&](int r) { chosen.push_back(r); });
    QList<std::pair<int, int>> picked;
    QObject::connect(&g, &StringGrid::rowsPicked, [&](int t, int b) { picked.append({t, b}); });
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cellCentre(g, 1, 3));
    EXPECT_EQ(picked, (QList<std::pair<int, int>>{{3, 3}}));
    QTest::keyClick(&g, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&g, Qt::Key_Down, Qt::ShiftModifier);
    int top = 0, bottom = 0;
    ASSERT_TRUE(g.selectedRows(top, bottom));
    EXPECT_EQ(top, 3);
    EXPECT_EQ(bottom, 5);
    QTest::keyClick(&g, Qt::Key_PageDown);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(g.Row(), 0);
}

TEST(StringGrid, MouseUpReportsTheCellOfTheLeftButtonOnly) {
    StringGrid g(3);
    g.setRowCount(4);
    g.setFixedRows(1);
    g.resize(240, 200);
    g.show();
    QList<std::pair<int, int>> ups;
    QObject::connect(&g, &StringGrid::mouseUp, [&](int c, int r) { ups.append({c, r}); });
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(g.viewport(), b, {}, cellCentre(g, 2, 3));
    EXPECT_EQ(ups, (QList<std::pair<int, int>>{{2, 3}}));
    // Keys move the current row but are no mouse-up; the header and the
    // empty room below the rows report nothing.
    g.setRow(1);
    QTest::keyClick(&g, Qt::Key_Down);
    QTest::mouseClick(g.horizontalHeader()->viewport(), Qt::LeftButton, {}, cellCentre(g, 1, 0));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(5, g.viewport()->height() - 3));
    EXPECT_EQ(ups.size(), 1);
}

TEST(StringGrid, ClearCellsEmptiesOnlyTheGivenBlock) {
    StringGrid g(4);
    g.setRowCount(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) g.setCells(c, r, QString::number(c * 10 + r));
    g.clearCells(2, 3, 1);
    EXPECT_EQ(g.Cells(2, 0), "20");
    EXPECT_EQ(g.Cells(1, 2), "12");
    EXPECT_EQ(g.Cells(2, 1), "");
    EXPECT_EQ(g.Cells(3, 2), "");
}

TEST(StringGrid, PaintedCellIsDrawnInItsColour) {
    StringGrid g(2);
    g.setRowCount(3);
    g.setCells(1, 1, "X");
    g.resize(200, 120);
    g.setPaintedCell(1, 1);
    g.show();
    const QImage img = g.viewport()->grab().toImage();
    const QRect r = g.cellRect(1, 1);
    EXPECT_EQ(QColor(img.pixel(r.right() - 3, r.center().y())), QColor(166, 202, 240));
    const QRect other = g.cellRect(1, 2);
    EXPECT_NE(QColor(img.pixel(other.right() - 3, other.center().y())), QColor(166, 202, 240));
}
