#pragma once
// Fits that end on a limit. A parameter that ends within a thousandth of its
// span (upper minus lower limit) of a limit was held there by the limit, not
// by the records: the fit is the best within the limits, and the records
// may be fitted better beyond them, or from other initial values. Every
// place that shows or uses a fit says so (grid, status line, parameter file,
// the fitted models' lists).
//
//   LimitSides s = limit_sides(fit.IC, limits);
//   if (s.any()) note = limit_note(s, Species::pig);   // "Precocity at its lower limit"
#include <string>

#include "app/store.h"
#include "growthfit/engine/estimation.h"
#include "growthfit/engine/species.h"

namespace kv::fitting {

// A parameter within this share of its span from a limit is on that limit.
inline constexpr double on_limit_share = 1e-3;

// What to do about a fit on a limit, at the end of every text that tells of one.
inline constexpr const char* limit_remedy = "widen the limit or try other initial values.";

// Where each parameter of X lies against the limits. A parameter whose
// limits are equal (fixed by the user) is on neither.
LimitSides limit_sides(const ParamVector& X, const Limits& limits);

// "Precocity at its lower limit", "Precocity at its lower limit and BW_init
// at its upper limit" (the species' parameter names); empty when none.
std::string limit_note(const LimitSides& sides, Species species);

// The text of a grid cell of parameter k that shows which limit it ended on:
// "  0.000200 (lower limit)"; the text alone when it is on none.
std::string marked_cell_text(const std::string& text, const LimitSides& sides, int k);

// The note of such a cell (its tooltip): "Precocity ended at its lower
// limit: widen the limit or try other initial values."; empty when it is on
// no limit.
std::string limit_cell_note(const LimitSides& sides, int k, Species species);

// What to tell of a fit on a limit: "52298: the fit ended with Precocity at
// its lower limit: widen the limit or try other initial values."; empty
// when it is on none.
std::string limit_advice(const std::string& animal, const LimitSides& sides, Species species);

}  // namespace kv::fitting
