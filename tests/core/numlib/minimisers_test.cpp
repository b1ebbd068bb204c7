// Marquardt and BFGS on problems with known answers.
#include <gtest/gtest.h>

#include <cmath>

#include "numlib/bfgs.h"
#include "numlib/marquardt.h"
#include "numlib/math_functions.h"
#include "numlib/numeric_derivatives.h"
#include "numlib_test_util.h"

using namespace kv::numlib;
using kv::numlib::testing::bit_identical;
using kv::numlib::testing::vec;

namespace {

// (x1 - 1)^2 + 10 (x2 + 2)^2: minimum 0 at (1, -2), Hessian diag(2, 20).
Float quadratic(TVector& x) { return (x[1] - 1) * (x[1] - 1) + 10 * (x[2] + 2) * (x[2] + 2); }

Float rosenbrock(TVector& x) {
    return 100 * (x[2] - x[1] * x[1]) * (x[2] - x[1] * x[1]) + (1 - x[1]) * (1 - x[1]);
}

struct MarqResult {
    TVector X;
    Float F_min = 0, Det = 0;
    TVector G;
    TMatrix H_inv;
    int code = 0;
};

MarqResult run_marquardt(TFuncNVar f, TVector start, int max_iter, Float tol) {
    MarqResult r;
    const int n = start.Ub();
    r.X = start;
    r.G = TVector(n);
    r.H_inv = TMatrix(n, n);
    NumericHessGrad hg{f, n};
    Marquardt(f, hg, r.X, 1, n, max_iter, tol, r.F_min, r.G, r.H_inv, r.Det);
    r.code = MathErr();
    return r;
}

MarqResult run_bfgs(TFuncNVar f, TVector start, int max_iter, Float tol) {
    MarqResult r;
    const int n = start.Ub();
    r.X = start;
    r.G = TVector(n);
    r.H_inv = TMatrix(n, n);
    NumericGradient gr{f, n};
    BFGS(f, gr, r.X, 1, n, max_iter, tol, r.F_min, r.G, r.H_inv);
    r.code = MathErr();
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Marquardt

TEST(Marquardt, QuadraticConvergesWithInverseHessianAndDeterminant) {
    // The second objective leaves a failure code on every call: the outcome
    // must come from the solver, not from whatever the objective left.
    auto noisy = [](TVector& x) { return quadratic(x) + 0.0 * Power(-8.0, 1.0 / 3.0); };
    for (bool leaves_code : {false, true}) {
        MarqResult r = leaves_code ? run_marquardt(noisy, vec({0, 0}), 150, 1e-6)
                                   : run_marquardt(quadratic, vec({0, 0}), 150, 1e-6);
        EXPECT_EQ(r.code, OptOk) << leaves_code;
        EXPECT_NEAR(r.X[1], 1.0, 1e-6);
        EXPECT_NEAR(r.X[2], -2.0, 1e-6);
        EXPECT_EQ(r.F_min, quadratic(r.X));
        EXPECT_NEAR(r.H_inv[1][1], 0.5, 1e-3);
        EXPECT_NEAR(r.H_inv[2][2], 0.05, 1e-4);
        EXPECT_NEAR(r.H_inv[1][2], 0.0, 1e-4);
        EXPECT_NEAR(r.Det, 40.0, 0.05);
    }
}

TEST(Marquardt, IterationLimits) {
    // MaxIter 0: one undamped solve at the start, X unchanged.
    const TVector start = vec({0, 0});
    MarqResult r0 = run_marquardt(quadratic, start, 0, 1e-6);
    EXPECT_EQ(r0.code, OptOk);
    EXPECT_TRUE(bit_identical(r0.X, start));
    EXPECT_EQ(r0.F_min, 41.0);
    // Steps of 1e-6 on a value of 41 leave about 1% noise in the Hessian.
    EXPECT_NEAR(r0.H_inv[1][1], 0.5, 0.01);
    EXPECT_NEAR(r0.Det, 40.0, 0.5);

    // MaxIter 1: one accepted step, then the limit.
    MarqResult r1 = run_marquardt(quadratic, start, 1, 1e-6);
    EXPECT_EQ(r1.code, OptNonConv);
    EXPECT_EQ(r1.F_min, quadratic(r1.X));
    EXPECT_LT(r1.F_min, 1e-2);
    EXPECT_FALSE(bit_identical(r1.X, start));
}

TEST(Marquardt, ZeroValuedStartEndsWithBigLambdaAfterNineDampedSolves) {
    int calls = 0;
    auto bowl = [&](TVector& x) {
        ++calls;
        return x[1] * x[1] + x[2] * x[2];
    };
    const TVector start = vec({0, 0});
    MarqResult r = run_marquardt(bowl, start, 150, 1e-6);
    EXPECT_EQ(r.code, OptBigLambda);
    EXPECT_TRUE(bit_identical(r.X, start));
    EXPECT_EQ(r.F_min, 0.0);
    // 1 start value + 6 for the Hessian + 9 line searches of 4 evaluations
    // each (the direction is zero).
    EXPECT_EQ(calls, 1 + 6 + 9 * 4);
}

TEST(Marquardt, FlatDirectionIsSingular) {
    auto flat = [](TVector& x) { return (x[1] - 1) * (x[1] - 1) + 3; };  // x2 plays no part
    const TVector start = vec({0, 5});
    MarqResult r = run_marquardt(flat, start, 150, 1e-6);
    EXPECT_EQ(r.code, OptSing);
    EXPECT_TRUE(bit_identical(r.X, start));
    EXPECT_EQ(r.F_min, 4.0);
}

TEST(Marquardt, FailedFinalSolveKeepsTheConvergedPoint) {
    // Along the valley x1 + x2 = 3 the Hessian [[2, 2], [2, 2]] is singular:
    // the damped solves succeed, the final undamped one cannot. The
    // objective ends with a logarithm, which resets the error code on
    // every call.
    auto valley = [](TVector& x) {
        const Float s = x[1] + x[2] - 3;
        return s * s + Log(std::exp(1.0));
    };
    auto exact = [](TVector& x, TVector& g, TMatrix& h) {
        const Float s = x[1] + x[2] - 3;
        g[1] = g[2] = 2 * s;
        h[1][1] = h[1][2] = h[2][1] = h[2][2] = 2;
    };
    TVector x = vec({0, 0}), g(2);
    TMatrix h_inv(2, 2);
    Float f_min = 0, det = 0;
    Marquardt(valley, exact, x, 1, 2, 150, 1e-6, f_min, g, h_inv, det);
    EXPECT_EQ(MathErr(), OptSing);
    EXPECT_NEAR(x[1] + x[2], 3.0, 1e-6);
    EXPECT_NEAR(x[1], x[2], 1e-6);  // the direction of descent was (1, 1)
    EXPECT_EQ(f_min, valley(x));
}

TEST(Marquardt, RosenbrockFromTheClassicStart) {
    MarqResult r = run_marquardt(rosenbrock, vec({-1.2, 1}), 150, 1e-6);
    EXPECT_EQ(r.code, OptOk);
    EXPECT_NEAR(r.X[1], 1.0, 1e-4);
    EXPECT_NEAR(r.X[2], 1.0, 1e-4);
    EXPECT_EQ(r.F_min, rosenbrock(r.X));
}

// ---------------------------------------------------------------------------
// BFGS

TEST(BFGS, QuadraticConvergesWithInverseHessian) {
    MarqResult r = run_bfgs(quadratic, vec({0, 0}), 150, 1e-6);
    EXPECT_EQ(r.code, OptOk);
    EXPECT_NEAR(r.X[1], 1.0, 1e-5);
    EXPECT_NEAR(r.X[2], -2.0, 1e-5);
    EXPECT_EQ(r.F_min, quadratic(r.X));
    EXPECT_NEAR(r.H_inv[1][1], 0.5, 0.05);
    EXPECT_NEAR(r.H_inv[2][2], 0.05, 0.005);
}

TEST(BFGS, ZeroGradientStartAndZeroIterations) {
    int calls = 0;
    auto bowl = [&](TVector& x) {
        ++calls;
        return x[1] * x[1] + x[2] * x[2] + 2;
    };
    struct {
        TVector start;
        int max_iter;
        int calls;
    } cases[] = {
        {vec({0, 0}), 150, 1 + 4},    // gradient exactly 0: the start is the minimum
        {vec({3, -1}), 0, 1 + 4},     // no iterations allowed
    };
    for (auto& c : cases) {
        calls = 0;
        SetErrCode(-77);
        MarqResult r = run_bfgs(bowl, c.start, c.max_iter, 1e-6);
        EXPECT_EQ(r.code, OptOk);
        EXPECT_TRUE(bit_identical(r.X, c.start));
        EXPECT_EQ(r.F_min, c.start[1] * c.start[1] + c.start[2] * c.start[2] + 2);
        EXPECT_EQ(calls, c.calls);
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j) EXPECT_EQ(r.H_inv[i][j], i == j ? 1.0 : 0.0);
    }
}

TEST(BFGS, FirstDirectionIsScaledToUnitLargestComponent) {
    // Exact gradients; the line search's second evaluation is the start
    // plus |DeltaX| * DeltaX, DeltaX the (scaled) steepest descent.
    struct {
        Float c1, c2;       // f = (x1 - c1)^2 + (x2 - c2)^2, start (0, 0)
        Float d1, d2;       // expected direction after scaling
    } cases[] = {
        {2.0, 0.5, 1.0, 0.25},     // gradient (-4, -1): divided by 4
        {0.25, -0.5, 0.5, -1.0},   // largest component 1: unscaled
        {0.1, 0.2, 0.2, 0.4},      // small: unscaled
    };
    for (const auto& c : cases) {
        int calls = 0;
        Float second[2] = {0, 0};
        auto f = [&](TVector& x) {
            if (++calls == 3) {
                second[0] = x[1];
                second[1] = x[2];
            }
            return (x[1] - c.c1) * (x[1] - c.c1) + (x[2] - c.c2) * (x[2] - c.c2);
        };
        auto grad = [&](TVector& x, TVector& g) {
            g[1] = 2 * (x[1] - c.c1);
            g[2] = 2 * (x[2] - c.c2);
        };
        TVector x = vec({0, 0}), g(2);
        TMatrix h(2, 2);
        Float fmin;
        BFGS(f, grad, x, 1, 2, 1, 1e-6, fmin, g, h);
        const Float norm = std::sqrt(c.d1 * c.d1 + c.d2 * c.d2);
        EXPECT_DOUBLE_EQ(second[0], norm * c.d1) << c.c1;
        EXPECT_DOUBLE_EQ(second[1], norm * c.d2) << c.c1;
    }
}

TEST(BFGS, NoUpdatePossibleEndsOkOnlyWhenXStayed) {
    // A gradient routine that returns the same vector everywhere makes the
    // curvature product 0 after the first line search.
    struct {
        Float centre;      // f = (x - centre)^2 from 0
        Float grad;        // the constant "gradient"
        int code;
    } cases[] = {
        {0.0, 1e-10, OptOk},        // a tiny spurious slope at the minimum: X stays
        {1.0, -2.0, OptNonConv},    // X moved, the update breaks down
    };
    for (const auto& c : cases) {
        auto f = [&](TVector& x) { return (x[1] - c.centre) * (x[1] - c.centre); };
        auto grad = [&](TVector&, TVector& g) { g[1] = c.grad; };
        TVector x = vec({0}), g(1);
        TMatrix h(1, 1);
        Float fmin;
        BFGS(f, grad, x, 1, 1, 150, 1e-6, fmin, g, h);
        EXPECT_EQ(MathErr(), c.code) << c.centre;
        EXPECT_EQ(fmin, f(x));
    }
}

TEST(BFGS, IterationLimitAndRosenbrock) {
    MarqResult r1 = run_bfgs(rosenbrock, vec({-1.2, 1}), 3, 1e-6);
    EXPECT_EQ(r1.code, OptNonConv);
    EXPECT_EQ(r1.F_min, rosenbrock(r1.X));
    EXPECT_LT(r1.F_min, 24.2);  // below the start value

    MarqResult r = run_bfgs(rosenbrock, vec({-1.2, 1}), 1000, 1e-8);
    EXPECT_EQ(r.code, OptOk);
    EXPECT_NEAR(r.X[1], 1.0, 1e-3);
    EXPECT_NEAR(r.X[2], 1.0, 2e-3);
    EXPECT_EQ(r.F_min, rosenbrock(r.X));
}
