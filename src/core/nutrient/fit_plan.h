#pragma once
// The feed sequence plan of the fitted-animal windows against the plans the
// fits were made under: what the window says of the plan of the animal
// shown, and which plan it takes when "Refresh" reads the plans and the fits
// anew. Shared by the pig and the broiler windows.
//
// How to call it:
//   label = nutrient::fit_plan_note("A1-01", fit_plan, window_plan, plans, plan_count);
//   nutrient::RefreshPlan p = nutrient::plan_after_refresh(old_name, chosen, last_fit_plan, plans, plan_count, "pigs");
//   if (!p.message.empty()) show(p.message);
//
// Plans are known by their names, which the plan editor keeps unique: a plan
// deleted in the editor moves the later plans up, so an index alone may name
// another plan after a refresh.
#include <functional>
#include <string>

#include "app/plan.h"

namespace kv::nutrient {

// The name of plan n of the table, or "" when n is not one of its 1..plan_count plans.
std::string plan_name(const PlanTable& plans, int plan_count, int n);

// What the window says of the animal on the chart: the plan its fit was made
// under (fit_plan, the plan index its fitted row carries) and whether the
// window simulates it under another plan (plan_in_use, 0 for none), and
// which: the plan the user chose (chosen), or the one the window took from
// the fits, by its name and with the user's changes when it has them
// (changed: its diets are no longer the plan's fill).
std::string fit_plan_note(const std::string& id, int fit_plan, int plan_in_use, const PlanTable& plans,
                          int plan_count, bool chosen, bool changed);

// The plan a window takes at "Refresh", and what it says when it takes
// another than the one it had without the user choosing it.
struct RefreshPlan {
    int plan = 0;       // the plan of the new table the window takes; 0: none (the user is asked to choose)
    bool kept = false;  // the plan the window had, found again in the new table
    std::string message;
    std::string diets_kept;  // what of the user's diets stayed (kept_diets_sentence); empty for nothing

    // What "Refresh" says: the message, and what of the diets stayed on a
    // line of its own; empty when neither says anything.
    std::string said() const;
};
// old_name: the window's plan as its list shows it (empty for none);
// chosen: the user chose it; changed: the user changed its diets (or
// switches); last_fit_plan: the plan of the last accepted fit of the
// species; animals: "pigs" or "birds", for the message. The window keeps its
// plan when the user chose it and the new table still holds it; a plan the
// window took from the fits follows the fits, unless the user changed it: it
// is kept then, and "Refresh" says so when the fits are under another plan;
// a plan the new table no longer holds gives way to the plan of the last
// fit, or to none.
// place_now: where the old plan stands in the new table when an editor wrote
// it and says so (0 for a plan deleted); -1 for "Refresh", which finds it by
// its name. An editor's change reads no fits: the window keeps its plan
// while the table holds it, and follows the fits only at "Refresh".
// refusal(n): why plan n of the new table cannot fill the diets ("" when it
// can; DietPanel::fill). The window follows the fits only to a plan it can
// use: otherwise it keeps its plan while the table holds it, or takes none,
// and says why.
RefreshPlan plan_after_refresh(const std::string& old_name, bool chosen, bool changed, int last_fit_plan,
                               const PlanTable& plans, int plan_count, const std::string& animals, int place_now = -1,
                               const std::function<std::string(int)>& refusal = {});

// Why "Save the simulated values" of a fitted model writes no file although
// fitted animals are listed: tables_read false, the feed table or the plans
// could not be read after a change made elsewhere; otherwise no plan is
// chosen, or no animal ("pig" or "bird") is simulated under the plan chosen.
std::string nothing_to_save_note(bool tables_read, bool plan_chosen, const std::string& animal);

// What the window says under its plan when it took the feed table and the
// plans an editor wrote: `lead`, what the change did to the plan in use
// ("The feed sequence plan "P" was changed in the plan editor"), and what
// the plan and the diets became (p). Empty for an empty lead: a change that
// did not touch the plan in use is not told.
std::string tables_taken_note(const std::string& lead, const RefreshPlan& p);
// ... and when the tables could not be read (why: the reader's refusal).
std::string tables_unread_note(const std::string& lead, const std::string& why);

}  // namespace kv::nutrient
