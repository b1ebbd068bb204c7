#pragma once
// The limits of the five parameter sliders of the pig and broiler model
// windows (lower and upper limit of Precocity, meanPD, FI50 / intake at 1 kg,
// FI100 / at 2 kg, BW_init): the limits in use, those the parameter
// estimation of the species took last in this run (fitting::limits_in_use),
// or, before it has opened, those of the texts of vdemo.ini.
//
//   ParameterLimits lim = parameter_limits_in_use(store, folder, species);
//   if (!lim.warning.empty()) show(lim.warning);
//
// The rule of the estimation windows (fitting::bring_within_bounds) for
// the limits alone: when either limit of a parameter is a text the
// estimation windows' edits would not take (not a number, outside what the
// parameter can take, fitting::parameter_bound, or written with a sign, an
// exponent or more decimals than the edits take), or the lower limit lies
// above the upper one, both limits take their defaults, so that a limit
// stands in every window that reads it or in none, and no slider hands the
// model a value no animal can have, infinity or NaN. Each key that could
// not be used is named, with its text and why, in one warning; a limit that
// stands is never named.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "app/store.h"
#include "growthfit/engine/fit_ini.h"
#include "growthfit/engine/limit_marks.h"

namespace kv::nutrient {

struct ParameterLimits {
    std::array<double, 6> L{}, U{};     // 1..5
    std::array<std::string, 6> lower_text, upper_text;  // 1..5: the texts of L and U
    std::vector<std::string> refused;   // the keys that could not be used
    std::string warning;                // "" when none did
    // The limits in use in the parameter estimation of the species; false:
    // read from vdemo.ini (no parameter estimation of the species has opened).
    bool from_estimation = false;
    // L, U and their texts, as the lists of fits judge them.
    LimitTexts texts() const;
    fitting::Limits values() const;
};

ParameterLimits parameter_limits(const fitting::ParameterTexts& texts, fitting::Species species);

// What a fitted model says of the limits it judges a fit by, in the line
// under its sliders: where they come from and each parameter's limits,
// written with the decimal separator `sep`: "Slider limits, the limits in
// use in the pig parameter estimation: Precocity (0.0002 to 0.5 1/d),
// meanPD (50 to 300 g/d), ..." ("Slider limits, from vdemo.ini (no pig
// parameter estimation has been opened since the program started): ..."
// before one has).
std::string limits_line(const ParameterLimits& lim, fitting::Species species, char sep);
// Whether value v of parameter k (1..5) lies outside its limits.
bool outside_limits(const ParameterLimits& lim, int k, double v);
// What the readout of such a value of a fit says (its knob stands at the
// nearer end of the slider): "35.0000 lies outside the limits of BW_init (10
// to 30 kg) in use in the pig parameter estimation: the fit was made under
// other limits (10 to 50 kg); the knob stands at the nearer end, ...";
// `value` is the text the readout shows, `made_under` the limits the fit was
// made under (null: not known).
std::string outside_limits_note(const ParameterLimits& lim, fitting::Species species, int k, const std::string& value,
                                char sep, const LimitTexts* made_under = nullptr);

// The limits in use (fitting::limits_in_use): those the parameter
// estimation of the species took last, or read_parameter_limits before one
// has opened.
ParameterLimits parameter_limits_in_use(const Store& store, const std::filesystem::path& folder,
                                        fitting::Species species);

// parameter_limits of the texts of vdemo.ini in `folder`. A file that cannot
// be decoded or read gives every default limit, and the warning names the
// file and why.
ParameterLimits read_parameter_limits(const std::filesystem::path& folder, fitting::Species species);

}  // namespace kv::nutrient
