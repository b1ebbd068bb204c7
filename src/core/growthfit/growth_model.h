#pragma once
// The five-parameter growth and feed-intake model of the growing pig and of
// the broiler chicken.
//
// From Precocity (1/d), meanPD (g/d), the two intake anchors (pig: FI50 and
// FI100, NE intake in MJ/d at 50 and 100 kg; broiler: the same fields hold
// Y1 and Y2, the intake at 1 and 2 kg) and BW_init (kg), the model simulates
// one animal day by day under a feed sequence plan: ad libitum NE intake,
// the feed intake on the diet of the day, amino-acid supply and requirement,
// protein deposition allowed by energy and amino acids, lipid deposition
// from the energy left, and the body of the next morning.
//
// How to call it:
//   PigSheets sheets = PigSheets::builtin();        // feuil1, feuil2, feuil3
//   PigGrowthModel model(sheets, feeds, plans, FeedSequence);  // decodes once
//   PigGrowthResult r;                              // reuse it for every run
//   model.FuncBase({Precocity, meanPD, FI50, FI100, BW_init},
//                  RunSpan::of(Age_init, duration), r);
//   r.BW[d], r.FI_tot[d], r.Prot[d], r.Lip[d], r.PD[d], r.LD[d] ...  (d = 1..)
//
//   BroilerGrowthModel bmodel(BroilerSheets::builtin(), feeds, plans, FeedSequence, sex);
//   BroilerGrowthResult b;
//   bmodel.FuncBase({Precocity, meanPD, Y1, Y2, BW_init_kg}, RunSpan::of(1, duration), b);
//
// The model object holds only decoded, constant inputs (sheet constants, the
// plan's diets and switch conditions, the composition and energy of each
// diet), so one object serves any number of runs and threads; everything a
// run writes goes into the result, which the caller owns and reuses (no
// allocation inside a run).
//
// Day series are 1-based tables of max_days (500) entries: a run writes the
// results of day i into entry i and the body state of the next morning (BW,
// eBW, Prot, Lip, or the broiler's body parts) into entry i + 1, so a run
// covers at most 499 days. Entries after the run keep what they held.
//
// Errors (nothing is caught; the days already simulated keep their values,
// the failing day stores nothing):
//   kv::ConversionError  when the model is built: a plan field it needs is
//                        not a decimal integer (feed numbers and conditions
//                        always; a switch value only when its condition is
//                        set, the third diet's fields only with a third diet);
//   kv::ModelError       a run that cannot be computed: a plan index outside
//                        1..1000 or a broiler sex other than 0/1 (when built),
//                        a feed number outside 1..feed_size on a day that
//                        feeds it, a run longer than the day series allow
//                        (checked before anything is written),
//                        intake anchors on the base intake curve, a zero
//                        divisor (NE of a diet, maintenance, the response
//                        curve of protein deposition), or any non-finite value
//                        of a day. A run never leaves NaN or infinity behind
//                        in the days it reports as simulated.
//
// Extending the model without copying it (the later tools):
//   - RunSpan separates the anchor length of the protein curve (duration)
//     from the number of days simulated (simlength) and can skip the body
//     state after the last day.
//   - The run is also available step by step: setup(), then per day
//     phase_of_day(), diet(), day() and next_day() (FuncBase is exactly that
//     loop, and also records `phase`). A caller that adds body fat depots or
//     overrides a diet's crude fat runs the same steps and does its own work
//     between day() and next_day(); a DietRecord can be built from a modified
//     feed (pig_diet_record with sheets().feuil2, or broiler_diet_record).
//   - pig_intake_curve, gompertz_curve and initial_lipid are the set-up steps
//     on their own, for models with a day step of their own.
#include <array>
#include <span>
#include <string>

#include "app/feed_type.h"
#include "app/one_based.h"
#include "app/plan.h"
#include "feeds/energy.h"
#include "growthfit/parameter_sheets.h"

