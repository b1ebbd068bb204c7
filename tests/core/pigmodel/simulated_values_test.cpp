#include "pigmodel/simulated_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "app/text_file.h"
#include "core/app/table_reading.h"
#include "core/nutrient/file_columns.h"
#include "core/pigmodel/pig_fixture.h"
#include "pigmodel/chart_pages.h"

namespace kv::pigmodel {
namespace {

int cells(const std::string& line) {
    int n = 0;
    for (char c : line) n += c == ';';
    return n;
}

TEST(SimulatedValues, CellCountsBlocksAndLineEnds) {
    PigNutrientModel model(PigSheets::builtin(), import_051115P_RS());
    nutrient::ClimateTable climate = nutrient::default_climate(nutrient::pig_climate);
    nutrient::SolverLog log;
    DietSource s;
    s.DM = 880, s.Ash = 50, s.CF = 40, s.SU = 40, s.OMD = 85, s.CFD = 60, s.CPD = 88, s.Ca = 8, s.P = 5, s.PD = 50;
    s.CP = 180, s.ST = 400;
    for (int k = 2; k <= 13; ++k) s.AA[static_cast<std::size_t>(k)] = 8, s.SID[static_cast<std::size_t>(k)] = 88;
    PigRunInputs in;
    in.X = {0.012, 140, 24, 36, 25};
    in.first_age = 70;
    in.length = 3;
    const NutrientDiet d = decode_diet(s, model.sheets().feuil2);
    in.diets = {d, d, d, d};
    in.climate = &climate;
    auto r = std::make_unique<PigNutrientResult>();
    struct Case {
        PigOptions o;
        int n;
        const char* last;
    };
    for (const Case& c : {Case{{false, false}, 81, "CUM_FCR"}, Case{{true, false}, 130, "potBoneP_mass"},
                          Case{{false, true}, 104, "En_temp"}}) {
        in.options = c.o;
        model.simulation5(in, *r, log);
        const std::string text = simulated_values_text("P17", *r, climate, '.');
        const std::vector<std::string> lines = split_lines(text);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(cells(lines[0]), c.n);
        EXPECT_EQ(cells(lines[1]), c.n);
        EXPECT_NE(lines[0].find(std::string("\"") + c.last + "\";"), std::string::npos);
        EXPECT_EQ(lines[0].substr(lines[0].size() - std::string(c.last).size() - 3), std::string("\"") + c.last + "\";");
        EXPECT_EQ(lines[1].substr(0, 9), "\"P17\";70;");
        EXPECT_NE(text.find("\r\n"), std::string::npos);
        EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    }
    const auto names = simulated_column_names({false, true});
    EXPECT_EQ(names[63], "UrinE");  // energy columns follow it
    EXPECT_EQ(names[64], "E_loss_gas");
}

// R, pandas and spreadsheets read every column of every option as numbers,
// under both decimal separators; a value no number expresses (an undefined
// ratio, an overflow in any block) is an empty field, never "nan" or "inf".
TEST_F(PigRunFixture, FileReadsAsATableOfNumbersWithUndefinedValuesEmpty) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (PigOptions o : {PigOptions{false, false}, PigOptions{true, false}, PigOptions{false, true}}) {
        model.simulation5(inputs(o), *r, log);
        r->gBW[2] = 0;  // no ratio for FCR and CUM_FCR
        r->PD[3] = -inf;
        r->E_loss_gas_103[4] = nan;
        r->P_availability_day[5] = inf;
        r->total_P_ret[6] = nan;
        r->THP_210[7] = -inf;
        climate.T_ambient_194[8] = nan;
        for (char sep : {'.', ','}) {
            const std::string id = "Big \"Ed\"; 52220";
            const std::string text = simulated_values_text(id, *r, climate, sep);
            EXPECT_EQ(kv::test::table_reading_problems(text, sep), std::vector<std::string>{})
                << "P " << o.P << " temperature " << o.Temp << " separator " << sep;
            const auto lines = split_lines(text);
            EXPECT_EQ(lines.size(), 151u);
            for (std::size_t l = 1; l < lines.size(); ++l) EXPECT_EQ(kv::test::table_fields(lines[l])[0], id);
        }
        climate = nutrient::default_climate(nutrient::pig_climate);
    }
}

// At 45 degC on every day the pig cannot lose the heat it makes even without
// eating: the climate allows no feed and the pig loses weight. No intake is
// written or drawn below 0, and a day or a period without gain has no FCR.
TEST_F(PigRunFixture, AHeatInWhichThePigCannotEatWritesNoNegativeIntakeOrFCR) {
    climate.T_ambient_194.fill(45);
    PigRunInputs in = inputs({false, true});
    in.length = 80;
    model.simulation5(in, *r, log);
    ASSERT_LT(r->Limit_Fi_250[1], 0);  // what the day step gives: less than no feed
    // What the pig eats is near 0, not 0: the intake the search settles on,
    // a few grams a day at most.
    for (int i = 1; i <= 80; ++i) {
        EXPECT_GT(r->FI_actual[i], 0) << "day " << i;
        EXPECT_LT(r->FI_actual[i], 0.01) << "day " << i;
    }
    // Bone is broken down for want of calcium: the P it sets free counts in
    // the P surplus, above 0 though the pig absorbs almost no P.
    EXPECT_LT(r->P_abs_day[1], 1e-6);
    EXPECT_LT(r->P_ret_day[1], 0);
    EXPECT_GT(r->surplus_P_day[1], 0);
    auto c = kv::test::file_columns(simulated_values_text("P1", *r, climate, '.'));
    for (const char* intake : {"FI_actual", "CUM_FI", "FI_heatstress", "FI_coldstress", "FI_temp", "EN_temp", "MaxFI",
                               "corrMEI_space", "corrFI_space", "FI_bulk", "actualFI", "En_temp"}) {
        ASSERT_EQ(c[intake].size(), 80u) << intake;
        for (double v : c[intake]) EXPECT_GE(v, 0) << intake;
    }
    int losing = 0;
    for (std::size_t k = 0; k < 80; ++k) {
        const double gain = c["BWg"][k], since_first = c["BW"][k] + gain - c["BW"][0];
        losing += gain <= 0;
        EXPECT_EQ(std::isnan(c["FCR"][k]), gain <= 0) << "day " << k + 1;
        EXPECT_EQ(std::isnan(c["CUM_FCR"][k]), since_first <= 0) << "day " << k + 1;
    }
    EXPECT_EQ(losing, 80);
    // The charts of the intake and of the feed conversion alike.
    for (int code : {6, 9, 10})
        for (const nutrient::PageSeries& s : pig_chart_page(code, {*r, nullptr, &climate, model.sheets()}, {}).series)
            if (s.active && s.slot != slot::temperature) {
                for (const nutrient::PagePoint& p : s.points) EXPECT_GE(p.y, 0) << code << " " << s.legend;
            }
}

// A chart series and a file column of one name hold the same numbers (to the
// file's four decimals). With the climate, the intake charts draw the intake
// the climate allows: they name it as the file does (actualFI), and their
// feed conversions say on which intake they are.
TEST_F(PigRunFixture, ChartsAndFileColumnsOfOneNameHoldTheSameNumbers) {
    struct Case {
        bool climate;
        int page, slot;
        const char* legend;
        const char* column;
    };
    for (const Case& k : {Case{false, 6, 11, "daily FI (kg/d)", "FI_actual"}, Case{false, 6, 12, "cum FCR (kg/kg)", "CUM_FCR"},
                          Case{false, 6, 13, "FCR (kg/kg)", "FCR"}, Case{false, 10, slot::simulated_cum, "FI sim", "CUM_FI"},
                          Case{true, 6, 11, "actualFI (kg/d)", "actualFI"}, Case{true, 9, slot::simulated, "actualFI sim", "actualFI"},
                          Case{true, 6, 12, "cum FCR on actualFI (kg/kg)", nullptr},
                          Case{true, 10, slot::simulated_cum, "cum actualFI sim", nullptr}}) {
        SCOPED_TRACE(k.legend);
        climate = k.climate ? nutrient::readTempFile_rs(nutrient::pig_climate) : nutrient::default_climate(nutrient::pig_climate);
        model.simulation5(inputs({false, k.climate}), *r, log);
        const nutrient::ChartPage page = pig_chart_page(k.page, {*r, nullptr, &climate, model.sheets()}, {});
        const nutrient::PageSeries* s = page.find(k.slot);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->legend, k.legend);
        if (!k.column) continue;
        auto c = kv::test::file_columns(simulated_values_text("P1", *r, climate, '.'));
        const std::vector<double>& v = c.at(k.column);
        ASSERT_EQ(s->points.size(), v.size());
        for (std::size_t d = 0; d < v.size(); ++d) EXPECT_NEAR(s->points[d].y, v[d], 5.1e-5) << "day " << d + 1;
    }
}

}  // namespace
}  // namespace kv::pigmodel
