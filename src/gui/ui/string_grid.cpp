#include "ui/string_grid.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace kv::gui::ui {

namespace {

// Paints the grid's marked cell over the standard drawing.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(StringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override {
        QStyledItemDelegate::paint(p, opt, idx);
        if (idx.row() < grid_->FixedRows()) {
            p->save();
            p->setPen(QColor(190, 190, 190));
            p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
            p->restore();
        }
        if (idx.column() == grid_->paintedCol() && idx.row() == grid_->paintedRow()) {
            p->save();
            p->fillRect(opt.rect, grid_->paintedColour());
            p->setPen(opt.palette.color(QPalette::Text));
            p->drawText(opt.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, idx.data().toString());
            if (opt.state & QStyle::State_HasFocus) {
                p->setPen(QPen(Qt::black, 1, Qt::DotLine));
                p->drawRect(opt.rect.adjusted(0, 0, -1, -1));
            }
            p->restore();
        }
    }

private:
    StringGrid* grid_;
};

}  // namespace

StringGrid::StringGrid(int colCount, QWidget* parent) : QTableWidget(1, colCount, parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new GridDelegate(this));
    setDefaultRowHeight(18);
    setDefaultColWidth(64);
    setAlternatingRowColors(false);
}

QTableWidgetItem* StringGrid::cellItem(int col, int row) {
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, col, it);
        if (row < fixedRows_) {
            it->setBackground(palette().color(QPalette::Button));
            it->setFlags(Qt::ItemIsEnabled);
        }
    }
    return it;
}

QString StringGrid::Cells(int col, int row) const {
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void StringGrid::setCells(int col, int row, const QString& text) {
    if (col < 0 || col >= columnCount() || row < 0 || row >= rowCount()) return;
    cellItem(col, row)->setText(text);
}

void StringGrid::setRowCount(int n) {
    QTableWidget::setRowCount(std::max(n, 1));
    for (int r = 0; r < std::min(fixedRows_, rowCount()); ++r) applyFixedStyle(r);
    if (row_ >= rowCount()) setRow(0);
}

void StringGrid::applyFixedStyle(int r) {
    for (int c = 0; c < columnCount(); ++c) {
        QTableWidgetItem* it = cellItem(c, r);
        it->setBackground(palette().color(QPalette::Button));
        it->setFlags(Qt::ItemIsEnabled);
        QFont f = it->font();
        f.setBold(true);
        it->setFont(f);
    }
}

void StringGrid::setFixedRows(int n) {
    fixedRows_ = std::max(n, 0);
    for (int r = 0; r < std::min(fixedRows_, rowCount()); ++r) applyFixedStyle(r);
}

void StringGrid::setRow(int r) {
    if (r < 0 || r >= rowCount()) r = 0;
    row_ = r;
    if (r < fixedRows_ || (r == 0 && fixedRows_ == 0 && rowCount() == 0)) {
        clearSelection();
        setCurrentItem(nullptr);
    } else {
        setCurrentCell(r, std::min(1, columnCount() - 1));
        scrollToItem(cellItem(std::min(1, columnCount() - 1), r));
    }
    viewport()->update();
}

void StringGrid::setDefaultColWidth(int w) { horizontalHeader()->setDefaultSectionSize(w); }

void StringGrid::setDefaultRowHeight(int h) {
    verticalHeader()->setMinimumSectionSize(std::min(h, 14));
    verticalHeader()->setDefaultSectionSize(h);
}

void StringGrid::setPaintedCell(int col, int row, QColor colour) {
    paintCol_ = col;
    paintRow_ = row;
    paintColour_ = colour;
    viewport()->update();
}

void StringGrid::clearCells(int fromCol, int toCol, int fromRow) {
    for (int r = fromRow; r < rowCount(); ++r)
        for (int c = fromCol; c <= toCol && c < columnCount(); ++c)
            if (QTableWidgetItem* it = item(r, c)) it->setText(QString());
}

void StringGrid::mouseReleaseEvent(QMouseEvent* e) {
    QTableWidget::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton) return;
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (!idx.isValid()) return;
    const int r = idx.row();
    if (r >= fixedRows_) setRow(r);
    else if (fixedRows_ > 0) setRow(0);
    emit rowClicked(row_);
}

void StringGrid::keyPressEvent(QKeyEvent* e) {
    // Up and down move the current row like a click, never into the header.
    if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
        const int next = row_ + (e->key() == Qt::Key_Up ? -1 : 1);
        if (next >= std::max(fixedRows_, 0) && next < rowCount() && !(fixedRows_ == 0 && next < 0)) {
            setRow(next);
            emit rowClicked(row_);
        }
        e->accept();
        return;
    }
    QTableWidget::keyPressEvent(e);
}

}  // namespace kv::gui::ui