namespace kv {

namespace growth_detail {
class PowersOf;
}

inline constexpr int max_days = 500;
using DaySeries = OneBased<double, max_days>;
using DayInts = OneBased<int, max_days>;
// Per amino-acid row (1..14) a day series.
using AaDaySeries = OneBased<DaySeries, aa_rows_broiler>;

// The five parameters, in the order of the fitted parameter vector.
// Broiler: FI50 and FI100 carry Y1 and Y2 (MJ NE/d at 1 and 2 kg), BW_init is in kg.
struct GrowthParameters {
    double Precocity = 0, meanPD = 0, FI50 = 0, FI100 = 0, BW_init = 0;
};

// The days of a run.
struct RunSpan {
    int Age_init = 0;   // age of day 1 (pig: compared with age switch values)
    int duration = 0;   // anchor length of the protein curve, days
    int simlength = 0;  // days simulated (< 1: none)
    // Write the body state of day simlength + 1 (the fitting does); when
    // false the last day only gets its own results and simlength may be 500.
    bool state_after_last_day = true;

    // The fitting's run: simulate the anchor length.
    static RunSpan of(int Age_init, int duration) { return {Age_init, duration, duration, true}; }
};

// Ad libitum NE intake curve NEI(BW) = c * BW^d * (1 + ag * bg * BW * exp(-bg * BW)),
// BW in kg, NEI in MJ/d.
struct IntakeCurve {
    double c = 0, d = 0, ag = 0, bg = 0;
    double NEI(double BW) const;
};
// Anchored at NEI(50) = FI50 and NEI(100) = FI100 (c 0.75, d 0.6). Anchors on
// opposite sides of the base curve c * BW^d give the base curve itself.
// Throws ModelError when an anchor lies on the base curve (zero divisor).
IntakeCurve pig_intake_curve(double FI50, double FI100);
// Anchored at NEI(1) = Y1 and NEI(2) = Y2 (c 0.8, d 0.7).
IntakeCurve broiler_intake_curve(double Y1, double Y2);
// Why the broiler's intake anchors Y1 and Y2 (MJ/d) give no intake curve:
// the curve passes through both only when they lie on the same side of the
// base curve 0.8 * BW^0.7 (at 1 kg and at 2 kg), else its shape has the
// logarithm of a negative number. The sentence names both anchors and the
// base curve, numbers with the separator `sep`; empty when they give one.
std::string broiler_intake_anchors_refusal(double Y1, double Y2, char sep);

// Gompertz protein curve dP/dt = Precocity * P * ln(Pmat / P) from Prot_init
// reaching Prot_init + duration * meanPD / 1000 after duration days.
struct GompertzCurve {
    double Prot_final = 0, Bgompertz = 0, Pmat = 0;
};
// Throws ModelError when it cannot be computed (Precocity * duration = 0,
// Prot_init = 0, non-finite result).
GompertzCurve gompertz_curve(double Precocity, double meanPD, double Prot_init, int duration);

// Body lipid (kg) that completes the empty-body allometry
// 1000 * eBW = P_allom * (1000 * Prot)^B_allom + L_allom * (1000 * Lip)^B_allom;
// 0 when protein alone accounts for the empty body.
double initial_lipid(double eBW, double Prot, const AnimalSheet& s);

// One diet decoded from a feed: contents in % of the feed (g per 100 g).
// Amino-acid arrays are indexed by row 1..14; element 0 is unused.
struct DietRecord {
    int feed = 0;  // feed number in the feed table
    double DM = 0, Ash = 0, OM = 0, CrudeFat = 0, CrudeProt = 0, Starch = 0, Sugars = 0, Residu = 0;
    double DigCP = 0;  // digestible crude protein, %
    double NE = 0;     // MJ/kg (pig or poultry system)
    std::array<double, aa_rows_broiler + 1> AA_Content{}, SID{}, AA_DigContent{};
};
// Pig: NE from the "feuil2" coefficients, 13 amino-acid rows.
DietRecord pig_diet_record(const feed_type& feed, int feed_no, const EnergyCoefficients& coef);
// Broiler: poultry NE, 14 rows (row 14 methionine + cystine; its digestibility
// is 0 when the feed holds neither).
DietRecord broiler_diet_record(const feed_type& feed, int feed_no);

// Diet phase 1, 2 or 3 of a day from its age (or day count) and the body
// weight at its start, under the switch conditions of diet 2 and diet 3 (0
// none, 1 age, 2 body weight) and their values; the third diet's condition
// is tested last and wins. Every diet switch of the program reads this rule.
int switched_phase(int cond2, int value2, bool diet3, int cond3, int value3, double age, double BW);

// The switch rules of one plan row, decoded once.
struct PreparedPlan {
    int Diet1 = 0, Diet2 = 0, Diet3 = 0;  // feed numbers; Diet3 0 without a third diet
    int SFP2 = 0, TC2 = 0;                // condition (0 none, 1 age, 2 body weight) and value
    int SFP3 = 0, TC3 = 0;                // the third diet's

