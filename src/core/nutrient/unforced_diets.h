#pragma once
// The diets a fitted-animal window keeps beside the forced ones: while the
// forcing box is ticked the panel shows the diets forced for the animal, and
// every forcing starts again from the diets as they stood before it (the
// plan's fill and every value the user moved since). Shared by the pig and
// the broiler windows.
//
// How to call it:
//   DietPanel user = nutrient::user_diets(panel, forced, unforced);      // what the user set
//   if (nutrient::restore_unforced(panel, unforced)) simulate again;     // before forcing anew
#include <optional>

#include "nutrient/diet_panel.h"

namespace kv::nutrient {

// The panel as the user set it: while `forced` and the unforced diets are
// known, diets 1..3 are those unforced ones; everything else is the panel's.
DietPanel user_diets(const DietPanel& panel, bool forced, const std::optional<DietPanel>& unforced);

// Puts diets 1..3 of the panel back to the unforced ones; nothing while they
// are not known or no plan is chosen. True when that changed a diet.
bool restore_unforced(DietPanel& panel, const std::optional<DietPanel>& unforced);

}  // namespace kv::nutrient
