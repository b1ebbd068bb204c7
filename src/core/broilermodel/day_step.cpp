#include "broilermodel/day_step.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "app/errors.h"
#include "growthfit/model_detail.h"
#include "numlib/math_functions.h"

namespace kv::broiler {

using namespace pconst;

namespace {

[[noreturn]] void fail_day(int i, const std::string& what) {
    throw ModelError("The broiler model cannot compute day " + std::to_string(i) + ": " + what);
}

bool all_finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// A ratio whose divisor may be 0 (a diet without P, a day without feed or
// without retention): 0 then.
double ratio(double a, double b) { return b != 0 ? a / b : 0; }

// The P and Ca flows of one day (g/d unless marked), in the order computed.
struct PhosphorusDay {
    // Intake, absorption and maintenance with the feathers.
    double Total_P_int, AD_P_int, F_endoP_ex, P_abs, U_endoP_ex, P_Fdep, P_Floss, P_req_in_feather, Maint_P;
    // Carcass parts (g), muscle and fat.
    double breast, thigh, drum, wing, LM_mass, fat_pad_mass, pot_muscle_PD, BF_mass, muscle_dep, fat_dep;
    // Calcium and the limits of bone P retention.
    double Ca_abs, U_endoCa_ex, Ca_Fdep, Ca_Floss, Ca_req_in_feather, Soft_Ca_ret, Maint_Ca, BoneP_ret_avCa;
    double pot_Pret_bone, relBoneP_def, maxBoneP_ret;
    // Retention, excretion and requirement.
    double SoftP_ret, BoneP_ret_avP, BoneP_ret, act_BoneP_ret, act_SoftP_ret, P_ret, FecalP_ex, UrineP_ex;
    double Obl_Urin_P_ex, surplus_P, dig_Preq, P_availability, digP_utilization, ratio_of_softP_in_retP, ret_pr,
        ret_pr_2, Dietary_digP_req, Dietary_P_req;
    // Deposition that the retained P allows.
    double muscle_gain_avP, corr_PD_muscle_avP, actual_PD, corr_LD;

    bool finite() const {
        return all_finite({Total_P_int, AD_P_int, F_endoP_ex, P_abs, U_endoP_ex, P_Fdep, P_Floss, P_req_in_feather,
                           Maint_P, breast, thigh, drum, wing, LM_mass, fat_pad_mass, pot_muscle_PD, BF_mass,
                           muscle_dep, fat_dep, Ca_abs, U_endoCa_ex, Ca_Fdep, Ca_Floss, Ca_req_in_feather,
                           Soft_Ca_ret, Maint_Ca, BoneP_ret_avCa, pot_Pret_bone, relBoneP_def, maxBoneP_ret,
                           SoftP_ret, BoneP_ret_avP, BoneP_ret, act_BoneP_ret, act_SoftP_ret, P_ret, FecalP_ex,
                           UrineP_ex, Obl_Urin_P_ex, surplus_P, dig_Preq, P_availability, digP_utilization,
                           ratio_of_softP_in_retP, ret_pr, ret_pr_2, Dietary_digP_req, Dietary_P_req,
                           muscle_gain_avP, corr_PD_muscle_avP, actual_PD, corr_LD});
    }
};

// Heat production and losses of one day (kJ/d unless marked).
struct ThermalDay {
    double NE_181, HI_183, THP_184, EHL_min_188, EHL_min_189, EHL_max_200, HL_slope_A, SHL_min_205, SHL_max_206,
        THL_min_208, THL_max_209, THP_210, FI_heatstress, FI_coldstress, FI_temp_216, actualFI_232, en_actual_240;

    bool finite() const {
        return all_finite({NE_181, HI_183, THP_184, EHL_min_188, EHL_min_189, EHL_max_200, HL_slope_A, SHL_min_205,
                           SHL_max_206, THL_min_208, THL_max_209, THP_210, FI_heatstress, FI_coldstress,
                           FI_temp_216, actualFI_232, en_actual_240});
    }
};

// Sections 7 to 11: phosphorus intake and maintenance, carcass parts, the
// calcium balance, soft-tissue and bone retention, and the deposition that
// the retained soft-tissue P allows. `next` is the body of day i + 1 built
// from the day's deposition.
PhosphorusDay phosphorus_day(const BroilerDayState& s, int i, const BroilerDayDiet& diet, const BroilerBody& next) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    const double FI = s.FI_actual.begin()[k];
    const double BW = s.BW.begin()[k];
    const double FW = s.FW.begin()[k];
    const double FWdep = s.FWdep.begin()[k];
    const double PD = s.PD.begin()[k];
    const double moult = broiler_feather_loss(i, s.sex, false);
    PhosphorusDay p;

