/*
 * Checks in-place Gauss-Jordan elimination on matrices indexed from 1. The leading square block is
 * replaced by its inverse, further columns by the solutions for those right-hand sides, and the
 * determinant comes back through the last argument. Success or failure is read from MathErr()
 * after each call.
 */
#include "numlib/gauss_jordan.h"

#include <gtest/gtest.h>

#include "numlib_test_util.h"

using namespace kv::numlib;
using kv::numlib::testing::mat;

TEST(GaussJordan, PermutationMatrixIsItsOwnInverse) {
    TMatrix a = mat({{0, 1}, {1, 0}});
    Float det = 0;
    // Plants a leftover code, so MatOk afterwards shows that GaussJordan sets the status itself.
    SetErrCode(-99);
    GaussJordan(a, 1, 2, 2, det);
    EXPECT_EQ(MathErr(), MatOk);
    EXPECT_EQ(det, -1.0);
    EXPECT_EQ(a, mat({{0, 1}, {1, 0}}));
}

TEST(GaussJordan, OneByOneWithRightHandSide) {
    TMatrix a(1, 2);
    a[1][1] = 4;
    a[1][2] = 2;
    Float det = 0;
    // Solves 4x = 2: the inverse 0.25 and solution 0.5 are exact in binary, so plain equality
    // works.
    GaussJordan(a, 1, 1, 2, det);
    EXPECT_EQ(MathErr(), MatOk);
    EXPECT_EQ(a[1][1], 0.25);
    EXPECT_EQ(a[1][2], 0.5);
    EXPECT_EQ(det, 4.0);
}

TEST(GaussJordan, ThreeByThreeInverseSolutionsAndDeterminant) {
    // det = 2(3*4 - 1*2) - 1(1*4 - 1*0) + 1(1*2 - 3*0) = 20 - 4 + 2 = 18
    const TMatrix orig = mat({{2, 1, 1}, {1, 3, 1}, {0, 2, 4}});
    // Right-hand sides: A * (1, 2, 3) and A * (-1, 0, 0.5).
    TMatrix a = mat({{2, 1, 1}, {1, 3, 1}, {0, 2, 4}}, 2);
    // Slot 0 is padding that lets x1[j] line up with column j.
    const Float x1[] = {0, 1, 2, 3}, x2[] = {0, -1, 0, 0.5};
    for (int i = 1; i <= 3; ++i) {
        a[i][4] = a[i][5] = 0;
        for (int j = 1; j <= 3; ++j) {
            a[i][4] += orig[i][j] * x1[j];
            a[i][5] += orig[i][j] * x2[j];
        }
    }
    Float det = 0;
    GaussJordan(a, 1, 3, 5, det);
    ASSERT_EQ(MathErr(), MatOk);
    EXPECT_NEAR(det, 18.0, 1e-12);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(a[i][4], x1[i], 1e-12);
        EXPECT_NEAR(a[i][5], x2[i], 1e-12);
        for (int j = 1; j <= 3; ++j) {
            Float s = 0;
            // Uses orig because a now holds the inverse.
            for (int k = 1; k <= 3; ++k) s += orig[i][k] * a[k][j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
        }
    }
}

TEST(GaussJordan, SingularAndDimensionErrors) {
    Float det = 0;
    TMatrix zero_row = mat({{1, 2, 3}, {0, 0, 0}, {4, 5, 6}});
    GaussJordan(zero_row, 1, 3, 3, det);
    EXPECT_EQ(MathErr(), MatSing);

    // Row 2 is twice row 1, so the determinant is 1*4 - 2*2 = 0.
    TMatrix dependent = mat({{1, 2}, {2, 4}});
    GaussJordan(dependent, 1, 2, 2, det);
    EXPECT_EQ(MathErr(), MatSing);

    TMatrix a = mat({{1, 2}, {3, 4}});
    const TMatrix before = a;
    det = 7.5;
    // One column cannot hold a two-row square block; the call must refuse before writing to a or
    // det.
    GaussJordan(a, 1, 2, 1, det);
    EXPECT_EQ(MathErr(), MatErrDim);
    EXPECT_EQ(a, before);
    EXPECT_EQ(det, 7.5);
}
