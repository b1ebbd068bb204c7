/*
 * Builds and tunes Qt controls that the windows share. makeReadOnlyListView sets up a list and
 * hands it to keepColumnsWide, whose model connections measure new or changed texts through
 * widenToRows and widenColumn for as long as the list lives. makeButton, wrapWithinRoom and
 * showEveryColumnWhole each stand alone; the last reads the column widths once, at the call.
 */
#include "ui/widgets_util.h"

#include <QHelpEvent>
#include <QHeaderView>
#include <QLabel>
#include <QToolTip>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTreeWidget>
#include <algorithm>

#include "ui/left_button_view.h"

namespace kv::gui::ui {

namespace {
// Room left and right of a cell's text.
constexpr int kCellPadding = 6;

// Only ever widens: a text of 50 pixels needs 50 + 2 * 6 = 62, so a column of 60 grows to 62 and
// one of 80 stays.
void widenColumn(QTreeWidget* list, int col, const QString& text, const QFontMetrics& fm) {
    if (text.isEmpty()) return;
    const int need = fm.horizontalAdvance(text) + 2 * kCellPadding;
    if (need > list->columnWidth(col)) list->setColumnWidth(col, need);
}

void widenToRows(QTreeWidget* list, int first, int last) {
    const QFontMetrics fm(list->font());
    for (int r = first; r <= last && r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = list->topLevelItem(r);
        for (int c = 0; c < list->columnCount(); ++c) widenColumn(list, c, item->text(c), fm);
    }
}
}  // namespace

void keepColumnsWide(QTreeWidget* list) {
    QAbstractItemModel* m = list->model();
    // The list is the context object, so the connections end with it and the captured pointer is
    // not used after its death.
    QObject::connect(m, &QAbstractItemModel::rowsInserted, list,
                     [list](const QModelIndex& parent, int first, int last) {
                         // first and last index top-level items only when the parent is invalid;
                         // for child rows the wrong items would be measured.
                         if (!parent.isValid()) widenToRows(list, first, last);
                     });
    QObject::connect(m, &QAbstractItemModel::dataChanged, list,
                     [list](const QModelIndex& from, const QModelIndex& to) {
                         if (!from.parent().isValid()) widenToRows(list, from.row(), to.row());
                     });
    QObject::connect(m, &QAbstractItemModel::headerDataChanged, list, [list](Qt::Orientation, int first, int last) {
        const QFontMetrics fm(list->header()->font());
        for (int c = first; c <= last && c < list->columnCount(); ++c)
            widenColumn(list, c, list->headerItem()->text(c), fm);
    });
}

QTreeWidget* makeReadOnlyListView(const QString& objectName, const QString& hint, QWidget* parent) {
    auto* list = new LeftButtonView<QTreeWidget>(parent);
    list->setObjectName(objectName);
    list->setToolTip(hint);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    keepColumnsWide(list);
    return list;
}

QPushButton* makeButton(const QWidget* styleSource, const QString& objectName, const QString& caption,
                        const QString& hint, QStyle::StandardPixmap icon) {
    // The button has no parent yet; the caller has to place it in a layout or delete it.
    auto* b = new QPushButton(styleSource->style()->standardIcon(icon), caption);
    b->setObjectName(objectName);
    b->setToolTip(hint);
    return b;
}

namespace {

// Shows the whole text of a label as its tooltip while it has no tooltip
// of its own.
class WholeTextTip : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* label = qobject_cast<QLabel*>(o);
        if (e->type() != QEvent::ToolTip || !label || !label->toolTip().isEmpty() || label->text().isEmpty())
            return false;
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), label->text(), label);
        return true;
    }
};

}  // namespace

void wrapWithinRoom(QLabel* label) {
    label->setWordWrap(true);
    // A set minimum width stands for the label's own, the width of its
    // longest word.
    label->setMinimumWidth(1);
    // The label owns the filter, which dies with it.
    label->installEventFilter(new WholeTextTip(label));
}

void showEveryColumnWhole(QTableView* grid, int least) {
    // The scroll bar counts even while it is hidden, so that its appearing later does not cover
    // part of a column.
    int w = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    // isHidden, unlike isVisible, is false for a header whose window has not been shown yet.
    if (!grid->verticalHeader()->isHidden()) w += grid->verticalHeader()->width();
    for (int c = 0; c < grid->model()->columnCount(); ++c) w += grid->columnWidth(c);
    grid->setMinimumWidth(std::max(w, least));
}

}  // namespace kv::gui::ui
