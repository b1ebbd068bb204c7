// The growth and feed-intake model of the growing pig.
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
using growth_detail::sProteinSlot;
using numlib::Power;

// Takes no plan and no feeds, so nothing is decoded here for diet() or phase_of_day(). The
// separate copy of kAA is what kaa_change() scales from.
PigGrowthModel::PigGrowthModel(const PigSheets& sheets) : sheets_(sheets), kAA_eredeti_(sheets.feuil1.kAA) {
    // The daily loops index rows 1 to 13, so a shorter sheet is refused here. A 14-row sheet
    // passes, and its last row is ignored.
    if (sheets_.feuil1.rows < aa_rows_pig) fail("The pig model needs 13 amino-acid rows");
}

PigGrowthModel::PigGrowthModel(const PigSheets& sheets, FeedTableView feeds, const PlanRow& plan)
    : sheets_(sheets), kAA_eredeti_(sheets.feuil1.kAA), plan_(PreparedPlan::decode(plan)),
      feed_size_(static_cast<int>(feeds.size())) {
    if (sheets_.feuil1.rows < aa_rows_pig) fail("The pig model needs 13 amino-acid rows");
    // Fills diets_ and diet_ok_ from the plan decoded in the initializer list; diet() later reads
    // both.
    growth_detail::decode_diets(plan_, feeds, diets_, diet_ok_, [this](const feed_type& feed, int f) {
        return pig_diet_record(feed, f, sheets_.feuil2);
    });
}

PigGrowthModel::PigGrowthModel(const PigSheets& sheets, FeedTableView feeds, const PlanTable& plans,
                               int FeedSequence)
    : PigGrowthModel(sheets, feeds, growth_detail::plan_row(plans, FeedSequence)) {}

const DietRecord& PigGrowthModel::diet(int phase) const {
    return growth_detail::phase_diet(diets_, diet_ok_, plan_, feed_size_, phase);
}

// Fills day 1, from which day() and next_day() carry on. The body values are tested before
// store_start() writes them to r.
void PigGrowthModel::setup(const GrowthParameters& X, const RunSpan& span, PigGrowthResult& r) const {
    const AnimalSheet& s = sheets_.feuil3;
    const auto start = growth_detail::run_start(X, span, pig_intake_curve, s.a_eBW, s.b_eBW, 0.16);
    const double eBW1 = s.a_eBW * Power(X.BW_init, s.b_eBW);
    const double Lip1 = initial_lipid(eBW1, start.Prot_init, s);
    if (!all_finite({X.BW_init, start.eBWin, Lip1})) fail("The body of day 1 is not finite");

    growth_detail::store_start(r, X, span, start, eBW1, span.Age_init);
    r.Prot[1] = start.Prot_init;
    r.Lip[1] = Lip1;
}

// Reads the age and the weight of day i, so both must already be in r.
int PigGrowthModel::phase_of_day(const PigGrowthResult& r, int i) const {
    return plan_.phase(r.Agemm[i], r.BW[i]);
}

// Scales from the kept originals, so calls do not compound: 0.9 twice gives 0.9 times the sheet
// value, not 0.81, and 1 restores it.
void PigGrowthModel::kaa_change(double mult_kAA) {
    for (int k = 1; k <= aa_rows_pig; ++k) sheets_.feuil1.kAA[k] = kAA_eredeti_[k] * mult_kAA;
}

