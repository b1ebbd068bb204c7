#pragma once
// The diet of a phase as the broiler day step reads it, built once per run
// from the values the diet panel holds (the rounded texts of its edits and
// the full-precision crude protein, starch and amino acids of its store).
#include <array>

#include "broilermodel/day_state.h"
#include "feeds/energy.h"

namespace kv::broiler {

// One diet column, g/kg of feed and %.
struct DietComposition {
    double DM = 0, Ash = 0, CrudeFat = 0, Sugars = 0;  // contents shown
    double CP = 0, Starch = 0;                          // kept contents
    double OMD = 0, CFD = 0, CPD = 0;                   // digestibilities shown, %
    double Ca = 0, P = 0;                               // g/kg
    double PD = 0;                                      // P digestibility, %
    std::array<double, 14> AA{}, AAD{};                 // rows 2..13 (Lys .. Arg): kept contents, SID %
};

// The feed record of a diet column, for the energy values of feeds/energy.h.
feed_type diet_feed(const DietComposition& c);

// Energy values (GE with the sheet's coefficients; AME as DE, AMEn and NE
// with the poultry ones), the contents in % and the 14 amino-acid rows: row 1
// the crude protein in g/kg at its digestibility, rows 2..13 in % of the
// feed, row 14 methionine + cystine at their content-weighted digestibility
// (0 when the diet holds neither).
BroilerDayDiet broiler_day_diet(const DietComposition& c, const EnergyCoefficients& coef, int feed_no = 0);

}  // namespace kv::broiler
