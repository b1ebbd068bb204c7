/*
 * Turns the series of one run into what is shown of it: the values of five tables, read at the
 * last grid point, and the stretch of one variable's series that a chart draws. The row arrays
 * pair each label with its series; table_values walks them through result_rows, so its values line
 * up by index with the labels a caller gets from the same function. Table numbers run from 1 to 5
 * and pass through check_table before they select anything. Nothing is kept between calls, so the
 * store passed in must already hold the finished run.
 */
#include "digestion/results.h"

#include "app/errors.h"
#include "app/format.h"
#include "digestion/output_variables.h"

namespace kv::digestion {
namespace {

// The order of the rows is also the order of the values in table_values. The ileal tables have no
// fiber row, so Calcium stands at index 5.
constexpr std::array<ResultRow, 10> ileal_app = {{{"Dry matter", S::APPILEDIGDM},
                                                  {"Organic matter", S::APPILEDIGOM},
                                                  {"Crude protein", S::APPILEDIGCP},
                                                  {"Total nitrogen", S::APPILEDIGTOTN},
                                                  {"Lipid", S::APPILEDIGTOTLIP},
                                                  {"Calcium", S::APPILEDIGCA},
                                                  {"Phosphorus", S::APPILEDIGPHO},
                                                  {"Sugars", S::APPILEDIGSUG},
                                                  {"Energy", S::APPILEDIGEN},
                                                  {"Starch", S::APPILEDIGST}}};
// Fiber takes index 5 here and moves Calcium to 6, so past Lipid a row index of an ileal table
// does not fit a fecal one.
constexpr std::array<ResultRow, 11> fecal_app = {{{"Dry matter", S::APPFECDIGDM},
                                                  {"Organic matter", S::APPFECDIGOM},
                                                  {"Crude protein", S::APPFECDIGCP},
                                                  {"Total nitrogen", S::APPFECDIGTOTN},
                                                  {"Lipid", S::APPFECDIGTOTLIP},
                                                  {"Fiber", S::APPFECDIGFIB},
                                                  {"Calcium", S::APPFECDIGCA},
                                                  {"Phosphorus", S::APPFECDIGPHO},
                                                  {"Sugars", S::APPFECDIGSUG},
                                                  {"Energy", S::APPFECDIGEN},
                                                  {"Starch", S::APPFECDIGST}}};
constexpr std::array<ResultRow, 10> ileal_tru = {{{"Dry matter", S::TRUILEDIGDM},
                                                  {"Organic matter", S::TRUILEDIGOM},
                                                  {"Crude protein", S::TRUILEDIGCP},
                                                  {"Total nitrogen", S::TRUILEDIGTOTN},
                                                  {"Lipid", S::TRUILEDIGTOTLIP},
                                                  {"Calcium", S::TRUILEDIGCA},
                                                  {"Phosphorus", S::TRUILEDIGPHO},
                                                  {"Sugars", S::TRUILEDIGSUG},
                                                  {"Energy", S::TRUILEDIGEN},
                                                  {"Starch", S::TRUILEDIGST}}};
constexpr std::array<ResultRow, 11> fecal_tru = {{{"Dry matter", S::TRUFECDIGDM},
                                                  {"Organic matter", S::TRUFECDIGOM},
                                                  {"Crude protein", S::TRUFECDIGCP},
                                                  {"Total nitrogen", S::TRUFECDIGTOTN},
                                                  {"Lipid", S::TRUFECDIGTOTLIP},
                                                  {"Fiber", S::TRUFECDIGFIB},
                                                  {"Calcium", S::TRUFECDIGCA},
                                                  {"Phosphorus", S::TRUFECDIGPHO},
                                                  {"Sugars", S::TRUFECDIGSUG},
                                                  {"Energy", S::TRUFECDIGEN},
                                                  {"Starch", S::TRUFECDIGST}}};
constexpr std::array<ResultRow, 4> transit = {{{"In the stomach", S::TTSTO},
                                               {"In the small intestine", S::TTSI},
                                               {"In the large intestine", S::TTLIC},
                                               {"In the total digestive tract", S::TTTDT}}};

// Hands the number back so that callers can check and use it in one expression. The message spells
// out the upper bound, so it has to change together with result_table_count.
int check_table(int table) {
    if (table < 1 || table > result_table_count)
        throw RangeError("Result table " + std::to_string(table) + " outside 1..5");
    return table;
}

}  // namespace

// The span points into arrays that live as long as the program, so a caller may keep it.
std::span<const ResultRow> result_rows(int table) {
    switch (check_table(table)) {
        case 1: return ileal_app;
        case 2: return fecal_app;
        case 3: return ileal_tru;
        case 4: return fecal_tru;
        // Reached for table 5 alone, because check_table has thrown for numbers outside 1..5. A
        // sixth table without its own case would show the transit rows.
        default: return transit;
    }
}

std::string_view result_tab_caption(int table) {
    static constexpr std::string_view c[] = {"Apparent ileal digestibility", "Apparent fecal digestibility",
                                             "True ileal digestibility", "True fecal digestibility",
                                             "Transit time"};
    return c[check_table(table) - 1];
}

std::string_view result_column_title(int table) {
    static constexpr std::string_view c[] = {"Apparent ileal digestibility", "Apparent fecal digestibility",
                                             "True ileal digestibility", "True fecal digestibility",
                                             "Transit time"};
    return c[check_table(table) - 1];
}

// With '.' as separator, 0.85 in table 1 becomes "0.850000" and 3.14159 in table 5 becomes "3.14".
std::string format_result(int table, double value, char decimal_separator) {
    return format_float(check_table(table) == 5 ? "%.2f" : "%.6f", value, decimal_separator);
}

TableValues table_values(const SeriesStore& s) {
    TableValues v;
    // Table t fills values[t - 1], which gives vectors of 10, 11, 10, 11 and 4 values.
    for (int table = 1; table <= result_table_count; ++table)
        for (const auto& row : result_rows(table))
            v.values[static_cast<std::size_t>(table - 1)].push_back(s.at(row.series, times_size));
    return v;
}

ChartSlice chart_slice(const SeriesStore& s, int outVar) {
    // The variable's number is turned into its series first; a number outside 1..268 ends here
    // with RangeError.
    const double* series = s.data(output_variable(outVar).series);
    ChartSlice slice;
    // Points count from 1 but the raw array from 0: i = 0 reads index 12959, which is point 12960,
    // and the last, i = 1441, reads index 14400, which is point 14401. A changed first point or
    // count must keep that end within the series.
    for (int i = 0; i < chart_point_count; ++i) slice[static_cast<std::size_t>(i)] = series[chart_first_point - 1 + i];
    return slice;
}

}  // namespace kv::digestion
