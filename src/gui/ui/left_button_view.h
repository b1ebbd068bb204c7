#pragma once
// What the mouse and the keys may do in a list of a window (a grid, a list
// view, a tree): only the left button chooses a row, and no click or key
// leaves a list without the highlighted row that its window works on.
//
//   class StringGrid : public LeftButtonView<QTableWidget> { ... };
//   auto* list = new LeftButtonView<QTreeWidget>(parent);
//
// A right or middle button, pressed, released, double-clicked or dragged over
// the rows, changes neither the highlight nor the current row (a context menu
// still opens). In a list of one row at a time, Ctrl+click and Ctrl+Space on
// the highlighted row keep it highlighted instead of taking the highlight
// away, while the window goes on working on that row, and so does a drag
// released off the rows. The program itself may still clear a list's
// selection (a new, unsaved item is in no row).
#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>

namespace kv::gui::ui {

// True for a mouse event of another button than the left one over a list:
// a press, release or double click of it, or a move while only other
// buttons are held.
bool isOtherButtonEvent(const QEvent* e);

// The selection that the event `e` (a click, a key; none for the program)
// makes on `index` in a list of mode `mode`, Qt's `command` mended: in a
// list of one row at a time a deselection or a toggle becomes choosing the
// row, and a release of the button off the rows changes nothing (Qt would
// take the highlight away after a drag that began on the highlighted row).
QItemSelectionModel::SelectionFlags keepingTheRow(QItemSelectionModel::SelectionFlags command,
                                                  QAbstractItemView::SelectionMode mode, const QModelIndex& index,
                                                  const QEvent* e);

template <class View>
class LeftButtonView : public View {
public:
    using View::View;

protected:
    bool viewportEvent(QEvent* e) override {
        if (isOtherButtonEvent(e)) {
            e->accept();
            return true;
        }
        return View::viewportEvent(e);
    }
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* e = nullptr) const override {
        return keepingTheRow(View::selectionCommand(index, e), this->selectionMode(), index, e);
    }
};

}  // namespace kv::gui::ui
