#include "pigmodel/simulated_values.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/text_file.h"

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

}  // namespace
}  // namespace kv::pigmodel
