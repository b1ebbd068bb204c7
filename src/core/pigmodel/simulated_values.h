#pragma once
// The simulated-values file of the pig model window: one line per simulated
// day of the pig last simulated. The columns are the fitting's pig columns
// with four energy columns after "UrinE", then the phosphorus block under
// the P option and the climate block under the temperature option. Lines end
// with CR LF; every cell is followed by ";"; an undefined FCR is an empty cell.
//
// How to call it:
//   Simulwrite(path, id, result, climate, '.');   // kv::FileError when it cannot be written
#include <filesystem>
#include <string>
#include <vector>

#include "nutrient/climate_table.h"
#include "pigmodel/pig_nutrient_model.h"

namespace kv::pigmodel {

// The model column names of a run with these options.
std::vector<std::string> simulated_column_names(const PigOptions& o);
std::string simulated_values_header(const PigOptions& o);
std::vector<std::string> simulated_values_lines(const std::string& id, const PigNutrientResult& r,
                                                const nutrient::ClimateTable& climate, char decimal_separator);
std::string simulated_values_text(const std::string& id, const PigNutrientResult& r,
                                  const nutrient::ClimateTable& climate, char decimal_separator);
// Written atomically: a failed save leaves the old file whole.
void Simulwrite(const std::filesystem::path& pFname, const std::string& id, const PigNutrientResult& r,
                const nutrient::ClimateTable& climate, char decimal_separator);

}  // namespace kv::pigmodel
