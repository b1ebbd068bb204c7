#pragma once
// The four sample projects of the digestion window: ready-made sensitivity
// analyses of the protein hydrolysis rates (chicken, pig) and of the mean
// retention time (chicken, two sets of chart variables).
#include <array>
#include <string_view>

#include "digestion/project_file.h"

namespace kv::digestion {

inline constexpr int sample_count = 4;

struct SampleInfo {
    std::string_view menu;     // the menu item's caption
    std::string_view suffix;   // appended to the window title
};
const SampleInfo& sample_info(int k);  // 1..4

// Sample k as a project: every edit at the default of the sample's species
// (from the configuration `config_defaults`, whose _DEFAULT fields are read),
// the sample's edits set, marked and coloured, its multipliers, chart
// variables and description.
DigestionProject sample_project(int k, const param_species& config_defaults, char decimal_separator);

}  // namespace kv::digestion
