#pragma once
// A grid of text cells addressed as Cells(column, row), with an optional
// fixed header row (row 0, drawn as a header that stays in view while the
// rows scroll), a current row that the program, the mouse and the keys set
// (the highlighted row is always the current one), and one
// cell that can be painted in a highlight colour (the marked animal of a
// list). Columns are never narrower than their longest text. Rows count
// from 0 whether or not row 0 is the header. Only the left button chooses a
// row (LeftButtonView).
#include <QColor>
#include <QTableWidget>

#include "ui/left_button_view.h"

namespace kv::gui::ui {

class StringGrid : public LeftButtonView<QTableWidget> {
    Q_OBJECT
public:
    explicit StringGrid(int colCount = 2, QWidget* parent = nullptr);

    QString Cells(int col, int row) const;
    // Cells outside the grid are ignored. The column widens to show the
    // text whole.
    void setCells(int col, int row, const QString& text);

    // Rows including the header row.
    int RowCount() const { return rowCount() + fixedRows_; }
    // Rows beyond the new count are dropped, new rows are empty. Without a
    // header row a grid keeps at least one row.
    void setRowCount(int n);
    int ColCount() const { return columnCount(); }
    void setColCount(int n) { setColumnCount(n); }

    // 0 or 1: whether row 0 is the fixed header row.
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int n);

    // The current row (0 when nothing below the header is selected).
    int Row() const { return row_; }
    void setRow(int r);

    // Widens column col, as a cell holding `text` would widen it, without
    // holding it: room kept for a text to come (a mark under a value).
    void reserveColumnFor(int col, const QString& text);

    void setDefaultColWidth(int w);
    void setDefaultRowHeight(int h);

    // One painted cell: its background is filled with colour and its text
    // drawn over it. A column below 0 paints nothing.
    void setPaintedCell(int col, int row, QColor colour = QColor(166, 202, 240));
    int paintedCol() const { return paintCol_; }
    int paintedRow() const { return paintRow_; }
    QColor paintedColour() const { return paintColour_; }

    // A cell that carries a note (a fitted parameter on one of its limits):
    // it is drawn on the note colour and shows the note as its tooltip. An
    // empty note takes the mark away. Its text shows a closing mark in
    // parentheses ("100.0000 (upper limit)") on a second line, under the
    // value: its column widens to the longer of the two lines, not to both,
    // and its row is two lines high while it holds such a cell.
    void setCellNote(int col, int row, const QString& note);
    // The text and the note of a cell at once (the note first, so that the
    // column widens only as far as the two lines of a noted cell need).
    void setCells(int col, int row, const QString& text, const QString& note);
    QString cellNote(int col, int row) const;
    static QColor noteColour() { return QColor(255, 214, 153); }

    // A cell framed in red, with why as its tooltip (a fitted value that
    // the limits as they now stand exclude, framed as the model windows
    // frame such a slider value); an empty `why` takes the frame away. The
    // cell's text and note stay as they are; the tooltip of a cell with
    // both says the warning first.
    void setCellWarning(int col, int row, const QString& why);
    QString cellWarning(int col, int row) const;

    // Rows picked as a range: the mouse (or shift + arrows) selects a block
    // of whole rows and a release reports its first and last row
    // (rowsPicked) instead of making one row current; the keys move the
    // highlight as Qt's table does and choose no row.
    void setRowRangeSelect(bool on);
    bool rowRangeSelect() const { return rangeSelect_; }
    // Selects the rows top..bottom as the mouse would.
    void selectRows(int top, int bottom);
    // First and last row of the selection; false when nothing is selected.
    bool selectedRows(int& top, int& bottom) const;

    // Empties every cell of the given columns in rows fromRow..RowCount-1.
    void clearCells(int fromCol, int toCol, int fromRow);

    // Where a cell is drawn, in viewport coordinates (header cells: in the
    // header's coordinates).
    QRect cellRect(int col, int row) const;
    // The grid row of a table row and back.
    int gridRow(int tableRow) const { return tableRow + fixedRows_; }
    int tableRow(int gridRow) const { return gridRow - fixedRows_; }

signals:
    // Row r was chosen and is now current: by a click of the left button on
    // it (sent again when it was current already), or by a key that moved the
    // highlight to it (arrows, Page Up/Down, Ctrl+Home/End, Tab past the last
    // cell of a row). A window binds what a click does to this one signal, so
    // that what it works on is always the highlighted row. Home, End, Left and
    // Right move within the row and choose nothing; the wheel only scrolls.
    void rowChosen(int r);
    // The left button was released over the cell (col, row) (row in grid
    // rows, 0 the header row when there is one); keys and the other buttons
    // never send it.
    void mouseUp(int col, int row);
    // A click of the left button on a row: pressed and released over the
    // same row (of the grid's rows), (col, row) the cell of the release. A
    // drag from one row to another is no click of either.
    void rowClicked(int col, int row);
    // A range of rows was picked (setRowRangeSelect).
    void rowsPicked(int top, int bottom);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QTableWidgetItem* cellItem(int col, int row);
    // Makes the highlighted row current when it is another row than the
    // current one, and says so (rowChosen).
    void chooseHighlightedRow();
    // Two lines for a row holding a noted cell whose text breaks, one
    // otherwise.
    void fitRowHeight(int row);
    // Widens column col to the longest line of `shown`, as drawn in fm.
    void widenFor(int col, const QString& shown, const QFontMetrics& fm);

    int fixedRows_ = 0;
    bool rangeSelect_ = false;
    int row_ = 0;
    int pressRow_ = -1;  // the row of the left button's press, -1 off the rows
    int paintCol_ = -1;
    int paintRow_ = -1;
    QColor paintColour_;
};

}  // namespace kv::gui::ui
