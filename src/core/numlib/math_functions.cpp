/*
 * Evaluates logarithms, powers and polynomials, reporting failures through an error code together
 * with a default result. Power settles special cases first, sends integral exponents to IntPower
 * and leaves the rest to exp(Y ln X). The logarithms clear the code on entry, while the power
 * functions write it only on failure.
 */
#include "numlib/math_functions.h"

#include <cmath>
#include <cstdlib>

namespace kv::numlib {

Float Log(Float X) {
    SetErrCode(FOk);
    if (X < 0.0) return DefaultVal(FDomain, -MaxNum);
    if (!(X > 0.0)) return DefaultVal(FSing, -MaxNum);  // 0 or NaN
    return std::log(X);
}

Float Log10(Float X) {
    SetErrCode(FOk);
    if (X < 0.0) return DefaultVal(FDomain, -MaxNum);
    if (!(X > 0.0)) return DefaultVal(FSing, -MaxNum);
    return std::log(X) * InvLn10;
}

bool PowerTests(Float X, Float Y, Float& Res) {
    if (X == 0.0) {
        if (Y == 0.0)
            Res = 1.0;
        else if (Y > 0.0)
            Res = 0.0;
        else
            Res = DefaultVal(FSing, MaxNum);
        return true;
    }
    if (Y == 0.0) {
        Res = 1.0;
        return true;
    }
    if (Y == 1.0) {
        Res = X;
        return true;
    }
    return false;
}

Float IntPower(Float X, int N) {
    Float T;
    // Also removes X = 0, which would otherwise be divided by below when inverting.
    if (PowerTests(X, N, T)) return T;
    // |X| > 1 is powered through its reciprocal, which keeps the
    // intermediate products small, and inverted at the end.
    const bool small = std::fabs(X) <= 1.0;
    Float factor = small ? X : 1.0 / X;
    // Widened first, because the most negative int has no positive counterpart in int.
    long long M = std::llabs(static_cast<long long>(N));
    T = 1.0;
    while (M > 0) {
        if (M % 2 == 1) T *= factor;
        M /= 2;
        factor *= factor;
    }
    // True when exactly one inversion is still owed. For 2 to the power 3 the loop gives 0.5^3 =
    // 0.125, inverted to 8; for 2 to the power -3 the 0.125 is already the answer.
    if (small == (N < 0)) {
        if (std::fabs(T) < InverseMaxNum) return DefaultVal(FOverflow, Sgn(T) * MaxNum);
        return 1.0 / T;
    }
    return T;
}

Float Power(Float X, Float Y) {
    Float Res;
    if (PowerTests(X, Y, Res)) return Res;
    // Comes before the sign test so that negative bases work with integral exponents; the bound on
    // Y keeps the cast in range.
    if (std::fabs(Y) < MaxInt && Y == std::trunc(Y)) return IntPower(X, static_cast<int>(Y));
    if (X <= 0.0) return DefaultVal(FDomain, 0.0);
    const Float YLnX = Y * std::log(X);
    if (YLnX < MinLog) return DefaultVal(FUnderflow, 0.0);
    if (YLnX > MaxLog) return DefaultVal(FOverflow, MaxNum);
    return std::exp(YLnX);
}

Float PolEvl(Float X, const Float Coef[], int N) {
    Float Ans = Coef[0];
    // Horner's rule: coefficients 2, 3, 4 at X = 10 give 2, 23, 234.
    for (int I = 1; I <= N; ++I) Ans = Ans * X + Coef[I];
    return Ans;
}

Float P1Evl(Float X, const Float Coef[], int N) {
    // The leading 1 is implied, so N must be at least 1.
    Float Ans = X + Coef[0];
    for (int I = 1; I <= N - 1; ++I) Ans = Ans * X + Coef[I];
    return Ans;
}

}  // namespace kv::numlib
