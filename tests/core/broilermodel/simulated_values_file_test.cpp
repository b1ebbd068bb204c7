#include "broilermodel/simulated_values_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <string>
#include <vector>

#include "app/format.h"
#include "app/number_parse.h"
#include "app/text_file.h"
#include "core/app/table_reading.h"
#include "core/app/temp_folder.h"
#include "core/broilermodel/broiler_fixture.h"
#include "growthfit/engine/output_files.h"

namespace kv::broiler {
namespace {

using test::bird;
using test::run;

// The cells of a line: every cell is followed by ";".
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> c;
    std::string cur;
    for (char ch : line) {
        if (ch == ';') {
            c.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    EXPECT_TRUE(cur.empty()) << "a line ends with ';'";
    return c;
}

TEST(BroilerSimulatedValuesFile, BlocksFollowTheOptionsOfTheRun) {
    struct Case {
        BroilerDayOptions options;
        std::size_t count;
        const char* last;
    };
    for (const Case& c : {Case{{}, 38, "\"CUM_FCR\""}, Case{{true, false}, 81, "\"corr_eFFBL\""},
                          Case{{false, true}, 50, "\"EN_temp\""}}) {
        BroilerRunInputs in = bird(5);
        in.options = c.options;
        auto r = run(in);
        const auto lines = split_lines(simulated_values_text("M;1", *r, nullptr, ','));
        ASSERT_EQ(lines.size(), 6u);
        const auto head = cells(lines[0]);
        EXPECT_EQ(head.size(), c.count);
        EXPECT_EQ(head.back(), c.last);
        EXPECT_EQ(head[0], "\"ID\"");
        for (std::size_t l = 1; l < lines.size(); ++l) EXPECT_EQ(cells(lines[l]).size(), c.count + 1);  // "M;1" splits
        EXPECT_EQ(lines[1].substr(0, 8), "\"M;1\";1;");
    }
    MeasuredDays m;
    m.FId[1] = 14.1, m.FIm[1] = 14.1, m.BWm[1] = 55;
    auto r = run(bird(3));
    const auto lines = split_lines(simulated_values_text("7", *r, &m, '.'));
    EXPECT_EQ(cells(lines[0]).size(), 41u);
    EXPECT_EQ(lines[1].substr(0, 27), "\"7\";1;14.100;14.100;55.000;");
    EXPECT_EQ(cells(lines[2])[4], "\"\"");  // not weighed
}

TEST(BroilerSimulatedValuesFile, ValuesRatiosAndEmptyRuns) {
    auto r = run(bird(4));
    BroilerDayState& s = r->s;
    auto line = [&](int d) { return cells(split_lines(simulated_values_text("x", *r, nullptr, '.'))[static_cast<std::size_t>(d)]); };
    // Cells 3.. are the model columns; BW first, CUM_FCR last.
    EXPECT_EQ(line(1)[2], fitting::simulated_value_text(s.BW[1], '.'));
    EXPECT_EQ(line(1).back(), fitting::simulated_value_text(s.FI_tot[1] / s.gBW[1], '.'));
    EXPECT_EQ(line(3).back(), fitting::simulated_value_text(s.FI_tot[3] / (s.BW[3] + s.gBW[3] - s.BW[1]), '.'));
    s.gBW[2] = 0;  // no gain: no ratio
    EXPECT_EQ(line(2)[36], "");
    s.BW[2] = -1234567.5;
    EXPECT_EQ(line(2)[2], "-1234567.5000");

    r->duration = 0;
    EXPECT_EQ(split_lines(simulated_values_text("x", *r, nullptr, '.')).size(), 1u);

    kv::test::TempFolder dir;
    r->duration = 4;
    Simulwrite(dir.path() / "out.csv", "x", *r, nullptr, ',');
    const std::string text = read_file(dir.path() / "out.csv");
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_NE(text.find(",0000;"), std::string::npos);
    EXPECT_THROW(Simulwrite(dir.path() / "no" / "such" / "folder.csv", "x", *r, nullptr, ','), FileError);
}

// A chick's weight in kg and its gain on day 1 keep their significant
// digits as the large values do: every model value is written to within
// half a unit of its fifth significant digit.
TEST(BroilerSimulatedValuesFile, SmallValuesKeepTheirDigits) {
    auto r = run(bird(4));
    const BroilerDayState& s = r->s;
    const auto lines = split_lines(simulated_values_text("x", *r, nullptr, '.'));
    const auto names = cells(lines[0]);
    const std::pair<const char*, const DaySeries*> columns[] = {
        {"\"BW\"", &s.BW}, {"\"BWg\"", &s.gBW}, {"\"FI_actual\"", &s.FI_actual}, {"\"CUM_FI\"", &s.FI_tot},
        {"\"eFFBP\"", &s.eFFBP}, {"\"FP\"", &s.FP}};
    for (const auto& [name, series] : columns) {
        const auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end()) << name;
        for (int d = 1; d <= 4; ++d) {
            const double want = (*series)[d];
            const double got = strtofloatSajat(cells(lines[static_cast<std::size_t>(d)])[at - names.begin()]);
            EXPECT_NEAR(got, want, 0.5e-4 * std::fabs(want)) << name << " day " << d;
        }
    }
    EXPECT_LT(s.gBW[1], 0.1);  // the case in point: a gain of a few hundredths of a kg
}

// R, pandas and spreadsheets read every column of every block as numbers,
// under both decimal separators; a value no number expresses (an undefined
// ratio, an overflow in any block) is an empty field, never "nan" or "inf".
TEST(BroilerSimulatedValuesFile, ReadsAsATableOfNumbersWithUndefinedValuesEmpty) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    MeasuredDays m;
    m.FId[1] = 14.1, m.FIm[1] = 14.1, m.BWm[1] = 55;  // later days not weighed
    const MeasuredDays* const with_and_without[] = {nullptr, &m};
    for (BroilerDayOptions o : {BroilerDayOptions{}, BroilerDayOptions{true, false}, BroilerDayOptions{false, true}}) {
        BroilerRunInputs in = test::three_phase_bird();
        in.options = o;
        auto r = run(in);
        BroilerDayState& s = r->s;
        s.gBW[2] = 0;  // no ratio for FCR and CUM_FCR
        s.eFFBP[3] = nan;
        s.P_availability_day[4] = inf;
        s.corr_P_eFFBL[5] = nan;
        s.THP_210[6] = -inf;
        s.T_ambient_194[7] = nan;
        for (const MeasuredDays* measured : with_and_without)
            for (char sep : {'.', ','}) {
                const std::string id = "M;1 \"Ed\"";
                const std::string text = simulated_values_text(id, *r, measured, sep);
                EXPECT_EQ(kv::test::table_reading_problems(text, sep), std::vector<std::string>{})
                    << "P " << o.P << " temperature " << o.temperature << " measured " << (measured != nullptr)
                    << " separator " << sep;
                const auto lines = split_lines(text);
                EXPECT_EQ(lines.size(), 43u);
                for (std::size_t l = 1; l < lines.size(); ++l) EXPECT_EQ(kv::test::table_fields(lines[l])[0], id);
            }
    }
}

}  // namespace
}  // namespace kv::broiler
