#pragma once
// The diet of a phase as the broiler day step reads it, built once per run
// from the values the diet panel holds (the rounded texts of its edits and
// the full-precision crude protein, starch and amino acids of its store).
#include <array>

#include "broilermodel/day_state.h"
#include "feeds/energy.h"
#include "nutrient/diet_panel.h"

namespace kv::broiler {

// One diet column as the panel holds it (g/kg of feed and %).
using DietComposition = nutrient::DietValues;

// The feed record of a diet column, for the energy values of feeds/energy.h.
feed_type diet_feed(const DietComposition& c);

// Energy values (GE with the sheet's coefficients; AME as DE, AMEn and NE
// with the poultry ones), the contents in % and the 14 amino-acid rows: row 1
// the crude protein in g/kg at its digestibility, rows 2..13 in % of the
// feed, row 14 methionine + cystine at their content-weighted digestibility
// (0 when the diet holds neither).
BroilerDayDiet broiler_day_diet(const DietComposition& c, const EnergyCoefficients& coef, int feed_no = 0);

}  // namespace kv::broiler
