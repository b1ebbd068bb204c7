#pragma once
// The switch-point search of the nutrient model windows, run in the window's
// thread under a modal progress dialog with the number of evaluations and
// Cancel. Nothing else takes input while it runs, a second start is refused,
// and a close of the window cancels the search first: the window closes when
// the search has ended.
//
//   SearchProgress search_(this);
//   search_.run([&](const SearchProgress::Step& step) { session.minimize_N(step); });
//   // in closeEvent:
//   if (search_.holdClose()) { e->ignore(); return; }
#include <QPointer>
#include <QProgressDialog>
#include <functional>

namespace kv::gui::nutrient {

class SearchProgress {
public:
    // What the search calls after each evaluation: evaluations done, the
    // estimated total; false stops the search.
    using Step = std::function<bool(int done, int estimate)>;

    explicit SearchProgress(QWidget* window) : window_(window) {}

    bool running() const { return dialog_ != nullptr; }
    QProgressDialog* dialog() const { return dialog_; }

    // Runs `search` to its end (or its cancel). `after_step` runs after each
    // evaluation once pending events are handled (a window redraws there).
    // Returns false without running when a search runs already.
    bool run(const std::function<void(const Step&)>& search, const std::function<void(int, int)>& after_step = {});
    // For the window's closeEvent: while a search runs it is cancelled and
    // the close has to wait (true); the window is closed when it has ended.
    bool holdClose();

private:
    QPointer<QWidget> window_;
    QProgressDialog* dialog_ = nullptr;
    bool cancel_ = false;
    bool close_after_ = false;
};

}  // namespace kv::gui::nutrient
