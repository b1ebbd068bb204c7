/*
 * Implements a text grid over Qt's table in which row 0 is either an ordinary table row or the
 * horizontal header. Callers count grid rows, header included; gridRow and tableRow convert to and
 * from Qt's rows by fixedRows_. Text, note and warning live in the table items, and GridDelegate
 * reads them when drawing, so changing an item is enough to change the picture. Mouse releases and
 * keys first run Qt's own handling, then update row_ and send the signals.
 */
#include "ui/string_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

namespace kv::gui::ui {

namespace {

// Room left and right of a cell's text.
constexpr int kCellPadding = 5;

// Where the text of a noted cell breaks: before its closing mark in
// parentheses; -1 when it has none.
qsizetype markBreak(const QString& text) {
    if (!text.endsWith(u')')) return -1;
    const qsizetype at = text.lastIndexOf(QStringLiteral(" ("));
    // For "100.0000 (upper limit)" the break is at 8, the blank before the parenthesis. A text
    // that starts with " (" has nothing for the first line, so it stays whole.
    return at > 0 ? at : -1;
}

// The text of a cell as drawn: a noted cell's mark on a line of its own.
QString shownText(const QString& text, bool noted) {
    const qsizetype at = noted ? markBreak(text) : -1;
    return at < 0 ? text : text.left(at) + u'\n' + text.mid(at + 1);
}

// Where a cell keeps its warning (setCellWarning).
constexpr int kWarningRole = Qt::UserRole + 1;

// Paints the grid's marked cell over the standard drawing, and the red frame
// of a cell with a warning over both.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(StringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override {
        paintCell(p, opt, idx);
        if (idx.data(kWarningRole).toString().isEmpty()) return;
        p->save();
        p->setPen(QPen(Qt::red, 2));
        // A pen of 2 pixels straddles the rectangle's edge, so the frame is drawn 1 pixel inside
        // to stay within its cell.
        p->drawRect(opt.rect.adjusted(1, 1, -1, -1));
        p->restore();
    }

    // The warning of a cell is its tooltip, before its note.
    bool helpEvent(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& opt,
                   const QModelIndex& idx) override {
        const QString warning = idx.data(kWarningRole).toString();
        if (e->type() != QEvent::ToolTip || warning.isEmpty())
            return QStyledItemDelegate::helpEvent(e, view, opt, idx);
        const QString note = idx.data(Qt::ToolTipRole).toString();
        QToolTip::showText(e->globalPos(), note.isEmpty() ? warning : warning + u'\n' + note, view->viewport(),
                           view->visualRect(idx));
        return true;
    }

private:
    void paintCell(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const {
        QStyledItemDelegate::paint(p, opt, idx);
        // The painted cell is kept in grid rows while the index counts table rows. The default
        // column of -1 matches no cell.
        if (idx.column() != grid_->paintedCol() || grid_->gridRow(idx.row()) != grid_->paintedRow()) return;
        p->save();
        p->fillRect(opt.rect, grid_->paintedColour());
        p->setPen(opt.palette.color(QPalette::Text));
        p->drawText(opt.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, idx.data().toString());
        // The fill has covered the focus mark of the standard drawing, so it is drawn again.
        if (opt.state & QStyle::State_HasFocus) {
            p->setPen(QPen(Qt::black, 1, Qt::DotLine));
            p->drawRect(opt.rect.adjusted(0, 0, -1, -1));
        }
        p->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* opt, const QModelIndex& idx) const override {
        QStyledItemDelegate::initStyleOption(opt, idx);
        // Only the drawn text is split; the item keeps its text whole, and that is what Cells
        // returns. A tooltip that is not empty is what makes a cell noted.
        opt->text = shownText(opt->text, !idx.data(Qt::ToolTipRole).toString().isEmpty());
    }

private:
    StringGrid* grid_;
};

}  // namespace

StringGrid::StringGrid(int colCount, QWidget* parent) : LeftButtonView<QTableWidget>(1, colCount, parent) {
    horizontalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new GridDelegate(this));
    setDefaultRowHeight(18);
    setDefaultColWidth(64);
    // Without an item Qt would show the section number as the header text.
    for (int c = 0; c < colCount; ++c) setHorizontalHeaderItem(c, new QTableWidgetItem);
}

// Gives the item of a cell, making it on first use; the table then owns it. No range is checked,
// so callers must first refuse cells outside the grid: a row below 0 would be taken for the header
// when there is one.
QTableWidgetItem* StringGrid::cellItem(int col, int row) {
    if (row < fixedRows_) {
        QTableWidgetItem* h = horizontalHeaderItem(col);
        if (!h) {
            h = new QTableWidgetItem;
            setHorizontalHeaderItem(col, h);
        }
        return h;
    }
    const int tr = tableRow(row);
    QTableWidgetItem* it = item(tr, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(tr, col, it);
    }
    return it;
}

QString StringGrid::Cells(int col, int row) const {
    const QTableWidgetItem* it = row < fixedRows_ ? horizontalHeaderItem(col) : item(tableRow(row), col);
    return it ? it->text() : QString();
}

