// The curve fits, their shared fit procedure and the runs test.
#include <gtest/gtest.h>

#include <cmath>

#include "numlib/marquardt.h"
#include "numlib/numeric_derivatives.h"
#include "perturbation/curve_forms.h"
#include "perturbation/fit_context.h"
#include "perturbation/ttc_fits.h"
#include "series_util.h"

using namespace kv::perturbation;
using kv::perturbation::testing::series_of;

namespace {

// A pig-like CFI record over ages 40..99 with a wavy disturbance, weights 1/CFI^2.
struct Record {
    Series x, Y, Z, w;
    int n = 60;
    Record() {
        for (int i = 1; i <= n; ++i) {
            const double age = 39 + i;
            x[i] = age;
            Y[i] = 0.8 * (age - 35) + 0.004 * (age - 35) * (age - 35) + 0.3 * std::sin(0.7 * age);
            Z[i] = 1.5;
            // Relative weighting: each squared residual counts as a fraction of its CFI. The
            // line-plus-square part is at least 4.1 at age 40 and the sine takes off at most 0.3,
            // so Y stays positive and the division is defined.
            w[i] = 1 / (Y[i] * Y[i]);
        }
    }
    double weighted_ss(const TtcCurve& t) const {
        double s = 0;
        for (int i = 1; i <= n; ++i) s += w[i] * (Y[i] - t.cfi(x[i])) * (Y[i] - t.cfi(x[i]));
        return s;
    }
};

// Weighted polynomial regression of degree 1 or 2 by the normal equations.
std::vector<double> weighted_regression(const Record& r, int degree) {
    // Row p is one normal equation: the first m columns hold the weighted sums of x^(p+q), the
    // extra last column the right-hand side.
    const int m = degree + 1;
    std::vector<std::vector<double>> A(m, std::vector<double>(m + 1, 0));
    for (int i = 1; i <= r.n; ++i)
        for (int p = 0; p < m; ++p) {
            for (int q = 0; q < m; ++q) A[p][q] += r.w[i] * std::pow(r.x[i], p + q);
            A[p][m] += r.w[i] * std::pow(r.x[i], p) * r.Y[i];
        }
    // Elimination without pivoting. It relies on positive weights and more than m distinct ages,
    // which keep the matrix positive definite and each pivot above zero.
    for (int p = 0; p < m; ++p)
        for (int q = p + 1; q < m; ++q) {
            const double f = A[q][p] / A[p][p];
            for (int k = p; k <= m; ++k) A[q][k] -= f * A[p][k];
        }
    std::vector<double> coef(m);
    // Back substitution from the highest power down, as each row needs the coefficients after it.
    for (int p = m - 1; p >= 0; --p) {
        double s = A[p][m];
        for (int k = p + 1; k < m; ++k) s -= A[p][k] * coef[k];
        coef[p] = s / A[p][p];
    }
    return coef;  // a, b (, c)
}

}  // namespace

TEST(RunsTest, KnownPValues) {
    struct Case {
        Series res;
        int n;
        double p;
    };
    Series alternating, blocks;
    for (int i = 1; i <= 20; ++i) {
        alternating[i] = i % 2 ? 1.0 : -1.0;
        blocks[i] = i <= 10 ? -1.0 : 0.5;
    }
    // The p-value is two-sided from the normal approximation. With 10 values of each sign 11 runs
    // are expected, so 20 runs and 2 runs both lie 9 away and share one p. The first case has 4
    // runs against 5 expected with variance 12/7, so z = 0.764 and p = 0.445.
    const Case cases[] = {
        {series_of({1, 1, -1, -1, 1, 1, -1, -1}), 8, 0.4450},
        {alternating, 20, 3.546e-05},  // too many runs
        {blocks, 20, 3.546e-05},       // too few runs
        {series_of({0, -1, 0, -1}), 4, 0.2207},  // a zero counts as non-negative
        {series_of({2, 0, 1, 3}), 4, 1e-40},     // one class
    };
    // Comparing the ratio with 1 makes the tolerance relative; an absolute one would let any tiny
    // p pass for 1e-40.
    for (const Case& c : cases) EXPECT_NEAR(runs_test(c.res, c.n) / c.p, 1, 2e-4) << c.n;
    EXPECT_THROW(runs_test(series_of({1}), 1), kv::ModelError);
    EXPECT_THROW(runs_test(series_of({1, std::nan("")}), 2), kv::ModelError);
}