    // Reads columns 3, 4, 5, 15 and, when needed, 6, 16 and 13 as integers.
    static PreparedPlan decode(const PlanRow& row);
    // Diet phase 1, 2 or 3 of a day from its age (or day count) and the body
    // weight at its start (switched_phase).
    int phase(double age, double BW) const;
    int feed_of_phase(int phase) const { return phase == 3 ? Diet3 : phase == 2 ? Diet2 : Diet1; }
    // Whether a day can be in phase 1, 2 or 3 (switched_phase): the first
    // always, the others when their switch has a condition (age or weight).
    bool reaches_phase(int phase) const {
        const auto condition = [](int c) { return c == 1 || c == 2; };
        return phase == 1 || (phase == 2 && condition(SFP2)) || (phase == 3 && Diet3 > 0 && condition(SFP3));
    }
};

// Why the plan cannot run on `feeds` (feed n is feeds[n - 1]): a phase it
// reaches takes a feed whose line of feed.csv could not be read
// (feeds/feed_file.h, unread_feed_refusal); "" otherwise, also for a plan
// that does not decode (a run of it says why).
std::string plan_unread_feed(const PlanRow& plan, std::span<const feed_type> feeds);

// The age a broiler day's diet switches read, for day i of the bird (from
// 1): the days since its first day, so that every diet switched at age v
// starts on the day after v (day v + 1). The estimation and the fitted
// broiler model both switch so.
inline int broiler_switch_age(int i) { return i - 1; }

// What a run writes. Scalars describe the last run's set-up.
struct GrowthRunCommon {
    GrowthParameters X;
    RunSpan span;
    int simlength = 0;  // days simulated by the last run
    IntakeCurve curve;  // c, d, ag_al (ag_ad), bg_al (bg_ad)
    double eBWin = 0, Prot_init = 0;
    GompertzCurve gompertz;

