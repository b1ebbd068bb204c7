/*
 * Checks whether fits copied from the store are still the ones it holds, and words the messages
 * for when they are not. The checks build on each other: fits_of_current_data_set guards
 * still_fitted, which guards refitted_animals, and refitted_note turns the resulting identifiers
 * into text. The store is read and never changed here. The two species follow the same path and
 * differ in which store members are read.
 */
#include "growthfit/engine/fitted_data_set.h"

#include "app/text_file.h"

namespace kv::fitting {

bool fits_of_current_data_set(const Store& store, Species species) {
    return (species == Species::pig ? store.estimation_NO : store.estimation_NO_Broiler) != 0;
}

std::string unfitted_data_set_message(const std::string& shown, const std::string& now) {
    // Equal names mean the data set did not change but its fits are gone, so naming it twice as
    // two different sets would mislead.
    if (shown == now)
        return "No animal of " + now + " is fitted now (its fits were cleared, or the data set was chosen again in "
               "the main window), so this window still shows the animals fitted before. Fit them in the parameter "
               "estimation, then press Refresh.";
    return "No animal of " + now + " has been fitted yet, so this window still shows the fitted animals of " + shown +
           ". Fit the animals of " + now + " in the parameter estimation, then press Refresh.";
}

std::string nothing_fitted_message(const std::string& now) {
    return "No animal of " + now + " is fitted now, so there is nothing to list. Fit the animals in the parameter "
           "estimation, then press Refresh.";
}

std::string cleared_why_sentence(std::string why) { return sentence_start(std::move(why)); }

bool still_fitted(const Store& store, Species species, const std::string& data_set, int row, const std::string& id) {
    const bool pig = species == Species::pig;
    if (!fits_of_current_data_set(store, species) || (pig ? store.Animal_fname : store.Broiler_fname) != data_set)
        return false;
    const int size = pig ? store.ParT_size : store.ParT_size_Broiler;
    // Rows count from 1. Both bounds are tested before the identifier is read, so a row copied
    // while the table was longer ends here as not fitted.
    if (row < 1 || row > size || row > max_animal_no) return false;
    return (pig ? store.ParIDT : store.ParIDT_Broiler)[row] == id;
}

std::vector<std::string> refitted_animals(const Store& store, Species species, const std::string& data_set,
                                          const std::vector<CopiedFit>& listed) {
    std::vector<std::string> ids;
    const ParTable& table = species == Species::pig ? store.ParT : store.ParT_Broiler;
    for (const CopiedFit& f : listed) {
        if (!still_fitted(store, species, data_set, f.row, f.id)) continue;
        const ParRow& now = table[f.row];
        // Column 7, the plan, is left out. The others are compared exactly, so the smallest change
        // in one of them counts as a newer fit.
        for (int c : {1, 2, 3, 4, 5, 6, 8, 9})
            if (now[c] != f.par[c]) {
                ids.push_back(f.id);
                break;
            }
    }
    return ids;
}

std::string refitted_note(const std::vector<std::string>& ids, const std::string& animals, const AnimalNames& names) {
    if (ids.empty()) return {};
    constexpr std::size_t named = 5;
    std::string list;
    // Two names give "a and b", three give "a, b and c". With seven, the last index is never
    // reached, so five names are joined by commas and "and 2 more" follows.
    for (std::size_t i = 0; i < ids.size() && i < named; ++i)
        list += (i == 0 ? "" : i + 1 == ids.size() ? " and " : ", ") + names(ids[i]);
    if (ids.size() > named) list += " and " + std::to_string(ids.size() - named) + " more";
    if (ids.size() == 1)
        return "A newer fit of " + list +
               " was accepted in the parameter estimation; this window still uses the fit it listed. Press Refresh "
               "to take the newer one.";
    return "Newer fits of " + std::to_string(ids.size()) + " " + animals + " listed (" + list +
           ") were accepted in the parameter estimation; this window still uses the fits it listed. Press Refresh "
           "to take the newer ones.";
}

}  // namespace kv::fitting
