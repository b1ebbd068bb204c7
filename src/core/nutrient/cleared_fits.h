#pragma once
// Fits cleared elsewhere (another plan chosen in an estimation window,
// "Overwrite" of Estimate all, a data set chosen in the main window) against
// the animals a fitted-animal window lists: the animals whose fit the store
// no longer holds leave the list, the others stay with the fits the window
// copied, and the animal simulated stays with its run while it is still
// fitted. Shared by the pig and the broiler windows.
//
// How to call it:
//   std::vector<nutrient::ListedAnimal> listed = ...;  // the window's list, in order
//   nutrient::StillFitted s = nutrient::still_fitted_animals(store, Species::pig, data_set, listed,
//                                                           simulated_row, "pigs", why);
//   if (!s.note.empty()) { keep the rows s.keep; the simulated row becomes s.row_after(row); show s.note; }
#include <string>
#include <vector>

#include "app/store.h"
#include "growthfit/engine/species.h"

namespace kv::nutrient {

// An animal of a window's list: the row of the store's fitted table it was
// copied from, its identifier, and how the list names it (kv::AnimalNames;
// the identifier when empty).
struct ListedAnimal {
    int row = 0;
    std::string id;
    std::string name;
};

// What stays of a window's list.
struct StillFitted {
    std::vector<bool> keep;  // keep[i]: listed animal i (0-based) still holds its fit
    int kept = 0;            // how many stay
    std::string note;        // what the window says; empty when every animal stays

    // The 1-based row in the list that stays of listed row `row` (1-based);
    // 0 when that animal left, or for a row outside the list.
    int row_after(int row) const;
};

// Which of the `listed` animals of `data_set` the store still holds fits of
// (fitting::still_fitted), and what the window says when some left.
// simulated: the 1-based row of the animal on the chart (0 for none), whom
// the note names; animals: "pigs" or "birds"; why: by what the fits were
// cleared, in words (may be empty). The note says how many left and how
// many stay, also when none stays; for an empty list when the store's data
// set is no longer `data_set` it is cleared_fits_note (the window then names
// the store's).
StillFitted still_fitted_animals(const Store& store, Species species, const std::string& data_set,
                                 const std::vector<ListedAnimal>& listed, int simulated, const std::string& animals,
                                 const std::string& why);

// What a window says when the fits of all its animals ("pigs" or "birds")
// were cleared elsewhere (why: by what, in words; may be empty): it lists,
// simulates and saves none of them until some are fitted again and
// "Refresh" lists them. "Refresh" says it again while none is fitted.
std::string cleared_fits_note(const std::string& animals, const std::string& why);

}  // namespace kv::nutrient
