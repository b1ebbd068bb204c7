#include "numlib/linmin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numlib_test_util.h"

using namespace kv::numlib;
using kv::numlib::testing::bit_identical;
using kv::numlib::testing::vec;

namespace {
// Quadratic bowl centred at (3, -1, 2) with unequal curvatures.
Float bowl(TVector& x) {
    return (x[1] - 3) * (x[1] - 3) + 4 * (x[2] + 1) * (x[2] + 1) + 0.5 * (x[3] - 2) * (x[3] - 2) + 1;
}
}  // namespace

TEST(LinMin, MovesXToTheBestPointWithExactObjectiveValue) {
    TVector x = vec({0, 0, 0});
    const TVector d = vec({3, -1, 2});  // straight at the centre: minimum at t = 1
    Float r = 0.1, fmin = 0;
    LinMin(bowl, x, d, 1, 3, r, 100, 1e-10, fmin);
    EXPECT_EQ(MathErr(), OptOk);
    EXPECT_NEAR(r, 1.0, 1e-6);
    EXPECT_EQ(bowl(x), fmin);  // bit for bit, the trial point is rebuilt the same way
    EXPECT_NEAR(x[1], 3.0, 1e-5);
    EXPECT_NEAR(x[2], -1.0, 1e-5);
    EXPECT_NEAR(fmin, 1.0, 1e-10);
}

TEST(LinMin, ZeroDirectionLeavesXInPlace) {
    TVector x = vec({1.5, -2, 0.25});
    const TVector start = x;
    const TVector d(3);
    int calls = 0;
    auto f = [&](TVector& p) {
        ++calls;
        return bowl(p);
    };
    Float r = 0.1, fmin = 0;
    LinMin(f, x, d, 1, 3, r, 100, 0.01, fmin);
    EXPECT_EQ(MathErr(), OptOk);
    EXPECT_EQ(r, 0.0);
    EXPECT_EQ(fmin, bowl(x));
    EXPECT_TRUE(bit_identical(x, start));
    EXPECT_EQ(calls, 4);  // two bracket points, one expansion, one inner point
}

TEST(LinMin, NegativeStartStepMeansOne) {
    // The second evaluation is the first trial step R * |DeltaX|.
    std::vector<Float> seen;
    auto f = [&](TVector& p) {
        seen.push_back(p[1]);
        return (p[1] - 10) * (p[1] - 10);
    };
    TVector x = vec({0});
    const TVector d = vec({2});
    Float r = -5, fmin = 0;
    LinMin(f, x, d, 1, 1, r, 100, 0.01, fmin);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], 0.0);
    EXPECT_EQ(seen[1], 1.0 * 2.0 * 2.0);  // t = R * Norm = 2, point = t * DeltaX
}

TEST(LinMin, ZeroToleranceFallsBackToSquareRootOfMachEp) {
    // With a literal tolerance of 0 the golden section could never stop.
    auto f = [](TVector& p) { return (p[1] - 3) * (p[1] - 3); };
    TVector x = vec({0});
    const TVector d = vec({1});
    Float r = 1, fmin = 0;
    LinMin(f, x, d, 1, 1, r, 500, 0.0, fmin);
    EXPECT_EQ(MathErr(), OptOk);
    EXPECT_NEAR(r, 3.0, 1e-6);
}

TEST(LinMin, IterationLimitReportsNonConvergenceButKeepsBestPoint) {
    TVector x = vec({0, 0, 0});
    const TVector d = vec({3, -1, 2});
    Float r = 0.1, fmin = 0;
    LinMin(bowl, x, d, 1, 3, r, 2, 1e-10, fmin);
    EXPECT_EQ(MathErr(), OptNonConv);
    EXPECT_EQ(bowl(x), fmin);
    TVector zero = vec({0, 0, 0});
    EXPECT_LT(fmin, bowl(zero));
}

TEST(CompVec, RelativeToleranceWithAbsoluteFloor) {
    struct {
        std::initializer_list<Float> x, ref;
        int ub;
        Float tol;
        bool expected;
    } cases[] = {
        {{1.0000005, 2}, {1, 2}, 2, 1e-6, true},
        {{1.000002, 2}, {1, 2}, 2, 1e-6, false},
        {{1, 2.00001}, {1, 2}, 2, 1e-6, false},      // second element decides
        {{1e-16, 5}, {0, 5}, 2, 1e-6, true},          // Xref = 0: |X| < MachEp
        {{3e-16, 5}, {0, 5}, 2, 1e-6, false},
        {{1, 99}, {1, 2}, 1, 1e-6, true},             // only Lb..Ub compared
        {{2, 2}, {1, 2}, 0, 1e-6, false},             // Ub < Lb: element Lb still tested
    };
    for (const auto& c : cases) EXPECT_EQ(CompVec(vec(c.x), vec(c.ref), 1, c.ub, c.tol), c.expected);
}
