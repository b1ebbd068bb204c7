#pragma once
// The runner of the digestion window: every recalculation makes four runs,
// one under each multiplier of the marked control parameters, when
// something is marked and the continuous mode is off, and one run
// otherwise. Each run gives the table values and the four chart slices the
// window shows, or the warning of its multiplier when it cannot be computed.
// Also the texts that depend on the marks and multipliers: the multiplier
// labels, the result-table column captions, the chart legends and the bar
// labels, and the value axis of a bar chart.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "digestion/control_params.h"
#include "digestion/engine.h"
#include "digestion/results.h"

namespace kv::digestion {

struct AnalysisSettings {
    int config = chicken_config;  // param_recNo_uj
    Marks marks;                  // ZoldJel
    // The texts of the four multiplier edits, read afresh by every run.
    std::array<std::string, 4> multipliers = {"0.75", "1.00", "1.25", "1.50"};
    bool continuous = false;      // the "Continuous control" box
    double hydr_rate_mult = 1;    // the slider's multiplier
    std::array<int, 4> outVars = {138, 185, 238, 254};
};

struct RunResult {
    std::string warning;                                // shown when not empty
    std::optional<TableValues> tables;                  // the run filled its table column
    std::optional<std::array<ChartSlice, 4>> charts;    // its line in each chart; cleared when absent
};

struct AnalysisResult {
    bool four_runs = false;  // the bar charts show only then
    std::array<RunResult, 4> runs;
};

// The slider of the continuous mode: steps of half a per cent from 75 %
// (step 0) to 150 % (step hydr_slider_steps), so every whole and half per
// cent is a step of its own, 100 % among them (hydr_slider_default_step),
// whichever way the slider reaches it, by mouse or by keys.
inline constexpr int hydr_slider_steps = 150;
inline constexpr int hydr_slider_default_step = 50;
// The multiplier of a slider step: exactly 1 at the default step (its run is
// the default run), and at any step exactly the number its per cent reads
// as (1.25 at 125 %, as the multiplier edit's "1.25" gives). Steps outside
// the slider are clamped to its ends.
double hydr_multiplier(int step);

// "Applying multiplier #n resulted in\r\nunacceptable parameter values".
std::string multiplier_warning(int n);
// The warning of a run whose multiplier edit is empty: it says so, and
// how to make the run.
std::string empty_multiplier_warning(int n);

// The multiplier of run pL (-1, 0, 1, 2 for the four edits): the edit's text
// converted (ConversionError), or the slider's multiplier in continuous mode
// (the edit is still read first).
double run_multiplier(const AnalysisSettings& a, int pL);

// SzamolRajzol_uj: the four runs, or one run whose lines are drawn four
// times. A run that fails gives its warning and no values; a run whose
// multiplier edit is empty is not made and says so.
AnalysisResult SzamolRajzol_uj(DigestionEngine& engine, const AnalysisSettings& a);

// One run of the continuous mode (the slider's multiplier). Throws what the
// run throws.
RunResult continuous_run(DigestionEngine& engine, const AnalysisSettings& a);

// The label of a multiplier text: (mu - 1) x 100 rounded half to even, with
// "+" when mu >= 1, then "%" ("-25%", "+0%", "+25%"). A text that is not a
// number gives "".
std::string multiplier_label(std::string_view text);

// Captions of the four value columns of the result tables (after the title
// column).
std::array<std::string, 4> column_captions(const AnalysisSettings& a);
// Legend texts of the four run series of each chart.
std::array<std::string, 4> legend_texts(const AnalysisSettings& a);
// Labels of the four bars of a selected row.
std::array<std::string, 4> bar_labels(const AnalysisSettings& a);

// The value axis of a digestibility bar chart, on tenths: the minimum the
// tenth just below the smallest value (0.8 for 0.812, 0.7 for 0.8, -0.3 for
// -0.25), the maximum the tenth just above the largest, but at most 1 while
// no value exceeds 1; so every bar shows, the smallest too.
struct BarAxis {
    double min, max;
};
BarAxis bar_axis(const std::array<double, 4>& values);

}  // namespace kv::digestion
