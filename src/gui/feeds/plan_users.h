#pragma once
// The windows that hold feed sequence plans (a plan chosen, the plan list,
// runs or fits made under a plan) hear from the plan editor of every change
// it writes to the plans file, and of every change another program made to
// it, from the reading that found it (feeds/follow_changes.h), at once: none
// goes on under a plan that no longer exists, under the former diets of a
// changed plan, or under the index of a plan that moved up after a delete.
//
// A window that holds plans derives from PlanUser besides its widget class:
//
//   class TStoch : public ToolWindow, public PlanUser { ...
//       void plansChanged(const PlanChange& c, const PlanTable& plans, int size) override;
//   };
//
// Every tool window of the main window is told (tellPlanChange):
//
//   for (PlanUser* u : planUsers(owner)) u->plansChanged(change, plans, size);
#include <QString>
#include <QWidget>
#include <vector>

#include "app/data_sets.h"
#include "app/plan.h"
#include "feeds/feed_editing.h"
#include "feeds/plan_editing.h"

namespace kv::gui {

class PlanUser {
public:
    virtual ~PlanUser() = default;
    // Why the plans may not change now (a run under them is going on, whose
    // results would be stored under a plan that moved or changed); empty
    // when they may. The editor then changes nothing and shows this.
    virtual QString planChangeWait() const { return {}; }
    // The editor wrote `plans` (`size` of them) after `change`, or a reading
    // of the plans file found them so (change.outside_editor); the store's
    // fits and the remembered plans of vdemo.ini already follow it.
    virtual void plansChanged(const PlanChange& change, const PlanTable& plans, int size) = 0;
};

// A window that holds a feed table of its own, or diets taken from one,
// derives from FeedUser: the feed editor tells it of every change it writes
// to feed.csv (a value, a new feed, a delete that renumbers the plans'
// feeds), at once, so that nothing goes on with a table no longer in use.
class FeedUser {
public:
    virtual ~FeedUser() = default;
    // Why the feeds may not change now (a run that reads them is going on);
    // empty when they may. The editor then changes nothing and shows this.
    virtual QString feedChangeWait() const { return {}; }
    // The editor wrote feed.csv (and, for a delete, the plans file with the
    // feed numbers that follow) after `change`; the store's feed table
    // already holds the feeds as written.
    virtual void feedsChanged(const FeedChange& change) = 0;
};

// A window that shows or uses the fitted animals of a species derives from
// FitUser: it hears when those fits are cleared (by a plan change in an
// estimation window, by Clear, by a new data set), when fits are accepted
// in an estimation window, and when an estimation window takes other
// limits, at once.
class FitUser {
public:
    virtual ~FitUser() = default;
    // The fits of `species` in the store were cleared; `why` says by what,
    // in words a window can show: a clause in lower case, which it puts in
    // brackets after its own sentence or makes a sentence of
    // (kv::fitting::cleared_why_sentence).
    virtual void fitsCleared(Species species, const QString& why) = 0;
    // An estimation window accepted fits of `species` (a single fit, or the
    // end of "Estimate all"): the store holds them now. A window that lists
    // an animal with the fit of before says that a newer one is there.
    virtual void fitsAccepted(Species species) = 0;
    // An estimation window of `species` took other limits: the limits in
    // use (fitting::limits_in_use) changed, and a window that judges fits
    // by them judges them again.
    virtual void limitsChanged(Species) {}
};

// The tool windows of `owner` that are a T (PlanUser, FeedUser, FitUser).
template <class T>
std::vector<T*> toolWindowsOf(QWidget* owner) {
    std::vector<T*> users;
    if (!owner) return users;
    for (QWidget* w : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* u = dynamic_cast<T*>(w)) users.push_back(u);
    return users;
}

// The tool windows of `owner` that hold plans.
inline std::vector<PlanUser*> planUsers(QWidget* owner) { return toolWindowsOf<PlanUser>(owner); }

}  // namespace kv::gui
