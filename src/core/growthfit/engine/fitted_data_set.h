#pragma once
// Whose fits the store holds. The fitted rows of a species (ParT, ParIDT)
// belong to its current data set only once a fit of that data set has been
// accepted (estimation_NO not 0): choosing another data set clears
// estimation_NO but leaves the rows of the set before in place until a
// fitting window lists the new set. A tool window that lists fitted animals
// takes them from the store only then, so it never shows the name of one
// data set over the animals of another.
#include <string>
#include <vector>

#include "app/data_sets.h"
#include "app/store.h"
#include "growthfit/engine/species.h"

namespace kv::fitting {

// The store's fitted rows of the species are fits of its current data set.
bool fits_of_current_data_set(const Store& store, Species species);

// What a tool window says when it keeps the animals of data set `shown`
// because the current data set `now` has no fit yet.
std::string unfitted_data_set_message(const std::string& shown, const std::string& now);

// What a tool window that lists no animal says when Refresh finds no fit of
// the current data set `now` to list.
std::string nothing_fitted_message(const std::string& now);

// Whether the store still holds the fit that a tool window copied from row
// `row` of the species' table for animal `id` of data set `data_set`: the
// store's fits are of that data set (fits_of_current_data_set, and its
// name), and the row still names the animal. Fits cleared in a fitting
// window, or a data set chosen in the main window, end this.
bool still_fitted(const Store& store, Species species, const std::string& data_set, int row, const std::string& id);

// Why fits were cleared, as the windows that list fitted animals are told
// it, is a clause in lower case ("the fits made under another feed sequence
// plan were cleared in ..."), which a window puts in brackets after its own
// sentence; as a sentence of its own it starts with a capital.
std::string cleared_why_sentence(std::string why);

// A fit as a tool window copied it: the row of the species' table, the
// animal's identifier and the nine columns of the row (parameters, RSS,
// plan, first age, length).
struct CopiedFit {
    int row = 0;
    std::string id;
    ParRow par;
};

// The identifiers of the `listed` animals (in list order) that were fitted
// again since the window copied their fits: the store still holds a fit of
// the animal (still_fitted), and it is not the one copied (its parameters,
// RSS, first age or length differ). The plan column plays no part: windows
// follow the plan editor's renumbering in their own ways.
std::vector<std::string> refitted_animals(const Store& store, Species species, const std::string& data_set,
                                          const std::vector<CopiedFit>& listed);

// What a window says of the animals ("pigs" or "birds") it lists with the
// fits of before while newer ones are in the store: "A newer fit of A1-01
// was accepted in the parameter estimation; this window still uses the fit
// it listed. Press Refresh to take the newer one." Empty for none. At most
// five identifiers are named, as `names` names them (kv::AnimalNames).
std::string refitted_note(const std::vector<std::string>& ids, const std::string& animals,
                          const AnimalNames& names = {});

}  // namespace kv::fitting
