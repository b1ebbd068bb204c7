/*
 * Checks HessGrad and Gradient, which estimate derivatives by evaluating an objective at points
 * stepped to both sides of x. They step the caller's x in place, so besides accuracy the tests pin
 * which points are visited, in what order and how often. They also require x to come back bit for
 * bit, even when the objective throws halfway.
 */
#include "numlib/numeric_derivatives.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "numlib_test_util.h"

using namespace kv::numlib;
using kv::numlib::testing::bit_identical;
using kv::numlib::testing::vec;

namespace {
// f = 3 x1^2 + x1 x2 - 2 x2^2 + 5 x3 + x2 x3 + 7
// gradient (6 x1 + x2, x1 - 4 x2 + x3, 5 + x2), Hessian [[6,1,0],[1,-4,1],[0,1,0]]
Float quad(TVector& x) {
    return 3 * x[1] * x[1] + x[1] * x[2] - 2 * x[2] * x[2] + 5 * x[3] + x[2] * x[3] + 7;
}
}  // namespace

TEST(NumericDerivatives, QuadraticFormMatchesAnalyticValues) {
    TVector x = vec({0.7, -1.3, 0.0});  // x3 = 0 is stepped by the absolute Eta
    TVector g(3), g2(3);
    TMatrix h(3, 3);
    HessGrad(quad, 3, x, g, h);
    // Slot 0 is padding, so that the expected values share the 1-based indices of g and h.
    const Float eg[] = {0, 6 * 0.7 - 1.3, 0.7 + 5.2 + 0.0, 5 - 1.3};
    const Float eh[4][4] = {{}, {0, 6, 1, 0}, {0, 1, -4, 1}, {0, 0, 1, 0}};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(g[i], eg[i], 1e-6) << i;
        // A second difference divides by a squared step near 1e-12, which blows up the rounding of
        // f to roughly 1e-3. Hence the Hessian's tolerance is far wider than the gradient's.
        for (int j = 1; j <= 3; ++j) EXPECT_NEAR(h[i][j], eh[i][j], 2e-3) << i << "," << j;
    }
    Gradient(quad, 3, x, g2);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(g2[i], eg[i], 1e-8) << i;
}

TEST(NumericDerivatives, EvaluationCountsOrderAndRestoredX) {
    for (int n : {1, 2, 3, 5}) {
        TVector x(n);
        // Mostly values without an exact binary form: adding a step and subtracting it again could
        // miss the start in the last bit, and bit_identical would notice.
        for (int k = 1; k <= n; ++k) x[k] = 0.1 * k - 0.25 + 1.0 / (3 * k);
        const TVector start = x;
        int calls = 0;
        auto f = [&](TVector& p) {
            ++calls;
            Float s = p[1] * p[n];
            for (int k = 1; k <= n; ++k) s += k * p[k] * p[k];
            return s;
        };
        TVector g(n);
        TMatrix h(n, n);
        HessGrad(f, n, x, g, h);
        // One value at x, two for each variable and one for each pair: n = 3 gives 1 + 6 + 3 = 10.
        EXPECT_EQ(calls, 1 + 2 * n + n * (n - 1) / 2) << n;
        EXPECT_TRUE(bit_identical(x, start)) << n;
        calls = 0;
        Gradient(f, n, x, g);
        EXPECT_EQ(calls, 2 * n) << n;
        EXPECT_TRUE(bit_identical(x, start)) << n;
    }

    // The points visited for n = 2 from (0, 2): steps 1e-6 absolute and 2e-6.
    std::vector<std::pair<Float, Float>> seen;
    auto rec = [&](TVector& p) {
        seen.emplace_back(p[1], p[2]);
        return 0.0;
    };
    TVector x = vec({0, 2}), g(2);
    TMatrix h(2, 2);
    HessGrad(rec, 2, x, g, h);
    const Float d1 = 1e-6, d2 = 2 * 1e-6;
    // The sixth point is the only one with both variables stepped, so the mixed derivative has to
    // draw on the earlier values as well. The comparison is exact, so order and step rounding both
    // count.
    const std::vector<std::pair<Float, Float>> expected = {
        {0, 2}, {-d1, 2}, {d1, 2}, {0, 2 - d2}, {0, 2 + d2}, {d1, 2 + d2}};
    EXPECT_EQ(seen, expected);

    seen.clear();
    Gradient(rec, 2, x, g);
    const std::vector<std::pair<Float, Float>> expected_g = {
        {-1e-4, 2}, {1e-4, 2}, {0, 2 - 2e-4}, {0, 2 + 2e-4}};
    EXPECT_EQ(seen, expected_g);
}

TEST(NumericDerivatives, XIsRestoredWhenTheObjectiveThrows) {
    // With three variables, calls 2, 3 and 6 of HessGrad fall on x1 stepped down, x1 stepped up
    // and x3 stepped down, so x is displaced at each throw.
    for (int throw_at : {2, 3, 6}) {
        TVector x = vec({1.25, -0.5, 3});
        const TVector start = x;
        int calls = 0;
        auto f = [&](TVector& p) {
            if (++calls == throw_at) throw std::runtime_error("model failure");
            return quad(p);
        };
        TVector g(3);
        TMatrix h(3, 3);
        EXPECT_THROW(HessGrad(f, 3, x, g, h), std::runtime_error);
        EXPECT_TRUE(bit_identical(x, start)) << throw_at;
        calls = 0;
        EXPECT_THROW(Gradient(f, 3, x, g), std::runtime_error);
        EXPECT_TRUE(bit_identical(x, start)) << throw_at;
    }
}
