#pragma once
// A fitted broiler and the diets of the built-in three-phase broiler plan,
// shared by the tests of the broiler nutrient model.
#include <memory>

#include "app/resources.h"
#include "broilermodel/day_diet.h"
#include "broilermodel/driver.h"
#include "feeds/energy.h"
#include "feeds/feed_file.h"
#include "growthfit/parameter_sheets.h"

namespace kv::broiler::test {

// Feeds 15, 16, 17 of the built-in feed table: starter, grower, finisher.
inline DietComposition builtin_diet(int feed_no) {
    static const auto table = [] {
        auto t = std::make_unique<FeedTable>();
        read_feed_table(resources::get("feed"), *t);
        return t;
    }();
    const feed_type& f = (*table)[feed_no];
    DietComposition c;
    c.DM = f.DMT, c.Ash = f.AshT, c.CF = f.FatT, c.SU = f.SugarsT, c.CP = f.CPT, c.ST = f.StarchT;
    c.OMD = f.OM_GT, c.CFD = f.Fat_GT, c.CPD = f.CP_GT, c.Ca = f.CaT, c.P = f.PT, c.PD = 59.5031;
    const double aa[14] = {0, 0, f.LysT, f.MetT, f.CysT, f.TrpT, f.ThrT, f.PheT, f.TyrT, f.LeuT, f.IleT, f.ValT, f.HisT, f.ArgT};
    const double dig[14] = {0, 0, f.Dig_Lys, f.Dig_Met, f.Dig_Cys, f.Dig_Trp, f.Dig_Thr, f.Dig_Phe, f.Dig_Tyr,
                            f.Dig_Leu, f.Dig_Ile, f.Dig_Val, f.Dig_His, f.Dig_Arg};
    for (int j = 2; j <= 13; ++j) c.AA[static_cast<std::size_t>(j)] = aa[j], c.SID[static_cast<std::size_t>(j)] = dig[j];
    return c;
}

inline const BroilerSheets& sheets() {
    static const BroilerSheets s = BroilerSheets::builtin();
    return s;
}

inline BroilerDayDiet day_diet(int feed_no) {
    static const EnergyCoefficients coef = feuil2_rs();
    return broiler_day_diet(builtin_diet(feed_no), coef, feed_no);
}

// A male bird fitted over 31 days, simulated for `duration` days on the
// starter alone.
inline BroilerRunInputs bird(int duration = 42) {
    BroilerRunInputs in;
    in.X = {0.045, 14, 1.1, 1.8, 45};
    in.Agemm1 = 1;
    in.Simulength = 31;
    in.first_age = 1;
    in.fitted_length = 31;
    in.duration = duration;
    in.sex = 1;
    in.Diet1 = 15;
    in.Diet2 = 16;
    for (int p = 1; p <= 3; ++p) in.diets[static_cast<std::size_t>(p)] = day_diet(15);
    return in;
}

// The three phases of the built-in broiler plan switched by age at 11 and 23.
inline BroilerRunInputs three_phase_bird(int duration = 42) {
    BroilerRunInputs in = bird(duration);
    in.diets[2] = day_diet(16);
    in.diets[3] = day_diet(17);
    in.switches = {true, true, 1, 1, 11, 23};
    return in;
}

inline std::unique_ptr<BroilerRun> run(const BroilerRunInputs& in) {
    auto r = std::make_unique<BroilerRun>();
    nutrient::SolverLog log;
    FuncBase(sheets(), in, *r, log);
    return r;
}

}  // namespace kv::broiler::test