    // Intake, absorption and maintenance; the balance uses the constant P_dig.
    p.Total_P_int = FI * diet.dietary_P;
    p.AD_P_int = FI * diet.dietary_P * P_dig;
    p.F_endoP_ex = F_endoP * diet.DM_P * FI;
    p.P_abs = p.F_endoP_ex * reabs_feP + p.AD_P_int;
    p.U_endoP_ex = U_endoP * BW;
    p.P_Fdep = FWdep * P_cont_feather;
    p.P_Floss = moult * FW * P_cont_feather;
    p.P_req_in_feather = p.P_Fdep + p.P_Floss;
    p.Maint_P = p.F_endoP_ex + p.U_endoP_ex + p.P_req_in_feather;

    // Carcass parts from the feather-free body protein of the day (g).
    const double lnPg = std::log(1000 * s.eFFBP.begin()[k]);
    p.breast = std::exp(1.415 * lnPg - 2.53);
    p.thigh = std::exp(1.059 * lnPg - 1.438) * thigh_boneless;
    p.drum = std::exp(1.05 * lnPg - 1.534) * drum_boneless;
    p.wing = std::exp(0.984 * lnPg - 1.4) * wing_bone_less;
    p.LM_mass = p.breast + p.thigh + p.drum + p.wing;
    p.fat_pad_mass = 2.36e-6 * growth_detail::power(1000 * (next.eFFBW - next.eFFBP), 2.1701);
    p.pot_muscle_PD = 0.279 * growth_detail::power(PD, 1.1121);
    p.BF_mass = 0.0521 * growth_detail::power(s.eBW.begin()[k], 1.1599);
    if (i == 1) {
        p.muscle_dep = 1;
        p.fat_dep = 0.001;
    } else {
        p.muscle_dep = p.LM_mass - s.LM_mass_day.begin()[k - 1];
        p.fat_dep = p.fat_pad_mass - s.fat_pad_mass_day.begin()[k - 1];
    }

    // Calcium, and how much bone P it and the bone's deficit allow.
    p.Ca_abs = FI * diet.dietary_Ca * Ca_dig;
    p.U_endoCa_ex = U_endoCa * BW;
    p.Ca_Fdep = FWdep * Ca_cont_feather;
    p.Ca_Floss = moult * FW * Ca_cont_feather;
    p.Ca_req_in_feather = p.Ca_Fdep + p.Ca_Floss;
    p.Soft_Ca_ret = (p.muscle_dep * Ca_cont_muscle + p.fat_dep * Ca_cont_fat) / 1000;
    p.Maint_Ca = p.U_endoCa_ex + p.Ca_req_in_feather + p.Soft_Ca_ret;
    p.BoneP_ret_avCa = (p.Ca_abs - p.Maint_Ca) / CaP_ratioBone;
    p.pot_Pret_bone = 0.99 * s.PotPD.begin()[k] * CaProt_ratio / CaP_ratioBone;
    const double potBoneP = s.potBoneP_mass.begin()[k];
    if (potBoneP == 0) fail_day(i, "the potential bone P mass is 0");
    p.relBoneP_def = (potBoneP - s.BoneP_mass.begin()[k]) / potBoneP;
    p.maxBoneP_ret = p.relBoneP_def < 0 ? p.pot_Pret_bone : (1 + p.relBoneP_def / 2) * p.pot_Pret_bone;

