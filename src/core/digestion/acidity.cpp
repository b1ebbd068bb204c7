/*
 * Stateless rules that turn a compartment's pH into phytase activity, phytate solubility and acid
 * secretion. A phytase factor feeds phytase_degradation; the inflection pH feeds the steepness,
 * which feeds the soluble share and then the solubilisation rate.
 */
#include "digestion/acidity.h"

#include <cmath>

#include "digestion/model_math.h"
#include "digestion/series.h"

namespace kv::digestion {

double plant_phytase_factor(double p) {
    if (p < 3) return 0;
    if (p <= 4) return 0.5 * p - 1.5;
    if (p <= 4.5) return 0.2 * p - 0.3;
    if (p <= 5) return 0.3 * p - 0.75;
    if (p <= 5.5) return 0.5 * p - 1.75;
    if (p <= 6) return -0.5 * p + 3.75;
    if (p <= 7) return -0.7 * p + 4.95;
    return no_value;
}

double microbial_phytase_factor(double p) {
    if (p <= 2) return 0.6;
    if (p <= 2.2) return p - 1.4;
    if (p <= 3.5) return 0.8;
    if (p <= 4) return 0.1 * p + 0.45;
    if (p <= 4.5) return 0.2 * p + 0.05;
    if (p < 5) return 0.1 * p + 0.5;
    if (p <= 5.5) return 1.0;
    if (p <= 6) return -0.1 * p + 1.55;
    if (p <= 7) return -0.75 * p + 5.45;
    return no_value;
}

double phytase_degradation(double Q, double Vmax, double factor, double g, double phytase, double Kd) {
    if (std::isnan(factor)) return 0;  // no activity above pH 7
    double d = checked_div(Q * Vmax * factor * g * phytase, Q + Kd, "phytase half-saturation (Q + K is 0)");
    if (std::isnan(d)) d = 0;
    if (d > Q) d = Q;
    return d;
}

// Both parabolas give about 2.97 at the switch point of 4.465.
double inflection_pH(double p) {
    if (p <= 4.465) return (-0.0874 * p * p + 1.1272 * p) - 0.3237;
    return (-0.4746 * p * p + 7.0245 * p) - 18.928;
}

// Chosen so that the share at pHi is half of inf_share: shares 0.1 and 0.9 with pHi 3 give ln(8) /
// 3, about 0.693, and soluble_share then returns 0.45 at pH 3.
double solubility_steepness(double null_share, double inf_share, double pHi) {
    const double ratio = checked_div(inf_share - null_share, null_share, "phytate solubility at pH 0 is 0");
    double L = checked_div(checked_ln(ratio, "phytate solubility curve (logarithm of a number that is not positive)"),
                           pHi, "phytate inflection pH is 0");
    if (std::isnan(L) || L < 0) L = 0;
    return L;
}

double soluble_share(double null_share, double inf_share, double L, double p) {
    const double e = checked_exp(-L * p, "phytate solubility curve overflows");
    double K = checked_div(null_share * inf_share, e * (inf_share - null_share) + null_share,
                           "phytate solubility curve (zero divisor)");
    if (std::isnan(K)) K = 0;
    return K;
}

// The rate grows without limit as K nears 1; K = 0.75 gives three times RIPPSTO.
double solubilisation_rate(double RIPPSTO, double K) {
    double r = checked_div(RIPPSTO * K, 1 - K, "phytate fully soluble (share 1)");
    if (std::isnan(r)) r = 0;
    return r;
}

double calcium_solubilised(double C, double SPP, double PCAvnsFEED, double PPPnsFEED) {
    double s = 0;
    if (C >= 0) {
        const double ratio = checked_div(PCAvnsFEED / MWCA, PPPnsFEED / MWP, "feed without phytic phosphorus");
        // The molar masses cancel out: feed calcium 2, feed phytic phosphorus 4 and SPP 1 give
        // 0.5.
        s = ratio * (SPP / MWP) * MWCA;
    }
    if (s > C) s = C;
    if (std::isnan(s)) s = 0;
    return s;
}

// For positive parameters the secretion rises from 0, peaks at m = sqrt(CHhalfSTO * CHmaxSTO) and
// then falls, because the squared term takes over.
double h_secretion(double GmaxSTO, double CHhalfSTO, double CHmaxSTO, double m) {
    const double sq = checked_div(m * m, CHmaxSTO, "hydrogen-ion ceiling is 0");
    return checked_div(GmaxSTO * m, (m + CHhalfSTO) + sq, "hydrogen-ion secretion (zero divisor)");
}

double pH_of(double CH) {
    // Written as a negated test so that NaN is refused as well.
    if (!(CH > 0)) cannot_compute("hydrogen-ion concentration is not positive");
    return -std::log10(CH);
}

}  // namespace kv::digestion
