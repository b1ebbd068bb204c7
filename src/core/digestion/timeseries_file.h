#pragma once
// The time-series file of a run: a header of column names and one line per
// grid point (minutes 0..14400), every field followed by ";", CRLF line
// ends. A pig run writes 283 columns, a chicken run 311 (the crop and
// gizzard in place of the stomach's phytate arrays), with the
// digestibilities, digestible minerals and transit times after the model
// series.
//
// Numbers are written in the general form with 15 significant digits:
// fixed for decimal exponents -3..15 (0.00012, 1234.5, 1200), scientific
// otherwise (1.5E-5, 2.5E20); 0 for zero of either sign; nothing (an empty
// field) for a point without value; INF and -INF. The decimal separator is a
// parameter. The header has as many fields as the lines, and no column name
// has blanks at its ends.
//
// The results of the last day have no value before it: the digestibilities
// (APP..., TRU...), the digestible minerals (PDIG...) and the running sums
// (..._cumul) are empty before the first point of the last day, the transit
// times (TT...) everywhere but at the last minute of the run, whatever the
// run's arrays hold there.
#include <filesystem>
#include <string>
#include <vector>

#include "digestion/engine.h"
#include "digestion/series.h"

namespace kv::digestion {

std::string format_general(double v, char decimal_separator);

// The series written after the minute column, in file order.
const std::vector<S>& timeseries_columns(bool chicken);
// The header line without line end.
std::string timeseries_header(bool chicken);

// Where a column holds values: at every point, over the last day only, or
// at the last minute of the run only.
enum class HeldAt { every_point, last_day, last_point };
HeldAt held_at(S column);

// Writes the file of a run (its series and its named values, which place
// the last day) through a temporary file renamed over the target, so a
// failed write leaves any old file whole. Throws FileError.
void write_timeseries(const std::filesystem::path& file, const SeriesStore& s, const RunValues& run, bool chicken,
                      char decimal_separator);
inline void pigwrite(const std::filesystem::path& file, const SeriesStore& s, const RunValues& run,
                     char decimal_separator) {
    write_timeseries(file, s, run, false, decimal_separator);
}
inline void chickenwrite(const std::filesystem::path& file, const SeriesStore& s, const RunValues& run,
                         char decimal_separator) {
    write_timeseries(file, s, run, true, decimal_separator);
}

}  // namespace kv::digestion
