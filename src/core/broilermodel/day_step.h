#pragma once
// The day step of the broiler nutrient model, SuvendaModDay.
//
// One call simulates day i of a bird at the NE intake XX (MJ/d): the growth
// model's steps (intake, amino acids, energy, protein and lipid deposition,
// the body of the next morning), then the phosphorus intake and maintenance,
// the carcass parts, the calcium balance, soft-tissue and bone P retention,
// the body that the retained P allows, the day's records, the P option, the
// bone P masses and the thermal environment. It returns the NE intake the
// day allows: the one eaten, or under the P option the one the digestible P
// allows, or under the temperature option the one the climate allows.
//
//   BroilerDayStep step(model);                 // model: BroilerGrowthModel without plan
//   double r = step.SuvendaModDay(state, i, diet, XX, {.P = false, .temperature = false});
//
// Before the call for day i the caller has set up the run (the growth
// model's setup, BoneP_mass[1] and potBoneP_mass[1]), the climate of day i
// (T_ambient_194[i], Air_speed_192[i]) and rate_ratio[i]; the body of day i
// is the one the call for day i - 1 left. A call recomputes every entry it
// writes from these, so repeated calls with the same XX leave the same
// state, and the last call for a day is the state of the day.
//
// Throws ModelError when the day cannot be computed (a zero NE or AMEn of
// the diet, a zero bone P potential, a non-finite value) and RangeError-like
// ModelError when day i + 1 is outside the day series. Protein and lipid
// deposition are not bounded below. Ratios and dietary P requirements over
// a zero divisor (no P intake, retention, requirement or feed) are 0.
#include "broilermodel/day_state.h"

namespace kv::broiler {

// The fixed constants of the broiler phosphorus and calcium balance and of
// the carcass (whatever the phosphorus sheet holds).
namespace pconst {
inline constexpr double reabs_feP = 0.64, e_P_growth = 0.94;
inline constexpr double P_cont_muscle = 5.5, P_cont_fat = 0.5;      // g/kg
inline constexpr double Ca_cont_muscle = 0.2, Ca_cont_fat = 0.1;    // g/kg
inline constexpr double P_dig = 0.595031, Ca_dig = 0.499949;        // fraction
inline constexpr double F_endoP = 0.235;                            // g/kg dry matter intake
inline constexpr double U_endoP = 0.001, U_endoCa = 0.003;          // g/kg BW/d
inline constexpr double CaP_ratioBone = 2.2, CaProt_ratio = 0.05;
inline constexpr double thigh_boneless = 0.9, drum_boneless = 0.8, wing_bone_less = 0.5;
inline constexpr double P_cont_feather = 0.0031, Ca_cont_feather = 0.0045;  // g/g
// NE below the lower critical temperature, read by the energy charts.
inline constexpr double dt_below_LCT_NE_const = 8.5;
}  // namespace pconst

// Bone P mass of day 1 (kg) of a bird whose body protein is Prot1 (kg), and
// its potential: the bone is at its potential on the first day.
inline double initial_bone_P(double Prot1) { return 0.99 * Prot1 * pconst::CaProt_ratio / pconst::CaP_ratioBone; }

struct BroilerDayOptions {
    bool P = false;            // the P-corrected body replaces the body; intake limited by digestible P
    bool temperature = false;  // return the intake the climate allows
};

class BroilerDayStep {
public:
    // Deposition is limited by the amino acids only above this margin.
    static constexpr double PD_tolerance = 1e-5;

    explicit BroilerDayStep(const BroilerGrowthModel& growth) : growth_(growth) {}

    double SuvendaModDay(BroilerDayState& s, int i, const BroilerDayDiet& diet, double XX,
                         BroilerDayOptions options) const;

private:
    const BroilerGrowthModel& growth_;
};

}  // namespace kv::broiler
