#pragma once
// The growing-pig nutrient model: one fitted pig simulated day by day under
// up to three diets and a daily climate. The day step SuvendaModDay extends
// the growth model's day (intake, amino acids, energy, protein and lipid
// deposition) with the phosphorus and calcium balance, the body of the next
// morning and the thermal environment, and returns the NE intake the day's
// climate (or, with the P option, the phosphorus supply) allows.
//
// How to call it:
//   PigNutrientModel model(PigSheets::builtin(), import_051115P_RS());
//   model.kaa_change(mult_kAA);
//   PigRunInputs in = ...;                      // parameters, diets, switches, options, climate
//   auto r = std::make_unique<PigNutrientResult>();
//   RunReport rep = model.simulation5(in, *r, log);
//
// Errors: kv::ModelError for a day that cannot be computed (a zero divisor,
// a non-finite value) or a run longer than 499 days; kv::RangeError for a
// day outside the day series. The result then holds a partial run: callers
// that show results keep their last complete one.
#include <array>
#include <optional>
#include <string>

#include "growthfit/growth_model.h"
#include "growthfit/parameter_sheets.h"
#include "nutrient/climate_table.h"
#include "nutrient/diet_panel.h"
#include "nutrient/solver_log.h"

namespace kv::pigmodel {

// The phosphorus series, each written to a day series with the suffix _day.
#define KV_PIG_P_SERIES(X)                                                                                        \
    X(Total_P_int) X(AD_P_int) X(F_endoP_ex) X(P_abs) X(U_endoP_ex) X(Maint_P) X(pot_muscle_PD) X(LM_mass)       \
    X(BF_mass) X(muscle_dep) X(BF_dep) X(Ca_abs) X(U_endoCa_ex) X(Soft_Ca_ret) X(BoneP_ret_avCa) X(pot_Pret_bone) \
    X(relBoneP_def) X(maxBoneP_ret) X(SoftP_ret) X(BoneP_ret_avP) X(BoneP_ret) X(act_BoneP_ret) X(act_SoftP_ret)  \
    X(P_ret) X(FecalP_ex) X(UrineP_ex) X(Obl_Urin_P_ex) X(surplus_P) X(dig_Preq) X(P_availability)                \
    X(digP_utilization) X(ratio_of_softP_in_retP) X(ret_pr) X(ret_pr_2) X(Dietary_digP_req) X(Dietary_P_req)      \
    X(muscle_gain_avP) X(corr_PD_muscle_avP) X(actual_PD) X(corr_LD)

// The thermal series (the numbers are part of the names).
#define KV_PIG_T_SERIES(X)                                                                                        \
    X(E_loss_gas_103) X(MEI_sim_104) X(lossE_loss_via_urine_and_gas_105) X(MEsim_diet_106) X(NE_181) X(ME_182)    \
    X(HI_183) X(THP_184) X(EHL_min_188) X(EHL_min_189) X(humidityFactor_190) X(Water_air_191) X(Abs_195)          \
    X(EHL_hot_197) X(EHL_wet_198) X(EHL_max_199) X(EHL_max_200) X(SHL_min_205) X(SHL_max_206) X(THL_min_208)      \
    X(THL_max_209) X(THP_210) X(FI_heatstress_212) X(FI_coldstress_213) X(FI_temp_216) X(En_temp_217) X(LCT_219)  \
    X(T_220) X(MaxFi_221) X(Space_req_223) X(corrMEI_space_225) X(corrMEI_space_226) X(corrFI_space_227)         \
    X(FI_bulk_230) X(actualFI_232) X(dT_below_LCT_234) X(dT_below_LCT_NE_235) X(dT_below_LCT_FI) X(FI_temp_238)   \
    X(actualFI_239) X(en_actual_240) X(en_actual_LCT_241) X(FI_int_244) X(FI_temp_dT_below_LCT_FI_246)            \
    X(Diff_247) X(Limit_Fi_250) X(Limit_Fi_minus_extra_heat_251) X(NE_int_useful_253)

// The record of one diet, decoded once per run.
struct NutrientDiet {
    DietRecord rec;           // contents %, DigCP, NE; amino-acid row 1 in g/kg
    double GE = 0, DE = 0;    // MJ/kg
    double dietary_Ca = 0, dietary_P = 0;  // g/kg
    double dietary_PD = 0;    // P digestibility, fraction
    double DM_P = 0;          // dry matter, kg/kg
    double CrudeProt = 0, DigCrudeProt = 0;  // %, %
};

// The diet's edits and store, as the diet panel holds them.
using DietSource = nutrient::DietValues;

// Contents, digestibilities and energy values of a diet. A residue of 0 has
// a digestibility of 0.
NutrientDiet decode_diet(const DietSource& s, const EnergyCoefficients& coef);

struct PigOptions {
    bool P = false;     // phosphorus limits deposition and intake
    bool Temp = false;  // the climate limits intake
};

struct PigNutrientResult : PigGrowthResult {
#define KV_DECL_DAY(n) DaySeries n##_day;
    KV_PIG_P_SERIES(KV_DECL_DAY)
#undef KV_DECL_DAY
#define KV_DECL(n) DaySeries n;
    KV_PIG_T_SERIES(KV_DECL)
#undef KV_DECL
    DaySeries CrudeProt_day, DigCrudeProt_day, DM_day, P_dig_day;
    DaySeries FI_actual_not_limited_by_P_intake, FI_actual_P, NEint_al_P1, NEm_actual_coldStr;
    DaySeries total_BoneP_ret, total_P_ret, total_surlpus_P, BoneP_mass, potBoneP_mass;
    DaySeries GE_day, DE_day;
    AaDaySeries AA_Content_day, SID_day;  // rows 2..13: AA_Content_Lys ... and SID_Lys ...

