/*
 * Builds the inputs the fatty-acid tests share and runs the model on them. The feeds start as rows
 * of nutrients, with_acids lays the fatty-acid columns over them, and feeds() lists them in the
 * order that plans() refers to as "1", "2" and "3". run() joins feeds, plan, sliders and pig, and
 * returns the filled result. Some tests expect literal values derived from these feeds, such as a
 * fat range of 20..60 from the finisher's 40, so a changed number here can break them.
 */
#pragma once
// Feeds with fatty-acid columns, plan rows and a pig for the fatty-acid tests.
#include <memory>
#include <string>
#include <vector>

#include "app/plan.h"
#include "fattyacid/fatty_acid_model.h"

namespace kv::fattyacid::test {

// Works on a copy, so the caller's feed stays as it was. FatT is not adjusted or checked against
// the acids.
inline feed_type with_acids(feed_type f, double C140, double C160, double C161, double C180, double C181,
                            double C182, double C183, double C184, double FAlip) {
    f.C140T = C140, f.C160T = C160, f.C161T = C161, f.C180T = C180, f.C181T = C181;
    f.C182T = C182, f.C183T = C183, f.C184T = C184, f.FAlipT = FAlip;
    return f;
}

inline feed_type grower() {
    feed_type f;
    f.FoodNameT = "fixture grower";
    f.DMT = 873, f.AshT = 54, f.FatT = 24, f.CPT = 201, f.StarchT = 438, f.SugarsT = 37.1;
    f.OM_GT = 88.4, f.Fat_GT = 46.8, f.CP_GT = 85.1;
    f.LysT = 10.2, f.MetT = 3.1, f.CysT = 3.3, f.TrpT = 2.2, f.ThrT = 7.0, f.PheT = 9.2, f.TyrT = 6.4;
    f.LeuT = 15.0, f.IleT = 7.8, f.ValT = 9.2, f.HisT = 5.0, f.ArgT = 11.5;
    f.Dig_N = 86.5, f.Dig_Lys = 87.8, f.Dig_Met = 89, f.Dig_Cys = 82, f.Dig_Trp = 85, f.Dig_Thr = 84;
    f.Dig_Phe = 87, f.Dig_Tyr = 87, f.Dig_Leu = 88, f.Dig_Ile = 86, f.Dig_Val = 84, f.Dig_His = 88;
    f.Dig_Arg = 90;
    return with_acids(f, 0.1, 3.2, 0.1, 0.6, 4.8, 9.7, 0.7, 0, 80);
}

inline feed_type finisher() {
    feed_type f;
    f.FoodNameT = "fixture finisher";
    f.DMT = 870, f.AshT = 50, f.FatT = 40, f.CPT = 150, f.StarchT = 480, f.SugarsT = 40;
    f.OM_GT = 86, f.Fat_GT = 50, f.CP_GT = 82;
    f.LysT = 7.0, f.MetT = 2.2, f.CysT = 2.6, f.TrpT = 1.5, f.ThrT = 5.0, f.PheT = 6.8, f.TyrT = 4.8;
    f.LeuT = 11.5, f.IleT = 5.6, f.ValT = 7.0, f.HisT = 3.8, f.ArgT = 8.6;
    f.Dig_N = 83, f.Dig_Lys = 86, f.Dig_Met = 88, f.Dig_Cys = 80, f.Dig_Trp = 82, f.Dig_Thr = 80;
    f.Dig_Phe = 85, f.Dig_Tyr = 85, f.Dig_Leu = 86, f.Dig_Ile = 84, f.Dig_Val = 82, f.Dig_His = 86;
    f.Dig_Arg = 88;
    return with_acids(f, 0.5, 10, 0.5, 4, 12, 8, 1, 0, 85);
}

// At its own values the seven acids C14:0 to C18:3 add up to 28.5, above the 21 that 70 % of fat
// 30 gives, so the intake of "other" comes out negative.
inline feed_type third() {
    feed_type f = finisher();
    f.FoodNameT = "fixture third";
    f.FatT = 30, f.CPT = 140;
    return with_acids(f, 2, 6, 1.5, 3, 8, 5, 3, 0.5, 70);
}

inline std::vector<feed_type> feeds() { return {grower(), finisher(), third()}; }

// Plan 1 of a table: feed 1, feed 2, condition, value, and optionally the third diet.
inline PlanTable plans(const std::string& d1, const std::string& d2, const std::string& cond, const std::string& value,
                       const std::string& d3 = "", const std::string& cond3 = "", const std::string& value3 = "") {
    PlanTable t;
    PlanRow& p = t[1];
    p[1] = "1", p[2] = "fixture plan", p[3] = d1, p[4] = d2, p[5] = cond, p[6] = value;
    // These cells do not follow the parameter order: the value goes before the feed and its
    // condition.
    p[13] = value3, p[15] = d3, p[16] = cond3;
    return t;
}

inline const PigSheets& sheets() {
    static const PigSheets s = PigSheets::builtin();
    return s;
}

// The last number is the starting weight in kg.
inline const GrowthParameters pig{0.012, 140, 24, 36, 25};
// Day d has age 69 + d, so a switch at age 100 falls on day 31.
inline constexpr int first_age = 70;

// The sliders at the table values of a feed.
inline DietInputs table_inputs(const feed_type& f, double used_Lys) {
    // Filled by position, so the order must match the members of DietInputs.
    return {f.FatT, f.C160T, f.C180T, f.C181T, f.C182T, used_Lys};
}

struct RunResult {
    std::unique_ptr<FattyAcidResult> r = std::make_unique<FattyAcidResult>();
    FattyAcidResult* operator->() { return r.get(); }
    FattyAcidResult& operator*() { return *r; }
};

inline RunResult run(const std::vector<feed_type>& f, const PlanTable& p, const DietInputs& in, int days = 100,
               const GrowthParameters& X = pig) {
    RunResult out;
    FattyAcidModel(sheets(), f, p, 1).FuncBase(X, RunSpan::of(first_age, days), in, *out);
    return out;
}

}  // namespace kv::fattyacid::test
