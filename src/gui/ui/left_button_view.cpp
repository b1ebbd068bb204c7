/*
 * Decides, without keeping any state, which mouse events a list must swallow and which selection
 * command it may carry out. LeftButtonView calls both functions from its overrides of
 * viewportEvent and selectionCommand.
 */
#include "ui/left_button_view.h"

#include <QMouseEvent>

namespace kv::gui::ui {

bool isOtherButtonEvent(const QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return static_cast<const QMouseEvent*>(e)->button() != Qt::LeftButton;
        case QEvent::MouseMove: {
            const Qt::MouseButtons held = static_cast<const QMouseEvent*>(e)->buttons();
            // A hover with nothing held passes, and so does a drag with left and right held
            // together.
            return held != Qt::NoButton && !(held & Qt::LeftButton);
        }
        default:
            return false;
    }
}

QItemSelectionModel::SelectionFlags keepingTheRow(QItemSelectionModel::SelectionFlags command,
                                                  QAbstractItemView::SelectionMode mode, const QModelIndex& index,
                                                  const QEvent* e) {
    if (mode != QAbstractItemView::SingleSelection) return command;
    if (e && e->type() == QEvent::MouseButtonRelease && !index.isValid()) return QItemSelectionModel::NoUpdate;
    constexpr QItemSelectionModel::SelectionFlags taking = QItemSelectionModel::Deselect | QItemSelectionModel::Toggle;
    if (!(command & taking)) return command;
    // Other flags survive: Toggle | Rows becomes ClearAndSelect | Rows, so the whole row is still
    // chosen.
    return (command & ~taking) | QItemSelectionModel::ClearAndSelect;
}

}  // namespace kv::gui::ui