namespace {

// Day i of the pig at the intake of o, with the powers of the day's body
// weight.
void pig_day(const PigSheets& sheets, PigGrowthResult& r, int i, const DietRecord& diet, const PigDayOptions& o,
             const PigBodyPowers& bw) {
    const AnimalSheet& s = sheets.feuil3;
    const AminoAcidSheet& aa = sheets.feuil1;
    const std::size_t k = growth_detail::checked_day(r, i);

    // Intake.
    const double BW = r.BW.begin()[k];
    const auto in = growth_detail::day_intake(r, i, o.NEint_al, diet);
    const double FI_actual = in.FI_actual;

    // Amino acids: supply, maintenance and the deposition each allows.
    const double BW075 = bw.BW075, BW06 = bw.BW06;
    // One-based like the sheet rows: element 0 is never set, which is why the later checks start
    // at dig + 1, m + 1 and pdk + 1.
    double dig[aa_rows_pig + 1], m[aa_rows_pig + 1], pdk[aa_rows_pig + 1];
    for (int j = 1; j <= aa_rows_pig; ++j) {
        // The factor 10 turns a content in percent into g/kg: 0.9 % at an intake of 2 kg supplies
        // 18 g.
        dig[j] = 10 * diet.AA_DigContent[j] * FI_actual;
        m[j] = aa.AAm75[j] * BW075 + (diet.DM / 100) * FI_actual * aa.AA_endog[j];
        // Supply above maintenance, times efficiency, over the content in body protein. With 18 g
        // supplied, 2 g for maintenance, kAA 0.7 and AaBody 0.07, it allows 160 g of protein. It
        // is negative when supply falls short of maintenance.
        pdk[j] = (dig[j] - m[j]) * aa.kAA[j] / aa.AaBody[j];
    }
    // The pair is pooled before dividing, so a surplus of one amino acid offsets a shortage of the
    // other.
    const double PD_MetCys =
        ((dig[3] - m[3]) * aa.kAA[3] + (dig[4] - m[4]) * aa.kAA[4]) / (aa.AaBody[3] + aa.AaBody[4]);
    const double PD_PheTyr =
        ((dig[7] - m[7]) * aa.kAA[7] + (dig[8] - m[8]) * aa.kAA[8]) / (aa.AaBody[7] + aa.AaBody[8]);
    // Crude protein (row 1) is left out. Cystine and tyrosine count only within their sums, while
    // methionine and phenylalanine also stand alone.
    const double candidates[12] = {pdk[2],  pdk[3],  pdk[5],  pdk[6],    pdk[7],   pdk[9],
                                   pdk[10], pdk[11], pdk[12], pdk[13], PD_MetCys, PD_PheTyr};
    const growth_detail::LowestCandidate aa_limit = growth_detail::lowest(candidates);

    // Maintenance and protein deposition.
    require_nonzero(BW06, i, "the body weight is 0");
    // FHP rises with energy intake per kg^0.6, so it is worked out for both intakes, and each
    // gives its own maintenance need below.
    const double FHP_al = s.FHP_init + s.FHP_slope * in.FI_al * diet.NE * 1000 / BW06;
    const double FHP_actual = s.FHP_init + s.FHP_slope * FI_actual * diet.NE * 1000 / BW06;
    const double NEm_al = BW06 * (s.standing * s.NEact60h + s.kBR * FHP_al) * s.Maintenance;
    const double NEm_actual = BW06 * (s.standing * s.NEact60h + s.kBR * FHP_actual) * s.Maintenance;
    const auto pd = growth_detail::protein_deposition({in.NE_FIal, in.NE_FIactual, NEm_al, NEm_actual,
                                                       r.X.Precocity, r.gompertz.Pmat, r.Prot.begin()[k], BW,
                                                       aa_limit.value, s.GEprotDralm, s.mPD1, s.BWPDmax, s.BW1,
                                                       o.tolerance, o.x_actual_on_NEm_al},
                                                      i);

    // Energy partition and lipid deposition.
    const auto e = growth_detail::energy_partition({diet.DigCP, diet.NE, sheets.feuil2.CoefNE[sProteinSlot],
                                                    FI_actual, pd.PD, 168 * bw.BW0175, NEm_actual,
                                                    s.GEprotDralm, s.VarUrineLoss, s.kprotDralm, s.NEPD});

    const growth_detail::DayValues v{diet.feed, in, aa_limit, FHP_al, FHP_actual, NEm_al, NEm_actual, pd, e};
    // Tested before the stores below, so a failing day stores none of these values. The candidates
    // need no test of their own, being copies of pdk entries and the two sums.
    if (!(all_finite(v) && all_finite({PD_MetCys, PD_PheTyr}) && all_finite(dig + 1, aa_rows_pig) &&
          all_finite(m + 1, aa_rows_pig) && all_finite(pdk + 1, aa_rows_pig)))
        fail_day(i, "a value of the day is not finite");

    growth_detail::store_day(r, k, v);
    growth_detail::store_amino_acids(r, k, aa_rows_pig, dig, m, pdk);
    r.PD_MetCys.begin()[k] = PD_MetCys;
    r.PD_PheTyr.begin()[k] = PD_PheTyr;
    // PD_NAA has no day index: it holds the twelve candidates of the last day computed, in the
    // order of the list above.
    for (int n = 0; n < 12; ++n) r.PD_NAA.begin()[n] = candidates[n];
}

}  // namespace

