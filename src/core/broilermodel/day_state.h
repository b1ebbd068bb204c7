#pragma once
// The state of the broiler nutrient model: the diet of a day as the day step
// reads it, and the day series that one simulation of a bird fills.
//
// The day series extend those of the growth model (intake, amino acids,
// energy, protein and lipid deposition, feathers and the feather-free body)
// by the carcass parts, the phosphorus and calcium balance, the body that the
// retained phosphorus allows, the thermal environment and the records of the
// diet fed. Every series is a 1-based table of 500 days: the step of day i
// writes entry i and the body of the next morning at i + 1.
//
// Units: body masses in kg; feathers, carcass parts and the fat pad in g;
// feed intake in kg/d; nutrient flows, depositions and requirements in g/d;
// the energy partition in kJ/d; NE intakes passed to and returned by the day
// step in MJ/d; diet energy values in MJ/kg; diet contents in % of the feed.
#include "growthfit/growth_model.h"

namespace kv::broiler {

// The diet of one phase, decoded once per run from the diet panel.
struct BroilerDayDiet {
    // DM, CrudeProt (%), DigCP (digestible crude protein, %), NE (MJ/kg) and
    // the 14 amino-acid rows (row 1, crude protein, in g/kg as kept).
    DietRecord rec;
    double AMEN = 0;          // MJ/kg
    double GE = 0, DE = 0;    // gross and digestible (AME) energy, MJ/kg
    double DM_P = 0;          // dry matter, kg/kg
    double DigCrudeProt = 0;  // crude protein digestibility, %
    double dietary_P = 0, dietary_Ca = 0;  // g/kg
    double dietary_PD = 0;    // P digestibility entered for the diet, fraction (recorded only)
};

struct BroilerDayState : BroilerGrowthResult {
    // The climate of each simulated day, copied from the climate table.
    DaySeries T_ambient_194, Air_speed_192;  // degC, m/s

    // The diet fed on each day.
    DaySeries GE_day, DE_day;                       // MJ/kg
    DaySeries CrudeProt_day, DigCrudeProt_day, DM_day;  // %
    DaySeries P_dig_day;                            // fraction
    AaDaySeries AA_Content, SID;                    // rows 2..13: % of feed and %

    // Carcass parts (g), muscle and fat (g/d).
    DaySeries breast_prot_day, thigh_day, drum_day, wing_day, LM_mass_day, fat_pad_mass_day;
    DaySeries muscle_dep_day, fat_dep_day, pot_muscle_PD_day, BF_mass_day;

    // Phosphorus and calcium (g/d; ratios plain; dietary requirements g/kg).
    DaySeries Total_P_int_day, AD_P_int_day, F_endoP_ex_day, P_abs_day, U_endoP_ex_day, Maint_P_day;
    DaySeries Ca_abs_day, U_endoCa_ex_day, Soft_Ca_ret_day, BoneP_ret_avCa_day, pot_Pret_bone_day;
    DaySeries relBoneP_def_day, maxBoneP_ret_day, SoftP_ret_day, BoneP_ret_avP_day, BoneP_ret_day;
    DaySeries act_BoneP_ret_day, act_SoftP_ret_day, P_ret_day, FecalP_ex_day, UrineP_ex_day;
    DaySeries Obl_Urin_P_ex_day, surplus_P_day, dig_Preq_day, P_availability_day, digP_utilization_day;
    DaySeries ratio_of_softP_in_retP_day, ret_pr_day, ret_pr_2_day, Dietary_digP_req_day, Dietary_P_req_day;
    DaySeries muscle_gain_avP_day;
    DaySeries P_Fdep_day, P_Floss_day, P_req_in_feather_day, Ca_Fdep_day, Ca_Floss_day, Ca_req_in_feather_day;
    // The body of the next morning that the retained P allows.
    DaySeries corr_P_eFFBP, corr_P_eFFBL, corr_P_eFFBWater, corr_P_eFFBAsh, corr_P_eFFBW, corr_P_eBW, corr_P_BW;
    DaySeries corr_P_FW, corr_P_FP, corr_P_FWdep, corr_P_FPdep, corr_P_gBW;
    DaySeries BoneP_mass, potBoneP_mass;  // kg
    DaySeries total_BoneP_ret, total_P_ret, total_surlpus_P;
    DaySeries FI_actual_not_limited_by_P_intake, FI_actual_P;  // kg/d

    // Thermal environment (kJ/d unless marked).
    DaySeries NE_181, HI_183, THP_184, EHL_min_188 /* W */, EHL_min_189, EHL_max_200;
    DaySeries HL_slope_A, SHL_min_205, SHL_max_206, THL_min_208, THL_max_209, THP_210;
    DaySeries FI_heatstress_correction, FI_coldstress_correction, FI_temp_216;  // g/d
    DaySeries actualFI_232, Limit_Fi_250;  // kg/d
    DaySeries en_actual_240;               // MJ/d
};

}  // namespace kv::broiler
