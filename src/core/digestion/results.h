#pragma once
// What the window shows of one run: the values of the five result tables
// (digestibilities and transit times at the last grid point) and the slice
// of a variable's series that a time-course chart draws.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "digestion/series.h"

namespace kv::digestion {

inline constexpr int result_table_count = 5;

struct ResultRow {
    std::string_view label;
    S series;
};

// Rows of table 1..5 (apparent ileal, apparent fecal, true ileal, true fecal,
// transit time).
std::span<const ResultRow> result_rows(int table);
// The tab caption ("Apparent ileal digestibility", ...).
std::string_view result_tab_caption(int table);
// The caption of the table's first column ("True  ileal digestibility" ...).
std::string_view result_column_title(int table);
// A table value as the table shows it: six decimals for digestibilities,
// two for transit times.
std::string format_result(int table, double value, char decimal_separator);

// The values of one run, table by table in row order, read at point N.
struct TableValues {
    std::array<std::vector<double>, result_table_count> values;
};
TableValues table_values(const SeriesStore& s);

// A chart draws points 12960..14401 of its variable at x = 0..1441.
inline constexpr int chart_first_point = 12960;
inline constexpr int chart_point_count = times_size - chart_first_point + 1;  // 1442
using ChartSlice = std::array<double, chart_point_count>;
// The slice of output variable outVar (1..268; RangeError otherwise).
ChartSlice chart_slice(const SeriesStore& s, int outVar);

}  // namespace kv::digestion