    // Retention: soft tissue first unless the bone lags half its potential
    // or more. The feather requirement is part of Maint_P and is taken off
    // once more on its own.
    const double SoftNeed = (p.muscle_dep * P_cont_muscle + p.fat_dep * P_cont_fat) / 1000;
    if (p.relBoneP_def < 0.5) {
        p.SoftP_ret = SoftNeed;
        p.BoneP_ret_avP = (p.P_abs - p.Maint_P - p.P_req_in_feather - p.SoftP_ret / e_P_growth) * e_P_growth;
        p.BoneP_ret = p.BoneP_ret_avP;
        if (p.BoneP_ret > p.BoneP_ret_avCa) p.BoneP_ret = p.BoneP_ret_avCa;
        if (p.BoneP_ret > p.maxBoneP_ret) p.BoneP_ret = p.maxBoneP_ret;
    } else {
        p.BoneP_ret_avP = (p.P_abs - p.Maint_P) * e_P_growth - p.P_req_in_feather;
        p.BoneP_ret = p.BoneP_ret_avP;
        if (p.BoneP_ret > p.maxBoneP_ret) p.BoneP_ret = p.maxBoneP_ret;
        p.SoftP_ret = (p.P_abs - p.Maint_P - p.P_req_in_feather - p.BoneP_ret / e_P_growth) * e_P_growth;
        if (p.SoftP_ret > SoftNeed) p.SoftP_ret = SoftNeed;
    }
    p.act_BoneP_ret = p.BoneP_ret;
    p.act_SoftP_ret = p.SoftP_ret;
    p.P_ret = p.act_BoneP_ret + p.act_SoftP_ret + p.P_Fdep;
    p.FecalP_ex = (1 - P_dig) * p.Total_P_int;
    p.UrineP_ex = p.P_abs - p.P_ret;
    p.Obl_Urin_P_ex = (p.act_BoneP_ret + p.act_SoftP_ret) * (1 - e_P_growth) + p.U_endoP_ex;
    p.surplus_P = p.UrineP_ex - p.Obl_Urin_P_ex;
    p.dig_Preq = SoftNeed + p.Maint_P + p.pot_Pret_bone / e_P_growth + p.P_req_in_feather;
    p.P_availability = ratio(p.P_ret, p.Total_P_int);
    p.digP_utilization = ratio(p.P_ret, p.Total_P_int - p.FecalP_ex);
    p.ratio_of_softP_in_retP = ratio(p.act_SoftP_ret, p.P_ret);
    p.ret_pr = ratio(p.P_ret, p.Total_P_int);
    p.ret_pr_2 = ratio(p.P_ret, p.dig_Preq);
    p.Dietary_digP_req = ratio(p.dig_Preq, FI);
    p.Dietary_P_req = p.Dietary_digP_req / P_dig;

