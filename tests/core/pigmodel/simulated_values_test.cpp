#include "pigmodel/simulated_values.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "app/text_file.h"
#include "core/app/table_reading.h"
#include "core/pigmodel/pig_fixture.h"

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

}  // namespace
}  // namespace kv::pigmodel
