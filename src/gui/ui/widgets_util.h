#pragma once
// Small factories for controls that several windows build the same way.
#include <QString>
#include <QStyle>

class QPushButton;
class QTreeWidget;
class QWidget;

namespace kv::gui::ui {

// A list view in report style: rows are selected whole and one at a time,
// nothing in it can be edited, no tree decoration. The caller sets the
// columns.
QTreeWidget* makeReadOnlyListView(const QString& objectName, const QString& hint, QWidget* parent = nullptr);

// A push button with a caption, a standard icon of `styleSource`'s style and
// a hint (tooltip).
QPushButton* makeButton(const QWidget* styleSource, const QString& objectName, const QString& caption,
                        const QString& hint, QStyle::StandardPixmap icon);

}  // namespace kv::gui::ui