void StringGrid::setCells(int col, int row, const QString& text) {
    if (col < 0 || col >= columnCount() || row < 0 || row >= RowCount()) return;
    QTableWidgetItem* it = cellItem(col, row);
    const bool noted = row >= fixedRows_ && !it->toolTip().isEmpty();
    it->setText(text);
    // The height depends on whether the text has a mark to break at. It is fitted before the
    // return for an empty text, so that emptying a noted cell can bring its row back to one line.
    if (noted) fitRowHeight(row);
    if (text.isEmpty()) return;
    // A column widens to show its longest line whole; it never narrows.
    widenFor(col, shownText(text, noted), row < fixedRows_ ? horizontalHeader()->fontMetrics() : fontMetrics());
}

void StringGrid::widenFor(int col, const QString& shown, const QFontMetrics& fm) {
    int need = 0;
    // A noted "100.0000 (upper limit)" asks for the wider of its two lines plus 10 pixels of
    // padding, not for their sum.
    for (const QString& line : shown.split(u'\n')) need = std::max(need, fm.horizontalAdvance(line) + 2 * kCellPadding);
    if (need > columnWidth(col)) setColumnWidth(col, need);
}

void StringGrid::reserveColumnFor(int col, const QString& text) {
    if (col < 0 || col >= columnCount() || text.isEmpty()) return;
    widenFor(col, text, fontMetrics());
}

// The order matters because columns never narrow: with the text first, a cell not yet noted would
// be measured on one line and stay that wide. In the header row the note is ignored and just the
// text is set.
void StringGrid::setCells(int col, int row, const QString& text, const QString& note) {
    setCellNote(col, row, note);
    setCells(col, row, text);
}

void StringGrid::setCellNote(int col, int row, const QString& note) {
    if (col < 0 || col >= columnCount() || row < fixedRows_ || row >= RowCount()) return;
    QTableWidgetItem* it = cellItem(col, row);
    if (it->toolTip() == note) return;
    it->setToolTip(note);
    if (note.isEmpty())
        it->setData(Qt::BackgroundRole, QVariant());
    else
        it->setBackground(noteColour());
    fitRowHeight(row);
}

// Looks through the whole row, as another noted cell may still need two lines when this one has
// changed. With a default height of 18 and a line spacing of 15 the row becomes max(18, 2 * 15 +
// 4) = 34.
void StringGrid::fitRowHeight(int row) {
    const int tr = tableRow(row);
    bool twoLines = false;
    for (int c = 0; c < columnCount() && !twoLines; ++c) {
        const QTableWidgetItem* it = item(tr, c);
        twoLines = it && !it->toolTip().isEmpty() && markBreak(it->text()) >= 0;
    }
    const int one = verticalHeader()->defaultSectionSize();
    const int h = twoLines ? std::max(one, 2 * fontMetrics().lineSpacing() + 4) : one;
    if (rowHeight(tr) != h) setRowHeight(tr, h);
}

QString StringGrid::cellNote(int col, int row) const {
    if (row < fixedRows_ || row >= RowCount()) return {};
    const QTableWidgetItem* it = item(tableRow(row), col);
    return it ? it->toolTip() : QString();
}

void StringGrid::setCellWarning(int col, int row, const QString& why) {
    if (col < 0 || col >= columnCount() || row < fixedRows_ || row >= RowCount()) return;
    QTableWidgetItem* it = cellItem(col, row);
    if (it->data(kWarningRole).toString() == why) return;
    it->setData(kWarningRole, why.isEmpty() ? QVariant() : QVariant(why));
}

QString StringGrid::cellWarning(int col, int row) const {
    if (row < fixedRows_ || row >= RowCount()) return {};
    const QTableWidgetItem* it = item(tableRow(row), col);
    return it ? it->data(kWarningRole).toString() : QString();
}

// Unlike the table's own function, which it hides, this counts the header in n: 5 rows with a
// header are 4 table rows, and 0 leaves the header alone. A current row that was cut off falls
// back to row 0.
void StringGrid::setRowCount(int n) {
    QTableWidget::setRowCount(std::max(n - fixedRows_, fixedRows_ > 0 ? 0 : 1));
    if (row_ >= RowCount()) setRow(0);
}

void StringGrid::setFixedRows(int n) {
    const int rows = RowCount();
    const int f = std::clamp(n, 0, 1);
    if (f == fixedRows_) return;
    // Move row 0 between the table and the header.
    QStringList first;
    // Read before fixedRows_ changes, since Cells decides by it where row 0 is. Only the texts
    // move; notes and warnings of a removed table row go with its items.
    for (int c = 0; c < columnCount(); ++c) first << Cells(c, 0);
    if (f == 1) {
        removeRow(0);
        fixedRows_ = 1;
        horizontalHeader()->show();
    } else {
        fixedRows_ = 0;
        insertRow(0);
        horizontalHeader()->hide();
    }
    Q_UNUSED(rows);
    for (int c = 0; c < columnCount(); ++c) setCells(c, 0, first.value(c));
    setRow(0);
}

