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
//
// A fit made under other limits may lie outside the limits as they now
// stand (a limit narrowed since): it is no result of those limits, and it
// is marked as such wherever the estimation shows or saves it, in place of
// the limit it ended on.
//
//   LimitSides out = outside_sides(fitted, now.values);
//   fit_limits_note(on_limit, out, now, Species::pig, '.')
//       // "BW_init outside the limits as they now stand (10 to 30 kg)"
#include <string>

#include "app/one_based.h"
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

// The limits as they now stand: the values a fit is judged by (BW_init in
// kg for both species, as the fits hold it) and the texts that name them,
// as the limit edits hold them (the broiler's BW_init in g).
struct LimitsNow {
    Limits values;
    OneBased<std::string, 5> lower, upper;
};

// Where each parameter of X lies outside the limits (outside_side): -1
// below its lower limit, +1 above its upper one, 0 within them.
LimitSides outside_sides(const ParamVector& X, const Limits& limits);

// The limits of parameter k in words: "0.1 to 30 kg", each text written
// with the decimal separator `sep`, then the unit the parameter is typed in.
std::string limits_span(Species species, int k, const std::string& lower, const std::string& upper, char sep);

// What is said of the limits of a fit: for a parameter the limits as they
// now stand exclude (`outside`), "BW_init outside the limits as they now
// stand (0.1 to 30 kg)"; for one on a limit, as limit_note says it; in the
// order of the parameters, joined as limit_note joins them. Without a
// parameter outside, limit_note(on_limit) itself. Numbers with `sep`.
std::string fit_limits_note(const LimitSides& on_limit, const LimitSides& outside, const LimitsNow& now,
                            Species species, char sep);

// The note of a grid cell of parameter k that the limits as they now stand
// exclude (its tooltip): "35.1234 lies outside the limits of BW_init as
// they now stand (10 to 30 kg): the fit was made under other limits. ...";
// `value` is the text the cell shows; empty when k lies within them.
std::string outside_cell_note(const std::string& value, const LimitSides& outside, int k, const LimitsNow& now,
                              Species species, char sep);

}  // namespace kv::fitting
