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
//
// The limits as they now stand are one set for the whole program: those the
// estimation window of the species took last (the store's held edits), by
// which every window that lists or uses the fits judges them, the same way
// (fit_cell). Each fit keeps the limits it was made under, which the note of
// a fit they now exclude names.
//
//   LimitsInUse now = limits_in_use(store, Species::pig, folder);
//   FitCell cell = fit_cell(text, on_limit, outside_sides(parameters_of(row), now.values), k,
//                           now.texts, made_under.get(), Species::pig, sep);
//   // cell.text, cell.note (a limit it ended on), cell.warning (framed in red)
#include <filesystem>
#include <string>
#include <vector>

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
struct LimitsNow : LimitTexts {
    Limits values;
};

// The five parameters of a fitted row of the store (or of a copy of one,
// as a window lists it), elements 1..5.
template <class Row>
ParamVector parameters_of(const Row& row) {
    ParamVector x{};
    for (int k = 1; k <= 5; ++k) x[static_cast<std::size_t>(k)] = row[k];
    return x;
}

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
std::string fit_limits_note(const LimitSides& on_limit, const LimitSides& outside, const LimitTexts& now,
                            Species species, char sep);

// The limits a fit ended on that still tell something: those of the
// parameters the limits as they now stand do not exclude.
LimitSides still_on_limit(const LimitSides& on_limit, const LimitSides& outside);

// The note of a grid cell of parameter k that the limits as they now stand
// exclude (its tooltip): "35.1234 lies outside the limits of BW_init as
// they now stand (10 to 30 kg): the fit was made under other limits (10 to
// 50 kg). ..."; the limits it was made under are named when they are known
// (`made_under`); `value` is the text the cell shows; empty when k lies
// within them.
std::string outside_cell_note(const std::string& value, const LimitSides& outside, int k, const LimitTexts& now,
                              Species species, char sep, const LimitTexts* made_under = nullptr);

// "the fit was made under other limits (10 to 50 kg)" for parameter k: the
// clause of outside_cell_note that says why a fit lies outside the limits
// as they now stand ("the fit was made under other limits" when they are not
// known; "" when it was made under these very limits).
std::string made_under_clause(int k, const LimitTexts& now, const LimitTexts* made_under, Species species, char sep);

// How a list of fits shows parameter k (1..5) of a fit, the estimation grid
// and every window that lists fits alike: `value` (the number as the list
// writes it) marked with the limit the fit ended on (marked_cell_text, its
// note limit_cell_note); or, where the limits as they now stand exclude it
// (`outside`), the number alone, framed in red with why (`warning`,
// outside_cell_note), since the limit it ended on is not the one that
// excludes it now. An empty value is shown empty, without a mark.
struct FitCell {
    std::string text;
    std::string note;
    std::string warning;  // not empty: the cell is framed in red
};
FitCell fit_cell(const std::string& value, const LimitSides& on_limit, const LimitSides& outside, int k,
                 const LimitTexts& now, const LimitTexts* made_under, Species species, char sep);

// The limits every window judges the fits of a species by: the limits of
// the edits its estimation window took last in this run (the store's held
// edits, from_estimation); before one has opened, those of vdemo.ini in
// `folder`, as that window would open with them (bring_within_bounds: a
// limit it would not take gives way, with its partner, to the defaults,
// named in `refused` and `warning`; a file that cannot be decoded gives the
// defaults, `warning` saying why). `values` are read from the texts, in the
// units they are typed in, those of the store's fitted rows (the broiler's
// BW_init in g). A vdemo.ini that cannot be read gives the defaults too.
struct LimitsInUse {
    LimitTexts texts;
    Limits values;
    bool from_estimation = false;
    std::vector<std::string> refused;
    std::string warning;
};
LimitsInUse limits_in_use(const Store& store, Species species, const std::filesystem::path& folder);
// The same from the texts of vdemo.ini (or of the held edits).
LimitsInUse limits_in_use(const ParameterTexts& texts, Species species);

}  // namespace kv::fitting