// Makes a row current without sending rowChosen, which is left to the event handlers. A row
// outside the grid becomes row 0, and on the header nothing is highlighted.
void StringGrid::setRow(int r) {
    if (r < 0 || r >= RowCount()) r = 0;
    row_ = r;
    if (r < fixedRows_) {
        clearSelection();
        setCurrentItem(nullptr);
    } else {
        const int c = std::min(1, columnCount() - 1);
        setCurrentCell(tableRow(r), c);
        scrollTo(model()->index(tableRow(r), 0));
    }
    viewport()->update();
}

void StringGrid::setDefaultColWidth(int w) { horizontalHeader()->setDefaultSectionSize(w); }

void StringGrid::setDefaultRowHeight(int h) {
    // The minimum must not exceed the height asked for: 18 gives a minimum of 14, 10 gives 10.
    verticalHeader()->setMinimumSectionSize(std::min(h, 14));
    verticalHeader()->setDefaultSectionSize(h);
}

void StringGrid::setPaintedCell(int col, int row, QColor colour) {
    paintCol_ = col;
    paintRow_ = row;
    paintColour_ = colour;
    viewport()->update();
}

// Goes through setCells, so notes, warnings and column widths stay, and a fromRow of 0 empties the
// header row too.
void StringGrid::clearCells(int fromCol, int toCol, int fromRow) {
    for (int r = std::max(fromRow, 0); r < RowCount(); ++r)
        for (int c = fromCol; c <= toCol && c < columnCount(); ++c) setCells(c, r, QString());
}

QRect StringGrid::cellRect(int col, int row) const {
    if (row < fixedRows_) {
        const QHeaderView* h = horizontalHeader();
        return QRect(h->sectionViewportPosition(col), 0, h->sectionSize(col), h->height());
    }
    return visualRect(model()->index(tableRow(row), col));
}

void StringGrid::setRowRangeSelect(bool on) {
    rangeSelect_ = on;
    setSelectionMode(on ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection);
}

void StringGrid::selectRows(int top, int bottom) {
    clearSelection();
    // With a header and 5 grid rows, 0..9 is cut to grid rows 1..4, which are table rows 0..3.
    // With no table rows t passes b and the selection stays empty.
    const int t = tableRow(std::max(top, fixedRows_)), b = tableRow(std::min(bottom, RowCount() - 1));
    if (t > b) return;
    setRangeSelected(QTableWidgetSelectionRange(t, 0, b, columnCount() - 1), true);
}

bool StringGrid::selectedRows(int& top, int& bottom) const {
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty()) return false;
    top = gridRow(ranges.front().topRow());
    bottom = gridRow(ranges.front().bottomRow());
    // The ranges are not taken to be in order, so both ends are searched for; rows between
    // separate ranges count as inside.
    for (const auto& r : ranges) {
        top = std::min(top, gridRow(r.topRow()));
        bottom = std::max(bottom, gridRow(r.bottomRow()));
    }
    return true;
}

void StringGrid::chooseHighlightedRow() {
    const QModelIndex at = currentIndex();
    if (!at.isValid() || gridRow(at.row()) == row_) return;
    // Set directly instead of through setRow, which would move the current cell out of the column
    // where the key or the drag left it.
    row_ = gridRow(at.row());
    viewport()->update();
    emit rowChosen(row_);
}

void StringGrid::mousePressEvent(QMouseEvent* e) {
    // Only the left button gets here (LeftButtonView).
    const QModelIndex idx = indexAt(e->position().toPoint());
    pressRow_ = idx.isValid() ? idx.row() : -1;
    QTableWidget::mousePressEvent(e);
}

void StringGrid::mouseReleaseEvent(QMouseEvent* e) {
    // Only the left button gets here (LeftButtonView).
    const int pressRow = pressRow_;
    // Used up by this release, so a later one without a press of its own finds -1, equal to no
    // valid row, and sends no rowClicked.
    pressRow_ = -1;
    QTableWidget::mouseReleaseEvent(e);
    // Returns before setRow, which would shrink the block just picked to a single row.
    if (rangeSelect_) {
        int top = 0, bottom = 0;
        if (selectedRows(top, bottom)) emit rowsPicked(top, bottom);
        return;
    }
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (!idx.isValid()) {
        // A drag released off the cells leaves the highlight on the last row
        // it crossed: that row is the one chosen.
        chooseHighlightedRow();
        return;
    }
    // The row is current before the signals go out, so handlers can read Row(). With a header, a
    // press on table row 2 released on 4 sends rowChosen(5) and mouseUp with row 5, but no
    // rowClicked.
    setRow(gridRow(idx.row()));
    emit rowChosen(row_);
    emit mouseUp(idx.column(), gridRow(idx.row()));
    if (idx.row() == pressRow) emit rowClicked(idx.column(), gridRow(idx.row()));
}

void StringGrid::keyPressEvent(QKeyEvent* e) {
    // Qt's table moves the highlight (never into the header, which is no row
    // of the table); a key that moved it to another row chooses that row as a
    // click does. A range grid keeps Qt's keys: shift + keys select a block.
    QTableWidget::keyPressEvent(e);
    if (!rangeSelect_) chooseHighlightedRow();
}

}  // namespace kv::gui::ui
