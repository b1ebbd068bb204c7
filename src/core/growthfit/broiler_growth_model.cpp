// The growth and feed-intake model of the broiler chicken: the pig model with
// feathers and a feather-free body, sex-specific allometry, a 14th amino-acid
// row (methionine + cystine) and an intake curve anchored at 1 and 2 kg.
#include <string>

#include "growthfit/growth_model.h"
#include "growthfit/model_detail.h"
#include "numlib/math_functions.h"

namespace kv {

using growth_detail::all_finite;
using growth_detail::fail;
using growth_detail::fail_day;
using growth_detail::power;
using growth_detail::require_nonzero;
using numlib::Power;

namespace {

// Broiler constants: fixed, whatever the sheets hold.
constexpr double a_eBW = 0.9386, b_eBW = 0.9848;
// Each a, b pair is used as a * x^b. This pair gives the feathers of day 1 from the empty body;
// later days use a_FW_eFFBW and b_FW_eFFBW on the feather-free body instead.
constexpr double a_FW = 0.0276, b_FW = 1.0013;
constexpr double a_FP = 0.8505, b_FP = 1.0093;
constexpr double F_loss_m_a = 5e-10, F_loss_m_b = 4.6698;
constexpr double F_loss_f_a = 9e-11, F_loss_f_b = 5.5421;
constexpr double a_Bwater = 3.918, b_Bwater = 0.9234;
constexpr double a_Bash_m = 0.1682, b_Bash_m = 0.9497;
constexpr double a_Bash_f = 0.1548, b_Bash_f = 0.9281;
constexpr double a_FW_eFFBW = 0.0284, b_FW_eFFBW = 1.0001;
constexpr double FHP_init = 460, activity = 33;
constexpr double Maintenance = 1, kBR = 0.7084;
constexpr double mPD1 = 250;
constexpr double BWPDmax = 2.8, BW1 = 0.045;
constexpr double urinenergy = 2.75, VarUrineLoss = 33.97;
// Poultry NE coefficient of digestible crude protein, MJ/kg.
constexpr double CoefNE_protein = 14.23;

// Feather moulting starts on day 29; from day 42 on 1 % a day for both sexes.
constexpr int first_moult_day = 29;
constexpr int steady_moult_day = 42;

// Every sex other than 1 takes the female pair, which is sound only because the constructors let
// no value but 0 and 1 through.
double body_ash(const growth_detail::PowersOf& protein, int sex) {
    return sex == 1 ? a_Bash_m * protein.pow(b_Bash_m) : a_Bash_f * protein.pow(b_Bash_f);
}

}  // namespace

double broiler_feather_loss(int i, int sex, bool amino_acids) {
    if (amino_acids && i >= steady_moult_day) return 0.01;
    if (i < first_moult_day) return 0;
    return sex == 1 ? F_loss_m_a * Power(i - 1, F_loss_m_b) : F_loss_f_a * Power(i - 1, F_loss_f_b);
}

BroilerGrowthModel::BroilerGrowthModel(const BroilerSheets& sheets, FeedTableView feeds, const PlanRow& plan,
                                       int sex)
    : sheets_(sheets), plan_(PreparedPlan::decode(plan)), feed_size_(static_cast<int>(feeds.size())), sex_(sex) {
    // day_at runs over rows 1 to aa_rows_broiler of this sheet without testing the row count
    // again, so a shorter sheet has to be refused here.
    if (sheets_.feuil1BR.rows < aa_rows_broiler) fail("The broiler model needs 14 amino-acid rows");
    if (sex_ != 0 && sex_ != 1) fail("The broiler sex must be 1 (male) or 0 (female)");
    growth_detail::decode_diets(plan_, feeds, diets_, diet_ok_, broiler_diet_record);
}

BroilerGrowthModel::BroilerGrowthModel(const BroilerSheets& sheets, FeedTableView feeds, const PlanTable& plans,
                                       int FeedSequence, int sex)
    : BroilerGrowthModel(sheets, feeds, growth_detail::plan_row(plans, FeedSequence), sex) {}

// Builds a model without plan or feeds. No diet is decoded, so the caller has to pass its own
// DietRecord to day; diet and phase_of_day have no plan to work from.
BroilerGrowthModel::BroilerGrowthModel(const BroilerSheets& sheets, int sex) : sheets_(sheets), sex_(sex) {
    if (sheets_.feuil1BR.rows < aa_rows_broiler) fail("The broiler model needs 14 amino-acid rows");
    if (sex_ != 0 && sex_ != 1) fail("The broiler sex must be 1 (male) or 0 (female)");
}

const DietRecord& BroilerGrowthModel::diet(int phase) const {
    return growth_detail::phase_diet(diets_, diet_ok_, plan_, feed_size_, phase);
}

void BroilerGrowthModel::setup(const GrowthParameters& X, const RunSpan& span, BroilerGrowthResult& r) const {
    const auto start = growth_detail::run_start(X, span, broiler_intake_curve, a_eBW, b_eBW, 0.17);

    // Body of day 1: feathers from the empty body, the feather-free body from the rest.
    const double eBW1 = a_eBW * Power(X.BW_init, b_eBW);
    // The empty body is in kg and the feathers in g, hence the factor 1000 here and the division
    // by 1000 below. A chick of 0.045 kg has an empty body of about 0.0443 kg, feathers of about
    // 1.22 g, feather protein of about 1.04 g and so a feather-free body of about 0.0431 kg.
    const double FW1 = a_FW * Power(eBW1, b_FW) * 1000;
    const double FP1 = a_FP * Power(FW1, b_FP);
    const double eFFBW1 = eBW1 - FW1 / 1000;
    const double eFFBP1 = start.Prot_init - FP1 / 1000;
    const double eFFBL1 = 0.1 * eFFBW1;
    const growth_detail::PowersOf protein1(eFFBP1);
    const double eFFBWater1 = a_Bwater * protein1.pow(b_Bwater);
    const double eFFBAsh1 = body_ash(protein1, sex_);
    if (!all_finite({X.BW_init, eBW1, FW1, FP1, eFFBW1, eFFBP1, eFFBL1, eFFBWater1, eFFBAsh1}))
        fail("The body of day 1 is not finite");

    // The broiler numbers its days from 1 whatever the age of its first record.
    growth_detail::store_start(r, X, span, start, eBW1, 1);
    r.sex = sex_;
    r.FW[1] = FW1;
    // Later gains are differences from the day before, which day 1 does not have, so a fifth of
    // the feathers and of their protein stands as its gain. day_at needs FPdep on day 1 already.
    r.FWdep[1] = 0.2 * FW1;
    r.FP[1] = FP1;
    r.FPdep[1] = 0.2 * FP1;
    r.eFFBW[1] = eFFBW1;
    r.eFFBP[1] = eFFBP1;
    r.eFFBL[1] = eFFBL1;
    r.eFFBWater[1] = eFFBWater1;
    r.eFFBAsh[1] = eFFBAsh1;
}

// The phase can depend on the weight, so BW[i] must be stored, by setup or store_body, before this
// is asked.
int BroilerGrowthModel::phase_of_day(const BroilerGrowthResult& r, int i) const {
    return plan_.phase(broiler_switch_age(i), r.BW[i]);
}

void BroilerGrowthModel::day(BroilerGrowthResult& r, int i, const DietRecord& diet) const {
    const std::size_t k = growth_detail::checked_day(r, i);
    const double BW = r.BW.begin()[k];
    const IntakeCurve& c = r.curve;
    const growth_detail::PowersOf bw(BW);
    // Intake is the curve at today's weight, with a deposition tolerance of 0. Where c.ag is 0 the
    // bracket is 1 and only the power term c.c * BW^c.d remains.
    day_at(r, i, diet, c.c * bw.pow(c.d) * (1 + c.ag * c.bg * BW * std::exp(-c.bg * BW)), 0, bw);
}

void BroilerGrowthModel::day(BroilerGrowthResult& r, int i, const DietRecord& diet, double NEint_al,
                             double PD_tolerance) const {
    const std::size_t k = growth_detail::checked_day(r, i);
    day_at(r, i, diet, NEint_al, PD_tolerance, growth_detail::PowersOf(r.BW.begin()[k]));
}

// For a caller that already holds the powers of the weight. bw must be made from the BW stored for
// day i: day_at takes BW itself from r and its powers from bw, and does not compare them.
void BroilerGrowthModel::day(BroilerGrowthResult& r, int i, const DietRecord& diet, double NEint_al,
                             double PD_tolerance, const growth_detail::PowersOf& bw) const {
    day_at(r, i, diet, NEint_al, PD_tolerance, bw);
}

// Works out one day from the body stored for it: intake first, then the deposition each amino acid
// would allow, then maintenance, protein deposition, and last the split of the remaining energy.
// It does not advance the body; next_day does that from the PD and LD stored here.
void BroilerGrowthModel::day_at(BroilerGrowthResult& r, int i, const DietRecord& diet, double NEint_al,
                                double PD_tolerance, const growth_detail::PowersOf& bw) const {
    const AnimalSheet& s = sheets_.feuil3;
    const AminoAcidSheet& aa = sheets_.feuil1BR;
    const std::size_t k = growth_detail::checked_day(r, i);

    const double BW = r.BW.begin()[k];
    const double eFFBW = r.eBW.begin()[k] - r.FW.begin()[k] / 1000;
    const double eFFBP = r.eFFBP.begin()[k];
    const double FP = r.FP.begin()[k];
    const double FPdep = r.FPdep.begin()[k];

    // Intake.
    const auto in = growth_detail::day_intake(r, i, NEint_al, diet);
    const double FI_actual = in.FI_actual;

    // Amino acids with the feathers' needs and losses.
    const double BW075 = bw.pow(0.75);
    const double moult = broiler_feather_loss(i, sex_, true);  // fraction of the feather amino acids lost today
    // Element 0 stays unused, so that an index is the row number of the amino-acid sheet.
    double dig[aa_rows_broiler + 1], m[aa_rows_broiler + 1], pdk[aa_rows_broiler + 1];
    // Row 1 has no feather share and the loop leaves it alone, yet m[1] adds these arrays and the
    // finite check reads them. They must therefore start at zero.
    double in_feather[aa_rows_broiler + 1] = {}, daily_feather[aa_rows_broiler + 1] = {},
           loss_feather[aa_rows_broiler + 1] = {};
    for (int j = 1; j <= aa_rows_broiler; ++j) {
        dig[j] = 10 * diet.AA_DigContent[j] * FI_actual;
        if (j >= 2) {
            in_feather[j] = FP * aa.AA_feather[j];
            daily_feather[j] = FPdep * aa.AA_feather[j] / aa.k_feather[j];
            loss_feather[j] = moult * in_feather[j];
        }
        // The need before any body protein is laid down: a part by metabolic weight, endogenous
        // losses on the dry matter eaten, the amino acids lost in moulted feathers, and those for
        // today's feather growth.
        m[j] = aa.AAm75[j] * BW075 + (diet.DM / 100) * FI_actual * aa.AA_endog[j] + loss_feather[j] +
               daily_feather[j];
        // Protein deposition that this amino acid alone would allow. With dig 12, m 2, kAA 0.7 and
        // AaBody 0.07 it is 10 * 0.7 / 0.07 = 100; an intake below the need makes it negative.
        pdk[j] = (dig[j] - m[j]) * aa.kAA[j] / aa.AaBody[j];
    }
    // Rows 1, 3 and 4 are not candidates. Position and row therefore differ: position 0 is row 2,
    // position 1 is row 5 and position 10 is row 14, and PD_NAA is stored in this same order.
    const double candidates[11] = {pdk[2], pdk[5],  pdk[6],  pdk[7],  pdk[8], pdk[9],
                                   pdk[10], pdk[11], pdk[12], pdk[13], pdk[14]};
    const growth_detail::LowestCandidate aa_limit = growth_detail::lowest(candidates);

    // Maintenance and protein deposition.
    const double FHP_al = FHP_init * bw.pow(0.7);
    // Both fasting values are equal here, and so are both maintenance values. At 1 kg they come to
    // 460, with 151.8 for activity, and maintenance is 0.7084 * 460 + 151.8 = 477.7.
    const double FHP_actual = FHP_al;
    const double HP_activity = FHP_actual * activity / 100;
    const double NEm_al = (kBR * FHP_al + HP_activity) * Maintenance;
    const double NEm_actual = (kBR * FHP_actual + HP_activity) * Maintenance;
    // Potential deposition follows the feather-free body protein.
    const auto pd = growth_detail::protein_deposition({in.NE_FIal, in.NE_FIactual, NEm_al, NEm_actual,
                                                       r.X.Precocity, r.gompertz.Pmat, eFFBP, BW, aa_limit.value,
                                                       GEprotDralm, mPD1, BWPDmax, BW1, PD_tolerance},
                                                      i);

    // Energy partition and lipid deposition.
    const auto e = growth_detail::energy_partition({diet.DigCP, diet.NE, CoefNE_protein, FI_actual, pd.PD,
                                                    urinenergy * VarUrineLoss * FHP_actual / 1000, NEm_actual,
                                                    GEprotDralm, VarUrineLoss, s.kprotDralm, s.NEPD});

    const growth_detail::DayValues v{diet.feed, in, aa_limit, FHP_al, FHP_actual, NEm_al, NEm_actual, pd, e};
    constexpr std::size_t rows = aa_rows_broiler;
    // The arrays are tested from element 1, because element 0 of dig, m and pdk is never set. The
    // test comes before the stores below, so that they write finite values only.
    if (!(all_finite(v) && all_finite({eFFBW, HP_activity}) && all_finite(dig + 1, rows) && all_finite(m + 1, rows) &&
          all_finite(pdk + 1, rows) && all_finite(in_feather + 1, rows) && all_finite(daily_feather + 1, rows) &&
          all_finite(loss_feather + 1, rows)))
        fail_day(i, "a value of the day is not finite");

    growth_detail::store_day(r, k, v);
    growth_detail::store_amino_acids(r, k, aa_rows_broiler, dig, m, pdk);
    // These arrays have no day index: each day overwrites the one before, and after a run they
    // hold the last day computed.
    for (int j = 2; j <= aa_rows_broiler; ++j) {
        r.AA_in_feather.begin()[j - 1] = in_feather[j];
        r.daily_AA_feather.begin()[j - 1] = daily_feather[j];
        r.AAloss_feather.begin()[j - 1] = loss_feather[j];
    }
    for (int n = 0; n < 11; ++n) r.PD_NAA.begin()[n] = candidates[n];
    r.eFFBW.begin()[k] = eFFBW;
    r.HP_activity.begin()[k] = HP_activity;
}

// Derives a whole body from its protein and lipid alone, without writing to r. Water and ash
// follow from the protein, the four parts add up to the feather-free body, and feathers and live
// weight follow from that, so the order of the steps is fixed.
BroilerBody BroilerGrowthModel::body_chain(const BroilerGrowthResult& r, int i, double eFFBP_next,
                                           double eFFBL_next) const {
    const std::size_t k = growth_detail::checked_next_day(i);
    BroilerBody b;
    b.eFFBP = eFFBP_next;
    b.eFFBL = eFFBL_next;
    const growth_detail::PowersOf protein(b.eFFBP);
    b.eFFBWater = a_Bwater * protein.pow(b_Bwater);
    b.eFFBAsh = body_ash(protein, sex_);
    b.eFFBW = b.eFFBP + b.eFFBL + b.eFFBWater + b.eFFBAsh;
    b.FW = a_FW_eFFBW * power(b.eFFBW, b_FW_eFFBW) * 1000;
    b.FWdep = b.FW - r.FW.begin()[k];
    b.FP = a_FP * power(b.FW, b_FP);
    b.FPdep = b.FP - r.FP.begin()[k];
    b.eBW = b.FW / 1000 + b.eFFBW;
    // Inverts eBW = a_eBW * BW^b_eBW, the relation setup uses for day 1.
    b.BW = power(b.eBW / a_eBW, 1 / b_eBW);
    b.gBW = b.BW - r.BW.begin()[k];
    if (!all_finite({b.eFFBP, b.eFFBL, b.eFFBWater, b.eFFBAsh, b.eFFBW, b.FW, b.FWdep, b.FP, b.FPdep, b.eBW, b.BW,
                     b.gBW}))
        fail_day(i, "the body of the next day is not finite");
    return b;
}

void BroilerGrowthModel::store_body(BroilerGrowthResult& r, int i, const BroilerBody& b) {
    const std::size_t k = growth_detail::checked_next_day(i);
    r.eFFBP.begin()[k + 1] = b.eFFBP;
    r.eFFBL.begin()[k + 1] = b.eFFBL;
    r.eFFBWater.begin()[k + 1] = b.eFFBWater;
    r.eFFBAsh.begin()[k + 1] = b.eFFBAsh;
    r.eFFBW.begin()[k + 1] = b.eFFBW;
    r.FW.begin()[k + 1] = b.FW;
    r.FWdep.begin()[k + 1] = b.FWdep;
    r.FP.begin()[k + 1] = b.FP;
    r.FPdep.begin()[k + 1] = b.FPdep;
    r.eBW.begin()[k + 1] = b.eBW;
    r.BW.begin()[k + 1] = b.BW;
    // The body belongs to day i + 1, but the weight gain is that of day i, so it goes one place
    // earlier than the rest.
    r.gBW.begin()[k] = b.gBW;
}

void BroilerGrowthModel::next_day(BroilerGrowthResult& r, int i) const {
    // Needs the PD and LD that day stored for day i. They are in g and the body is in kg: a PD of
    // 10 adds 0.010 to the protein.
    const std::size_t k = growth_detail::checked_next_day(i);
    store_body(r, i, body_chain(r, i, r.eFFBP.begin()[k] + 0.001 * r.PD.begin()[k],
                                r.eFFBL.begin()[k] + 0.001 * r.LD.begin()[k]));
}

bool BroilerGrowthModel::FuncBase(const GrowthParameters& X, const RunSpan& span, BroilerGrowthResult& r) const {
    return growth_detail::run_days(*this, X, span, r);
}

}  // namespace kv