PigBodyPowers PigGrowthModel::body_powers(double BW) {
    const growth_detail::PowersOf bw(BW);
    return {bw.pow(0.6), bw.pow(0.75), bw.pow(0.175)};
}

void PigGrowthModel::day(PigGrowthResult& r, int i, const DietRecord& diet) const {
    const std::size_t k = growth_detail::checked_day(r, i);
    const double BW = r.BW.begin()[k];
    const IntakeCurve& c = r.curve;
    const PigBodyPowers bw = body_powers(BW);
    // The factor on 0.75 * BW^0.6 adds a hump that peaks where bg * BW is 1: with bg 0.02 that is
    // at 50 kg, where the factor is 1 + 0.37 * ag.
    pig_day(sheets_, r, i, diet, {0.75 * bw.BW06 * (1 + c.ag * c.bg * BW * std::exp(-c.bg * BW)), 0, false}, bw);
}

void PigGrowthModel::day(PigGrowthResult& r, int i, const DietRecord& diet, const PigDayOptions& o) const {
    const std::size_t k = growth_detail::checked_day(r, i);
    pig_day(sheets_, r, i, diet, o, body_powers(r.BW.begin()[k]));
}

// For a caller that already has the powers. They must belong to the weight stored for day i, since
// nothing here compares them.
void PigGrowthModel::day(PigGrowthResult& r, int i, const DietRecord& diet, const PigDayOptions& o,
                         const PigBodyPowers& powers) const {
    growth_detail::checked_day(r, i);
    pig_day(sheets_, r, i, diet, o, powers);
}

// Needs day() to have run for day i, because it adds that day's PD and LD to the body.
void PigGrowthModel::next_day(PigGrowthResult& r, int i) const {
    const AnimalSheet& s = sheets_.feuil3;
    const std::size_t k = growth_detail::checked_next_day(i);
    // Deposition is in g and body mass in kg: a PD of 150 adds 0.15 kg.
    const double Prot = r.Prot.begin()[k] + 0.001 * r.PD.begin()[k];
    const double Lip = r.Lip.begin()[k] + 0.001 * r.LD.begin()[k];
    // A negative lipid mass gives power(...) = 0: the body is then protein alone.
    const double eBW = (s.L_allom * power(1000 * Lip, s.B_allom) + s.P_allom * power(1000 * Prot, s.B_allom)) / 1000;
    require_nonzero(s.a_eBW, i, "a_eBW is 0");
    require_nonzero(s.b_eBW, i, "b_eBW is 0");
    // Inverts eBW = a_eBW * BW^b_eBW, hence the two zero checks above. With a_eBW 0.9 and b_eBW 1,
    // an eBW of 90 kg gives a BW of 100 kg.
    const double BW = power(eBW / s.a_eBW, 1 / s.b_eBW);
    const double gBW = BW - r.BW.begin()[k];
    if (!all_finite({Prot, Lip, eBW, BW, gBW})) fail_day(i, "the body of the next day is not finite");
    r.Prot.begin()[k + 1] = Prot;
    r.Lip.begin()[k + 1] = Lip;
    r.eBW.begin()[k + 1] = eBW;
    r.BW.begin()[k + 1] = BW;
    // The gain belongs to day i, while the new body goes to the day after.
    r.gBW.begin()[k] = gBW;
}

// The method is const and the run's values go into r, so one model can serve many parameter sets.
bool PigGrowthModel::FuncBase(const GrowthParameters& X, const RunSpan& span, PigGrowthResult& r) const {
    return growth_detail::run_days(*this, X, span, r);
}

}  // namespace kv
