/*
 * grower() lets a caller vary crude protein and lysine, and inputs() decodes its diet with the
 * model's own feuil2 sheet and puts the same record in the four diet slots, so a change of phase
 * does not change the feed.
 */
#pragma once
// A grower diet and a 150-day run of one pig, shared by the pig model tests.
#include <gtest/gtest.h>

#include <memory>

#include "pigmodel/pig_nutrient_model.h"

namespace kv::pigmodel {

inline DietSource grower(double cp = 180, double lys = 11) {
    DietSource s;
    s.DM = 880;
    s.Ash = 50;
    s.CF = 40;
    s.SU = 40;
    s.OMD = 85;
    s.CFD = 60;
    s.CPD = 88;
    s.Ca = 8;
    s.P = 5;
    s.PD = 50;
    s.CP = cp;
    s.ST = 400;
    const double aa[14] = {0, 0, lys, 3.2, 3.3, 2.2, 7, 8, 6, 14, 7, 9, 4.5, 11};
    // Amino acids sit in rows 2 to 13, lysine in row 2; the two leading zeros keep aa aligned with
    // the row numbers.
    for (int k = 2; k <= 13; ++k) {
        s.AA[static_cast<std::size_t>(k)] = aa[k];
        s.SID[static_cast<std::size_t>(k)] = 88;
    }
    return s;
}

struct PigRunFixture : ::testing::Test {
    PigNutrientModel model{PigSheets::builtin(), import_051115P_RS()};
    nutrient::ClimateTable climate = nutrient::default_climate(nutrient::pig_climate);
    nutrient::SolverLog log;
    std::unique_ptr<PigNutrientResult> r = std::make_unique<PigNutrientResult>();

    PigRunInputs inputs(PigOptions o = {}, double lys = 11) {
        PigRunInputs in;
        in.X = {0.012, 140, 24, 36, 25};
        in.first_age = 70;
        in.length = 150;
        const NutrientDiet d = decode_diet(grower(180, lys), model.sheets().feuil2);
        in.diets = {d, d, d, d};
        in.options = o;
        // This is a pointer, so edits to the climate after this call still reach the run.
        in.climate = &climate;
        return in;
    }
};

}  // namespace kv::pigmodel
