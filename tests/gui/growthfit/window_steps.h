#pragma once
// What a user does in an estimation window, as the tests do it.
#include <QString>

#include "growthfit/fitting_window.h"
#include "ui/filtered_edit.h"

namespace fitfixture {

// Chooses a row of the grid as a click on it does.
inline void select(kv::gui::growthfit::FittingWindow& w, int row) {
    w.ID_Grid->setRow(row);
    w.ID_GridMouseUp();
}

// Types `text` into an edit and leaves it, as a user would.
inline void retype(kv::gui::ui::FilteredEdit* e, const QString& text) {
    e->setText(text);
    emit e->exited();
}

}  // namespace fitfixture
