#pragma once
// The file of a broiler's simulated days: a header line of quoted column
// names, then one line per simulated day, every cell followed by ";" and
// every line by CRLF.
//
// Columns: "ID" (quoted as every file writes it) and "Age"; with the
// measured block "dailyFIm", "cumFIm" and "BWm" (output_files.h:
// append_measured_cells; an unweighed day as ""); the 36 model columns of the
// fitting's broiler file; with the P option the 43 columns of the phosphorus
// and calcium balance and the P-corrected body; with the temperature option
// the 12 columns of the heat balance and the climate-limited intake. Model
// cells are simulated_value_text (output_files.h); FCR and CUM_FCR over a
// zero gain, and any model value no number expresses (NaN, an infinity),
// are empty cells.
//
//   std::string text = simulated_values_text(id, run, &measured, decimal_separator);
//   Simulwrite(path, id, run, nullptr, ',');   // atomic: a failed save keeps the old file
#include <filesystem>
#include <string>
#include <vector>

#include "broilermodel/driver.h"

namespace kv::broiler {

// The bird's measured records by record number (as read, grams).
struct MeasuredDays {
    OneBased<double, 500> FId, FIm, BWm;
};

// The block names of the optional model blocks.
const std::vector<std::string>& phosphorus_column_names();  // 43
const std::vector<std::string>& thermal_column_names();     // 12

// The blocks follow the options of the run; the measured block is written
// when `measured` is given.
std::string simulated_values_header(const BroilerRun& run, bool measured);
std::vector<std::string> simulated_values_lines(const std::string& id, const BroilerRun& run,
                                                const MeasuredDays* measured, char decimal_separator);
std::string simulated_values_text(const std::string& id, const BroilerRun& run, const MeasuredDays* measured,
                                  char decimal_separator);
// Throws kv::FileError when the file cannot be written.
void Simulwrite(const std::filesystem::path& pFname, const std::string& id, const BroilerRun& run,
                const MeasuredDays* measured, char decimal_separator);

}  // namespace kv::broiler
