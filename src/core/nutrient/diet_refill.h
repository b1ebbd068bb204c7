#pragma once
// The diets of a fitted-animal window when the feed table or the plans are
// read anew (at "Refresh", or when an editor wrote them): every part of the
// diet panel the user did not change since its plan filled it is filled
// again from the tables as read now; what the user changed stays. Shared by
// the pig and the broiler windows.
//
// How to call it:
//   DietRefill r = refill_from_tables(users_diets, {old_plan_row, old_feeds, P_dig, systems},   // what the user started from
//                                     {new_plan_row, new_feeds, P_dig, systems});              // the same plan as read now
//   panel = r.panel;  if (r.kept_any()) say(kept_diets_sentence(r));
//
// The parts compared are each diet column (its values and their full-
// precision store), the switches (the diet boxes, their conditions, values
// and units) and the kAA multiplier.
#include <array>
#include <string>

#include "feeds/feed_editing.h"
#include "nutrient/diet_panel.h"

namespace kv::nutrient {

struct DietRefill {
    DietPanel panel;                  // the diets to use now
    std::array<bool, 4> kept_diet{};  // 1..3: the user's values of that diet stayed
    bool kept_switches = false;       // the user's diet boxes and switches stayed
    bool kept_multiplier = false;     // the user's kAA multiplier stayed
    bool refilled = false;            // the plan's fill differs from the one the user started from
    bool kept_any() const { return kept_diet[1] || kept_diet[2] || kept_diet[3] || kept_switches || kept_multiplier; }
};

// user: the diets as the user set them (before any forcing); before: the
// fill of the user's plan from the tables the window had; after: the fill
// of the plan from the tables as read now. A diet that the kept switches use
// but the new fill leaves empty (the plan lost that phase) keeps the user's
// values. The energy labels are not recomputed here.
DietRefill refill_unchanged(const DietPanel& user, const DietPanel& before, const DietPanel& after);

// A plan's fill from the tables a window read: the plan's row, the feeds,
// the digestible phosphorus and the energy systems (DietPanel::fill).
struct PlanFill {
    const PlanRow& plan;
    const std::vector<feed_type>& feeds;
    double P_dig;
    const EnergySystems& systems;
};

// refill_unchanged with `before` and `after` filled in the user's energy
// system. When either plan cannot be filled the user's diets stay whole,
// and nothing is said of them.
DietRefill refill_from_tables(const DietPanel& user, const PlanFill& before, const PlanFill& after);

// Why the plan cannot fill a panel of like's species (DietPanel::fill's
// refusal: a feed number outside the table, a feed whose line of feed.csv
// does not read, a condition it does not know); "" when it can.
std::string fill_refusal(const DietPanel& like, const PlanFill& fill);

// "Diet 1 and the diet switches stay as you changed them; everything else
// of the diets was filled again from the feed table and the plans as read
// now." Empty when nothing was kept, or when the plan's fill is what it was
// (the tables read now change nothing of the diets).
std::string kept_diets_sentence(const DietRefill& r);

// Whether a change the feed editor wrote touches the diets of the panel: the
// feed changed or deleted is one the plan in use filled a diet from. A feed
// added touches none, and without a plan nothing is touched.
bool feed_change_touches(const FeedChange& change, const DietPanel& panel);

}  // namespace kv::nutrient
