// The growth and feed-intake model of the growing pig.
#include <string>

#include "growthfit/growth_model.h"
#include "growthfit/model_detail.h"
#include "numlib/math_functions.h"

namespace kv {

using growth_detail::all_finite;
using growth_detail::fail;
using growth_detail::fail_day;
using growth_detail::require_nonzero;
using growth_detail::sProteinSlot;
using numlib::Log;
using numlib::Power;

PigGrowthModel::PigGrowthModel(const PigSheets& sheets, FeedTableView feeds, const PlanRow& plan)
    : sheets_(sheets), plan_(PreparedPlan::decode(plan)), feed_size_(static_cast<int>(feeds.size())) {
    if (sheets_.feuil1.rows < aa_rows_pig) fail("The pig model needs 13 amino-acid rows");
    for (int ph = 1; ph <= 3; ++ph) {
        const int f = plan_.feed_of_phase(ph);
        if (f >= 1 && f <= feed_size_) {
            diets_[ph] = pig_diet_record(feeds[static_cast<std::size_t>(f - 1)], f, sheets_.feuil2);
            diet_ok_[ph] = true;
        }
    }
}

PigGrowthModel::PigGrowthModel(const PigSheets& sheets, FeedTableView feeds, const PlanTable& plans,
                               int FeedSequence)
    : PigGrowthModel(sheets, feeds, growth_detail::plan_row(plans, FeedSequence)) {}

const DietRecord& PigGrowthModel::diet(int phase) const {
    if (phase < 1 || phase > 3 || !diet_ok_[phase]) growth_detail::bad_feed(plan_.feed_of_phase(phase), feed_size_);
    return diets_[phase];
}

void PigGrowthModel::setup(const GrowthParameters& X, const RunSpan& span, PigGrowthResult& r) const {
    const AnimalSheet& s = sheets_.feuil3;
    const int n = growth_detail::checked_simlength(span.simlength, span.state_after_last_day);
    const IntakeCurve curve = pig_intake_curve(X.FI50, X.FI100);
    const double eBWin = s.a_eBW * Power(X.BW_init, s.b_eBW);
    const double Prot_init = 0.16 * eBWin;
    const GompertzCurve g = gompertz_curve(X.Precocity, X.meanPD, Prot_init, span.duration);
    const double eBW1 = s.a_eBW * Power(X.BW_init, s.b_eBW);
    const double Lip1 = initial_lipid(eBW1, Prot_init, s);
    if (!all_finite({X.BW_init, eBWin, Lip1})) fail("The body of day 1 is not finite");

    r.X = X;
    r.span = span;
    r.simlength = n;
    r.curve = curve;
    r.eBWin = eBWin;
    r.Prot_init = Prot_init;
    r.gompertz = g;
    r.BW[1] = X.BW_init;
    r.eBW[1] = eBW1;
    r.Prot[1] = Prot_init;
    r.Lip[1] = Lip1;
    const int last = n + 1 <= max_days ? n + 1 : max_days;
    int* age = r.Agemm.begin();
    for (int i = 1; i <= last; ++i) age[i - 1] = span.Age_init + i - 1;
    double* ratio = r.rate_ratio.begin();
    for (int i = 1; i <= n; ++i) ratio[i - 1] = 1;
}

int PigGrowthModel::phase_of_day(const PigGrowthResult& r, int i) const {
    return plan_.phase(r.Agemm[i], r.BW[i]);
}

void PigGrowthModel::day(PigGrowthResult& r, int i, const DietRecord& diet) const {
    const AnimalSheet& s = sheets_.feuil3;
    const AminoAcidSheet& aa = sheets_.feuil1;
    if (i < 1 || i >= max_days + (r.span.state_after_last_day ? 0 : 1)) fail_day(i, "outside the day series");
    const std::size_t k = static_cast<std::size_t>(i - 1);

    // Intake.
    const double BW = r.BW.begin()[k];
    const double BW06 = Power(BW, 0.6);
    const IntakeCurve& c = r.curve;
    const double NEint_al = 0.75 * BW06 * (1 + c.ag * c.bg * BW * std::exp(-c.bg * BW));
    if (diet.NE == 0) fail_day(i, "feed " + std::to_string(diet.feed) + " has a net energy of 0");
    const double FI_al = NEint_al / diet.NE;
    const double NE_FIal = 1000 * NEint_al;
    const double FI_actual = FI_al * r.rate_ratio.begin()[k];
    const double FI_tot = i == 1 ? FI_actual : r.FI_tot.begin()[k - 1] + FI_actual;
    const double NE_FIactual = 1000 * FI_actual * diet.NE;

    // Amino acids: supply, maintenance and the deposition each allows.
    const double BW075 = Power(BW, 0.75);
    double dig[aa_rows_pig + 1], m[aa_rows_pig + 1], pdk[aa_rows_pig + 1];
    for (int j = 1; j <= aa_rows_pig; ++j) {
        dig[j] = 10 * diet.AA_DigContent[j] * FI_actual;
        m[j] = aa.AAm75[j] * BW075 + (diet.DM / 100) * FI_actual * aa.AA_endog[j];
        pdk[j] = (dig[j] - m[j]) * aa.kAA[j] / aa.AaBody[j];
    }
    const double PD_MetCys =
        ((dig[3] - m[3]) * aa.kAA[3] + (dig[4] - m[4]) * aa.kAA[4]) / (aa.AaBody[3] + aa.AaBody[4]);
    const double PD_PheTyr =
        ((dig[7] - m[7]) * aa.kAA[7] + (dig[8] - m[8]) * aa.kAA[8]) / (aa.AaBody[7] + aa.AaBody[8]);
    const double candidates[12] = {pdk[2],  pdk[3],  pdk[5],  pdk[6],    pdk[7],   pdk[9],
                                   pdk[10], pdk[11], pdk[12], pdk[13], PD_MetCys, PD_PheTyr};
    double PD_AA_allowed = candidates[0];
    for (int n = 1; n < 12; ++n)
        if (candidates[n] < PD_AA_allowed) PD_AA_allowed = candidates[n];

    // Maintenance and protein deposition.
    require_nonzero(BW06, i, "the body weight is 0");
    const double FHP_al = s.FHP_init + s.FHP_slope * FI_al * diet.NE * 1000 / BW06;
    const double FHP_actual = s.FHP_init + s.FHP_slope * FI_actual * diet.NE * 1000 / BW06;
    const double NEm_al = BW06 * (s.standing * s.NEact60h + s.kBR * FHP_al) * s.Maintenance;
    const double NEm_actual = BW06 * (s.standing * s.NEact60h + s.kBR * FHP_actual) * s.Maintenance;
    require_nonzero(NEm_al, i, "the maintenance requirement is 0");
    require_nonzero(NEm_actual, i, "the maintenance requirement is 0");
    const double x_AL = (NE_FIal - NEm_al) / NEm_al + 1;
    const double x_actual = (NE_FIactual - NEm_actual) / NEm_actual + 1;
    const double Prot = r.Prot.begin()[k];
    require_nonzero(Prot, i, "the body protein is 0");
    const double PotPD = 1000 * r.X.Precocity * Prot * Log(r.gompertz.Pmat / Prot);
    const double PotPD_EN = PotPD * s.GEprotDralm;
    require_nonzero(s.BWPDmax - s.BW1, i, "BWPDmax equals BW1");
    const double mPD = (s.mPD1 * s.BWPDmax - BW * s.mPD1) / (s.BWPDmax - s.BW1) * NEm_al / 1000;
    const auto resp = growth_detail::protein_energy_response(x_AL, x_actual, mPD, PotPD_EN, i);
    require_nonzero(s.GEprotDralm, i, "GEprotDralm is 0");
    const double PD_AAfree = resp.PDE_Actual / s.GEprotDralm;
    const double PD = PD_AAfree > PD_AA_allowed ? PD_AA_allowed : PD_AAfree;

    // Energy partition and lipid deposition.
    const auto e = growth_detail::energy_partition({diet.DigCP, diet.NE, sheets_.feuil2.CoefNE[sProteinSlot],
                                                    FI_actual, PD, 168 * Power(BW, 0.175), NEm_actual,
                                                    s.GEprotDralm, s.VarUrineLoss, s.kprotDralm, s.NEPD});

    bool finite = all_finite({NEint_al, FI_al, NE_FIal, FI_actual, FI_tot, NE_FIactual, PD_MetCys, PD_PheTyr,
                              PD_AA_allowed, FHP_al, FHP_actual, NEm_al, NEm_actual, x_AL, x_actual, PotPD,
                              PotPD_EN, mPD, resp.F, resp.PDmaxE_AL, resp.PDE_Actual, PD_AAfree, PD}) &&
                  all_finite(e);
    for (int j = 1; j <= aa_rows_pig && finite; ++j) finite = all_finite({dig[j], m[j], pdk[j]});
    if (!finite) fail_day(i, "a value of the day is not finite");

    r.Diet.begin()[k] = diet.feed;
    r.NEint_al.begin()[k] = NEint_al;
    r.FI_al.begin()[k] = FI_al;
    r.NE_FIal.begin()[k] = NE_FIal;
    r.FI_actual.begin()[k] = FI_actual;
    r.FI_tot.begin()[k] = FI_tot;
    r.NE_FIactual.begin()[k] = NE_FIactual;
    for (int j = 1; j <= aa_rows_pig; ++j) {
        r.AAdig_intake[j].begin()[k] = dig[j];
        r.AA_m[j].begin()[k] = m[j];
        r.PD_KAa[j].begin()[k] = pdk[j];
    }
    r.PD_MetCys.begin()[k] = PD_MetCys;
    r.PD_PheTyr.begin()[k] = PD_PheTyr;
    for (int n = 0; n < 12; ++n) r.PD_NAA.begin()[n] = candidates[n];
    r.PD_AA_allowed.begin()[k] = PD_AA_allowed;
    r.FHP_al.begin()[k] = FHP_al;
    r.FHP_actual.begin()[k] = FHP_actual;
    r.NEm_al.begin()[k] = NEm_al;
    r.NEm_actual.begin()[k] = NEm_actual;
    r.x_AL.begin()[k] = x_AL;
    r.x_actual.begin()[k] = x_actual;
    r.PotPD.begin()[k] = PotPD;
    r.PotPD_EN.begin()[k] = PotPD_EN;
    r.mPD.begin()[k] = mPD;
    r.F.begin()[k] = resp.F;
    r.PDmaxE_AL.begin()[k] = resp.PDmaxE_AL;
    r.PDE_Actual.begin()[k] = resp.PDE_Actual;
    r.PD_AAfree.begin()[k] = PD_AAfree;
    r.PD.begin()[k] = PD;
    r.ExcessProt.begin()[k] = e.ExcessProt;
    r.ObligUrinELoss.begin()[k] = e.ObligUrinELoss;
    r.UrinE.begin()[k] = e.UrinE;
    r.MEexcessProt.begin()[k] = e.MEexcessProt;
    r.NEexcessProt.begin()[k] = e.NEexcessProt;
    r.PDfreeNE.begin()[k] = e.PDfreeNE;
    r.PDfreeNEintake.begin()[k] = e.PDfreeNEintake;
    r.NEintakeSim.begin()[k] = e.NEintakeSim;
    r.PDfreeNEPD.begin()[k] = e.PDfreeNEPD;
    r.PDfreeNEreq.begin()[k] = e.PDfreeNEreq;
    r.EnergyLD.begin()[k] = e.EnergyLD;
    r.LD.begin()[k] = e.LD;
}

void PigGrowthModel::next_day(PigGrowthResult& r, int i) const {
    const AnimalSheet& s = sheets_.feuil3;
    if (i < 1 || i >= max_days) fail_day(i, "the next day is outside the day series");
    const std::size_t k = static_cast<std::size_t>(i - 1);
    const double Prot = r.Prot.begin()[k] + 0.001 * r.PD.begin()[k];
    const double Lip = r.Lip.begin()[k] + 0.001 * r.LD.begin()[k];
    // A negative lipid mass gives Power(...) = 0: the body is then protein alone.
    const double eBW = (s.L_allom * Power(1000 * Lip, s.B_allom) + s.P_allom * Power(1000 * Prot, s.B_allom)) / 1000;
    require_nonzero(s.a_eBW, i, "a_eBW is 0");
    require_nonzero(s.b_eBW, i, "b_eBW is 0");
    const double BW = Power(eBW / s.a_eBW, 1 / s.b_eBW);
    const double gBW = BW - r.BW.begin()[k];
    if (!all_finite({Prot, Lip, eBW, BW, gBW})) fail_day(i, "the body of the next day is not finite");
    r.Prot.begin()[k + 1] = Prot;
    r.Lip.begin()[k + 1] = Lip;
    r.eBW.begin()[k + 1] = eBW;
    r.BW.begin()[k + 1] = BW;
    r.gBW.begin()[k] = gBW;
}

bool PigGrowthModel::FuncBase(const GrowthParameters& X, const RunSpan& span, PigGrowthResult& r) const {
    setup(X, span, r);
    const int n = r.simlength;
    for (int i = 1; i <= n; ++i) {
        const int ph = phase_of_day(r, i);
        r.phase.begin()[i - 1] = ph;
        day(r, i, diet(ph));
        if (i < n || span.state_after_last_day) next_day(r, i);
    }
    return true;
}

}  // namespace kv
