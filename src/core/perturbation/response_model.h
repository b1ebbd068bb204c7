#pragma once
// The response of a pig's CFI to a perturbation: outside the perturbation
// the pig eats at the rate of its target trajectory curve (TTC), corrected
// by a compensation that pulls its CFI back toward the curve; inside it
// (tbeg1 < T < tstop1, strictly) the rate drops to the fraction p1:
//
//   dCFI/dT = (onoff*(p1 - 1) + CompFI + 1) * DFI_TTC(T),
//   CompFI  = (CFI_TTC(T) / CFI - 1) * max_compFI1.
//
// The equation is integrated by the classical fourth-order Runge-Kutta
// method. One routine per TTC form (0 LM, 1 QDR, 2 QLM); the fits are
// FitContext::nlsBFGS_ODE_LM, _QDR and _QLM.
//
//   Series cfi = Diff_ODE_CFI_0(T0, Y0, p1, max_compFI1, tbeg1, tstop1, a, b, nsteps, 1.0);
//   // cfi[j] is the model CFI at age T0 + (j - 1)
//
// A model CFI of 0 (the compensation divides by it) or a non-finite value
// throws kv::ModelError.
#include "perturbation/curve_forms.h"
#include "perturbation/series.h"

namespace kv::perturbation {

double ODE_CFI_0(double T, double CumFI, double p1, double max_compFI1, double tbeg1, double tstop1, double a,
                 double b);
double ODE_CFI_1(double T, double CumFI, double p1, double max_compFI1, double tbeg1, double tstop1, double a,
                 double b, double c);
double ODE_CFI_2(double T, double CumFI, double p1, double max_compFI1, double tbeg1, double tstop1, double a,
                 double b, double c, double Xs);

// Model CFI at T0, T0 + dt, ..., entries 1..nteps (entry 1 is Y0).
Series Diff_ODE_CFI_0(double T0, double Y0, double p1, double max_compFI1, double tbeg1, double tstop1, double a,
                      double b, int nteps, double dt);
Series Diff_ODE_CFI_1(double T0, double Y0, double p1, double max_compFI1, double tbeg1, double tstop1, double a,
                      double b, double c, int nteps, double dt);
Series Diff_ODE_CFI_2(double T0, double Y0, double p1, double max_compFI1, double tbeg1, double tstop1, double a,
                      double b, double c, double Xs, int nteps, double dt);

// The four parameters of the response model.
struct ResponseParams {
    double p1 = 0, max_compFI1 = 0, tbeg1 = 0, tstop1 = 0;
};

// Right-hand side and integration over any TTC (the routines above use them).
double response_rate(const TtcCurve& ttc, double T, double CumFI, const ResponseParams& p);
void integrate_response(const TtcCurve& ttc, double T0, double Y0, const ResponseParams& p, int nteps, double dt,
                        Series& out);

}  // namespace kv::perturbation
