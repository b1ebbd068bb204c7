#pragma once
// A grid of text cells addressed as Cells(column, row), with fixed header
// rows drawn like a header, a current row that the program and the mouse
// set, and one cell that can be painted in a highlight colour (the marked
// animal of a list). Row 0 is the first row, also when it is a header.
#include <QColor>
#include <QTableWidget>

namespace kv::gui::ui {

class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit StringGrid(int colCount = 2, QWidget* parent = nullptr);

    QString Cells(int col, int row) const;
    void setCells(int col, int row, const QString& text);

    int RowCount() const { return rowCount(); }
    // Rows beyond the new count are dropped, new rows are empty. A count
    // below 1 leaves one row, as a grid always shows at least one.
    void setRowCount(int n);
    int ColCount() const { return columnCount(); }
    void setColCount(int n) { setColumnCount(n); }

    // Header rows at the top: drawn in the header colour, never current.
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int n);

    // The current row (0 when nothing below the header is selected).
    int Row() const { return row_; }
    void setRow(int r);

    void setDefaultColWidth(int w);
    void setDefaultRowHeight(int h);

    // One painted cell: its background is filled with colour, text drawn
    // over it. A column below 0 paints nothing.
    void setPaintedCell(int col, int row, QColor colour = QColor(166, 202, 240));
    int paintedCol() const { return paintCol_; }
    int paintedRow() const { return paintRow_; }
    QColor paintedColour() const { return paintColour_; }

    // Empties every cell of the given columns in rows from..RowCount-1.
    void clearCells(int fromCol, int toCol, int fromRow);

signals:
    // The mouse button was released over row r (which is now current if it
    // is not a header row).
    void rowClicked(int r);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void applyFixedStyle(int r);
    QTableWidgetItem* cellItem(int col, int row);

    int fixedRows_ = 0;
    int row_ = 0;
    int paintCol_ = -1;
    int paintRow_ = -1;
    QColor paintColour_;
};

}  // namespace kv::gui::ui
