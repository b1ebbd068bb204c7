/*
 * Evaluates and fits the quadratic that bridges a gap of missing days. missingDfiPred copies the
 * window into the context, solves four points for start values and calls minimise, which comes
 * back to gap_objective for each sum of squares. missingDfiPredLin is a separate estimate that
 * needs no context and no iteration.
 */
#include "perturbation/gap_model.h"

#include <cmath>
#include <string>

#include "app/errors.h"
#include "perturbation/fit_context.h"

namespace kv::perturbation {
namespace {

double quotient(double num, double den) {
    if (den == 0) throw ModelError("Equal ages next to a gap of missing days");
    return num / den;
}

double model_at(double a2, double a1, double a0, double b0, double d, double x) {
    return a2 * x * x + a1 * x + (1 - d) * a0 + d * b0;
}

}  // namespace

// A gap of 3 days gives 2 * (3 + 1) = 8 points, four on each side.
int gap_window_points(int plengthA) {
    if (plengthA < 1 || 2 * (plengthA + 1) > series_capacity)
        throw RangeError("A gap of " + std::to_string(plengthA) + " missing days does not fit the series");
    return 2 * (plengthA + 1);
}

Series Miss_Estim_func(double pa2, double pa1, double pa0, double pb0, const Series& pd, const Series& pX,
                       int plengthA) {
    const int m = gap_window_points(plengthA);
    Series out;
    for (int i = 1; i <= m; ++i) out[i] = model_at(pa2, pa1, pa0, pb0, pd[i], pX[i]);
    return out;
}

double missingDfiPredLin(const Series& pX, const Series& pY, const Series&, int plengthA) {
    const int m = gap_window_points(plengthA);
    const int side = plengthA + 1;
    double xt1 = 0, yt1 = 0, xt2 = 0, yt2 = 0;
    for (int i = 1; i <= side; ++i) {
        xt1 += pX[i];
        yt1 += pY[i];
    }
    for (int i = side + 1; i <= m; ++i) {
        xt2 += pX[i];
        yt2 += pY[i];
    }
    // With L = 1 and ages 1, 2 | 4, 5 the mean ages are 1.5 and 4.5, so the difference of the mean
    // CFI is divided by 3.
    xt1 /= side;
    yt1 /= side;
    xt2 /= side;
    yt2 /= side;
    return quotient(yt2 - yt1, xt2 - xt1);
}

double FitContext::gap_objective(const numlib::TVector& X) {
    const int m = 2 * (uplengthA + 1);
    double S = 0;
    for (int i = 1; i <= m; ++i) {
        // The parameter order a2, a1, a0, b0 must match the start array and the read-back in
        // missingDfiPred.
        const double r = upY[i] - model_at(X[1], X[2], X[3], X[4], upd[i], upX[i]);
        S += r * r;
    }
    // minimise catches this exception and reports a failed fit; it does not reach the caller of
    // missingDfiPred.
    if (!std::isfinite(S)) throw ModelError("The sum of squares of the gap model is not finite");
    return S;
}

bool FitContext::missingDfiPred(const Series& pX, const Series& pY, const Series& pd, int plengthA, double& pa0,
                                double& pa1, double& pa2, double& pb0) {
    // Called for its check alone: a valid L of at least 1 keeps the indices L to L + 3 used below
    // inside the window.
    gap_window_points(plengthA);
    upY = pY;
    upX = pX;
    upd = pd;
    uplengthA = plengthA;

    // Start values: the exact solution through the two points on each side
    // next to the gap, with the curvature then reset to -0.1.
    const int L = plengthA;
    const double X2 = pX[L], Y2 = pY[L], X3 = pX[L + 1], Y3 = pY[L + 1];
    const double X4 = pX[L + 2], Y4 = pY[L + 2], X5 = pX[L + 3], Y5 = pY[L + 3];
    const double s1 = quotient(Y3 - Y2, X3 - X2);
    const double s2 = quotient(Y5 - Y4, X5 - X4);
    // The slope between two points of the quadratic is a2 * (sum of their ages) + a1, so
    // subtracting the two sides cancels a1. Ages 1, 2 | 4, 5 give the divisor 9 - 3 = 6. These
    // quotients run outside minimise, so equal ages throw to the caller.
    const double A2 = quotient(s2 - s1, (X4 + X5) - (X2 + X3));
    const double a1 = s1 - A2 * (X2 + X3);
    const double a0 = Y2 - A2 * X2 * X2 - a1 * X2;
    const double b0 = Y4 - A2 * X4 * X4 - a1 * X4;

    double x[4] = {-0.1, a1, a0, b0};
    const bool failed = minimise(Objective::gap, 4, x);
    pa2 = x[0];
    pa1 = x[1];
    pa0 = x[2];
    pb0 = x[3];
    return failed;
}

}  // namespace kv::perturbation
