// The runner of the window: four runs or one, per-multiplier failures, the
// texts built from marks and multipliers, and the output-variable table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "digestion/output_variables.h"
#include "digestion/sensitivity.h"

namespace kv::digestion {
namespace {

// Marks the three parameters that the tests below scale together. Any mark outside continuous mode
// turns the single run into four, one per multiplier.
AnalysisSettings hydrolysis_marks() {
    AnalysisSettings a;
    for (int n : {2, 3, 4}) a.marks[n] = true;
    return a;
}

TEST(Analysis, NothingMarkedMakesOneRunDrawnFourTimes) {
    DigestionEngine e;
    const AnalysisSettings a;
    // The counter belongs to the engine and keeps growing, so the test takes the difference around
    // the call.
    const long before = e.runs_started();
    const AnalysisResult r = SzamolRajzol_uj(e, a);
    EXPECT_EQ(e.runs_started() - before, 1);
    EXPECT_FALSE(r.four_runs);
    ASSERT_TRUE(r.runs[0].tables && r.runs[0].charts);
    for (int k = 1; k < 4; ++k) {
        EXPECT_FALSE(r.runs[k].tables);
        ASSERT_TRUE(r.runs[k].charts);
        // The whole chart block is compared byte by byte, so the other three places must hold
        // exact copies of the first run's lines. Their tables stay empty, because only one column
        // is shown.
        EXPECT_EQ(std::memcmp(r.runs[k].charts->data(), r.runs[0].charts->data(), sizeof(*r.runs[0].charts)), 0);
    }
    EXPECT_EQ(column_captions(a), (std::array<std::string, 4>{"default", "", "", ""}));
    // Column captions blank the three unused columns, but the legend still names all four lines,
    // since each of them is drawn.
    EXPECT_EQ(legend_texts(a), (std::array<std::string, 4>{"default", "default", "default", "default"}));
}

TEST(Analysis, MarkedParametersMakeFourRunsAndTheDefaultColumnIsASingleRun) {
    DigestionEngine e;
    AnalysisSettings a = hydrolysis_marks();
    const AnalysisResult r = SzamolRajzol_uj(e, a);
    EXPECT_TRUE(r.four_runs);
    for (const auto& run : r.runs) EXPECT_TRUE(run.warning.empty() && run.tables && run.charts);
    // The same engine is used again without marks. Equal tables show both that a multiplier of
    // 1.00 changes nothing and that the four scaled runs left no scaling behind in the engine.
    const AnalysisResult single = SzamolRajzol_uj(e, AnalysisSettings{});
    EXPECT_EQ(r.runs[1].tables->values, single.runs[0].tables->values);  // the 1.00 column
    // Faster protein hydrolysis digests more protein.
    const auto& cp = [&](int run) { return r.runs[run].tables->values[0][2]; };  // apparent ileal, crude protein
    EXPECT_LT(cp(0), cp(1));
    EXPECT_LT(cp(1), cp(2));
    EXPECT_LT(cp(2), cp(3));
    EXPECT_EQ(column_captions(a),
              (std::array<std::string, 4>{"default -25%", "default", "default +25%", "default +50%"}));
    EXPECT_EQ(legend_texts(a),
              (std::array<std::string, 4>{"default -25%", "default", "default +25%", "default +50%"}));
    EXPECT_EQ(bar_labels(a), (std::array<std::string, 4>{"-25%", "def", "+25%", "+50%"}));
    // Continuous mode takes precedence over the marks: they are still set, but the captions fall
    // back to those of a single column.
    a.continuous = true;
    EXPECT_EQ(column_captions(a), (std::array<std::string, 4>{"default", "", "", ""}));
}

TEST(Analysis, FailingMultiplierLeavesTheOtherRuns) {
    DigestionEngine e;
    AnalysisSettings a;
    a.marks[75] = true;
    // Multiplier 1 parses but gives a parameter the model rejects, while multiplier 4 has no
    // number at all. The two failures get different warnings, and runs 2 and 3 between them must
    // still be made.
    a.multipliers[0] = "0";  // a retention time of 0
    a.multipliers[3] = "";   // an emptied edit: only its run fails
    const param_species before = e.PMA[1];
    const AnalysisResult r = SzamolRajzol_uj(e, a);
    EXPECT_EQ(r.runs[0].warning, "Applying multiplier #1 resulted in\r\nunacceptable parameter values");
    EXPECT_FALSE(r.runs[0].tables || r.runs[0].charts);
    EXPECT_TRUE(r.runs[1].tables && r.runs[2].tables);
    EXPECT_EQ(r.runs[3].warning,
              "Multiplier #4 is empty, so its run was not made.\r\nType a multiplier and press the Apply button "
              "beside the multipliers.");
    EXPECT_FALSE(r.runs[3].tables || r.runs[3].charts);
    // The parameters must come back bit for bit even after a failed run. After scaling by 0 the
    // old value cannot be recovered by dividing, so it has to be restored from a copy.
    EXPECT_TRUE(e.PMA[1].same_bits(before));
    EXPECT_EQ(column_captions(a)[3], "default");  // labels never throw
}

TEST(Analysis, FailedSingleRunClearsEveryLine) {
    DigestionEngine e;
    AnalysisSettings a;
    // The engine's own parameter is made unusable here, with no mark set. The one run fails under
    // the warning for multiplier 1, and since its lines would have served all four places, none of
    // them may keep a chart.
    e.PMA[1].MRT = 0;
    const AnalysisResult r = SzamolRajzol_uj(e, a);
    EXPECT_EQ(r.runs[0].warning, multiplier_warning(1));
    for (const auto& run : r.runs) EXPECT_FALSE(run.charts);
}

TEST(Analysis, ContinuousModeUsesTheSliderMultiplier) {
    // Two engines start from the same defaults, so the slider run and the four runs cannot
    // influence each other.
    DigestionEngine a, b;
    AnalysisSettings s = hydrolysis_marks();
    s.continuous = true;
    s.hydr_rate_mult = 1.5;
    // Run index -1 stands for the slider: it returns hydr_rate_mult and not one of the four typed
    // multipliers.
    EXPECT_EQ(run_multiplier(s, -1), 1.5);
    const RunResult c = continuous_run(a, s);
    s.continuous = false;
    const AnalysisResult four = SzamolRajzol_uj(b, s);
    EXPECT_EQ(c.tables->values, four.runs[3].tables->values);  // EditMu4 holds 1.50
}

TEST(Analysis, MultiplierLabelsAndBarAxis) {
    const std::pair<const char*, const char*> labels[] = {{"0.75", "-25%"}, {"1.00", "+0%"}, {"1", "+0%"},
                                                          {"1,25", "+25%"}, {"2.00", "+100%"}, {"0", "-100%"},
                                                          {"1.125", "+12%"}, {"1.375", "+38%"}, {"", ""},
                                                          {"x", ""}};
    // The label is the multiplier less 1, in whole percent, with a point or a comma accepted.
    // Exact halves go to the even number: 1.125 gives 12.5 and so +12%, 1.375 gives 37.5 and so
    // +38%. Text that is no number gives an empty label.
    for (auto [text, label] : labels) EXPECT_EQ(multiplier_label(text), label) << text;
    const BarAxis a = bar_axis({0.812345, 0.823456, 0.834567, 0.845678});
    EXPECT_DOUBLE_EQ(a.min, 0.8);
    EXPECT_DOUBLE_EQ(a.max, 0.9);
    EXPECT_EQ(bar_axis({0.5, 0.7, 0.9, 0.95}).max, 1);
}

// Every bar stands inside the value axis, with some of its height showing:
// values of 1 and more, negative values, and values on a tenth.
TEST(Analysis, BarAxisShowsEveryBar) {
    struct Case {
        std::array<double, 4> values;
        double min, max;
    };
    // Both ends lie on tenths. The lower end is strictly below the smallest value, so 0.8 gives
    // 0.7 and not 0.8. A largest value on a tenth gets one more tenth above it, as 1.3 gives 1.4
    // and 0.0 gives 0.1, except that 1.0 keeps 1.0 as its top.
    const Case cases[] = {
        {{1.02, 1.05, 1.1, 1.3}, 1.0, 1.4},     // all at least 1 (an empty range before)
        {{-0.25, 0.1, 0.3, 0.6}, -0.3, 0.7},    // a negative minimum (cut at -0.2 before)
        {{-0.42, -0.3, -0.25, -0.21}, -0.5, -0.2},
        {{0.8, 0.82, 0.84, 0.86}, 0.7, 0.9},    // the smallest on a tenth (no height before)
        {{0.3, 0.3, 0.3, 0.3}, 0.2, 0.4},       // 10 x 0.3 is a hair above 3
        {{0.5, 0.7, 0.9, 1.0}, 0.4, 1.0},
        {{0.0, 0.0, 0.0, 0.0}, -0.1, 0.1},
    };
    for (const auto& c : cases) {
        const BarAxis a = bar_axis(c.values);
        EXPECT_NEAR(a.min, c.min, 1e-12) << c.values[0];
        EXPECT_NEAR(a.max, c.max, 1e-12) << c.values[0];
        // The lower comparison is strict because a bar equal to the minimum would have no height;
        // a bar may reach the top exactly.
        for (double v : c.values) EXPECT_TRUE(a.min < v && v <= a.max) << v;
    }
}

TEST(OutputVariables, TableCaptionsAndGroups) {
    EXPECT_EQ(output_variable(1).series, S::QDMINT);
    EXPECT_EQ(output_variable(17).series, S::pHSTO);
    EXPECT_EQ(output_variable(254).series, S::AAATDT_cumul);
    EXPECT_EQ(output_variable(268).series, S::QUDMTDT_cumul);
    std::set<S> distinct;
    for (int k = 1; k <= output_variable_count; ++k) distinct.insert(output_variable(k).series);
    // A set drops repeats, so a size of 268 proves that no two numbers of the table lead to the
    // same series.
    EXPECT_EQ(distinct.size(), 268u);
    EXPECT_EQ(output_caption(1), "Quantity of dry matter intake (g/min)");
    EXPECT_EQ(output_caption(16), "pH in the crop");
    EXPECT_EQ(output_caption(17), "pH in the stomach");
    EXPECT_EQ(output_caption(238), "Degradation flow of lipids in the large intestine (g)");
    // A running sum of a flow is an amount: the grams absorbed since the last
    // day began; of the grams present, grams times minutes.
    for (int k : {254, 260}) EXPECT_TRUE(output_caption(k).ends_with(" (g)")) << k;
    for (int k : {265, 268}) EXPECT_TRUE(output_caption(k).ends_with(" (g\u00b7min)")) << k;
    EXPECT_TRUE(output_caption(253).ends_with(" (g)"));
    // Variable numbers run from 1 to 268, so the numbers just outside at either end must throw.
    EXPECT_THROW(output_variable(0), RangeError);
    EXPECT_THROW(output_caption(269), RangeError);
    int covered = 0;
    // Both bounds of a group belong to it, hence the + 1.
    for (const auto& g : output_groups) covered += g.last - g.first + 1;
    EXPECT_EQ(covered, 268);
}

TEST(Results, RowsFormatsAndChartSlice) {
    EXPECT_EQ(result_rows(1).size(), 10u);
    EXPECT_EQ(result_rows(2)[5].label, "Fiber");
    EXPECT_EQ(result_rows(5)[3].label, "In the total digestive tract");
    EXPECT_EQ(result_column_title(3), "True ileal digestibility");
    EXPECT_EQ(format_result(1, 0.8123456, '.'), "0.812346");
    EXPECT_EQ(format_result(1, -0.25, ','), "-0,250000");
    // The first argument picks the result table and with it the precision: six decimals for table
    // 1, two for table 5.
    EXPECT_EQ(format_result(5, 578.798501, '.'), "578.80");
    DigestionEngine e;
    e.model_main(chicken_config, 1, Marks{});
    const ChartSlice s = chart_slice(e.series(), 1);
    // The slice includes both end points: 14401 - 12960 + 1 = 1442 values.
    EXPECT_EQ(s.size(), 1442u);
    EXPECT_EQ(s[0], e.series().at(S::QDMINT, 12960));
    EXPECT_EQ(s[1441], e.series().at(S::QDMINT, 14401));
    EXPECT_THROW(chart_slice(e.series(), 269), RangeError);
}

}  // namespace
}  // namespace kv::digestion
