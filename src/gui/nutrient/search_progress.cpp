/*
 * Runs a search synchronously under a progress dialog, handling events between evaluations. A
 * Cancel or a held close takes effect when the step callback next returns false; dialog_ marks a
 * run in progress.
 */
#include "nutrient/search_progress.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

namespace kv::gui::nutrient {

namespace {
const char* const kSearching = "Searching for the switch points of the least N surplus...";
}

bool SearchProgress::run(const std::function<void(const Step&)>& search,
                         const std::function<void(int, int)>& after_step) {
    // Events handled during a search can lead back here, hence the refusal.
    if (dialog_) return false;
    QProgressDialog dialog(QString::fromLatin1(kSearching), QStringLiteral("Cancel"), 0, 1, window_);
    dialog.setObjectName(QStringLiteral("SearchProgress"));
    dialog.setWindowTitle(QStringLiteral("Minimize N surplus"));
    // Nothing else takes input while the search runs in this thread.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setValue(0);
    dialog.show();
    dialog_ = &dialog;
    cancel_ = false;
    // Also when the search throws: the dialog goes, a close asked for meanwhile follows.
    struct Done {
        // Declared after the dialog and so destroyed before it: dialog_ is cleared while the
        // dialog still exists. The close is queued, to run once control is back in the event loop.
        SearchProgress* s;
        ~Done() {
            s->dialog_ = nullptr;
            if (s->close_after_ && s->window_) QTimer::singleShot(0, s->window_, &QWidget::close);
            s->close_after_ = false;
        }
    } done{this};
    search([&](int evaluations, int estimate) {
        // The maximum stays above the count, so the bar cannot fill early: 12 evaluations against
        // an estimate of 10 give 13.
        dialog.setMaximum(std::max(estimate, evaluations + 1));
        dialog.setValue(evaluations);
        dialog.setLabelText(QString::fromLatin1(kSearching) + QStringLiteral("\n%1 evaluations").arg(evaluations));
        QCoreApplication::processEvents();
        if (after_step) after_step(evaluations, estimate);
        return !cancel_ && !dialog.wasCanceled();
    });
    return true;
}

bool SearchProgress::holdClose() {
    if (!dialog_) return false;
    cancel_ = true;
    close_after_ = true;
    return true;
}

}  // namespace kv::gui::nutrient
