/*
 * Fits the three TTC forms by weighted least squares, evaluates the fitted curves and tests the
 * residual signs for randomness. Each nlsLM routine loads the series and its fixed values into
 * FitContext members and then calls minimise; ttc_objective rebuilds a TtcCurve from those members
 * and the trial parameters. The Residuum and Pred functions build their curve through the same
 * TtcCurve constructors, so fit, residuals and predictions agree on the formula.
 */
#include "perturbation/ttc_fits.h"

#include <cmath>

#include "app/errors.h"
#include "numlib/special_functions.h"
#include "perturbation/curve_forms.h"
#include "perturbation/fit_context.h"

namespace kv::perturbation {
namespace {

// A positive residual means the measured CFI lies above the curve. Entries after pNumDfi stay 0.
Series residuals(const TtcCurve& t, const Series& pY, const Series& pX, int pNumDfi) {
    check_count(pNumDfi);
    Series res;
    for (int j = 1; j <= pNumDfi; ++j) res[j] = pY[j] - t.cfi(pX[j]);
    return res;
}

// Evaluates all 500 entries whatever the number of days, so values after the caller's own count
// only reflect what pX holds there.
void on_record(const TtcCurve& t, const Series& pX, Series& predCfi, Series& predDfi) {
    curve_cfi(t, pX, Series::size(), predCfi);
    curve_dfi(t, pX, Series::size(), predDfi);
}

}  // namespace

// ---- objectives and fits -----------------------------------------------------

double FitContext::ttc_objective(const numlib::TVector& X) {
    TtcCurve t;
    switch (lm_func_type) {
        case Objective::ttc_lm: t = TtcCurve::lm(X[1], X[2], upxlast); break;
        case Objective::ttc_qdr: t = TtcCurve::qdr(X[1], X[2], X[3], upxlast); break;
        default:
            // A switch age outside the limits gets a fixed score before a curve is built from it.
            // The limits themselves are allowed.
            if (X[2] < ICLbP2 || X[2] > ICUbP2) return qlm_out_of_range_score;
            t = TtcCurve::qlm(X[1], X[2], X[3], X[4]);
            break;
    }
    double S = 0;
    for (int j = 1; j <= upNumDfi; ++j) {
        const double r = upY[j] - t.cfi(upX[j]);
        // The weight multiplies the squared residual and is not squared itself.
        S += r * upW[j] * r;
    }
    if (!std::isfinite(S)) throw ModelError("The sum of squares of the curve fit is not finite");
    return S;
}

// Sets the members that all three TTC fits share. upxlast and the switch-age limits are not among
// them; the routine that needs them sets them before minimising.
void FitContext::load_ttc_data(const Series& pY, const Series& pX, const Series& pW, int pNumDfi) {
    check_count(pNumDfi);
    upY = pY;
    upX = pX;
    upW = pW;
    upNumDfi = pNumDfi;
}

// The unnamed series are ignored. Start values arrive by value and the results are written only
// after minimising, so a caller may pass the same variable for both, as run_filtration does.
bool FitContext::nlsLM_0(const Series& pY, const Series& pX, const Series&, const Series&, const Series& pW,
                         int pNumDfi, double pX0, double pylast, double pxlast, double& pX0LM, double& pylastLM) {
    load_ttc_data(pY, pX, pW, pNumDfi);
    upxlast = pxlast;
    double x[2] = {pX0, pylast};
    const bool failed = minimise(Objective::ttc_lm, 2, x);
    pX0LM = x[0];
    pylastLM = x[1];
    return failed;
}

bool FitContext::nlsLM_1(const Series& pY, const Series& pX, const Series&, const Series&, const Series& pW,
                         int pNumDfi, double pX0, double py2, double pylast, double pxlast, double& pX0LM,
                         double& py2LM, double& pylastLM) {
    load_ttc_data(pY, pX, pW, pNumDfi);
    upxlast = pxlast;
    // The order must match the way ttc_objective reads X[1] to X[3]; the age xlast is held fixed
    // and is not fitted.
    double x[3] = {pX0, py2, pylast};
    const bool failed = minimise(Objective::ttc_qdr, 3, x);
    pX0LM = x[0];
    py2LM = x[1];
    pylastLM = x[2];
    return failed;
}

bool FitContext::nlsLM_2(const Series& pY, const Series& pX, const Series&, const Series&, const Series& pW,
                         int pNumDfi, double st_pX0, double st_pXs, double st_pDFIs, double st_pCFIs, double& pX0,
                         double& pXs, double& pDFIs, double& pCFIs) {
    load_ttc_data(pY, pX, pW, pNumDfi);
    // The switch age stays between the second and the second-to-last age.
    ICLbP2 = pX[2];
    // With ages 70, 71, ..., 169, 170 the switch may lie from 71 to 169. The limits follow the
    // filtered series, so they can narrow from step to step. A count of 1 would ask for index 0
    // and throw RangeError.
    ICUbP2 = pX[pNumDfi - 1];
    double x[4] = {st_pX0, st_pXs, st_pDFIs, st_pCFIs};
    const bool failed = minimise(Objective::ttc_qlm, 4, x);
    pX0 = x[0];
    pXs = x[1];
    pDFIs = x[2];
    pCFIs = x[3];
    // Kept even after a failed fit, because run_filtration falls back on these values when a later
    // grid search finds no start.
    par_initQLM1 = pX0;
    par_initQLM2 = pXs;
    par_initQLM3 = pDFIs;
    par_initQLM4 = pCFIs;
    return failed;
}

// ---- residuals and curves ------------------------------------------------------

Series ResiduumLM(const Series& pY, const Series& pX, const Series&, const Series&, const Series&, int pNumDfi,
                  double pX0, double pylast, double pxlast) {
    return residuals(TtcCurve::lm(pX0, pylast, pxlast), pY, pX, pNumDfi);
}

Series ResiduumQDR(const Series& pY, const Series& pX, const Series&, const Series&, const Series&, int pNumDfi,
                   double pX0, double py2, double pylast, double pxlast) {
    return residuals(TtcCurve::qdr(pX0, py2, pylast, pxlast), pY, pX, pNumDfi);
}

Series ResiduumQLM(const Series& pY, const Series& pX, const Series&, const Series&, const Series&, int pNumDfi,
                   double pX0, double pXs, double pDFIs, double pCFIs, Series& predCfi, Series& predDfi) {
    // One curve serves both outputs: the predictions cover the full length of pX, the residuals
    // only the first pNumDfi entries.
    const TtcCurve t = TtcCurve::qlm(pX0, pXs, pDFIs, pCFIs);
    on_record(t, pX, predCfi, predDfi);
    return residuals(t, pY, pX, pNumDfi);
}

// Only the ages and the curve parameters matter here; the other series and the count are ignored,
// as in PredQDR and PredQLM.
void PredLM(const Series&, const Series& pX, const Series&, const Series&, const Series&, int, double pX0,
            double pylast, double pxlast, Series& predCfi, Series& predDfi) {
    on_record(TtcCurve::lm(pX0, pylast, pxlast), pX, predCfi, predDfi);
}

void PredQDR(const Series&, const Series& pX, const Series&, const Series&, const Series&, int, double pX0,
             double py2, double pylast, double pxlast, Series& predCfi, Series& predDfi) {
    on_record(TtcCurve::qdr(pX0, py2, pylast, pxlast), pX, predCfi, predDfi);
}

void PredQLM(const Series&, const Series& pX, const Series&, const Series&, const Series&, int, double pX0,
             double pXs, double pDFIs, double pCFIs, Series& predCfi, Series& predDfi) {
    on_record(TtcCurve::qlm(pX0, pXs, pDFIs, pCFIs), pX, predCfi, predDfi);
}

// ---- runs test ---------------------------------------------------------------------

double runs_test(const Series& res, int pNumDfi) {
    check_count(pNumDfi);
    if (pNumDfi < 2) throw ModelError("The runs test needs at least two residuals");
    // R starts at 1 because the first residual already opens a run.
    double n1 = 0, n2 = 0, R = 1;
    for (int j = 1; j <= pNumDfi; ++j) {
        if (std::isnan(res[j])) throw ModelError("A residual of the curve is not a number");
        // A residual of exactly 0 counts as above the curve, in line with the filtration, which
        // keeps such points.
        if (res[j] < 0) n1 += 1;
        else n2 += 1;
        // Each change of sign between neighbours opens a new run: the signs + + - - + give n1 = 2,
        // n2 = 3 and R = 3.
        if (j < pNumDfi && (res[j] < 0) != (res[j + 1] < 0)) R += 1;
    }
    // m is the number of runs expected from random signs and s its standard deviation. For n1 = 2
    // and n2 = 3 they are 3.4 and about 0.917, so 3 runs give (3 - 3.4) / 0.917, about -0.44. Long
    // stretches on one side of the curve mean few runs and a more negative value.
    const double m = 2 * n1 * n2 / (n1 + n2) + 1;
    const double s = std::sqrt(2 * n1 * n2 * (2 * n1 * n2 - n1 - n2) / ((n1 + n2) * (n1 + n2) * (n1 + n2 - 1)));
    // s is 0 when all residuals fall on one side, and also for one residual on each side; dividing
    // by it is avoided by returning the fixed value.
    if (s > 0) return numlib::PNorm((R - m) / s);
    return runs_test_one_class;
}

}  // namespace kv::perturbation
