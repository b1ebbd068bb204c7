#pragma once
// The simulated-values file of the fatty-acid model: the pig columns of the
// fitting's simulated-values file (output_files.h: "ID", "Age", the measured
// block when set, the 75 model columns) followed by 16 fatty-acid columns,
// the body fatty acids per class (kg) and their shares (fraction of 1):
//   "FA_B_C140" ... "FA_B_C183" "FA_B_Other" "FA_BODYC140" ... "FA_BODYC183" "FA_BODY_O"
// every value as fitting::simulated_value_text (5 significant digits at
// least) followed by ";", a value no number expresses (NaN, an infinity) as
// an empty field. Days before the second diet hold 0.0000 in the fatty-acid
// columns.
#include <string>
#include <vector>

#include "fattyacid/fatty_acid_model.h"
#include "growthfit/engine/animal_records.h"

namespace kv::fattyacid {

// The 16 fatty-acid column names.
const std::vector<std::string>& fatty_acid_column_names();

// The header line (without line end).
std::string fatty_acid_file_header(bool measured);

// The lines of one pig's run (days 1..simlength, ages from the run);
// `measured` (when given) fills the measured block.
std::vector<std::string> fatty_acid_file_lines(const std::string& id, const FattyAcidResult& r,
                                               const fitting::AnimalRecords* measured, char decimal_separator);

}  // namespace kv::fattyacid
