// Parts shared by the pig and the broiler growth models: the intake curves,
// the protein curve, the diet records, the plan decoding and the response of
// protein deposition to energy intake.
#include "growthfit/growth_model.h"

#include <charconv>
#include <cmath>
#include <string>

#include "app/data_sets.h"
#include "app/errors.h"
#include "app/format.h"
#include "feeds/feed_file.h"
#include "growthfit/model_detail.h"
#include "numlib/math_functions.h"

namespace kv {

using numlib::Log;
using numlib::Power;

namespace growth_detail {

// Must never return: model_detail.h declares it [[noreturn]], and callers go straight on to use
// the divisor or index they have just checked.
void fail(const std::string& what) { throw ModelError(what); }

void fail_day(int day, const std::string& what) {
    throw ModelError("The growth model cannot compute day " + std::to_string(day) + ": " + what);
}

// The limit is one day shorter when the next morning's state is wanted, because next_day() writes
// entry i + 1: 500 days pass without that state, only 499 with it. A negative length becomes 0, so
// the day loop does not run.
int checked_simlength(int simlength, bool state_after_last_day) {
    const int limit = state_after_last_day ? max_days - 1 : max_days;
    if (simlength > limit)
        fail("A run of " + std::to_string(simlength) + " days is longer than the " + std::to_string(limit) +
             " days the day series hold");
    return simlength < 0 ? 0 : simlength;
}

void checked_first_age(int Age_init) {
    if (Age_init > max_age_days || Age_init < -max_age_days)
        fail("The first age " + std::to_string(Age_init) + " lies beyond " + std::to_string(max_age_days) +
             " days");
}

const PlanRow& plan_row(const PlanTable& plans, int FeedSequence) {
    // The table is indexed from 1, so FeedSequence is used unshifted and has to be checked before
    // the access.
    if (FeedSequence < 1 || FeedSequence > max_plan_count)
        fail("Feed sequence plan " + std::to_string(FeedSequence) + " is outside the plan table (1.." +
             std::to_string(max_plan_count) + ")");
    return plans[FeedSequence];
}

[[noreturn]] void bad_feed(int feed, int feed_size) {
    // An empty feed table gets its own message, since the range in the general one would read
    // 1..0.
    if (feed_size == 0) fail(no_feed_refusal);
    fail("Feed number " + std::to_string(feed) + " of the feed sequence plan is outside the feed table (1.." +
         std::to_string(feed_size) + ")");
}

}  // namespace growth_detail

using growth_detail::fail;

// The bracket bends the base curve c * BW^d. Its correction is zero at BW 0 and fades again at
// high weights as long as bg is positive.
double IntakeCurve::NEI(double BW) const { return c * Power(BW, d) * (1 + ag * bg * BW * std::exp(-bg * BW)); }

IntakeCurve pig_intake_curve(double FI50, double FI100) {
    IntakeCurve k;
    k.c = 0.75;
    k.d = 0.6;
    // P and Q are how far the base curve lies above the anchors at 50 and 100 kg. Both become
    // divisors below, so zero or non-finite values stop here.
    const double P = k.c * std::exp(k.d * Log(50)) - FI50;
    const double Q = k.c * std::exp(k.d * Log(100)) - FI100;
    if (P == 0 || Q == 0 || !std::isfinite(P) || !std::isfinite(Q))
        fail("The intake anchors FI50 and FI100 must not lie on the base intake curve 0.75 * BW^0.6");
    // Dividing the two anchor equations cancels ag and leaves r = 2^d * exp(-50 * bg), so shape is
    // 50 * bg. P = -10 and Q = -15 give r = 0.75, shape = 0.416 + 0.288 = 0.704 and bg = 0.0141.
    const double r = 0.5 * Q / P;
    // Anchors on opposite sides of the base curve give r < 0: Log returns
    // -MaxNum, bg becomes huge and the curve falls back to the base curve.
    const double shape = k.d * Log(2) - Log(r);
    if (shape == 0) fail("The intake anchors FI50 and FI100 give a flat intake curve shape (zero divisor)");
    // Solves the 50 kg equation for ag, with exp(shape) replaced by 2^d * 2 * P / Q; 2^d / 50^d
    // then becomes 25^-d.
    k.ag = -2 * P * P * std::exp(-k.d * Log(25)) / (Q * k.c * shape);
    k.bg = 0.02 * shape;
    if (!std::isfinite(k.ag) || !std::isfinite(k.bg)) fail("The intake curve coefficients are not finite");
    return k;
}

IntakeCurve broiler_intake_curve(double Y1, double Y2) {
    IntakeCurve k;
    k.c = 0.8;
    k.d = 0.7;
    const double two_d = std::exp(k.d * Log(2));
    const double D = k.c * two_d - Y2;
    if (D == 0 || !std::isfinite(D) || !std::isfinite(Y1))
        fail("The intake anchor at 2 kg must not lie on the base intake curve 0.8 * BW^0.7");
    // The same elimination as for the pig, with anchors at 1 and 2 kg. The weights differ by 1 kg,
    // so s is bg itself without a scale factor.
    const double s = Log(2 * (k.c - Y1) / D) + k.d * Log(2);
    if (s == 0) fail("The intake anchors at 1 and 2 kg give a flat intake curve shape (zero divisor)");
    k.bg = s;
    // The bracket is (Y1 - c)^2 written out; ag follows from the 1 kg equation once exp(s) is
    // replaced.
    k.ag = -2 * two_d * (Y1 * Y1 - 2 * Y1 * k.c + k.c * k.c) / (D * s * k.c);
    if (!std::isfinite(k.ag) || !std::isfinite(k.bg)) fail("The intake curve coefficients are not finite");
    return k;
}

std::string broiler_intake_anchors_refusal(double Y1, double Y2, char sep) {
    const double base1 = 0.8, base2 = 0.8 * std::exp(0.7 * std::log(2.0));
    // A Y2 exactly on the base curve returns no sentence, which avoids the zero divisor;
    // broiler_intake_curve throws for it. Y1 = 1.0 and Y2 = 1.2 lie above 0.8 and below 1.2996, so
    // the ratio is negative and the anchors are refused.
    if (base2 == Y2 || (base1 - Y1) / (base2 - Y2) > 0) return {};
    const auto n = [sep](double v) { return format_shown("%.4f", v, sep); };
    return "The intake anchors FI1 (" + n(Y1) + " MJ/d) and FI2 (" + n(Y2) +
           " MJ/d) must both lie above or both below the base intake curve " + format_float("%.1f", 0.8, sep) +
           " * BW^" + format_float("%.1f", 0.7, sep) + " (" + n(base1) + " at 1 kg, " + n(base2) + " at 2 kg)";
}

GompertzCurve gompertz_curve(double Precocity, double meanPD, double Prot_init, int duration) {
    GompertzCurve g;
    // meanPD is in g/d and body protein in kg, hence the 1000: 2 kg plus 100 days at 130 g/d gives
    // 15 kg.
    g.Prot_final = Prot_init + duration * meanPD / 1000;
    g.Bgompertz = std::exp(-Precocity * duration);
    const double one_minus_b = 1 - g.Bgompertz;
    if (one_minus_b == 0) fail("The protein curve needs a non-zero Precocity and duration (zero divisor)");
    if (Prot_init == 0) fail("The initial body protein is 0 (zero divisor in the protein curve)");
    // Solves the integrated curve ln(Prot_final / Pmat) = Bgompertz * ln(Prot_init / Pmat) for
    // Pmat. With 2 kg, 15 kg and Precocity * duration = 1, the exponent is 0.582 and Pmat about
    // 48.5 kg.
    g.Pmat = g.Prot_final * Power(g.Prot_final / Prot_init, g.Bgompertz / one_minus_b);
    if (!std::isfinite(g.Pmat) || !std::isfinite(g.Prot_final) || !std::isfinite(g.Bgompertz))
        fail("The mature protein mass of the protein curve is not finite");
    return g;
}

double initial_lipid(double eBW, double Prot, const AnimalSheet& s) {
    if (s.L_allom == 0 || s.B_allom == 0) fail("The body allometry constants L_allom and B_allom must not be 0");
    const double q = (1000 * eBW - s.P_allom * std::exp(s.B_allom * Log(1000 * Prot))) / s.L_allom;
    if (!std::isfinite(q)) fail("The initial body lipid is not finite");
    const double ln_q = Log(q);
    // Protein alone accounts for the empty body: no lipid.
    if (q <= 0) return 0;
    // q is (1000 * Lip)^B_allom, so this takes its root in logarithms; the Log(1000) term turns g
    // into kg.
    return std::exp((ln_q - s.B_allom * Log(1000)) / s.B_allom);
}

namespace {

// Positions in the arrays of nutrient_fractions, so the order matters; sProtein must stay equal to
// sProteinSlot in model_detail.h.
enum Slot { sDM, sAsh, sOM, sFat, sProtein, sStarch, sSugars, sResidue };

// Fills what both species share. NE is left to the callers, and row 14 stays 0 unless the broiler
// record sets it.
void fill_composition(DietRecord& d, const feed_type& feed, int feed_no) {
    const NutrientFractions f = nutrient_fractions(feed);
    d.feed = feed_no;
    d.DM = f.content[sDM];
    d.Ash = f.content[sAsh];
    d.OM = f.content[sOM];
    d.CrudeFat = f.content[sFat];
    d.CrudeProt = f.content[sProtein];
    d.Starch = f.content[sStarch];
    d.Sugars = f.content[sSugars];
    d.Residu = f.content[sResidue];
    d.DigCP = f.digestible[sProtein];
    // This list and sid must keep the same order, as index j - 1 of both feeds row j. Row 1 is
    // crude protein, paired with Dig_N.
    const double content[aa_rows_pig] = {feed.CPT,  feed.LysT, feed.MetT, feed.CysT, feed.TrpT,
                                         feed.ThrT, feed.PheT, feed.TyrT, feed.LeuT, feed.IleT,
                                         feed.ValT, feed.HisT, feed.ArgT};
    const double sid[aa_rows_pig] = {feed.Dig_N,   feed.Dig_Lys, feed.Dig_Met, feed.Dig_Cys, feed.Dig_Trp,
                                     feed.Dig_Thr, feed.Dig_Phe, feed.Dig_Tyr, feed.Dig_Leu, feed.Dig_Ile,
                                     feed.Dig_Val, feed.Dig_His, feed.Dig_Arg};
    for (int j = 1; j <= aa_rows_pig; ++j) {
        d.AA_Content[j] = content[j - 1] / 10;
        d.SID[j] = sid[j - 1];
        // SID is a percentage: a LysT of 10 gives a content of 1, and with a SID of 85 a
        // digestible content of 0.85.
        d.AA_DigContent[j] = 0.01 * d.AA_Content[j] * d.SID[j];
    }
}

int plan_int(const std::string& text) {
    std::string_view s = text;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    // std::from_chars does not accept a leading plus sign, so it is dropped first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be consumed, so "12a" is refused, as are an empty field and a number too
    // large for int.
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size())
        throw ConversionError("'" + text + "' is not a valid integer value");
    return value;
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

DietRecord pig_diet_record(const feed_type& feed, int feed_no, const EnergyCoefficients& coef) {
    DietRecord d;
    fill_composition(d, feed, feed_no);
    d.NE = pig_energy(feed, coef).NE;
    return d;
}

DietRecord broiler_diet_record(const feed_type& feed, int feed_no) {
    DietRecord d;
    fill_composition(d, feed, feed_no);
    d.NE = poultry_energy(feed, EnergyCoefficients{}).NE;
    d.AA_Content[14] = feed.MetT / 10 + feed.CysT / 10;
    const double sulphur = feed.MetT + feed.CysT;
    // A feed without methionine and cystine has no digestible sulphur amino acids.
    d.SID[14] = sulphur != 0 ? (feed.Dig_Met * feed.MetT + feed.Dig_Cys * feed.CysT) / sulphur : 0;
    d.AA_DigContent[14] = 0.01 * d.AA_Content[14] * d.SID[14];
    return d;
}

PreparedPlan PreparedPlan::decode(const PlanRow& row) {
    PreparedPlan p;
    p.Diet1 = plan_int(row[3]);
    p.Diet2 = plan_int(row[4]);
    // A blank field means no third diet; any other text that is not an integer still throws.
    p.Diet3 = blank(row[15]) ? 0 : plan_int(row[15]);
    p.SFP2 = plan_int(row[5]);
    if (p.SFP2 > 0) p.TC2 = plan_int(row[6]);
    if (p.Diet3 > 0) {
        p.SFP3 = plan_int(row[16]);
        // The value of the third diet's switch is in column 13, not beside its condition in column
        // 16. It is read only under a condition, so an unused field may hold anything.
        if (p.SFP3 > 0) p.TC3 = plan_int(row[13]);
    }
    return p;
}

std::string plan_unread_feed(const PlanRow& row, std::span<const feed_type> feeds) {
    PreparedPlan plan;
    try {
        plan = PreparedPlan::decode(row);
    } catch (const Error&) {
        return {};
    }
    for (int ph = 1; ph <= 3; ++ph) {
        const int f = plan.feed_of_phase(ph);
        // The range test guards the index below. A feed number outside the table is passed over
        // here and raises its error on the day that feeds it.
        if (!plan.reaches_phase(ph) || f < 1 || f > static_cast<int>(feeds.size())) continue;
        const feed_type& feed = feeds[static_cast<std::size_t>(f - 1)];
        if (feed.unread_line > 0) return unread_feed_refusal(f, feed);
    }
    return {};
}

int switched_phase(int cond2, int value2, bool diet3, int cond3, int value3, double age, double BW) {
    int ph = 1;
    if ((cond2 == 1 && age >= value2) || (cond2 == 2 && BW >= value2)) ph = 2;
    // Does not depend on phase 2, so a day can go straight from 1 to 3: with diet 2 at age 60 and
    // diet 3 at 50 kg, an animal aged 40 weighing 52 kg gets 3. No earlier phase is remembered.
    if (diet3 && ((cond3 == 1 && age >= value3) || (cond3 == 2 && BW >= value3))) ph = 3;
    return ph;
}

int PreparedPlan::phase(double age, double BW) const { return switched_phase(SFP2, TC2, Diet3 > 0, SFP3, TC3, age, BW); }

PigSheets PigSheets::builtin() { return {feuil1_rs(), feuil2_rs(), feuil3_rs()}; }

// The broiler takes the same feuil3 sheet as the pig; only the amino-acid sheet differs.
BroilerSheets BroilerSheets::builtin() { return {feuil1BR_rs(), feuil3_rs()}; }

}  // namespace kv
