#pragma once
// The diets a fitted-animal window keeps beside the forced ones: while the
// forcing box is ticked the panel shows the diets forced for the animal, and
// every forcing starts again from the diets as they stood before it (the
// plan's fill and every value the user moved since): for another animal,
// plan or tables, for a switch changed, and for each setting the switch
// search tries. Shared by the pig and the broiler windows.
//
// How to call it:
//   unforced.take(panel);                                   // a plan's fill, the diets read anew
//   if (on && unforced.tick(panel)) simulate again;         // the box ticked
//   forced ok: unforced.forced(panel);                      // what the forcing left
//   DietPanel user = unforced.user_diets(panel, forced);    // what the user set
//   if (unforced.restore(panel)) simulate again;            // before forcing anew
#include <array>
#include <optional>

#include "nutrient/diet_panel.h"

namespace kv::nutrient {

class UnforcedDiets {
public:
    // The panel as the user set it: while `forced` and the unforced diets are
    // known, diets 1..3 are those unforced ones; everything else is the panel's.
    DietPanel user_diets(const DietPanel& panel, bool forced) const;
    // Puts diets 1..3 of the panel back to the unforced ones; nothing while
    // they are not known or no plan is chosen. True when that changed a diet.
    bool restore(DietPanel& panel) const;
    // The panel's diets are the user's now.
    void take(const DietPanel& panel) { unforced_ = panel; }
    // The forcing left the panel's diets.
    void forced(const DietPanel& panel) { forced_left_ = panel.diet; }
    // The box ticked: the forcing starts from the diets as the user set them.
    // The forced contents an earlier tick left, untouched since, are not its
    // start: they are put back (true when that changed the panel, which the
    // caller runs again). Diets changed since are the user's, and are taken.
    bool tick(DietPanel& panel);
    // A diet value (not a switch value) moved is the user's: the diets the
    // forcing starts from take it too, moved from their own value of it.
    void move_slider(int tag, double value);
    // Diet `to` (2, 3) switched on: an empty column takes column `from`, as
    // the panel's does.
    void copy_column_when_empty(int from, int to);

private:
    std::optional<DietPanel> unforced_;
    // The diets as the last forcing left them.
    std::optional<std::array<DietColumn, 4>> forced_left_;
};

// What a refused forcing puts back, to the last digit: the diets' stored
// values and texts, the pick with its slider's value, and the count of runs
// (a run since then is made again on the diets put back).
struct BeforeForcing {
    DietPanel panel;
    std::optional<SliderSetup> picked;
    int runs = 0;
};

}  // namespace kv::nutrient
