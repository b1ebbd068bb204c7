/*
 * Builds one constant description per species on first call and returns references that stay valid
 * until static objects are destroyed at exit.
 */
#include "growthfit/fit_species.h"

#include "growthfit/engine/parameter_bounds.h"

namespace kv::gui::growthfit {

const FitSpecies& pigFitSpecies() {
    // Values follow the field order of FitSpecies; swapping the two equal label lists would still
    // compile.
    static const FitSpecies s{
        Species::pig,
        "Parameter Estimation Module for Pigs",
        {"Precocity", "meanPD", "FI50", "FI100", "BW_init"},
        {"Precocity", "meanPD", "FI50", "FI100", "BW_init"},
        1.0,
        "kg",
        fitting::edit_decimals(Species::pig),
        QSize(946, 644),
    };
    return s;
}

const FitSpecies& broilerFitSpecies() {
    // The scale must match the unit: 2.5 kg is drawn as 2500 g.
    static const FitSpecies s{
        Species::broiler,
        "Parameter Estimation Module for Broilers",
        {"Precocity", "meanPD", "FI1", "FI2", "BW_init"},
        {"Precocity", "meanPD", "FI1", "FI2", "BW_init"},
        1000.0,
        "g",
        fitting::edit_decimals(Species::broiler),
        QSize(946, 646),
    };
    return s;
}

// Anything but broiler gets the pig description.
const FitSpecies& fitSpecies(Species s) { return s == Species::broiler ? broilerFitSpecies() : pigFitSpecies(); }

}  // namespace kv::gui::growthfit
