/*
 * Keeps the chosen index beside a Qt button group in which a button's id is its item index. A
 * click reaches index_ through idClicked, which setChecked() does not emit, so choices from code
 * stay silent.
 */
#include "ui/radio_group.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <algorithm>

namespace kv::gui::ui {

RadioGroup::RadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)), grid_(new QGridLayout(this)) {
    grid_->setContentsMargins(6, 4, 6, 4);
    grid_->setVerticalSpacing(2);
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        // Clicking the chosen button again still emits idClicked; this drops it.
        if (id == index_) return;
        index_ = id;
        emit userSelected(id);
    });
}

void RadioGroup::setItems(const QStringList& items) {
    // buttons() returns a list of its own, so buttons can be removed and deleted while it is
    // walked.
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    items_ = items;
    index_ = -1;
    for (int i = 0; i < items.size(); ++i) group_->addButton(new QRadioButton(items[i], this), i);
    layOut();
}

void RadioGroup::setItemIndex(int index) {
    if (index < 0 || index >= items_.size()) {
        index_ = -1;
        // An exclusive group keeps one button checked: lift that for a moment.
        group_->setExclusive(false);
        for (QAbstractButton* b : group_->buttons()) b->setChecked(false);
        group_->setExclusive(true);
        return;
    }
    index_ = index;
    group_->button(index)->setChecked(true);
}

void RadioGroup::setColumns(int n) {
    // At least one column, since layOut() divides by it.
    columns_ = std::max(n, 1);
    layOut();
}

QRadioButton* RadioGroup::button(int index) const { return qobject_cast<QRadioButton*>(group_->button(index)); }

void RadioGroup::layOut() {
    for (int i = 0; i < items_.size(); ++i) grid_->removeWidget(group_->button(i));
    // With 2 columns, item 3 goes to row 1, column 1.
    for (int i = 0; i < items_.size(); ++i) grid_->addWidget(group_->button(i), i / columns_, i % columns_);
}

}  // namespace kv::gui::ui
