/*
 * Evaluates and integrates the response equation, and fits its four parameters by least squares.
 * Single rates, whole curves and the fit all end in response_rate, so a change there affects each
 * of them. fit_response puts the measured series, the start point and the fixed curve coefficients
 * into FitContext members before calling minimise, and response_objective reads them back for each
 * trial. Parameters keep the order p1, max_compFI1, tbeg1, tstop1 throughout.
 */
#include "perturbation/response_model.h"

#include <cmath>

#include "app/errors.h"
#include "perturbation/fit_context.h"

namespace kv::perturbation {
namespace {

// Coefficients that a form does not have stay 0.
TtcCurve curve(TtcForm form, double a, double b, double c = 0, double Xs = 0) {
    TtcCurve t;
    t.form = form;
    t.a = a;
    t.b = b;
    t.c = c;
    t.Xs = Xs;
    return t;
}

// The series starts zero-filled, so entries after nteps are 0 here, unlike in a buffer reused by a
// direct caller of integrate_response.
Series integrated(const TtcCurve& t, double T0, double Y0, const ResponseParams& p, int nteps, double dt) {
    Series out;
    integrate_response(t, T0, Y0, p, nteps, dt, out);
    return out;
}

}  // namespace

// On the curve the compensation is 0, so inside a perturbation with p1 0.4 the rate is 0.4 of the
// curve's DFI. Outside it, with a CFI of 95 against 100 on the curve and max_compFI1 2, CompFI is
// about 0.105 and the pig eats about 1.105 times the curve's DFI.
double response_rate(const TtcCurve& ttc, double T, double CumFI, const ResponseParams& p) {
    const double ITC_CFI = ttc.cfi(T);
    const double ITC_DFI = ttc.dfi(T);
    // When tstop1 is not above tbeg1, no age satisfies this and p1 has no effect on the result.
    const double onoff = (p.tbeg1 < T && T < p.tstop1) ? 1.0 : 0.0;
    if (CumFI == 0) throw ModelError("The response model reached a cumulative feed intake of 0");
    const double CompFI = (ITC_CFI / CumFI - 1) * p.max_compFI1;
    return (onoff * (p.p1 - 1) + CompFI + 1) * ITC_DFI;
}

void integrate_response(const TtcCurve& ttc, double T0, double Y0, const ResponseParams& p, int nteps, double dt,
                        Series& out) {
    // Only the upper limit is tested. Entry 1 is written even for nteps below 1, and entries after
    // nteps keep what the buffer held before.
    if (nteps > series_capacity) throw RangeError("The response model holds at most 500 points");
    out[1] = Y0;
    double time = T0, Y = Y0;
    for (int i = 2; i <= nteps; ++i) {
        // Each pass advances from entry i - 1 to entry i: one slope at the start, two at the
        // midpoint, one at the end, weighted 1/6, 1/3, 1/3, 1/6. The perturbation's ends act only
        // through comparisons at these times, so with T0 70 and dt 1 a tbeg1 of 70.6 or 70.9 gives
        // the same curve.
        const double k1 = response_rate(ttc, time, Y, p) * dt;
        const double k2 = response_rate(ttc, time + dt / 2, Y + k1 / 2, p) * dt;
        const double k3 = response_rate(ttc, time + dt / 2, Y + k2 / 2, p) * dt;
        const double k4 = response_rate(ttc, time + dt, Y + k3, p) * dt;
        out[i] = out[i - 1] + k1 / 6 + k2 / 3 + k3 / 3 + k4 / 6;
        // Stopping here keeps an overflow or NaN from spreading into every later entry.
        if (!std::isfinite(out[i])) throw ModelError("The response model gave a non-finite cumulative feed intake");
        Y = out[i];
        time = time + dt;
    }
}

// The braces fill ResponseParams by position, so its member order must stay as declared; the same
// holds for the other wrappers.
double ODE_CFI_0(double T, double CumFI, double p1, double max_compFI1, double tbeg1, double tstop1, double a,
                 double b) {
    return response_rate(curve(TtcForm::LM, a, b), T, CumFI, {p1, max_compFI1, tbeg1, tstop1});
}
double ODE_CFI_1(double T, double CumFI, double p1, double max_compFI1, double tbeg1, double tstop1, double a,
                 double b, double c) {
    return response_rate(curve(TtcForm::QDR, a, b, c), T, CumFI, {p1, max_compFI1, tbeg1, tstop1});
}
double ODE_CFI_2(double T, double CumFI, double p1, double max_compFI1, double tbeg1, double tstop1, double a,
                 double b, double c, double Xs) {
    return response_rate(curve(TtcForm::QLM, a, b, c, Xs), T, CumFI, {p1, max_compFI1, tbeg1, tstop1});
}

// The three integrating wrappers leave the check of nteps to integrate_response.
Series Diff_ODE_CFI_0(double T0, double Y0, double p1, double max_compFI1, double tbeg1, double tstop1, double a,
                      double b, int nteps, double dt) {
    return integrated(curve(TtcForm::LM, a, b), T0, Y0, {p1, max_compFI1, tbeg1, tstop1}, nteps, dt);
}
Series Diff_ODE_CFI_1(double T0, double Y0, double p1, double max_compFI1, double tbeg1, double tstop1, double a,
                      double b, double c, int nteps, double dt) {
    return integrated(curve(TtcForm::QDR, a, b, c), T0, Y0, {p1, max_compFI1, tbeg1, tstop1}, nteps, dt);
}
Series Diff_ODE_CFI_2(double T0, double Y0, double p1, double max_compFI1, double tbeg1, double tstop1, double a,
                      double b, double c, double Xs, int nteps, double dt) {
    return integrated(curve(TtcForm::QLM, a, b, c, Xs), T0, Y0, {p1, max_compFI1, tbeg1, tstop1}, nteps, dt);
}

// ---- the fit -------------------------------------------------------------------

double FitContext::response_objective(const numlib::TVector& X) {
    // LM is the default, so a code other than the QDR and QLM response codes is integrated as LM.
    TtcForm form = TtcForm::LM;
    if (lm_func_type == Objective::response_qdr) form = TtcForm::QDR;
    if (lm_func_type == Objective::response_qlm) form = TtcForm::QLM;
    // X counts from 1, in the order of the start array in fit_response. No bounds are imposed on
    // the trial values, which is why fitted results need the range test in response.cpp.
    integrate_response(curve(form, ua, ub, uc, uXs), uT0, uY0, {X[1], X[2], X[3], X[4]}, unsteps, udt, pred_);
    double S = 0;
    // The squares carry no weights, unlike those of the TTC fits. The first term compares with
    // uY0, so it is the same for each trial.
    for (int j = 1; j <= unsteps; ++j) {
        const double r = upY[j] - pred_[j];
        S += r * r;
    }
    if (!std::isfinite(S)) throw ModelError("The sum of squares of the response model is not finite");
    return S;
}

bool FitContext::fit_response(Objective code, const Series& pY, double T0, double Y0, double p1, double max_compFI1,
                              double tbeg1, double tstop1, double a, double b, double c, double Xs, int nsteps,
                              double dt, double& p1LM, double& max_compFI1LM, double& tbeg1LM, double& tstop1LM) {
    check_count(nsteps);
    // upY is also loaded by the TTC fits, so the data must be set again before each minimisation.
    upY = pY;
    uT0 = T0;
    uY0 = Y0;
    ua = a;
    ub = b;
    uc = c;
    uXs = Xs;
    unsteps = nsteps;
    udt = dt;
    double x[4] = {p1, max_compFI1, tbeg1, tstop1};
    const bool failed = minimise(code, 4, x);
    // The results are copied out whether or not the minimiser converged, so the caller has to look
    // at the returned flag.
    p1LM = x[0];
    max_compFI1LM = x[1];
    tbeg1LM = x[2];
    tstop1LM = x[3];
    return failed;
}

// Passes 0 for c and Xs, which the linear form does not have; the QDR routine does the same for
// Xs.
bool FitContext::nlsBFGS_ODE_LM(const Series& pY, double T0, double Y0, double p1, double max_compFI1, double tbeg1,
                                double tstop1, double a, double b, int nsteps, double dt, double& p1LM,
                                double& max_compFI1LM, double& tbeg1LM, double& tstop1LM) {
    return fit_response(Objective::response_lm, pY, T0, Y0, p1, max_compFI1, tbeg1, tstop1, a, b, 0, 0, nsteps, dt,
                        p1LM, max_compFI1LM, tbeg1LM, tstop1LM);
}

bool FitContext::nlsBFGS_ODE_QDR(const Series& pY, double T0, double Y0, double p1, double max_compFI1,
                                 double tbeg1, double tstop1, double a, double b, double c, int nsteps, double dt,
                                 double& p1LM, double& max_compFI1LM, double& tbeg1LM, double& tstop1LM) {
    return fit_response(Objective::response_qdr, pY, T0, Y0, p1, max_compFI1, tbeg1, tstop1, a, b, c, 0, nsteps, dt,
                        p1LM, max_compFI1LM, tbeg1LM, tstop1LM);
}

bool FitContext::nlsBFGS_ODE_QLM(const Series& pY, double T0, double Y0, double p1, double max_compFI1,
                                 double tbeg1, double tstop1, double a, double b, double c, double Xs, int nsteps,
                                 double dt, double& p1LM, double& max_compFI1LM, double& tbeg1LM, double& tstop1LM) {
    return fit_response(Objective::response_qlm, pY, T0, Y0, p1, max_compFI1, tbeg1, tstop1, a, b, c, Xs, nsteps, dt,
                        p1LM, max_compFI1LM, tbeg1LM, tstop1LM);
}

}  // namespace kv::perturbation
