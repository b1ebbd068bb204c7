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
    std::vector<std::string> refused;   // the keys that could not be used
    std::string warning;                // "" when none did
};

ParameterLimits parameter_limits(const fitting::ParameterTexts& texts, fitting::Species species);

// parameter_limits of the texts of vdemo.ini in `folder`. A file that cannot
// be decoded or read gives every default limit, and the warning names the
// file and why.
ParameterLimits read_parameter_limits(const std::filesystem::path& folder, fitting::Species species);

}  // namespace kv::nutrient
