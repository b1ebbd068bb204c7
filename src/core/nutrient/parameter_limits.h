#pragma once
// The limits of the five parameter sliders of the pig and broiler model
// windows, from the texts of vdemo.ini (lower and upper limit of Precocity,
// meanPD, FI50 / intake at 1 kg, FI100 / at 2 kg, BW_init).
//
//   ParameterLimits lim = read_parameter_limits(folder, species);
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

#include "growthfit/engine/fit_ini.h"

namespace kv::nutrient {

struct ParameterLimits {
    std::array<double, 6> L{}, U{};     // 1..5
    std::array<std::string, 6> lower_text, upper_text;  // 1..5: the texts of L and U
    std::vector<std::string> refused;   // the keys that could not be used
    std::string warning;                // "" when none did
};

ParameterLimits parameter_limits(const fitting::ParameterTexts& texts, fitting::Species species);

// What a fitted model says of the limits it judges a fit by, in the line
// under its sliders: where they come from (vdemo.ini, as the parameter
// estimation of the species last remembered them) and each parameter's
// limits, written with the decimal separator `sep`:
// "Slider limits, from vdemo.ini as the pig parameter estimation last
// remembered them: Precocity (0.0002 to 0.5 1/d), meanPD (50 to 300 g/d), ...".
std::string limits_line(const ParameterLimits& lim, fitting::Species species, char sep);
// Whether value v of parameter k (1..5) lies outside its limits.
bool outside_limits(const ParameterLimits& lim, int k, double v);
// What the readout of such a value says (its knob stands at the nearer end
// of the slider): "35.0000 lies outside the limits of BW_init (10 to 30 kg)
// that the sliders take from vdemo.ini: the knob stands at the nearer end,
// ..."; `value` is the text the readout shows.
std::string outside_limits_note(const ParameterLimits& lim, fitting::Species species, int k, const std::string& value,
                                char sep);

// parameter_limits of the texts of vdemo.ini in `folder`. A file that cannot
// be decoded or read gives every default limit, and the warning names the
// file and why.
ParameterLimits read_parameter_limits(const std::filesystem::path& folder, fitting::Species species);

}  // namespace kv::nutrient