    DayInts Agemm;    // age (pig) or day number (broiler) of day i
    DayInts Diet;     // feed number fed on day i
    DayInts phase;    // diet phase 1..3 of day i
    DaySeries BW, eBW, gBW, rate_ratio;
    DaySeries NEint_al, FI_al, NE_FIal, FI_actual, NE_FIactual, FI_tot;
    AaDaySeries AAdig_intake, AA_m, PD_KAa;
    DaySeries PD_AA_allowed;
    // Row of PD_NAA (pig 1..12, broiler 1..11) of the least candidate of day
    // i, the amino acid that limits protein deposition or would limit it
    // first; on equal values the earlier row.
    DayInts PD_AA_row;
    // The same row on the days whose protein deposition was limited by
    // amino acids (PD held at PD_AA_allowed, below PD_AAfree), 0 on days that
    // energy limited.
    DayInts PD_AA_limited_row;
    DaySeries FHP_al, FHP_actual, NEm_al, NEm_actual, x_AL, x_actual;
    DaySeries PotPD, PotPD_EN, mPD, F, PDmaxE_AL, PDE_Actual, PD_AAfree, PD;
    DaySeries ExcessProt, ObligUrinELoss, UrinE, MEexcessProt, NEexcessProt;
    DaySeries PDfreeNE, PDfreeNEintake, NEintakeSim, PDfreeNEPD, PDfreeNEreq, EnergyLD, LD;
};

struct PigGrowthResult : GrowthRunCommon {
    DaySeries Prot, Lip;             // body protein and lipid at the start of day i, kg
    DaySeries PD_MetCys, PD_PheTyr;  // g/d
    OneBased<double, 12> PD_NAA;     // the candidates of the amino-acid limit, last day
};

struct BroilerGrowthResult : GrowthRunCommon {
    int sex = 1;  // 1 male, 0 female
    DaySeries FW, FWdep, FP, FPdep;  // feathers, g and g/d
    DaySeries eFFBW, eFFBP, eFFBL, eFFBWater, eFFBAsh;  // feather-free empty body, kg
    DaySeries HP_activity;                              // kJ/d
    AaTable AA_in_feather, daily_AA_feather, AAloss_feather;  // rows 2..14, last day
    OneBased<double, 11> PD_NAA;                              // last day
};

struct PigSheets {
    AminoAcidSheet feuil1;      // 13 rows
    EnergyCoefficients feuil2;  // CoefNE of the diet's NE and of digestible protein
    AnimalSheet feuil3;
    static PigSheets builtin();
};

struct BroilerSheets {
    AminoAcidSheet feuil1BR;  // 14 rows with the feather columns
    AnimalSheet feuil3;       // only kprotDralm and NEPD are used
    static BroilerSheets builtin();
};

// The feed table: feed number n is feeds[n - 1]; its size is feed_size.
using FeedTableView = std::span<const feed_type>;

// How a caller with its own diets and intake runs a day (the nutrient model).
struct PigDayOptions {
    double NEint_al = 0;   // the day's NE intake, MJ/d
    double tolerance = 0;  // deposition stays energy-driven up to PD_AA_allowed + tolerance
    bool x_actual_on_NEm_al = false;
};

// The powers of the morning's body weight that a pig day reads. A caller
// that steps one day several times (the nutrient model) takes them once.
struct PigBodyPowers {
    double BW06 = 0, BW075 = 0, BW0175 = 0;  // BW^0.6, BW^0.75, BW^0.175
};

class PigGrowthModel {
public:
    // Without a plan: the caller picks each day's phase and diet and passes
    // them to day(); diet() and FuncBase are then not available.
    explicit PigGrowthModel(const PigSheets& sheets);
    PigGrowthModel(const PigSheets& sheets, FeedTableView feeds, const PlanRow& plan);
    // Plan FeedSequence (1..1000) of the table; ModelError outside.
    PigGrowthModel(const PigSheets& sheets, FeedTableView feeds, const PlanTable& plans, int FeedSequence);

    // A whole run: setup, then every day. Returns true.
    bool FuncBase(const GrowthParameters& X, const RunSpan& span, PigGrowthResult& r) const;

    // Step by step (see the top of this file).
    void setup(const GrowthParameters& X, const RunSpan& span, PigGrowthResult& r) const;
    int phase_of_day(const PigGrowthResult& r, int i) const;
    // The decoded diet of a phase; ModelError when its feed number is outside the table.
    const DietRecord& diet(int phase) const;
    // Intake, amino acids, energy, protein and lipid deposition of day i.
    void day(PigGrowthResult& r, int i, const DietRecord& diet) const;
    // The same at a given NE intake.
    void day(PigGrowthResult& r, int i, const DietRecord& diet, const PigDayOptions& o) const;
    // The same with the powers of the day's body weight BW[i] given (as
    // body_powers(BW[i]) gives them).
    void day(PigGrowthResult& r, int i, const DietRecord& diet, const PigDayOptions& o,
             const PigBodyPowers& powers) const;
    static PigBodyPowers body_powers(double BW);
    // Body state of day i + 1 and the day's gain.
    void next_day(PigGrowthResult& r, int i) const;

    // Amino-acid efficiencies kAA := the sheet's values times mult_kAA.
    void kaa_change(double mult_kAA);

