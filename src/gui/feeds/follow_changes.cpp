/*
 * Passes a plan or feed change on to the direct child windows of an owner. followOutsideChanges
 * leaves two callbacks in the store; each posts a notice, then runs the matching tell function.
 * Only a plan change also updates vdemo.ini, before any window hears of it.
 */
#include "feeds/follow_changes.h"

#include <QPointer>

#include "app/errors.h"
#include "feeds/plan_users.h"
#include "growthfit/engine/fit_ini.h"

namespace kv::gui {

QString tellPlanChange(QWidget* owner, Store& store, const std::filesystem::path& folder, const PlanChange& change,
                       const PlanTable& plans, int size) {
    QString failure;
    try {
        // vdemo.ini written in another encoding: the main window's notices say so.
        store.notices.post(fitting::follow_plan_change(folder, change));
    } catch (const Error& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Reached after a caught Error too: the plans have already changed, so the windows must hear
    // of it even when vdemo.ini could not follow.
    for (PlanUser* u : planUsers(owner)) u->plansChanged(change, plans, size);
    return failure;
}

void tellFeedChange(QWidget* owner, const FeedChange& change) {
    for (FeedUser* u : toolWindowsOf<FeedUser>(owner)) u->feedsChanged(change);
}

void followOutsideChanges(QWidget* owner, Store& store, std::filesystem::path folder) {
    // Becomes null once the owner is destroyed; toolWindowsOf then returns an empty list, so a
    // late callback still posts its notice but calls no window.
    const QPointer<QWidget> windows(owner);
    store.outside_changes.plans = [windows, &store, folder](const PlanChange& change, const PlanTable& plans,
                                                            int size) {
        store.notices.post(plan_change_sentence(change) + ".");
        if (const QString why = tellPlanChange(windows, store, folder, change, plans, size); !why.isEmpty())
            store.notices.post("The plans remembered for the data sets could not be updated: " + why.toStdString());
    };
    store.outside_changes.feeds = [windows, &store](const FeedChange& change) {
        store.notices.post(feed_change_sentence(change) + ".");
        tellFeedChange(windows, change);
    };
}

}  // namespace kv::gui
