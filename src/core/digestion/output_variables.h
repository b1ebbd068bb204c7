#pragma once
// The 268 numbered output variables of the digestion model: each names one
// series of a run, with a description, a unit and a group. The charts, the
// variable picker and project files know variables by number.
#include <array>
#include <string>
#include <string_view>

#include "digestion/series.h"

namespace kv::digestion {

inline constexpr int output_variable_count = 268;

struct OutputVariable {
    S series;
    std::string_view description;
};

// Variable k (1..268); RangeError otherwise.
const OutputVariable& output_variable(int k);
// "(g/min)" for the intakes, "(g)", "(g·min)" for the running sums of the
// undigestible dry matter present, or "" for the two pH values (16, 17).
std::string_view output_unit(int k);
// The description, a blank and the unit; the description alone for 16 and 17.
const std::string& output_caption(int k);

struct OutputGroup {
    std::string_view caption;
    int first, last;
};
inline constexpr std::array<OutputGroup, 7> output_groups = {{{"Feed", 1, 15},
                                                               {"Stomach", 16, 97},
                                                               {"Small intestine 1", 98, 145},
                                                               {"Small intestine 2", 146, 193},
                                                               {"Large intestine", 194, 246},
                                                               {"Absorption", 247, 260},
                                                               {"Transit time", 261, 268}}};

}  // namespace kv::digestion