    const PreparedPlan& plan() const { return plan_; }
    const PigSheets& sheets() const { return sheets_; }

private:
    PigSheets sheets_;
    AaTable kAA_eredeti_;
    PreparedPlan plan_;
    std::array<DietRecord, 4> diets_{};  // by phase 1..3
    std::array<bool, 4> diet_ok_{};
    int feed_size_ = 0;
};

// The body of a broiler on the morning after day i, built from the
// feather-free body protein and lipid of that morning: water and ash follow
// the protein, the feathers follow the feather-free body, and the body weight
// follows the empty body. Masses in kg, feathers in g.
struct BroilerBody {
    double eFFBP = 0, eFFBL = 0, eFFBWater = 0, eFFBAsh = 0, eFFBW = 0;
    double FW = 0, FWdep = 0, FP = 0, FPdep = 0;  // g and g/d (depositions against day i)
    double eBW = 0, BW = 0;
    double gBW = 0;  // gain of day i, kg/d
};

// The share of the feathers' content lost on day i (moulting): 0 up to day
// 28, then a sex-specific power of the day. For the amino acids the loss is
// 1 % a day from day 42 on; for P and Ca the power goes on.
double broiler_feather_loss(int i, int sex, bool amino_acids);

class BroilerGrowthModel {
public:
    // Energy value of deposited protein, kJ/g.
    static constexpr double GEprotDralm = 23.8;

    BroilerGrowthModel(const BroilerSheets& sheets, FeedTableView feeds, const PlanRow& plan, int sex);
    BroilerGrowthModel(const BroilerSheets& sheets, FeedTableView feeds, const PlanTable& plans,
                       int FeedSequence, int sex);
    // Without a plan, for callers that choose the phase and the diet of each
    // day themselves and call the steps below (diet() then has no diet). The
    // amino-acid efficiencies are those of sheets.feuil1BR.kAA, so a caller
    // that scales them passes scaled sheets.
    BroilerGrowthModel(const BroilerSheets& sheets, int sex);

    // span.Age_init is not used: the broiler numbers its days from 1.
    bool FuncBase(const GrowthParameters& X, const RunSpan& span, BroilerGrowthResult& r) const;

    void setup(const GrowthParameters& X, const RunSpan& span, BroilerGrowthResult& r) const;
    int phase_of_day(const BroilerGrowthResult& r, int i) const;
    const DietRecord& diet(int phase) const;
    // Day i at the ad libitum NE intake of the intake curve.
    void day(BroilerGrowthResult& r, int i, const DietRecord& diet) const;
    // Day i at the NE intake NEint_al (MJ/d) given by the caller; protein
    // deposition is limited by the amino acids only above PD_AA_allowed +
    // PD_tolerance. Every entry it writes is recomputed from day i's inputs
    // and the records of day i - 1, so repeating a call repeats its results.
    void day(BroilerGrowthResult& r, int i, const DietRecord& diet, double NEint_al, double PD_tolerance) const;
    // The same with the powers of the day's body weight BW[i] given.
    void day(BroilerGrowthResult& r, int i, const DietRecord& diet, double NEint_al, double PD_tolerance,
             const growth_detail::PowersOf& bw) const;
    // Body state of day i + 1 from the day's protein and lipid deposition.
    void next_day(BroilerGrowthResult& r, int i) const;
    // The body chain on its own: the morning after day i for the given
    // feather-free body protein and lipid of that morning (kg). Reads only
    // the feathers and the body weight of day i; throws ModelError when a
    // value is not finite.
    BroilerBody body_chain(const BroilerGrowthResult& r, int i, double eFFBP_next, double eFFBL_next) const;
    // Stores a body as the morning after day i (entries i + 1, and gBW at i).
    static void store_body(BroilerGrowthResult& r, int i, const BroilerBody& body);

    const PreparedPlan& plan() const { return plan_; }
    int sex() const { return sex_; }

private:
    // day() with the powers of the day's body weight.
    void day_at(BroilerGrowthResult& r, int i, const DietRecord& diet, double NEint_al, double PD_tolerance,
                const growth_detail::PowersOf& bw) const;

    BroilerSheets sheets_;
    PreparedPlan plan_;
    std::array<DietRecord, 4> diets_{};
    std::array<bool, 4> diet_ok_{};
    int feed_size_ = 0;
    int sex_ = 1;
};

}  // namespace kv
