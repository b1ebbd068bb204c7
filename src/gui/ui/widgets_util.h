#pragma once
// Small factories for controls that several windows build the same way.
#include <QString>
#include <QStyle>

class QLabel;
class QPushButton;
class QTableView;
class QTreeWidget;
class QWidget;

namespace kv::gui::ui {

// A list view in report style: rows are selected whole and one at a time,
// only by the left button (LeftButtonView), nothing in it can be edited, no
// tree decoration, and its columns widen to their longest text
// (keepColumnsWide). The caller sets the columns.
QTreeWidget* makeReadOnlyListView(const QString& objectName, const QString& hint, QWidget* parent = nullptr);

// Makes the columns of a list widen whenever a top-level row or a header
// text needs more room than its column has; they never narrow by themselves.
void keepColumnsWide(QTreeWidget* list);

// Makes a grid at least as wide as its columns, which widen to their
// longest text (a limit mark under a value included), so that every column
// shows whole and the grid never scrolls sideways; at least `least` pixels
// wide. Call it after the cells were filled; the last column must not
// stretch.
void showEveryColumnWhole(QTableView* grid, int least);

// A push button with a caption, a standard icon of `styleSource`'s style and
// a hint (tooltip).
QPushButton* makeButton(const QWidget* styleSource, const QString& objectName, const QString& caption,
                        const QString& hint, QStyle::StandardPixmap icon);

// A label whose words wrap into lines within the room its window gives it:
// a word longer than that room (a long identifier or path) runs past the
// label's edge instead of widening the window beyond the screen. Its whole
// text is its tooltip while the window sets none of its own.
void wrapWithinRoom(QLabel* label);

}  // namespace kv::gui::ui
