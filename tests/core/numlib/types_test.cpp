/*
 * Checks the array types, the error code and the wrappers that pass objectives to the solvers.
 * Arrays run from 0 to an inclusive upper bound and start zero-filled, and a rejected vector bound
 * leaves an empty handle. The error code belongs to the thread and stays until something sets it.
 * The wrappers refer to a callable without copying it, so the callable must outlive them.
 */
#include "numlib/types.h"

#include <gtest/gtest.h>

#include <thread>

#include "numlib/math_functions.h"

using namespace kv::numlib;

TEST(Vectors, AllocationBoundsAndZeroFill) {
    TVector v;
    // An upper bound of 0 still means one element, v[0].
    DimVector(v, 0);
    ASSERT_TRUE(v);
    EXPECT_EQ(v.Ub(), 0);
    EXPECT_EQ(v[0], 0.0);

    // The vector held storage before this call, so a refused bound also drops the old contents.
    DimVector(v, -1);
    EXPECT_FALSE(v);
    DimVector(v, MAX_FLT + 1);
    EXPECT_FALSE(v);

    DimVector(v, 5);
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(v[i], 0.0);
    DelVector(v);
    EXPECT_FALSE(v);
    DelVector(v);  // releasing nil is harmless
    EXPECT_FALSE(v);

    TIntVector iv;
    DimIntVector(iv, 3);
    EXPECT_EQ(iv.Ub(), 3);
    EXPECT_EQ(iv[3], 0);
}

TEST(Matrices, RowLimitAndBounds) {
    TMatrix a;
    // 8190 is the largest column bound accepted. One more throws, whereas a negative bound just
    // yields an empty matrix.
    DimMatrix(a, 1, 8190);
    ASSERT_TRUE(a);
    EXPECT_EQ(a[1][8190], 0.0);
    EXPECT_THROW(DimMatrix(a, 1, 8191), kv::RangeError);
    DimMatrix(a, -1, 3);
    EXPECT_FALSE(a);
    DimMatrix(a, 2, 3);
    a[2][3] = 7.0;
    a[1][2] = 5.0;
    EXPECT_EQ(a(2, 3), 7.0);
    EXPECT_EQ(a[1][3], 0.0);
    EXPECT_EQ(a[2][2], 0.0);
    DelMatrix(a);
    EXPECT_FALSE(a);
}

#ifdef KV_NUMLIB_CHECKED
TEST(Vectors, CheckedIndexThrows) {
    TVector v(2);
    EXPECT_THROW(v[3], kv::RangeError);
    EXPECT_THROW(v[-1], kv::RangeError);
    TMatrix a(2, 2);
    EXPECT_THROW(a[3][0], kv::RangeError);
    EXPECT_THROW(a[0][3], kv::RangeError);
}
#endif

TEST(ErrorCode, KeptAcrossNonReportingRoutinesAndPerThread) {
    SetErrCode(OptBigLambda);
    TVector v(3);
    Float x = 1, y = 2;
    FSwap(x, y);
    EXPECT_EQ(x, 2.0);
    EXPECT_EQ(y, 1.0);
    // Zero counts as positive, so Sgn gives 1 there and not 0.
    EXPECT_EQ(Sgn(0.0), 1.0);
    EXPECT_EQ(Sgn(-0.5), -1.0);
    EXPECT_EQ(Power(2.0, 3.0), 8.0);  // success does not reset the code
    EXPECT_EQ(MathErr(), OptBigLambda);

    // Starting from 99 shows that the thread really stored its own initial code, 0.
    int other = 99;
    std::thread t([&] {
        other = MathErr();
        SetErrCode(FSing);
    });
    // The join must come before other is read, or the two threads would race on it.
    t.join();
    EXPECT_EQ(other, 0);
    EXPECT_EQ(MathErr(), OptBigLambda);
    // DefaultVal sets the code to its first argument and hands back the second.
    EXPECT_EQ(DefaultVal(FOk, 3.5), 3.5);
    EXPECT_EQ(MathErr(), FOk);
}

namespace {
Float sum_plain(TVector& x) { return x[1] + x[2]; }
}  // namespace

TEST(Objectives, BindLambdasWithStateFunctorsAndFunctions) {
    TVector x(2);
    x[1] = 1.5;
    x[2] = 2.0;
    int calls = 0;
    double scale = 10.0;
    auto with_state = [&](TVector& v) {
        ++calls;
        return scale * v[1];
    };
    TFuncNVar f = with_state;
    EXPECT_EQ(f(x), 15.0);
    scale = 2.0;  // a reference, not a copy
    EXPECT_EQ(f(x), 3.0);
    EXPECT_EQ(calls, 2);

    TFuncNVar g = sum_plain;
    EXPECT_EQ(g(x), 3.5);
    TFuncNVar h = &sum_plain;
    EXPECT_EQ(h(x), 3.5);

    struct Counter {
        int n = 0;
        void operator()(TVector& v, TVector& grad) {
            ++n;
            grad[1] = v[1];
        }
    } counter;
    TVector grad(2);
    TGradient gr = counter;
    gr(x, grad);
    // The count rises in the original object, so a functor can gather state across calls.
    EXPECT_EQ(counter.n, 1);
    EXPECT_EQ(grad[1], 1.5);
    // Two pointers at most, so wrappers are cheap to pass by value.
    static_assert(sizeof(TFuncNVar) <= 2 * sizeof(void*));
}
