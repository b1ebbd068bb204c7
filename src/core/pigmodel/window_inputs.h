#pragma once
// What the pig model window reads when it opens (and again on "Refresh"):
// the feed sequence plans, the feed table and the built-in sheets as model
// inputs, and the limits of its five parameter sliders from vdemo.ini.
//
//   int sequence_size = 0;
//   PigModelInputs in = read_pig_model_inputs(folder, sequence_size);
//   ParameterLimits lim = read_parameter_limits(folder);   // lim.warning: keys that took their default
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "nutrient/parameter_limits.h"
#include "pigmodel/pig_model_session.h"

namespace kv::pigmodel {

// The plans (feedsequenceplans.csv) and feeds (feed.csv) of the working
// folder with the built-in sheets. sequence_size receives the plan count.
// kv::FileError or kv::ConversionError when a file cannot be read.
PigModelInputs read_pig_model_inputs(const std::filesystem::path& folder, int& sequence_size);

// Lower and upper limits of Precocity, meanPD, FI50, FI100 and BW_init
// (1..5) from the "InitValues" keys "EditLPrecocity.Text" ... of vdemo.ini.
// A missing key gives its default; a limit that is not a number, or outside
// what its parameter can take, gives way with its partner to their defaults
// and is named in `refused` and `warning` (nutrient::parameter_limits).
using nutrient::ParameterLimits;
ParameterLimits read_parameter_limits(const std::filesystem::path& folder);

}  // namespace kv::pigmodel
