/*
 * Runs the digestion model for a sensitivity analysis and words its outcome for tables, legend and
 * bar chart. SzamolRajzol_uj makes one run per multiplier when something is marked and the
 * continuous mode is off, else a single run whose charts serve all four lines. The runs share one
 * engine, so tables and chart slices are copied out right after each model_main call, before the
 * next one. The caption functions work from the settings alone and treat the second run as the
 * default.
 */
#include "digestion/sensitivity.h"

#include <algorithm>
#include <cmath>

#include "app/errors.h"
#include "app/number_parse.h"
#include "app/text_file.h"

namespace kv::digestion {
namespace {

std::array<ChartSlice, 4> slices(const DigestionEngine& e, const AnalysisSettings& a) {
    std::array<ChartSlice, 4> c;
    for (std::size_t k = 0; k < 4; ++k) c[k] = chart_slice(e.series(), a.outVars[k]);
    return c;
}

}  // namespace

std::string multiplier_warning(int n) {
    return "Applying multiplier #" + std::to_string(n) + " resulted in\r\nunacceptable parameter values";
}

std::string empty_multiplier_warning(int n) {
    return "Multiplier #" + std::to_string(n) +
           " is empty, so its run was not made.\r\nType a multiplier and press the Apply button beside the "
           "multipliers.";
}

// Step 0 gives 0.75 and each further step adds 0.005; steps outside the slider's range are clamped
// to its ends.
double hydr_multiplier(int step) {
    // (150 + step) / 200: one correctly rounded division of whole numbers,
    // the double nearest to the per cent over 100.
    return (150.0 + std::clamp(step, 0, hydr_slider_steps)) / 200.0;
}

// pL counts from the default run: -1 is multiplier #1, 0 is #2 and 2 is #4, hence the index pL +
// 1.
double run_multiplier(const AnalysisSettings& a, int pL) {
    if (pL < -1 || pL > 2) throw RangeError("Multiplier selector " + std::to_string(pL) + " outside -1..2");
    const double mlp = strtofloatSajat(a.multipliers[static_cast<std::size_t>(pL + 1)]);
    return a.continuous ? a.hydr_rate_mult : mlp;
}

AnalysisResult SzamolRajzol_uj(DigestionEngine& engine, const AnalysisSettings& a) {
    AnalysisResult r;
    r.four_runs = a.marks.any() && !a.continuous;
    if (r.four_runs) {
        for (int n = 1; n <= 4; ++n) {
            RunResult& run = r.runs[static_cast<std::size_t>(n - 1)];
            // Skipped before the model is started, so the run carries a warning and no tables or
            // charts, and the loop goes on with the next multiplier.
            if (trim_blanks(a.multipliers[static_cast<std::size_t>(n - 1)]).empty()) {
                run.warning = empty_multiplier_warning(n);
                continue;
            }
            try {
                engine.model_main(a.config, run_multiplier(a, n - 2), a.marks);
                run.tables = table_values(engine.series());
                run.charts = slices(engine, a);
            } catch (const std::exception&) {
                // Replaces the whole result, so tables stored before a later step threw do not
                // remain beside the warning. The other runs are still made.
                run = RunResult{multiplier_warning(n), std::nullopt, std::nullopt};
            }
        }
        return r;
    }
    // One run, drawn as all four lines.
    try {
        engine.model_main(a.config, run_multiplier(a, 0), a.marks);
        r.runs[0].tables = table_values(engine.series());
        r.runs[0].charts = slices(engine, a);
    } catch (const std::exception&) {
        r.runs[0] = RunResult{multiplier_warning(1), std::nullopt, std::nullopt};
        return r;  // the other three lines are cleared, not drawn from a half-computed run
    }
    for (std::size_t k = 1; k < 4; ++k) r.runs[k].charts = r.runs[0].charts;
    return r;
}

// Unlike SzamolRajzol_uj, lets exceptions through, so the caller has to handle a failed run.
RunResult continuous_run(DigestionEngine& engine, const AnalysisSettings& a) {
    RunResult run;
    engine.model_main(a.config, run_multiplier(a, 0), a.marks);
    run.tables = table_values(engine.series());
    run.charts = slices(engine, a);
    return run;
}

std::string multiplier_label(std::string_view text) {
    double mu = 0;
    try {
        mu = strtofloatSajat(text);
    } catch (const ConversionError&) {
        return "";
    }
    // Rounded, because the cast below truncates: (1.15 - 1) * 100 comes out just under 15 and
    // would read 14. So 0.75 gives "-25%" and 1 gives "+0%".
    const double p = std::nearbyint((mu - 1) * 100);
    // Keeps the cast to long long within its range; such values get no label.
    if (!std::isfinite(p) || std::fabs(p) > 1e15) return "";
    const long long pi = static_cast<long long>(p);
    std::string label = mu >= 1 ? "+" : "";
    label += std::to_string(pi);
    label += '%';
    return label;
}

namespace {

// "default" followed by the multiplier's label ("default -25%"), or alone
// when the label is empty.
std::string run_caption(const std::string& label) { return label.empty() ? "default" : "default " + label; }

}  // namespace

std::array<std::string, 4> column_captions(const AnalysisSettings& a) {
    if (!a.marks.any() || a.continuous) return {"default", "", "", ""};
    return {run_caption(multiplier_label(a.multipliers[0])), "default", run_caption(multiplier_label(a.multipliers[2])),
            run_caption(multiplier_label(a.multipliers[3]))};
}

// Without marks all four lines read "default", as they then draw the same run.
std::array<std::string, 4> legend_texts(const AnalysisSettings& a) {
    const bool marked = a.marks.any();
    auto caption = [&](int k) {
        return run_caption(marked ? multiplier_label(a.multipliers[static_cast<std::size_t>(k)]) : "");
    };
    return {caption(0), "default", caption(2), caption(3)};
}

std::array<std::string, 4> bar_labels(const AnalysisSettings& a) {
    return {multiplier_label(a.multipliers[0]), "def", multiplier_label(a.multipliers[2]),
            multiplier_label(a.multipliers[3])};
}

// Ends on tenths around the bars: 0.42 and 0.85 give 0.4 to 0.9, while a smallest value of 0 gives
// a lower end of -0.1.
BarAxis bar_axis(const std::array<double, 4>& values) {
    const double largest = *std::max_element(values.begin(), values.end());
    const double smallest = *std::min_element(values.begin(), values.end());
    // Tenths, with a little slack for values such as 0.3 that are a tenth
    // only up to rounding.
    constexpr double slack = 1e-9;
    // Without the slack, 0.1 + 0.2 would count as 3.0000000000000004 tenths, and the axis would
    // start at 0.3, leaving that bar no height.
    const double lo = (std::ceil(10 * smallest - slack) - 1) / 10;  // strictly below the smallest bar
    double hi = (std::floor(10 * largest + slack) + 1) / 10;        // strictly above the largest
    // A largest value of exactly 1 would give 1.1 and is cut back to 1.0.
    if (largest <= 1) hi = std::min(hi, 1.0);  // a digestibility scale ends at 1
    return {lo, hi};
}

}  // namespace kv::digestion
