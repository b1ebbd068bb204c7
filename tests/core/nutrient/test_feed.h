#pragma once
// A plausible compound feed for the diet tests: `cp` crude protein and `lys`
// lysine (g/kg), every other nutrient the model reads at an ordinary value.
#include "app/feed_type.h"

namespace kv::nutrient::fixture {

inline feed_type make_feed(double cp, double lys) {
    feed_type f;
    f.DMT = 880;
    f.AshT = 50;
    f.FatT = 40;
    f.CPT = cp;
    f.StarchT = 400;
    f.SugarsT = 40;
    f.OM_GT = 85;
    f.Fat_GT = 60;
    f.CP_GT = 88;
    f.CaT = 8;
    f.PT = 5;
    f.LysT = lys;
    f.MetT = 3;
    f.CysT = 3;
    f.TrpT = 2;
    f.ThrT = 6;
    f.PheT = 8;
    f.TyrT = 6;
    f.LeuT = 14;
    f.IleT = 7;
    f.ValT = 9;
    f.HisT = 4.5;
    f.ArgT = 11;
    f.Dig_Lys = f.Dig_Met = f.Dig_Trp = f.Dig_Thr = 90;
    f.Dig_Cys = f.Dig_Phe = f.Dig_Tyr = f.Dig_Leu = f.Dig_Ile = f.Dig_Val = f.Dig_His = f.Dig_Arg = 85.5;
    return f;
}

}  // namespace kv::nutrient::fixture