    // The muscle that the retained soft-tissue P allows; the protein not
    // deposited for want of P goes, less its urinary energy, to lipid.
    p.muscle_gain_avP = (p.act_SoftP_ret - p.fat_dep * P_cont_fat / 1000) / (P_cont_muscle / 1000);
    p.corr_PD_muscle_avP = (p.muscle_dep - p.muscle_gain_avP) * 0.17;
    p.actual_PD = PD - p.corr_PD_muscle_avP;
    p.corr_LD = (23.8 * p.corr_PD_muscle_avP - p.corr_PD_muscle_avP / 6.25 * 31.1) / 39.3;
    return p;
}

void store_phosphorus_day(BroilerDayState& s, std::size_t k, const PhosphorusDay& p) {
    s.Total_P_int_day.begin()[k] = p.Total_P_int;
    s.AD_P_int_day.begin()[k] = p.AD_P_int;
    s.F_endoP_ex_day.begin()[k] = p.F_endoP_ex;
    s.P_abs_day.begin()[k] = p.P_abs;
    s.U_endoP_ex_day.begin()[k] = p.U_endoP_ex;
    s.Maint_P_day.begin()[k] = p.Maint_P;
    s.P_Fdep_day.begin()[k] = p.P_Fdep;
    s.P_Floss_day.begin()[k] = p.P_Floss;
    s.P_req_in_feather_day.begin()[k] = p.P_req_in_feather;
    s.breast_prot_day.begin()[k] = p.breast;
    s.thigh_day.begin()[k] = p.thigh;
    s.drum_day.begin()[k] = p.drum;
    s.wing_day.begin()[k] = p.wing;
    s.LM_mass_day.begin()[k] = p.LM_mass;
    s.fat_pad_mass_day.begin()[k] = p.fat_pad_mass;
    s.pot_muscle_PD_day.begin()[k] = p.pot_muscle_PD;
    s.BF_mass_day.begin()[k] = p.BF_mass;
    s.muscle_dep_day.begin()[k] = p.muscle_dep;
    s.fat_dep_day.begin()[k] = p.fat_dep;
    s.Ca_abs_day.begin()[k] = p.Ca_abs;
    s.U_endoCa_ex_day.begin()[k] = p.U_endoCa_ex;
    s.Ca_Fdep_day.begin()[k] = p.Ca_Fdep;
    s.Ca_Floss_day.begin()[k] = p.Ca_Floss;
    s.Ca_req_in_feather_day.begin()[k] = p.Ca_req_in_feather;
    s.Soft_Ca_ret_day.begin()[k] = p.Soft_Ca_ret;
    s.BoneP_ret_avCa_day.begin()[k] = p.BoneP_ret_avCa;
    s.pot_Pret_bone_day.begin()[k] = p.pot_Pret_bone;
    s.relBoneP_def_day.begin()[k] = p.relBoneP_def;
    s.maxBoneP_ret_day.begin()[k] = p.maxBoneP_ret;
    s.SoftP_ret_day.begin()[k] = p.SoftP_ret;
    s.BoneP_ret_avP_day.begin()[k] = p.BoneP_ret_avP;
    s.BoneP_ret_day.begin()[k] = p.BoneP_ret;
    s.act_BoneP_ret_day.begin()[k] = p.act_BoneP_ret;
    s.act_SoftP_ret_day.begin()[k] = p.act_SoftP_ret;
    s.P_ret_day.begin()[k] = p.P_ret;
    s.FecalP_ex_day.begin()[k] = p.FecalP_ex;
    s.UrineP_ex_day.begin()[k] = p.UrineP_ex;
    s.Obl_Urin_P_ex_day.begin()[k] = p.Obl_Urin_P_ex;
    s.surplus_P_day.begin()[k] = p.surplus_P;
    s.dig_Preq_day.begin()[k] = p.dig_Preq;
    s.P_availability_day.begin()[k] = p.P_availability;
    s.digP_utilization_day.begin()[k] = p.digP_utilization;
    s.ratio_of_softP_in_retP_day.begin()[k] = p.ratio_of_softP_in_retP;
    s.ret_pr_day.begin()[k] = p.ret_pr;
    s.ret_pr_2_day.begin()[k] = p.ret_pr_2;
    s.Dietary_digP_req_day.begin()[k] = p.Dietary_digP_req;
    s.Dietary_P_req_day.begin()[k] = p.Dietary_P_req;
    s.muscle_gain_avP_day.begin()[k] = p.muscle_gain_avP;
}

void store_corrected_body(BroilerDayState& s, std::size_t k, const BroilerBody& b) {
    s.corr_P_eFFBP.begin()[k + 1] = b.eFFBP;
    s.corr_P_eFFBL.begin()[k + 1] = b.eFFBL;
    s.corr_P_eFFBWater.begin()[k + 1] = b.eFFBWater;
    s.corr_P_eFFBAsh.begin()[k + 1] = b.eFFBAsh;
    s.corr_P_eFFBW.begin()[k + 1] = b.eFFBW;
    s.corr_P_FW.begin()[k + 1] = b.FW;
    s.corr_P_FWdep.begin()[k + 1] = b.FWdep;
    s.corr_P_FP.begin()[k + 1] = b.FP;
    s.corr_P_FPdep.begin()[k + 1] = b.FPdep;
    s.corr_P_eBW.begin()[k + 1] = b.eBW;
    s.corr_P_BW.begin()[k + 1] = b.BW;
    s.corr_P_gBW.begin()[k] = b.gBW;
}

// Section 15: the heat the bird produces against the least and the most
// heat it can lose at the day's temperature and air speed, and the feed
// intake that this allows (g/d).
ThermalDay thermal_day(const BroilerDayState& s, int i, const BroilerDayDiet& diet,
                       const growth_detail::PowersOf& bw) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    const double BW = s.BW.begin()[k];
    const double PD = s.PD.begin()[k];
    const double EnergyLD = s.EnergyLD.begin()[k];
    const double FI = s.FI_actual.begin()[k];
    const double T = s.T_ambient_194.begin()[k];
    const double air = s.Air_speed_192.begin()[k];
    constexpr double GEprot = BroilerGrowthModel::GEprotDralm;
    constexpr double BodyTemp_min = 40, BodyTemp_max = 41;  // degC
    if (diet.AMEN == 0) fail_day(i, "the AMEn of the diet is 0");
    ThermalDay t;
    t.NE_181 = PD * GEprot + s.NEm_actual.begin()[k] + EnergyLD;
    const double AMEn_intake = s.NEint_al.begin()[k] / diet.rec.NE * diet.AMEN * 1000;
    t.HI_183 = AMEn_intake - t.NE_181;
    t.THP_184 = AMEn_intake - (PD * GEprot + EnergyLD);
    const double BW067 = bw.pow(0.67);
    t.EHL_min_188 = 0.09 * BW067 * (8 + 0.07 * BW);
    t.EHL_min_189 = t.EHL_min_188 / 11.568 * 1000;
    t.EHL_max_200 = 9.4434 * BW * (air - 0.0215) * T;
    t.HL_slope_A = i < 12 ? 33 * (1.5318 - 0.0491 * (i - 1)) : 33;
    t.SHL_min_205 = BW067 * (BodyTemp_min - T) * t.HL_slope_A;
    t.SHL_max_206 = BW067 * (BodyTemp_max - T) * t.HL_slope_A;
    t.THL_min_208 = t.EHL_min_189 + t.SHL_min_205;
    t.THL_max_209 = t.EHL_max_200 + t.SHL_max_206;
    t.THP_210 = t.THP_184;
    t.FI_heatstress = 1000 * FI;
    if (t.THP_210 > t.THL_max_209) t.FI_heatstress = 1000 * FI - (t.THP_210 - t.THL_max_209) / diet.AMEN;
    t.FI_coldstress = -(t.THP_210 - t.THL_min_208) / diet.AMEN;
    // Heat stress is tested first: with the limits crossed, a heat production
    // between them counts as heat stress.
    if (t.THP_210 > t.THL_max_209)
        t.FI_temp_216 = t.FI_heatstress;
    else if (t.THP_210 < t.THL_min_208)
        t.FI_temp_216 = t.FI_heatstress + t.FI_coldstress;
    else
        t.FI_temp_216 = 1000 * FI;
    t.en_actual_240 = t.FI_temp_216 * diet.rec.NE / 1000;
    t.actualFI_232 = t.FI_temp_216 / 1000;
    return t;
}

