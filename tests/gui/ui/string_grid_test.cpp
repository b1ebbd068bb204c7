#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>

#include "ui/string_grid.h"

using kv::gui::ui::StringGrid;

namespace {
QPoint cellCentre(StringGrid& g, int col, int row) { return g.cellRect(col, row).center(); }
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
    QObject::connect(&g, &StringGrid::rowClicked, [&](int r) { clicked << r; });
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

TEST(StringGrid, KeysMoveTheCurrentRowWithinTheDataRows) {
    StringGrid g(2);
    g.setRowCount(3);
    g.setFixedRows(1);
    g.show();
    g.setRow(1);
    QTest::keyClick(&g, Qt::Key_Up);
    EXPECT_EQ(g.Row(), 1);
    QTest::keyClick(&g, Qt::Key_Down);
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(g.Row(), 2);
}

TEST(StringGrid, MouseUpReportsTheCellAndButtonOfAnyButtonButNoKey) {
    StringGrid g(3);
    g.setRowCount(4);
    g.setFixedRows(1);
    g.resize(240, 200);
    g.show();
    struct Up {
        int col, row;
        Qt::MouseButton button;
        bool operator==(const Up&) const = default;
    };
    QList<Up> ups;
    QObject::connect(&g, &StringGrid::mouseUp, [&](int c, int r, Qt::MouseButton b) { ups.append({c, r, b}); });
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(g.viewport(), b, {}, cellCentre(g, 2, 3));
    EXPECT_EQ(ups, (QList<Up>{{2, 3, Qt::LeftButton}, {2, 3, Qt::RightButton}, {2, 3, Qt::MiddleButton}}));
    // Keys move the current row but are no mouse-up; the header and the
    // empty room below the rows report nothing.
    g.setRow(1);
    QTest::keyClick(&g, Qt::Key_Down);
    QTest::mouseClick(g.horizontalHeader()->viewport(), Qt::RightButton, {}, cellCentre(g, 1, 0));
    QTest::mouseClick(g.viewport(), Qt::RightButton, {}, QPoint(5, g.viewport()->height() - 3));
    EXPECT_EQ(ups.size(), 3);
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