    // The amino-acid limitation of each phase 1..3.
    std::array<bool, 4> PD_limited{};
    std::array<int, 4> PD_AA_limited{};  // row of PD_NAA (1..12)
    std::array<int, 4> nap_l{};          // first day the phase was limited
    int napk2 = 0, napk3 = 0;            // first day of phase 2 and 3 (0: not reached)
    int duration = 0;
    double CalcNSurplus = 0;
    PigOptions options;
    int day_steps = 0;  // calls of the day step in the run
};

// The diet switches of a run.
struct PhaseSwitches {
    bool diet2 = false, diet3 = false;
    int kind2 = 0, kind3 = 0;         // 0 none, 1 age, 2 body weight
    std::optional<int> TC2, TC3;      // the switch values; none never switches
    // Phase of a day from its age and morning weight.
    int phase(int age, double BW) const;
};

struct PigRunInputs {
    GrowthParameters X;
    int first_age = 0, length = 0;
    std::array<NutrientDiet, 4> diets{};  // 1..3; those of phases that cannot start are not read
    PhaseSwitches switches;
    PigOptions options;
    const nutrient::ClimateTable* climate = nullptr;
};

// What a run reports besides its series.
struct RunReport {
    std::string LabelLimit;     // the age and day first limited by an amino acid, or empty
    int red_diet = 0;           // the phase whose limiting amino acid is framed (0 none)
    int red_code = 0;           // its code 1..12
    double CalcNSurplus = 0;    // g
};

class PigNutrientModel {
public:
    PigNutrientModel(const PigSheets& sheets, const PhosphorusSheet& p);

    void kaa_change(double mult_kAA) { growth_.kaa_change(mult_kAA); }
    const PigGrowthModel& growth() const { return growth_; }
    const PigSheets& sheets() const { return growth_.sheets(); }
    const PhosphorusSheet& phosphorus() const { return p_; }

    // The day step of day i at NE intake XX (MJ/d) on the diet of phase Etel:
    // writes the day's series and the next morning, returns the NE intake the
    // day allows. Repeatable: a second call with the same arguments leaves
    // the same state.
    double SuvendaModDay(PigNutrientResult& r, int i, double XX, const NutrientDiet& diet, int Etel,
                         const PigOptions& o, const nutrient::ClimateTable& climate) const;

    // One complete run with its reports.
    RunReport simulation5(const PigRunInputs& in, PigNutrientResult& r, nutrient::SolverLog& log) const;

    // The N surplus of the days 1..duration of a run (g).
    static double n_surplus(const PigNutrientResult& r);

private:
    // The powers of the morning's body and of the day's air speed that the
    // day step reads: they depend on the day alone, not on the intake, and
    // are computed once per day however often the day is stepped.
    struct Morning {
        PigBodyPowers body;                              // BW^0.6, BW^0.75, BW^0.175, for the growth day
        double BW067, BW_033, BW_013, BW0803, BW0667;  // BW^0.67, BW^-0.33, BW^-0.13, BW^0.803, BW^0.667
        double eBW1128, eBW11599;                      // eBW^1.128, eBW^1.1599
        double air06;                                  // Air_speed_192^0.6
    };
    static Morning morning(const PigNutrientResult& r, std::size_t k, double air06);
    // The amino-acid limitation of phase Etel once day i is settled.
    static void note_limitation(PigNutrientResult& r, int i, int Etel);
    double day_step(PigNutrientResult& r, int i, double XX, const NutrientDiet& diet, int Etel, const PigOptions& o,
                    const nutrient::ClimateTable& climate, const Morning& m) const;

    PigGrowthModel growth_;
    PhosphorusSheet p_;
};

// The edit framed for a limiting code and diet (the code's first and second
// amino-acid rows of the panel, 0 when none).
std::array<int, 2> red_rows(int code);

}  // namespace kv::pigmodel