TEST(TtcFits, LineAndQuadraticAreTheWeightedRegressions) {
    const Record r;
    FitContext ctx;
    const double xlast = r.x[r.n];

    double X0 = 0, ylast = 0;
    // The fits return true on failure. This one searches over X0 and ylast instead of a and b, yet
    // it has to reach the same minimum as the regression.
    EXPECT_FALSE(ctx.nlsLM_0(r.Y, r.x, r.Z, r.Y, r.w, r.n, r.x[1], r.Y[r.n], xlast, X0, ylast));
    const TtcCurve lm = TtcCurve::lm(X0, ylast, xlast);
    const auto line = weighted_regression(r, 1);
    EXPECT_NEAR(lm.a / line[0], 1, 1e-5);
    EXPECT_NEAR(lm.b / line[1], 1, 1e-5);

    double y2 = 0;
    EXPECT_FALSE(ctx.nlsLM_1(r.Y, r.x, r.Z, r.Y, r.w, r.n, r.x[1], r.Y[40], r.Y[r.n], xlast, X0, y2, ylast));
    const TtcCurve qdr = TtcCurve::qdr(X0, y2, ylast, xlast);
    const auto quad = weighted_regression(r, 2);
    EXPECT_NEAR(qdr.a / quad[0], 1, 1e-5);
    EXPECT_NEAR(qdr.b / quad[1], 1, 1e-5);
    EXPECT_NEAR(qdr.c / quad[2], 1, 1e-5);

    // The residuals and the curve on the record belong to the fitted curve.
    const Series res = ResiduumQDR(r.Y, r.x, r.Z, r.Y, r.w, r.n, X0, y2, ylast, xlast);
    Series cfi, dfi;
    PredQDR(r.Y, r.x, r.Z, r.Y, r.w, r.n, X0, y2, ylast, xlast, cfi, dfi);
    for (int i : {1, 30, 60}) {
        EXPECT_DOUBLE_EQ(res[i], r.Y[i] - cfi[i]);
        // The predicted DFI is the derivative of the curve at that age, not the difference between
        // two days.
        EXPECT_DOUBLE_EQ(dfi[i], qdr.b + 2 * qdr.c * r.x[i]);
    }
}

TEST(TtcFits, QlmImprovesOnItsGridStartWithinTheSwitchRange) {
    Record r;
    // A record that bends into a line at age 75.
    const TtcCurve truth = TtcCurve::qlm(30, 75, 2.2, 75);
    for (int i = 1; i <= r.n; ++i) {
        // The 1 % ripple is proportional to the CFI, so under the 1/CFI^2 weights it disturbs
        // young and old ages about equally.
        r.Y[i] = truth.cfi(r.x[i]) * (1 + 0.01 * std::sin(1.3 * r.x[i]));
        r.Z[i] = truth.dfi(r.x[i]);
        r.w[i] = 1 / (r.Y[i] * r.Y[i]);
    }
    FitContext ctx;
    ctx.orig_data(r.x, r.Z, r.Y, r.n);
    double s1, s2, s3, s4, X0, Xs, DFIs, CFIs;
    // Unlike the fits, the grid search returns true on success. ASSERT stops the test here because
    // s1 to s4 are uninitialised and would otherwise feed the fit.
    ASSERT_TRUE(ctx.nls2_weight_brute_force(r.Y, r.x, r.Z, r.Y, r.w, r.n, s1, s2, s3, s4));
    EXPECT_FALSE(ctx.nlsLM_2(r.Y, r.x, r.Z, r.Y, r.w, r.n, s1, s2, s3, s4, X0, Xs, DFIs, CFIs));
    // The fit may only improve on the grid point, so its weighted sum of squares must not exceed
    // the one it started from.
    EXPECT_LE(r.weighted_ss(TtcCurve::qlm(X0, Xs, DFIs, CFIs)), r.weighted_ss(TtcCurve::qlm(s1, s2, s3, s4)));
    EXPECT_GE(Xs, r.x[2]);
    EXPECT_LE(Xs, r.x[r.n - 1]);
    EXPECT_NEAR(Xs, 75, 3);
    EXPECT_EQ(ctx.par_initQLM2, Xs);

    // A trial switch age outside the range scores 1e10; its ends are inside.
    kv::numlib::TVector X(4);
    // Func scores a trial point on the objective the preceding fit left in the context, in the
    // order X0, Xs, DFIs, CFIs.
    X[1] = X0, X[3] = DFIs, X[4] = CFIs;
    // The allowed switch ages run from the second to the last but one record age, here 41 to 98,
    // both included; 40.99 and 98.01 fall outside.
    for (double xs : {r.x[2], r.x[r.n - 1]}) {
        X[2] = xs;
        EXPECT_LT(ctx.Func(X), qlm_out_of_range_score);
    }
    for (double xs : {r.x[2] - 0.01, r.x[r.n - 1] + 0.01}) {
        X[2] = xs;
        EXPECT_EQ(ctx.Func(X), qlm_out_of_range_score);
    }
}

