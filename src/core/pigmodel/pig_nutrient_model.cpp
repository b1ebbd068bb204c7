// The growing-pig nutrient model: day step and run.
#include "pigmodel/pig_nutrient_model.h"

#include <cmath>
#include <string>

#include "app/errors.h"
#include "app/format.h"
#include "growthfit/model_detail.h"
#include "nutrient/intake_solver.h"
#include "numlib/math_functions.h"

namespace kv::pigmodel {

using numlib::Power;

namespace {

// Constants of the thermal model.
constexpr double HL_slope = 48, BodyTemp_min = 38, BodyTemp_max = 39, dt_below_LCT_NE_const = 8.5;

// Throws, so code after a call runs only when the check has passed. The day in the message is the
// 1-based day of the run, not the pig's age.
[[noreturn]] void fail_day(int i, const std::string& what) {
    throw ModelError("The pig model cannot compute day " + std::to_string(i) + ": " + what);
}
// Stops the day on a divisor of exactly 0. A tiny or non-finite divisor still goes through, and
// its effect is left to the finite test at the end of day_step. The text in what completes the
// message, as in "division by zero in the muscle gain".
double divide(double a, double b, int i, const char* what) {
    if (b == 0) fail_day(i, std::string("division by zero in ") + what);
    return a / b;
}
// A ratio only reported: 0 when its divisor is 0.
double ratio(double a, double b) { return b == 0 ? 0 : a / b; }

using growth_detail::PowersOf;

}  // namespace

// The factor 0.1 turns g/kg into percent, and digestible parts are percent of the feed as well.
// Crude protein of 160 g/kg with a digestibility of 80 gives CrudeProt 16 and DigCP 12.8.
NutrientDiet decode_diet(const DietSource& s, const EnergyCoefficients& coef) {
    NutrientDiet d;
    DietRecord& r = d.rec;
    d.dietary_Ca = s.Ca;
    d.dietary_P = s.P;
    d.dietary_PD = s.PD / 100;
    d.DM_P = 0.001 * s.DM;
    r.DM = 0.1 * s.DM;
    r.Ash = 0.1 * s.Ash;
    r.CrudeFat = 0.1 * s.CF;
    r.CrudeProt = 0.1 * s.CP;
    r.Starch = 0.1 * s.ST;
    r.Sugars = 0.1 * s.SU;
    r.OM = r.DM - r.Ash;
    // The remainder of the organic matter, so entries 3 to 7 of content add up to OM. With DM 88,
    // ash 5, fat 4, protein 16, starch 40 and sugars 4, OM is 83 and the residue 19.
    r.Residu = r.OM - (r.CrudeFat + r.CrudeProt + r.Starch + r.Sugars);
    // The order is shared with digestibility, dig and the energy coefficients, which are addressed
    // by the same index. Moving an entry here means moving it in all of them.
    const double content[8] = {r.DM, r.Ash, r.OM, r.CrudeFat, r.CrudeProt, r.Starch, r.Sugars, r.Residu};
    const double digestibility[7] = {s.OMD, 0, s.OMD, s.CFD, s.CPD, 100, 100};
    double dig[8];
    for (int k = 0; k < 7; ++k) dig[k] = content[k] * digestibility[k] / 100;
    // The residue has no digestibility of its own; its digestible part is what digestible OM
    // leaves. Continuing the example with OM at 85 % and fat at 80 %: 70.55 - (3.2 + 12.8 + 40 +
    // 4) = 10.55.
    dig[7] = dig[2] - (dig[3] + dig[4] + dig[5] + dig[6]);
    d.GE = d.DE = r.NE = 0;
    // Starts at 3 because DM and OM are sums that contain the later entries and would count them
    // twice. GE weighs the contents, DE and NE the digestible parts.
    for (int k = 3; k < 8; ++k) {
        d.GE += content[k] * 0.01 * coef.CoefGE[static_cast<std::size_t>(k)];
        d.DE += dig[k] * 0.01 * coef.CoefDE[static_cast<std::size_t>(k)];
        r.NE += dig[k] * 0.01 * coef.CoefNE[static_cast<std::size_t>(k)];
    }
    r.DigCP = dig[4];
    d.CrudeProt = r.CrudeProt;
    d.DigCrudeProt = s.CPD;
    r.AA_Content[1] = s.CP;  // crude protein stays in g/kg
    r.SID[1] = s.CPD;
    for (int k = 2; k <= 13; ++k) {
        r.AA_Content[static_cast<std::size_t>(k)] = s.AA[static_cast<std::size_t>(k)] / 10;
        r.SID[static_cast<std::size_t>(k)] = s.SID[static_cast<std::size_t>(k)];
    }
    // The unit follows the row: row 1 stays in g/kg, so 160 at 80 % gives 128, while an amino acid
    // of 10 g/kg is held as 1 % and at 90 % gives 0.9 %.
    for (int k = 1; k <= 13; ++k)
        r.AA_DigContent[static_cast<std::size_t>(k)] =
            0.01 * r.AA_Content[static_cast<std::size_t>(k)] * r.SID[static_cast<std::size_t>(k)];
    return d;
}

int PhaseSwitches::phase(int age, double BW) const {
    // Without a second diet the phase stays 1, even when diet3 is set.
    if (!diet2) return 1;
    // A switch without a value never comes.
    return switched_phase(TC2 ? kind2 : 0, TC2.value_or(0), diet3 && TC3.has_value(), kind3, TC3.value_or(0), age, BW);
}

// The phosphorus sheet is copied, so a later change to the caller's sheet does not reach the
// model.
PigNutrientModel::PigNutrientModel(const PigSheets& sheets, const PhosphorusSheet& p) : growth_(sheets), p_(p) {}

// Here k is the zero-based index, day i being k = i - 1. BW and eBW of that day must already be
// written, by the setup for day 1 and by the previous day's step after that. The values are
// matched to the fields of Morning by position, so both must keep the same order.
PigNutrientModel::Morning PigNutrientModel::morning(const PigNutrientResult& r, std::size_t k, double air06) {
    const PowersOf BW_to(r.BW.begin()[k]), eBW_to(r.eBW.begin()[k]);
    return {{BW_to.pow(0.6), BW_to.pow(0.75), BW_to.pow(0.175)},
            BW_to.pow(0.67),
            BW_to.pow(-0.33),
            BW_to.pow(-0.13),
            BW_to.pow(0.803),
            BW_to.pow(0.667),
            eBW_to.pow(1.128),
            eBW_to.pow(1.1599),
            air06};
}

// Once a phase is marked as limited, its row and day stay fixed, so the flags must be cleared
// before another run fills the same result.
void PigNutrientModel::note_limitation(PigNutrientResult& r, int i, int Etel) {
    // The row of the phase follows the day's least candidate until the first
    // day deposition is cut. Only settled days count: an intake the climate
    // search or the P option tried on the way is not what the pig ate.
    if (Etel < 1 || Etel > 3) return;
    const auto p = static_cast<std::size_t>(Etel);
    if (r.PD_limited[p]) return;
    const auto k = static_cast<std::size_t>(i - 1);
    r.PD_AA_limited[p] = r.PD_AA_row.begin()[k];
    if (r.PD_AA_limited_row.begin()[k] != 0) {
        r.PD_limited[p] = true;
        r.nap_l[p] = i;
    }
}

// Steps a single day outside a run. It computes the morning's powers itself and takes XX as the
// settled intake, since it notes the limitation at once.
double PigNutrientModel::SuvendaModDay(PigNutrientResult& r, int i, double XX, const NutrientDiet& diet, int Etel,
                                       const PigOptions& o, const nutrient::ClimateTable& climate) const {
    // The last day allowed is max_days - 1, because the step also writes the next morning into
    // element i + 1.
    if (i < 1 || i >= max_days) fail_day(i, "outside the day series");
    const auto k = static_cast<std::size_t>(i - 1);
    const double allowed =
        day_step(r, i, XX, diet, Etel, o, climate, morning(r, k, Power(climate.Air_speed_192.begin()[k], 0.6)));
    note_limitation(r, i, Etel);
    return allowed;
}

// The order of the parts matters. The growth day supplies intake, PD and LD; the phosphorus
// balance reads these and may replace PD; next_day then builds the next body from that PD, and the
// energy and heat balance reads it again.
double PigNutrientModel::day_step(PigNutrientResult& r, int i, double XX, const NutrientDiet& diet, int Etel,
                                  const PigOptions& o, const nutrient::ClimateTable& climate, const Morning& m) const {
    // Day i and the next morning i + 1 are inside the series (checked by the
    // callers): the day's entries are addressed directly.
    const auto k = static_cast<std::size_t>(i - 1);
    ++r.day_steps;
    // Intake, amino acids, energy, protein and lipid deposition.
    growth_.day(r, i, diet.rec, {XX, 1e-5, true}, m.body);

    const PhosphorusSheet& P = p_;
    const AnimalSheet& s = sheets().feuil3;
    const double FI_actual = r.FI_actual.begin()[k], BW = r.BW.begin()[k];
    const double PD = r.PD.begin()[k], LD = r.LD.begin()[k];

    // Phosphorus intake and maintenance (g/d).
    const double Total_P_int = FI_actual * diet.dietary_P;
    const double AD_P_int = FI_actual * diet.dietary_P * diet.dietary_PD;
    const double F_endoP_ex = P.F_endoP * diet.DM_P * FI_actual;
    // The reabsorbed share of the endogenous faecal P counts as absorbed here, while Maint_P below
    // charges the whole endogenous loss.
    const double P_abs = F_endoP_ex * P.reabs_feP + AD_P_int;
    const double U_endoP_ex = P.U_endoP * BW;
    const double Maint_P = F_endoP_ex + U_endoP_ex;
    // Tissues.
    const double pot_muscle_PD = 0.279 * PowersOf(PD).pow(1.1121);
    const double LM_mass = 0.2307 * m.eBW1128;
    const double BF_mass = 0.0521 * m.eBW11599;
    const double muscle_dep = divide(pot_muscle_PD, P.Prot_muscle, i, "the muscle gain");
    const double BF_dep = 0.8449 * PowersOf(LD / 1000).pow(1.1144) * 1000 / 0.93;
    // Calcium and the bone's potential.
    const double Ca_abs = FI_actual * diet.dietary_Ca * P.Ca_dig;
    const double U_endoCa_ex = P.U_endoCa * BW;
    const double Soft_Ca_ret = (muscle_dep * P.Ca_cont_muscle + BF_dep * P.Ca_cont_fat) / 1000;
    // Calcium left after urine and soft tissue, expressed as the P it can bind in bone. With 6 g
    // absorbed, 0.5 g lost in urine, 0.5 g in soft tissue and a ratio of 2, this is 2.5 g.
    const double BoneP_ret_avCa = divide(Ca_abs - U_endoCa_ex - Soft_Ca_ret, P.CaP_ratioBone, i, "the bone P");
    const double pot_Pret_bone = 0.99 * r.PotPD.begin()[k] * P.CaProt_ratio / P.CaP_ratioBone;
    const double potBoneP_mass = r.potBoneP_mass.begin()[k];
    // The share of the potential bone P that is lacking: 0.4 against a potential of 0.5 gives 0.2.
    // It is negative when the bone holds more than its potential.
    const double relBoneP_def =
        divide(potBoneP_mass - r.BoneP_mass.begin()[k], potBoneP_mass, i, "the bone P deficit");
    // A deficit lets the bone catch up: 0.2 raises a potential of 4 g to 4.4 g. A bone ahead of
    // its potential is not held back below the daily potential.
    const double maxBoneP_ret = relBoneP_def < 0 ? pot_Pret_bone : (relBoneP_def / 2 + 1) * pot_Pret_bone;
    // Absorbed P between soft tissue and bone.
    const double e = P.e_P_growth;
    if (e == 0) fail_day(i, "division by zero in the P retention (e_P_growth is 0)");
    const double R = (muscle_dep * P.P_cont_muscle + BF_dep * P.P_cont_fat) / 1000;
    double SoftP_ret, BoneP_ret_avP, BoneP_ret;
    // Decides who is served first. Below half the potential lacking, soft tissue takes its full
    // need R and bone gets the rest; from 0.5 on, bone comes first. With 10 g left after
    // maintenance, e = 0.5 and R = 3, the first case gives bone (10 - 6) * 0.5 = 2. In the second,
    // a bone limit of 4 leaves soft tissue (10 - 8) * 0.5 = 1.
    if (relBoneP_def < 0.5) {
        SoftP_ret = R;
        BoneP_ret_avP = (P_abs - Maint_P - SoftP_ret / e) * e;
        // Negative when maintenance and soft tissue need more than is absorbed; the shortfall is
        // then taken out of BoneP_mass. The two limits below only lower the value.
        BoneP_ret = BoneP_ret_avP;
        if (BoneP_ret > BoneP_ret_avCa) BoneP_ret = BoneP_ret_avCa;
        if (BoneP_ret > maxBoneP_ret) BoneP_ret = maxBoneP_ret;
    } else {
        BoneP_ret_avP = (P_abs - Maint_P) * e;
        BoneP_ret = BoneP_ret_avP;
        if (BoneP_ret > maxBoneP_ret) BoneP_ret = maxBoneP_ret;
        SoftP_ret = (P_abs - Maint_P - BoneP_ret / e) * e;
        if (SoftP_ret > R) SoftP_ret = R;
    }
    const double act_BoneP_ret = BoneP_ret, act_SoftP_ret = SoftP_ret;
    const double P_ret = act_BoneP_ret + act_SoftP_ret;
    // Excretion, surplus and requirement; the ratios are reported only and
    // are 0 where their divisor is (a P-free diet, for example).
    const double FecalP_ex = (1 - diet.dietary_PD) * Total_P_int;
    const double UrineP_ex = P_abs - P_ret;
    // Retaining P at efficiency e costs an extra (1 / e - 1) per gram: at e = 0.8, retaining 4 g
    // loses 1 g, to which the endogenous urine loss is added.
    const double Obl_Urin_P_ex = (1 / e - 1) * P_ret + U_endoP_ex;
    // The surplus is the absorbed P left after maintenance and the retention
    // at its efficiency: what the tissues could not use. It is never
    // negative while the absorbed P covers maintenance, since the retention
    // is drawn from that same balance. (Starting from the total intake would
    // count the faecal P as the surplus and make it negative on most days.)
    const double surplus_P = P_abs - Maint_P - P_ret / e;
    // The requirement covers the full soft tissue need and the bone's plain potential, without the
    // catch-up part of maxBoneP_ret.
    const double dig_Preq = (R + pot_Pret_bone) / e + Maint_P;
    const double P_availability = ratio(P_ret, Total_P_int);
    const double digP_utilization = ratio(P_ret, Total_P_int - FecalP_ex);
    const double ratio_of_softP_in_retP = ratio(act_SoftP_ret, P_ret);
    const double ret_pr = ratio(P_ret, Total_P_int);
    const double ret_pr_2 = ratio(P_ret, dig_Preq);
    const double Dietary_digP_req = ratio(dig_Preq, FI_actual);
    const double Dietary_P_req = ratio(Dietary_digP_req, diet.dietary_PD);
    // Deposition corrected for the P retained in soft tissue.
    const double muscle_gain_avP =
        divide(act_SoftP_ret - BF_dep * P.P_cont_fat / 1000, P.P_cont_muscle / 1000, i, "the muscle gain of P");
    // muscle_gain_avP undoes the formula of R, so when soft tissue got its full need it equals
    // muscle_dep, the correction is 0 and actual_PD equals PD apart from rounding.
    const double corr_PD_muscle_avP = (muscle_dep - muscle_gain_avP) * 0.16;
    const double actual_PD = PD - corr_PD_muscle_avP;
    const double corr_LD = (23.8 * corr_PD_muscle_avP - corr_PD_muscle_avP / 6.25 * 31.1) / 39.3;

// Stores by name: a series in the list needs a local of exactly that name in this method, and its
// day series carries the suffix _day.
#define KV_STORE(n) r.n##_day.begin()[k] = n;
    KV_PIG_P_SERIES(KV_STORE)
#undef KV_STORE
    r.CrudeProt_day.begin()[k] = diet.CrudeProt;
    r.DigCrudeProt_day.begin()[k] = diet.DigCrudeProt;
    r.DM_day.begin()[k] = diet.rec.DM;
    r.P_dig_day.begin()[k] = diet.dietary_PD;
    r.FI_actual_not_limited_by_P_intake.begin()[k] = FI_actual;
    const double NE = diet.rec.NE;
    double result_P = 0;
    if (o.P) {
        // Must come before next_day, which builds the next morning from r.PD.
        r.PD.begin()[k] = actual_PD;
        double FI_actual_P = FI_actual;
        // Intake falls once digestible P covers less than 85 % of the requirement. At 5 g against
        // 10 g the factor is 0.53 * 0.5 + 0.526 = 0.791; just below the threshold it is about
        // 0.98.
        if (AD_P_int < 0.85 * dig_Preq) FI_actual_P = (0.53 * AD_P_int / dig_Preq + 0.526) * FI_actual;
        r.FI_actual_P.begin()[k] = FI_actual_P;
        result_P = FI_actual_P * NE;
    }
    // Running totals (element 1 is the start of the run).
    const double bone1 = 0.99 * r.Prot[1] * P.CaProt_ratio / P.CaP_ratioBone;
    // Each total is assigned from today's element to tomorrow's, not added up in place. Stepping
    // the same day again with another intake therefore replaces the earlier attempt instead of
    // counting it twice.
    r.total_BoneP_ret.begin()[k + 1] = r.total_BoneP_ret.begin()[k] + act_BoneP_ret;
    r.total_P_ret.begin()[k + 1] = r.total_P_ret.begin()[k] + P_ret;
    r.total_surlpus_P.begin()[k + 1] = r.total_surlpus_P.begin()[k] + surplus_P;
    // Retention is in grams a day and the bone masses are in kilograms, hence 0.001.
    r.BoneP_mass.begin()[k + 1] = r.BoneP_mass.begin()[k] + 0.001 * act_BoneP_ret;
    r.potBoneP_mass.begin()[k + 1] = r.potBoneP_mass.begin()[k] + 0.001 * pot_Pret_bone;
    // The same start value as simulation5 sets, so the two formulas must stay equal. Square
    // brackets count from 1, and the lines above write from element 2 on, so they are not
    // disturbed.
    r.BoneP_mass[1] = r.potBoneP_mass[1] = bone1;
    r.total_BoneP_ret[1] = r.total_P_ret[1] = r.total_surlpus_P[1] = 0;
    // The body of the next morning, with the P-corrected deposition under the P option.
    growth_.next_day(r, i);

    // Energy partition.
    const double PDn = r.PD.begin()[k];
    // The energy flows from here to THP_184 are in kJ, whereas intakes and the heat limits
    // compared later are in MJ.
    const double FIDE = r.FI_al.begin()[k] * diet.DE * 1000;
    const double E_loss_gas_103 = 0;
    const double MEI_sim_104 = FIDE - r.UrinE.begin()[k] - E_loss_gas_103;
    const double lossE_loss_via_urine_and_gas_105 =
        divide(r.UrinE.begin()[k] + E_loss_gas_103, FIDE, i, "the urine energy loss");
    const double MEsim_diet_106 = divide(MEI_sim_104 / 1000, FI_actual, i, "the ME of the diet");
    const double NE_181 = PDn * s.GEprotDralm + r.NEm_actual.begin()[k] + r.EnergyLD.begin()[k];
    const double ME_182 = MEI_sim_104;
    double HI_183 = ME_182 - NE_181;
    // Heat is the ME not retained in protein or lipid. NE for maintenance ends as heat and is
    // included, which is the difference from HI_183.
    const double THP_184 = ME_182 - (PDn * s.GEprotDralm + r.EnergyLD.begin()[k]);
    // Heat loss.
    const double T = climate.T_ambient_194.begin()[k];
    const double BW067 = m.BW067;
    const double EHL_min_188 = 0.09 * BW067 * (8 + 0.07 * BW);
    const double EHL_min_189 = EHL_min_188 / 11.568;
    const double Water_air_191 = climate.RH_193.begin()[k] * T;
    const double humidityFactor_190 = 1.36 - Water_air_191 / 35.9;
    const double Abs_195 = 0.0269 * T * T + 0.0603 * T + 5.3;
    const double EHL_hot_197 = BW067 * (100 * m.BW_033 + 12) * humidityFactor_190 * 0.09;
    const double EHL_wet_198 = BW067 * m.BW_013 * 45.4 * m.air06 *
                               (Abs_195 - Water_air_191) * 0.35 * 0.09;
    const double EHL_max_199 = EHL_hot_197 + EHL_wet_198;
    const double EHL_max_200 = EHL_max_199 / 11.568;
    // Sensible loss follows the gap between body and air. With BW067 = 16 and air at 20 degrees it
    // is 16 * 18 * 48 = 13824, or 13.8 after the division by 1000. Air warmer than the body makes
    // it negative, a gain of heat.
    const double SHL_min_205 = BW067 * (BodyTemp_min - T) * HL_slope;
    const double SHL_max_206 = BW067 * (BodyTemp_max - T) * HL_slope;
    const double THL_min_208 = SHL_min_205 / 1000 + EHL_min_189;
    const double THL_max_209 = SHL_max_206 / 1000 + EHL_max_200;
    const double THP_210 = THP_184 / 1000;
    // Intake allowed by the heat balance.
    const double NEint_al = r.NEint_al.begin()[k];
    const bool hot = THP_210 > THL_max_209;
    // Includes equality, unlike the cold case of FI_temp_216. At exactly the minimum loss there is
    // no shortage to make up, and that intake stays FI_actual.
    const bool cold_le = THP_210 <= THL_min_208;
    const double FI_heatstress_212 = hot ? (NEint_al - (THP_210 - THL_max_209)) / NE : FI_actual;
    const double FI_coldstress_213 = cold_le ? (NEint_al - (THP_210 - THL_min_208)) / NE : FI_actual;
    // Heat that cannot be lost is taken off the NE intake and missing heat is added to it. With
    // NEint_al 20 and NE 10, heat production 2 MJ above the maximum gives 1.8 kg, and 2 MJ below
    // the minimum gives 2.2 kg.
    const double FI_temp_216 = hot                      ? (NEint_al - (THP_210 - THL_max_209)) / NE
                               : THP_210 < THL_min_208 ? (NEint_al - (THP_210 - THL_min_208)) / NE
                                                        : FI_actual;
    const double En_temp_217 = FI_temp_216 * NE;
    // Capacity limits.
    const double LCT_219 = 17.9 - 0.0375 * BW;
    const double T_220 = T;
    const double BW0803 = m.BW0803;
    // Capacity grows by 2.5 % per degree below the LCT. At 40 kg the LCT is 16.4, so air at 10
    // degrees multiplies the limit by 1.16.
    const double MaxFi_221 =
        LCT_219 < T_220 ? 0.111 * BW0803 : 0.111 * BW0803 * (1 + 0.025 * (LCT_219 - T_220));
    const double Space_req_223 = 0.0336 * m.BW0667;
    // Percent of ME intake lost to crowding: an allowance of 80 costs 20 * 0.252 = 5.04 %, and 100
    // costs nothing.
    const double corrMEI_space_225 = (100 - climate.Space_allowance_224.begin()[k]) * 0.252;
    const double corrMEI_space_226 = FI_temp_216 * MEsim_diet_106 * (100 - corrMEI_space_225) / 100;
    const double corrFI_space_227 = divide(corrMEI_space_226, MEsim_diet_106, i, "the space correction");
    const double FI_bulk_230 =
        divide(0.192 * BW - 0.000299 * BW * BW, climate.WHC_229.begin()[k], i, "the gut-fill limit");
    double actualFI_232 = FI_temp_216;
    // The least limit wins, and FI_temp_216 stands if none is lower. The same limits are applied
    // again below, to the intake that includes the extra feed for cold.
    for (double limit : {MaxFi_221, corrFI_space_227, FI_bulk_230})
        if (limit < actualFI_232) actualFI_232 = limit;
    // Cold.
    const double dT_below_LCT_234 = T - LCT_219 < 0 ? T - LCT_219 : 0;
    // dT_below_LCT_234 is 0 or negative, so the sign is turned to give a cost. With BW075 = 32 and
    // 6.4 degrees below, it is 32 * 6.4 * 8.5 / 1000 = 1.74 MJ.
    const double dT_below_LCT_NE_235 = m.body.BW075 * (-dT_below_LCT_234) * dt_below_LCT_NE_const / 1000;
    const double dT_below_LCT_FI = dT_below_LCT_NE_235 / NE;
    const double FI_temp_238 = FI_temp_216 + dT_below_LCT_FI;
    double actualFI_239 = FI_temp_238;
    for (double limit : {MaxFi_221, corrFI_space_227, FI_bulk_230})
        if (limit < actualFI_239) actualFI_239 = limit;
    const double en_actual_240 = actualFI_239 * NE;
    // The extra NE for cold is spent on warmth, so it is taken off again. When no capacity limit
    // applies, this comes back to FI_temp_216 * NE.
    const double en_actual_LCT_241 = en_actual_240 - dT_below_LCT_NE_235;
    // Bookkeeping for the run and the charts.
    const double FI_int_244 = FI_actual;
    const double FI_temp_dT_below_LCT_FI_246 = FI_temp_238;
    const double Diff_247 = cold_le ? FI_temp_dT_below_LCT_FI_246 - FI_int_244 : 0;
    const double Limit_Fi_250 = actualFI_239;
    const double Limit_Fi_minus_extra_heat_251 = Limit_Fi_250 - Diff_247;
    const double NE_int_useful_253 = Limit_Fi_minus_extra_heat_251 * NE;
    if (o.Temp) {
        // Has to precede the storing of the series below, which would otherwise keep the
        // uncorrected HI_183. The factor 1000 brings the MJ to kJ.
        if (cold_le) HI_183 += Diff_247 * NE * 1000;
        r.NEm_actual_coldStr.begin()[k] = r.NEm_actual.begin()[k] + (cold_le ? 1000 * dT_below_LCT_NE_235 : 0);
    }
#define KV_STORE(n) r.n.begin()[k] = n;
    KV_PIG_T_SERIES(KV_STORE)
#undef KV_STORE
    const double result = o.P ? result_P : en_actual_LCT_241;
    // Checks end values of the main calculation chains, so that a NaN or an infinity stops the run
    // here and does not go on into later days. The day's series are already written by then.
    if (!std::isfinite(result) || !std::isfinite(HI_183) || !std::isfinite(THP_210) || !std::isfinite(P_ret) ||
        !std::isfinite(actual_PD) || !std::isfinite(NE_int_useful_253))
        fail_day(i, "a value of the day is not finite");
    return result;
}

namespace {

// The N surplus of days 1..duration, with BW075(k) = BW[k]^0.75.
template <class Power075>
double n_surplus_of(const PigNutrientResult& r, Power075 BW075) {
    // The power is passed in as a function so that a run can reuse what it has already computed. A
    // run of no days gives 0.
    double sum = 0;
    for (int k = 1; k <= r.duration; ++k)
        sum += (r.CrudeProt_day[k] * 10 * r.FI_actual[k] * r.DigCrudeProt_day[k] / 100 -
                (0.4655 * BW075(k) + r.DM_day[k] / 100 * r.FI_actual[k] * 8.5167) - 1.15 * r.PD[k]) /
               6.25;
    return sum;
}

}  // namespace

double PigNutrientModel::n_surplus(const PigNutrientResult& r) {
    // Recomputes the power from the stored weights, so it needs nothing but the result.
    return n_surplus_of(r, [&](int k) { return Power(r.BW[k], 0.75); });
}

std::array<int, 2> red_rows(int code) {
    // Panel row codes of the limiting nutrients 1..12.
    static constexpr int first[13] = {0, 12, 13, 14, 15, 24, 26, 19, 20, 21, 22, 13, 24};
    // Code 0, the value of a report without a limitation, ends here and frames nothing.
    if (code < 1 || code > 12) return {0, 0};
    // Codes 11 and 12 stand for two rows each: 11 gives 13 and 23, 12 gives 24 and 25. The other
    // codes have no second row.
    return {first[code], code == 11 ? 23 : code == 12 ? 25 : 0};
}

RunReport PigNutrientModel::simulation5(const PigRunInputs& in, PigNutrientResult& r, nutrient::SolverLog& log) const {
    if (in.length > max_days - 1)
        throw ModelError("A simulation of " + std::to_string(in.length) + " days is longer than the " +
                         std::to_string(max_days - 1) + " days the model holds");
    if (!in.climate) throw ModelError("The run has no climate table");
    const nutrient::ClimateTable& climate = *in.climate;
    // A negative length is run as zero days.
    const int duration = in.length < 0 ? 0 : in.length;
    // Kept with the result because the simulated-values file picks its columns from these options.
    r.options = in.options;
    r.duration = duration;
    log.add("");
    log.add(std::string(47, '-'));
    const IntakeCurve& c = r.curve;
    std::array<double, max_days> BW075{};  // of each day's morning, for the N surplus
    int day_steps = 0;                     // of every attempt of the run
    // The run from its first day; under the climate option, made again when
    // the bracketing search could not vouch for a day.
    auto run_days = [&](nutrient::ClimateRun& run) {
        // A repeated attempt must start clean: note_limitation would otherwise keep the limited
        // day of the abandoned one, and napk2 and napk3 its phase changes.
        r.day_steps = 0;
        r.napk2 = r.napk3 = 0;
        r.PD_limited = {};
        r.PD_AA_limited = {};
        r.nap_l = {};
        if (duration > 0) {
            growth_.setup(in.X, RunSpan{in.first_age, duration, duration, true}, r);
            // Bone starts at its potential, so the relative deficit of day 1 is 0.
            r.BoneP_mass[1] = r.potBoneP_mass[1] = 0.99 * r.Prot[1] * p_.CaProt_ratio / p_.CaP_ratioBone;
            r.total_BoneP_ret[1] = r.total_P_ret[1] = r.total_surlpus_P[1] = 0;
        }
        double air = 0, air06 = Power(air, 0.6);  // the air speed of the last day and its power
        // The run is no longer than the series (checked above): the days are
        // addressed directly.
        for (int i = 1; i <= duration && !run.gave_up; ++i) {
            const auto d = static_cast<std::size_t>(i - 1);
            // The power is recomputed only when the speed changes from one day to the next.
            if (climate.Air_speed_192.begin()[d] != air) {
                air = climate.Air_speed_192.begin()[d];
                air06 = Power(air, 0.6);
            }
            const Morning m = morning(r, d, air06);
            BW075[d] = m.body.BW075;
            // The phase is fixed from the morning's age and weight, before any step, so the
            // attempts of one day share the same diet.
            const int Etel = in.switches.phase(r.Agemm.begin()[d], r.BW.begin()[d]);
            if (Etel == 2 && r.napk2 == 0) r.napk2 = i;
            if (Etel == 3 && r.napk3 == 0) r.napk3 = i;
            r.phase.begin()[d] = Etel;
            const NutrientDiet& diet = in.diets[static_cast<std::size_t>(Etel)];
            r.GE_day.begin()[d] = diet.GE;
            r.DE_day.begin()[d] = diet.DE;
            for (int k = 2; k <= 13; ++k) {
                r.AA_Content_day[k].begin()[d] = diet.rec.AA_Content[static_cast<std::size_t>(k)];
                r.SID_day[k].begin()[d] = diet.rec.SID[static_cast<std::size_t>(k)];
            }
            const double BW = r.BW.begin()[d];
            // The intake curve lies above 0.75 * BW^0.6 by a bump that is highest where bg * BW =
            // 1. With ag = 2 the factor there is 0.75 * (1 + 2 * 0.368) = 1.30.
            const double curve = 0.75 * (1 + c.ag * c.bg * BW * std::exp(-c.bg * BW)) * m.body.BW06;
            r.NEint_al.begin()[d] = curve;
            if (in.options.Temp) {
                // Every trial intake overwrites this day's series and the next morning. With both
                // options on, the allowed intake returned is the one from phosphorus.
                auto day = [&](double XX) {
                    const double allowed = day_step(r, i, XX, diet, Etel, in.options, climate, m);
                    return nutrient::DayOutcome{allowed, r.NE_int_useful_253.begin()[d]};
                };
                nutrient::settle_climate_day(curve, day, {i, r.Agemm.begin()[d]}, nutrient::pig_solver, log, run);
                // Leaves before note_limitation, as the day has not been settled.
                if (run.gave_up) break;
            } else if (in.options.P) {
                // The first step finds the intake the phosphorus allows from the curve; the second
                // computes the day again at that intake, so the stored series belong to it.
                r.NEint_al_P1.begin()[d] = day_step(r, i, curve, diet, Etel, in.options, climate, m);
                day_step(r, i, r.NEint_al_P1.begin()[d], diet, Etel, in.options, climate, m);
            } else {
                day_step(r, i, curve, diet, Etel, in.options, climate, m);
            }
            note_limitation(r, i, Etel);
        }
        // Adds up the steps of abandoned attempts too, since the counter restarts with each one.
        day_steps += r.day_steps;
    };
    nutrient::climate_run(run_days);
    r.day_steps = day_steps;

    RunReport rep;
    for (int p = 1; p <= 3; ++p) {
        if (r.PD_limited[static_cast<std::size_t>(p)]) {
            // The age of the first limited day, and that day of the simulation
            // (the Temperature view counts the simulated days).
            const int day = r.nap_l[static_cast<std::size_t>(p)];
            // Only the earliest phase with a limited day is reported. If day 10 is limited and the
            // first day's age is 70, the age shown is 10 + 70 - 1 = 79.
            rep.LabelLimit = "Protein deposition is first limited at age " +
                             std::to_string(day + (duration > 0 ? r.Agemm[1] : in.first_age) - 1) + " (simulated day " +
                             std::to_string(day) + ")";
            rep.red_diet = p;
            rep.red_code = r.PD_AA_limited[static_cast<std::size_t>(p)];
            break;
        }
    }
    rep.CalcNSurplus = r.CalcNSurplus = n_surplus_of(r, [&](int k) { return BW075[static_cast<std::size_t>(k - 1)]; });
    return rep;
}

}  // namespace kv::pigmodel