void store_thermal_day(BroilerDayState& s, std::size_t k, const ThermalDay& t) {
    s.NE_181.begin()[k] = t.NE_181;
    s.HI_183.begin()[k] = t.HI_183;
    s.THP_184.begin()[k] = t.THP_184;
    s.EHL_min_188.begin()[k] = t.EHL_min_188;
    s.EHL_min_189.begin()[k] = t.EHL_min_189;
    s.EHL_max_200.begin()[k] = t.EHL_max_200;
    s.HL_slope_A.begin()[k] = t.HL_slope_A;
    s.SHL_min_205.begin()[k] = t.SHL_min_205;
    s.SHL_max_206.begin()[k] = t.SHL_max_206;
    s.THL_min_208.begin()[k] = t.THL_min_208;
    s.THL_max_209.begin()[k] = t.THL_max_209;
    s.THP_210.begin()[k] = t.THP_210;
    s.FI_heatstress_correction.begin()[k] = t.FI_heatstress;
    s.FI_coldstress_correction.begin()[k] = t.FI_coldstress;
    s.FI_temp_216.begin()[k] = t.FI_temp_216;
    s.en_actual_240.begin()[k] = t.en_actual_240;
    s.actualFI_232.begin()[k] = t.actualFI_232;
    s.Limit_Fi_250.begin()[k] = t.actualFI_232;
}

}  // namespace