TEST(FitProcedure, IterationLimitFailsWithTheLastPoint) {
    const Record r;
    FitContext ctx;
    // One iteration is too few to converge from the distant start (10, 100), which forces the
    // non-convergence path.
    ctx.max_iterations = 1;
    double X0 = 0, ylast = 0;
    EXPECT_TRUE(ctx.nlsLM_0(r.Y, r.x, r.Z, r.Y, r.w, r.n, 10, 100, r.x[r.n], X0, ylast));
    EXPECT_EQ(ctx.last_math_err, kv::numlib::OptNonConv);

    // The minimiser's own last point after one iteration, on the same objective.
    auto f = [&](kv::numlib::TVector& X) { return ctx.Func(X); };
    // The lambda reads the data held in ctx, so this comparison has to follow the nlsLM_0 call
    // that set the objective up.
    kv::numlib::NumericHessGrad hg{f, 2};
    kv::numlib::TVector X(2), G(2);
    kv::numlib::TMatrix H(2, 2);
    double F_min, Det;
    // The same start as the fit above; Marquardt overwrites X with its last point.
    X[1] = 10, X[2] = 100;
    kv::numlib::Marquardt(f, hg, X, 1, 2, 1, fit_tolerance, F_min, G, H, Det);
    EXPECT_EQ(X0, X[1]);
    EXPECT_EQ(ylast, X[2]);
    // Shows that the outputs are the point reached and not the untouched start values.
    EXPECT_NE(X0, 10);
}

TEST(FitProcedure, SingularSystemIsSuccessEvenAtTheStart) {
    Record r;
    // With zero weights every trial scores 0, so gradient and Hessian vanish and the minimiser
    // can't take a step. The fit counts this as success and hands back its start, 30 and 120.
    for (int i = 1; i <= r.n; ++i) r.w[i] = 0;  // a flat objective
    FitContext ctx;
    double X0 = 0, ylast = 0;
    EXPECT_FALSE(ctx.nlsLM_0(r.Y, r.x, r.Z, r.Y, r.w, r.n, 30, 120, r.x[r.n], X0, ylast));
    EXPECT_EQ(ctx.last_math_err, kv::numlib::OptSing);
    EXPECT_EQ(X0, 30);
    EXPECT_EQ(ylast, 120);
}

TEST(FitProcedure, AnExceptionFailsTheFitWhateverTheErrorCodeSays) {
    Series Y;
    for (int i = 1; i <= 10; ++i) Y[i] = i;
    FitContext ctx;
    // A stale OptSing would read as success, as in the singular test, if the fit judged by the
    // error code alone.
    kv::numlib::SetErrCode(kv::numlib::OptSing);  // left by an earlier routine
    double p1, m, tb, ts;
    // A start CFI of 0 makes the compensation divide by zero at once.
    EXPECT_TRUE(ctx.nlsBFGS_ODE_LM(Y, 1, 0, 0.5, 2, 3, 6, 0, 1, 10, 1, p1, m, tb, ts));
    EXPECT_TRUE(ctx.last_threw);
    // The exception comes before any step, so the outputs still hold the start values.
    EXPECT_EQ(p1, 0.5);
    EXPECT_EQ(ts, 6);
}

TEST(FitProcedure, QlmMemoryHoldsTheOutputsOfAFailedFit) {
    const Record r;
    FitContext ctx;
    ctx.max_iterations = 1;
    double X0, Xs, DFIs, CFIs;
    EXPECT_TRUE(ctx.nlsLM_2(r.Y, r.x, r.Z, r.Y, r.w, r.n, 40, 60, 1.0, 30, X0, Xs, DFIs, CFIs));
    // The memory is written on failure too, and must match the outputs parameter by parameter.
    EXPECT_EQ(ctx.par_initQLM1, X0);
    EXPECT_EQ(ctx.par_initQLM2, Xs);
    EXPECT_EQ(ctx.par_initQLM3, DFIs);
    EXPECT_EQ(ctx.par_initQLM4, CFIs);
    // X0 has left its start of 40, so the memory was updated after the iteration and not just
    // filled with the start values.
    EXPECT_NE(X0, 40);
}
