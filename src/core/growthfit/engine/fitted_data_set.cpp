#include "growthfit/engine/fitted_data_set.h"

namespace kv::fitting {

bool fits_of_current_data_set(const Store& store, Species species) {
    return (species == Species::pig ? store.estimation_NO : store.estimation_NO_Broiler) != 0;
}

std::string unfitted_data_set_message(const std::string& shown, const std::string& now) {
    if (shown == now)
        return "No animal of " + now + " has been fitted since the data set was opened again, so this window "
               "still shows the animals fitted before. Fit them in the parameter estimation, then press Refresh.";
    return "No animal of " + now + " has been fitted yet, so this window still shows the fitted animals of " + shown +
           ". Fit the animals of " + now + " in the parameter estimation, then press Refresh.";
}

}  // namespace kv::fitting
