#pragma once
// A titled group of radio buttons of which at most one is chosen, addressed
// by item index as the windows' designs do: ItemIndex() is the chosen item
// (-1: none), setItems() replaces the items (and chooses none). Setting the
// index from code is silent; the `userSelected` signal tells only of a
// choice made with the mouse or the keyboard, so a window that changes the
// index from code calls its redraw itself.
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace kv::gui::ui {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& title = QString(), QWidget* parent = nullptr);

    void setItems(const QStringList& items);
    QStringList items() const { return items_; }

    int ItemIndex() const { return index_; }
    // An index outside the items chooses none.
    void setItemIndex(int index);

    // Items are laid out in this many columns, filled row by row.
    void setColumns(int n);
    int Columns() const { return columns_; }

    // The button of an item (tests click it).
    QRadioButton* button(int index) const;

signals:
    // The user chose another item.
    void userSelected(int index);

private:
    void layOut();

    QStringList items_;
    QButtonGroup* group_;
    QGridLayout* grid_;
    int index_ = -1;
    int columns_ = 1;
};

}  // namespace kv::gui::ui
