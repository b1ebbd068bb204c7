#pragma once
// Steps shared by the pig and the broiler growth models (internal).
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>

#include "app/errors.h"
#include "app/plan.h"
#include "feeds/feed_file.h"
#include "growthfit/growth_model.h"
#include "numlib/math_functions.h"

namespace kv::growth_detail {

// Element of crude protein in the energy coefficient arrays (slot 5).
inline constexpr int sProteinSlot = 4;

[[noreturn]] void fail(const std::string& what);
[[noreturn]] void fail_day(int day, const std::string& what);

inline void require_nonzero(double divisor, int day, const char* what) {
    if (divisor == 0) fail_day(day, what);
}

// True when every value is finite. A sum with a NaN or an infinity among
// its terms is not finite, so a finite sum clears them all at once (four
// partial sums keep the additions independent); only a sum that is not
// finite, which finite terms give when it overflows, looks at each value.
inline bool all_finite(const double* values, std::size_t n) {
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    const double* v = values;
    for (std::size_t b = n / 4; b > 0; --b, v += 4) {
        s0 += v[0];
        s1 += v[1];
        s2 += v[2];
        s3 += v[3];
    }
    for (std::size_t r = n % 4; r > 0; --r, ++v) s0 += v[0];
    if (std::isfinite((s0 + s1) + (s2 + s3))) return true;
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}
inline bool all_finite(std::initializer_list<double> values) { return all_finite(values.begin(), values.size()); }

// Powers of one base that share its logarithm: pow(y) is numlib::Power(x, y)
// bit for bit, as Power takes exp(y * ln x) for a positive finite base and an
// exponent that is not an integer; every other case (and a result out of
// range, for Power's error code) goes to Power itself.
class PowersOf {
public:
    explicit PowersOf(double x) : x_(x), usable_(x > 0 && x <= max_double), ln_(usable_ ? std::log(x) : 0) {}
    double pow(double y) const {
        // Power's integer test (|y| < MaxInt and y == trunc(y)) by a conversion.
        if (!usable_ || (std::fabs(y) < numlib::MaxInt && y == static_cast<double>(static_cast<long>(y))))
            return numlib::Power(x_, y);
        const double y_ln = y * ln_;
        if (y_ln < numlib::MinLog || y_ln > numlib::MaxLog) return numlib::Power(x_, y);
        return std::exp(y_ln);
    }

private:
    static constexpr double max_double = std::numeric_limits<double>::max();
    double x_;
    bool usable_;
    double ln_;
};
// x to the power y as numlib::Power(x, y), for a base used once.
inline double power(double x, double y) { return PowersOf(x).pow(y); }
// numlib::Power(x, 2) bit for bit: the square, taken through the reciprocal
// for |x| > 1 as Power's repeated squaring does.
inline double square(double x) {
    if (std::fabs(x) <= 1.0) return x * x;
    const double t = (1 / x) * (1 / x);
    if (!(std::fabs(t) >= numlib::InverseMaxNum)) return numlib::Power(x, 2);  // overflow, NaN
    return 1 / t;
}

// Checks the bounds of a run before anything is written.
int checked_simlength(int simlength, bool state_after_last_day);
// The age of day 1 must lie within the ages a data set can hold (the days
// of a run are numbered from it).
void checked_first_age(int Age_init);

// Index (i - 1) of day i in the day series; ModelError when the day or, if the
// run wants it, the body state of the next day would fall outside them.
inline std::size_t checked_day(const GrowthRunCommon& r, int i) {
    if (i < 1 || i >= max_days + (r.span.state_after_last_day ? 0 : 1)) fail_day(i, "outside the day series");
    return static_cast<std::size_t>(i - 1);
}
// Index of day i whose next day gets the body state.
inline std::size_t checked_next_day(int i) {
    if (i < 1 || i >= max_days) fail_day(i, "the next day is outside the day series");
    return static_cast<std::size_t>(i - 1);
}

// The set-up of a run before its body of day 1.
struct RunStart {
    int n = 0;  // days simulated
    IntakeCurve curve;
    double eBWin = 0, Prot_init = 0;
    GompertzCurve gompertz;
};
// Empty body a_eBW * BW_init^b_eBW (kg) holding protein_fraction of protein.
inline RunStart run_start(const GrowthParameters& X, const RunSpan& span, IntakeCurve (*intake_curve)(double, double),
                          double a_eBW, double b_eBW, double protein_fraction) {
    RunStart st;
    st.n = checked_simlength(span.simlength, span.state_after_last_day);
    checked_first_age(span.Age_init);
    st.curve = intake_curve(X.FI50, X.FI100);
    st.eBWin = a_eBW * numlib::Power(X.BW_init, b_eBW);
    st.Prot_init = protein_fraction * st.eBWin;
    st.gompertz = gompertz_curve(X.Precocity, X.meanPD, st.Prot_init, span.duration);
    return st;
}
// Stores the set-up and the weights of day 1, numbers the days from first_age
// and feeds every day ad libitum.
inline void store_start(GrowthRunCommon& r, const GrowthParameters& X, const RunSpan& span, const RunStart& st,
                        double eBW1, int first_age) {
    const int n = st.n;
    r.X = X;
    r.span = span;
    r.simlength = n;
    r.curve = st.curve;
    r.eBWin = st.eBWin;
    r.Prot_init = st.Prot_init;
    r.gompertz = st.gompertz;
    r.BW[1] = X.BW_init;
    r.eBW[1] = eBW1;
    const int last = n + 1 <= max_days ? n + 1 : max_days;
    int* age = r.Agemm.begin();
    for (int i = 1; i <= last; ++i) age[i - 1] = first_age + i - 1;
    double* ratio = r.rate_ratio.begin();
    for (int i = 1; i <= n; ++i) ratio[i - 1] = 1;
}

// The diet of each phase whose feed number is in the feed table, decoded by
// make(feed, feed number). A plan that reaches a phase whose feed's line of
// feed.csv could not be read is refused (ModelError, plan_unread_feed).
template <class MakeRecord>
void decode_diets(const PreparedPlan& plan, FeedTableView feeds, std::array<DietRecord, 4>& diets,
                  std::array<bool, 4>& diet_ok, MakeRecord make) {
    const int feed_size = static_cast<int>(feeds.size());
    for (int ph = 1; ph <= 3; ++ph) {
        const int f = plan.feed_of_phase(ph);
        if (f >= 1 && f <= feed_size) {
            const feed_type& feed = feeds[static_cast<std::size_t>(f - 1)];
            if (feed.unread_line > 0) {
                // A phase the plan never reaches is not refused.
                if (plan.reaches_phase(ph)) throw ModelError(unread_feed_refusal(f, feed));
                continue;
            }
            diets[ph] = make(feed, f);
            diet_ok[ph] = true;
        }
    }
}
[[noreturn]] void bad_feed(int feed, int feed_size);
inline const DietRecord& phase_diet(const std::array<DietRecord, 4>& diets, const std::array<bool, 4>& diet_ok,
                                    const PreparedPlan& plan, int feed_size, int phase) {
    if (phase < 1 || phase > 3 || !diet_ok[phase]) bad_feed(plan.feed_of_phase(phase), feed_size);
    return diets[phase];
}

// Intake of day i from the ad libitum NE intake NEint_al (MJ/d).
struct DayIntake {
    double NEint_al, FI_al, NE_FIal, FI_actual, FI_tot, NE_FIactual;
};
inline DayIntake day_intake(const GrowthRunCommon& r, int i, double NEint_al, const DietRecord& diet) {
    if (diet.NE == 0) fail_day(i, "feed " + std::to_string(diet.feed) + " has a net energy of 0");
    const std::size_t k = static_cast<std::size_t>(i - 1);
    DayIntake d;
    d.NEint_al = NEint_al;
    d.FI_al = NEint_al / diet.NE;
    d.NE_FIal = 1000 * NEint_al;
    d.FI_actual = d.FI_al * r.rate_ratio.begin()[k];
    d.FI_tot = i == 1 ? d.FI_actual : r.FI_tot.begin()[k - 1] + d.FI_actual;
    d.NE_FIactual = 1000 * d.FI_actual * diet.NE;
    return d;
}

// The least of the amino-acid limits of protein deposition and its row of
// PD_NAA (1-based); on equal values the earlier row stays.
struct LowestCandidate {
    double value;
    int row;
};
template <std::size_t N>
LowestCandidate lowest(const double (&candidates)[N]) {
    LowestCandidate low{candidates[0], 1};
    for (std::size_t n = 1; n < N; ++n)
        if (candidates[n] < low.value) low = {candidates[n], static_cast<int>(n) + 1};
    return low;
}

// Energy in protein deposition (kJ/d) as a function of the NE intake x, a
// multiple of maintenance: a * (x - 1) + b * (x - 1)^2 below the vertex F,
// constant from F on.
struct ProteinEnergyResponse {
    double F = 0, PDmaxE_AL = 0, PDE_Actual = 0;
};
inline ProteinEnergyResponse protein_energy_response(double x_AL, double x_actual, double mPD, double PotPD_EN,
                                                     int day) {
    ProteinEnergyResponse r;
    const double denominator = x_AL * mPD - mPD - PotPD_EN;
    require_nonzero(denominator, day, "the vertex of the protein deposition response has a zero divisor");
    r.F = 0.5 * (x_AL * x_AL * mPD - 2 * x_AL * PotPD_EN - mPD) / denominator;
    const double xm1 = x_AL - 1;
    require_nonzero(xm1, day, "the ad libitum intake equals maintenance exactly");
    double a, b;
    if (r.F <= 1 || PotPD_EN / xm1 <= mPD) {
        a = PotPD_EN / xm1;
        b = 0;
    } else if (mPD >= 0) {
        a = (2 * PotPD_EN - (x_AL * mPD - mPD)) / xm1;
        const double divisor = square(x_AL) - 2 * x_AL + 1;
        require_nonzero(divisor, day, "the protein deposition response has a zero divisor");
        b = (x_AL * mPD - mPD - PotPD_EN) / divisor;
    } else {
        a = 2 * PotPD_EN / (r.F - 1);
        b = -PotPD_EN / square(r.F - 1);
    }
    r.PDmaxE_AL = x_AL < r.F ? a * (r.F - 1) + b * square(r.F - 1) : PotPD_EN;
    r.PDE_Actual = x_actual < r.F ? a * (x_actual - 1) + b * square(x_actual - 1) : r.PDmaxE_AL;
    return r;
}

// numlib::Log(x), with its error code, inline for a positive x.
inline double log_of(double x) {
    if (!(x > 0)) return numlib::Log(x);
    numlib::SetErrCode(numlib::FOk);
    return std::log(x);
}

// Protein deposition of a day: intake as a multiple of maintenance, the
// potential of the protein curve, the response to energy, and the amino-acid limit.
struct ProteinDeposition {
    double x_AL, x_actual, PotPD, PotPD_EN, mPD;
    ProteinEnergyResponse resp;
    double PD_AAfree, PD;
};
struct DepositionInputs {
    double NE_FIal, NE_FIactual, NEm_al, NEm_actual;  // kJ/d
    double Precocity, Pmat;                           // the protein curve
    double Prot;           // body protein the potential deposition follows, kg
    double BW;             // kg
    double PD_AA_allowed;  // g/d
    double GEprotDralm, mPD1, BWPDmax, BW1;
    // Deposition stays energy-driven up to PD_AA_allowed + tolerance (g/d).
    double tolerance = 0;
    // x_actual relative to the ad libitum maintenance NEm_al (the nutrient
    // models) instead of NEm_actual (the fitting); equal without rationing.
    bool x_actual_on_NEm_al = false;
};
inline ProteinDeposition protein_deposition(const DepositionInputs& in, int day) {
    require_nonzero(in.NEm_al, day, "the maintenance requirement is 0");
    require_nonzero(in.NEm_actual, day, "the maintenance requirement is 0");
    ProteinDeposition p;
    p.x_AL = (in.NE_FIal - in.NEm_al) / in.NEm_al + 1;
    p.x_actual = (in.NE_FIactual - in.NEm_actual) / (in.x_actual_on_NEm_al ? in.NEm_al : in.NEm_actual) + 1;
    require_nonzero(in.Prot, day, "the body protein is 0");
    p.PotPD = 1000 * in.Precocity * in.Prot * log_of(in.Pmat / in.Prot);
    p.PotPD_EN = p.PotPD * in.GEprotDralm;
    require_nonzero(in.BWPDmax - in.BW1, day, "BWPDmax equals BW1");
    p.mPD = (in.mPD1 * in.BWPDmax - in.BW * in.mPD1) / (in.BWPDmax - in.BW1) * in.NEm_al / 1000;
    p.resp = protein_energy_response(p.x_AL, p.x_actual, p.mPD, p.PotPD_EN, day);
    require_nonzero(in.GEprotDralm, day, "GEprotDralm is 0");
    p.PD_AAfree = p.resp.PDE_Actual / in.GEprotDralm;
    p.PD = p.PD_AAfree > in.PD_AA_allowed + in.tolerance ? in.PD_AA_allowed : p.PD_AAfree;
    return p;
}

// The day's energy partition between protein and lipid.
struct EnergyPartition {
    double ExcessProt, ObligUrinELoss, UrinE, MEexcessProt, NEexcessProt, PDfreeNE, PDfreeNEintake,
        NEintakeSim, PDfreeNEPD, PDfreeNEreq, EnergyLD, LD;
};
struct PartitionInputs {
    double DigCP;           // digestible crude protein of the diet, %
    double NE;              // NE of the diet, MJ/kg
    double CoefNE_protein;  // NE coefficient of digestible crude protein, MJ/kg
    double FI_actual;       // kg/d
    double PD;              // g/d
    double ObligUrinELoss;  // kJ/d
    double NEm_actual;      // kJ/d
    double GEprotDralm, VarUrineLoss, kprotDralm, NEPD;
};
inline EnergyPartition energy_partition(const PartitionInputs& in) {
    EnergyPartition e;
    e.ExcessProt = in.DigCP / 100 * in.FI_actual * 1000 - in.PD;
    e.ObligUrinELoss = in.ObligUrinELoss;
    e.UrinE = e.ExcessProt / 6.25 * in.VarUrineLoss + e.ObligUrinELoss;
    e.MEexcessProt = e.ExcessProt * in.GEprotDralm - e.UrinE;
    e.NEexcessProt = in.kprotDralm * e.MEexcessProt;
    e.PDfreeNE = (in.NE - in.DigCP * in.CoefNE_protein / 100) * in.FI_actual * 1000;
    e.PDfreeNEintake = e.NEexcessProt + e.PDfreeNE;
    e.NEintakeSim = in.PD * in.GEprotDralm + e.PDfreeNEintake;
    e.PDfreeNEPD = in.GEprotDralm * in.PD * in.NEPD;
    e.PDfreeNEreq = in.NEm_actual + e.PDfreeNEPD;
    e.EnergyLD = e.PDfreeNEintake - e.PDfreeNEreq;
    e.LD = e.EnergyLD / 39;  // 39 kJ per g of lipid
    return e;
}
inline bool all_finite(const EnergyPartition& e) {
    return all_finite({e.ExcessProt, e.ObligUrinELoss, e.UrinE, e.MEexcessProt, e.NEexcessProt, e.PDfreeNE,
                       e.PDfreeNEintake, e.NEintakeSim, e.PDfreeNEPD, e.PDfreeNEreq, e.EnergyLD, e.LD});
}

// The values of a day that both models store into the common day series.
struct DayValues {
    int Diet;  // feed number
    DayIntake intake;
    LowestCandidate aa_limit;  // PD_AA_allowed and its row of PD_NAA
    double FHP_al, FHP_actual, NEm_al, NEm_actual;
    ProteinDeposition deposition;
    EnergyPartition energy;
};
inline bool all_finite(const DayValues& v) {
    const DayIntake& in = v.intake;
    const ProteinDeposition& p = v.deposition;
    return all_finite({in.NEint_al, in.FI_al, in.NE_FIal, in.FI_actual, in.FI_tot, in.NE_FIactual, v.aa_limit.value,
                       v.FHP_al, v.FHP_actual, v.NEm_al, v.NEm_actual, p.x_AL, p.x_actual, p.PotPD, p.PotPD_EN,
                       p.mPD, p.resp.F, p.resp.PDmaxE_AL, p.resp.PDE_Actual, p.PD_AAfree, p.PD}) &&
           all_finite(v.energy);
}
// Stores the values of the day at index k.
inline void store_day(GrowthRunCommon& r, std::size_t k, const DayValues& v) {
    const DayIntake& in = v.intake;
    const ProteinDeposition& p = v.deposition;
    const EnergyPartition& e = v.energy;
    r.Diet.begin()[k] = v.Diet;
    r.NEint_al.begin()[k] = in.NEint_al;
    r.FI_al.begin()[k] = in.FI_al;
    r.NE_FIal.begin()[k] = in.NE_FIal;
    r.FI_actual.begin()[k] = in.FI_actual;
    r.FI_tot.begin()[k] = in.FI_tot;
    r.NE_FIactual.begin()[k] = in.NE_FIactual;
    r.PD_AA_allowed.begin()[k] = v.aa_limit.value;
    r.PD_AA_row.begin()[k] = v.aa_limit.row;
    r.PD_AA_limited_row.begin()[k] = p.PD < p.PD_AAfree ? v.aa_limit.row : 0;
    r.FHP_al.begin()[k] = v.FHP_al;
    r.FHP_actual.begin()[k] = v.FHP_actual;
    r.NEm_al.begin()[k] = v.NEm_al;
    r.NEm_actual.begin()[k] = v.NEm_actual;
    r.x_AL.begin()[k] = p.x_AL;
    r.x_actual.begin()[k] = p.x_actual;
    r.PotPD.begin()[k] = p.PotPD;
    r.PotPD_EN.begin()[k] = p.PotPD_EN;
    r.mPD.begin()[k] = p.mPD;
    r.F.begin()[k] = p.resp.F;
    r.PDmaxE_AL.begin()[k] = p.resp.PDmaxE_AL;
    r.PDE_Actual.begin()[k] = p.resp.PDE_Actual;
    r.PD_AAfree.begin()[k] = p.PD_AAfree;
    r.PD.begin()[k] = p.PD;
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
// Stores the amino-acid rows 1..rows of the day at index k.
inline void store_amino_acids(GrowthRunCommon& r, std::size_t k, int rows, const double* dig, const double* m,
                              const double* pdk) {
    for (int j = 1; j <= rows; ++j) {
        r.AAdig_intake[j].begin()[k] = dig[j];
        r.AA_m[j].begin()[k] = m[j];
        r.PD_KAa[j].begin()[k] = pdk[j];
    }
}

// A whole run: the set-up, then for each day its phase, diet and results and
// the body of the next morning (after the last day only when the run asks).
template <class Model, class Result>
bool run_days(const Model& model, const GrowthParameters& X, const RunSpan& span, Result& r) {
    model.setup(X, span, r);
    const int n = r.simlength;
    for (int i = 1; i <= n; ++i) {
        const int ph = model.phase_of_day(r, i);
        r.phase.begin()[i - 1] = ph;
        model.day(r, i, model.diet(ph));
        if (i < n || span.state_after_last_day) model.next_day(r, i);
    }
    return true;
}

// Row FeedSequence of the plan table; ModelError outside 1..1000.
const PlanRow& plan_row(const PlanTable& plans, int FeedSequence);

}  // namespace kv::growth_detail