double BroilerDayStep::SuvendaModDay(BroilerDayState& s, int i, const BroilerDayDiet& diet, double XX,
                                     BroilerDayOptions options) const {
    // The call writes the body of day i + 1.
    if (i < 1 || i >= max_days)
        throw RangeError("Day " + std::to_string(i) + " of the broiler model: the next day is outside 1.." +
                         std::to_string(max_days));
    const std::size_t k = static_cast<std::size_t>(i - 1);

    // Intake, amino acids, energy, protein and lipid deposition (the
    // feathers and the feather-free body of day 1 come with the run's set-up).
    const growth_detail::PowersOf bw(s.BW.begin()[k]);  // of the morning's body weight, for the whole step
    growth_.day(s, i, diet.rec, XX, PD_tolerance, bw);

    // The body of the next morning.
    const double PD = s.PD.begin()[k];
    const BroilerBody next =
        growth_.body_chain(s, i, s.eFFBP.begin()[k] + 0.001 * PD, s.eFFBL.begin()[k] + 0.001 * s.LD.begin()[k]);
    BroilerGrowthModel::store_body(s, i, next);

    // Phosphorus, carcass and calcium, and the body the retained P allows.
    const PhosphorusDay p = phosphorus_day(s, i, diet, next);
    if (!p.finite()) fail_day(i, "a phosphorus or calcium value is not finite");
    const double corr_eFFBP = s.eFFBP.begin()[k] + 0.001 * (p.actual_PD < PD ? p.actual_PD : PD);
    const double corr_eFFBL = s.eFFBL.begin()[k] + 0.001 * (s.LD.begin()[k] + p.corr_LD);
    // On most days the retained P changes neither mass, and the corrected body
    // is the next morning's, computed from the same values just above.
    const bool unchanged = std::bit_cast<std::uint64_t>(corr_eFFBP) == std::bit_cast<std::uint64_t>(next.eFFBP) &&
                           std::bit_cast<std::uint64_t>(corr_eFFBL) == std::bit_cast<std::uint64_t>(next.eFFBL);
    const BroilerBody corrected = unchanged ? next : growth_.body_chain(s, i, corr_eFFBP, corr_eFFBL);

    // The day's records.
    store_phosphorus_day(s, k, p);
    store_corrected_body(s, k, corrected);
    s.P_dig_day.begin()[k] = diet.dietary_PD;
    s.CrudeProt_day.begin()[k] = diet.rec.CrudeProt;
    s.DigCrudeProt_day.begin()[k] = diet.DigCrudeProt;
    s.DM_day.begin()[k] = diet.rec.DM;

    // The P option: the body that the retained P allows replaces the body,
    // and a short digestible P supply lowers the intake.
    const double FI = s.FI_actual.begin()[k];
    s.FI_actual_not_limited_by_P_intake.begin()[k] = FI;
    if (options.P) {
        s.PD.begin()[k] = p.actual_PD;
        BroilerGrowthModel::store_body(s, i, corrected);
        double FI_P = FI;
        if (p.AD_P_int < 0.85 * p.dig_Preq) FI_P = (0.3888 * ratio(p.AD_P_int, p.dig_Preq) + 0.6173) * FI;
        s.FI_actual_P.begin()[k] = FI_P;
    }

    // Bone P masses of the next morning; the first day's are at the bone's potential.
    s.BoneP_mass.begin()[k + 1] = s.BoneP_mass.begin()[k] + 0.001 * p.act_BoneP_ret;
    s.potBoneP_mass.begin()[k + 1] = s.potBoneP_mass.begin()[k] + 0.001 * p.pot_Pret_bone;
    s.BoneP_mass[1] = s.potBoneP_mass[1] = initial_bone_P(s.Prot_init);

    // The thermal environment.
    const ThermalDay t = thermal_day(s, i, diet, bw);
    if (!t.finite()) fail_day(i, "a value of the thermal environment is not finite");
    store_thermal_day(s, k, t);

    // The NE intake that the day allows.
    double result = FI * diet.rec.NE;
    if (options.temperature) result = t.en_actual_240;
    if (options.P) result = s.FI_actual_P.begin()[k] * diet.rec.NE;
    return result;
}

}  // namespace kv::broiler
