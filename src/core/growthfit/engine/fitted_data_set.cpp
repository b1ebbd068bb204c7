#include "growthfit/engine/fitted_data_set.h"

namespace kv::fitting {

bool fits_of_current_data_set(const Store& store, Species species) {
    return (species == Species::pig ? store.estimation_NO : store.estimation_NO_Broiler) != 0;
}

std::string unfitted_data_set_message(const std::string& shown, const std::string& now) {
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

bool still_fitted(const Store& store, Species species, const std::string& data_set, int row, const std::string& id) {
    const bool pig = species == Species::pig;
    if (!fits_of_current_data_set(store, species) || (pig ? store.Animal_fname : store.Broiler_fname) != data_set)
        return false;
    const int size = pig ? store.ParT_size : store.ParT_size_Broiler;
    if (row < 1 || row > size || row > max_animal_no) return false;
    return (pig ? store.ParIDT : store.ParIDT_Broiler)[row] == id;
}

}  // namespace kv::fitting
