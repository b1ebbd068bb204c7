#include "ui/widgets_util.h"

#include <QPushButton>
#include <QTreeWidget>

namespace kv::gui::ui {

QTreeWidget* makeReadOnlyListView(const QString& objectName, const QString& hint, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setToolTip(hint);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

QPushButton* makeButton(const QWidget* styleSource, const QString& objectName, const QString& caption,
                        const QString& hint, QStyle::StandardPixmap icon) {
    auto* b = new QPushButton(styleSource->style()->standardIcon(icon), caption);
    b->setObjectName(objectName);
    b->setToolTip(hint);
    return b;
}

}  // namespace kv::gui::ui
