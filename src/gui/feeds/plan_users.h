#pragma once
// The windows that hold feed sequence plans (a plan chosen, the plan list,
// runs or fits made under a plan) hear from the plan editor of every change
// it writes to the plans file, at once: none goes on under a plan that no
// longer exists, under the former diets of a changed plan, or under the
// index of a plan that moved up after a delete.
//
// A window that holds plans derives from PlanUser besides its widget class:
//
//   class TStoch : public ToolWindow, public PlanUser { ...
//       void plansChanged(const PlanChange& c, const PlanTable& plans, int size) override;
//   };
//
// The plan editor tells every tool window of its owner (the main window):
//
//   for (PlanUser* u : planUsers(owner)) u->plansChanged(change, plans, size);
#include <QString>
#include <QWidget>
#include <vector>

#include "app/plan.h"
#include "feeds/plan_editing.h"

namespace kv::gui {

class PlanUser {
public:
    virtual ~PlanUser() = default;
    // Why the plans may not change now (a run under them is going on, whose
    // results would be stored under a plan that moved or changed); empty
    // when they may. The editor then changes nothing and shows this.
    virtual QString planChangeWait() const { return {}; }
    // The editor wrote `plans` (`size` of them) after `change`; the store's
    // fits and the remembered plans of vdemo.ini already follow it.
    virtual void plansChanged(const PlanChange& change, const PlanTable& plans, int size) = 0;
};

// The tool windows of `owner` that hold plans.
inline std::vector<PlanUser*> planUsers(QWidget* owner) {
    std::vector<PlanUser*> users;
    if (!owner) return users;
    for (QWidget* w : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* u = dynamic_cast<PlanUser*>(w)) users.push_back(u);
    return users;
}

}  // namespace kv::gui
