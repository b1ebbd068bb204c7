/*
 * Computes ln |Gamma| and builds on it the two incomplete gamma ratios, the error functions and a
 * two-sided normal probability. IGamma and JGamma add up to 1: each uses its own expansion where
 * that converges well and otherwise returns one minus the other. Their switching tests exclude
 * each other, so the calls cannot bounce back and forth; change them only as a pair. LnGamma,
 * IGamma and JGamma clear the error code on entry, so nested calls reset it as well.
 */
#include "numlib/special_functions.h"

#include <cmath>
#include <numbers>

#include "numlib/math_functions.h"

namespace kv::numlib {

namespace {

// 1 / Gamma(x) ~ x * S(x) for small positive x, and -x * SN(-x) for small
// negative x.
constexpr Float S[] = {-0.00119394505138151,  0.00722059947803691, -0.009622023360406271,
                       -0.042197733607059154, 0.1665386113720805,  -0.04200263503403344,
                       -0.655878071520254,    0.5772156649015329,  1.0};
constexpr Float SN[] = {0.0011333741672438944, 0.00722083726189317, 0.009621911155035977,
                        -0.04219773343731192,  -0.16653861139444134, -0.04200263503402113,
                        0.6558780715202537,    0.5772156649015329,  -1.0};
// Stirling's series correction.
constexpr Float PStir[] = {0.004885026142432271,   -0.001880801938119377,  0.0008412723297322498,
                           -0.0005952345851765688, 0.0007936507795855071,  -0.0027777777777503497,
                           0.08333333333333331};
// Rational approximation of ln Gamma on [2, 3).
constexpr Float P[] = {-2163.690827643813, -87238.71522843512, -1104326.8146914642,
                       -6111225.012005215, -16255680.625437006, -20039374.181038152,
                       -8875666.783650704};
constexpr Float Q[] = {-513.948148443537,   -34035.708405343044, -622744.116406622,
                       -4814940.379411882,  -17854332.87045078,  -31386464.076561827,
                       -20993367.17757896};

// The factor exp(A ln X - X - ln Gamma(A)) shared by both incomplete
// gamma functions; false when it underflows.
bool igamma_factor(Float A, Float X, Float& Ax) {
    // Summed as logarithms so that large factors cancel before exp is taken. On a false return Ax
    // still holds the logarithm.
    Ax = A * std::log(X) - X - LnGamma(A);
    if (Ax < MinLog) return false;
    Ax = std::exp(Ax);
    return true;
}

}  // namespace

// Gives Z * Gamma(X1) near zero, where Z is the factor LnGamma gathered while shifting its
// argument.
Float GamSmall(Float X1, Float Z) {
    if (X1 == 0.0) return DefaultVal(FSing, MaxNum);
    if (X1 < 0.0) return Z / (-X1 * PolEvl(-X1, SN, 8));
    return Z / (X1 * PolEvl(X1, S, 8));
}

Float StirLog(Float X) {
    Float Q = (X - 0.5) * std::log(X) - X + LnSqrt2Pi;
    // The correction is about 1 / (12 X), negligible beside Q for larger arguments.
    if (X <= 1e10) Q += PolEvl(1.0 / (X * X), PStir, 6) / X;
    return Q;
}

Float LnGamma(Float X) {
    SetErrCode(FOk);
    if (std::isnan(X)) return DefaultVal(FDomain, X);
    if (X == 0.0 || (X < 0.0 && X == std::trunc(X))) return DefaultVal(FSing, MaxNum);
    if (X > MaxLgm) return DefaultVal(FOverflow, MaxNum);

    const Float A = std::fabs(X);
    if (A > 34.0) {
        if (X < 0.0) {  // reflection
            // Z becomes the distance from A to the nearest integer, which keeps the sine argument
            // within half of pi. For A = 40.7, N goes from 40 to 41 and Z from 0.7 to 0.3, with
            // the same sine.
            Float N = std::trunc(A);
            Float Z = A - N;
            if (Z > 0.5) {
                N = N + 1.0;
                Z = N - A;
            }
            Z = A * std::sin(std::numbers::pi * Z);
            if (Z == 0.0) return DefaultVal(FOverflow, MaxNum);
            return LnPi - std::log(Z) - StirLog(A);
        }
        return StirLog(X);
    }
    if (X >= 13.0) return StirLog(X);

    // Shift the argument into [2, 3) and apply the rational approximation.
    Float Z = 1.0, X1 = X;
    // Uses Gamma(x) = (x - 1) Gamma(x - 1): 4.5 is lowered to 2.5 with Z = 3.5 * 2.5 = 8.75.
    while (X1 >= 3.0) {
        X1 = X1 - 1.0;
        Z = Z * X1;
    }
    // Arguments below 2 climb instead, dividing as they go: 0.5 reaches 2.5 with Z = 1 / (0.5 *
    // 1.5). Near zero that division would be by almost nothing, so the series takes over.
    for (;;) {
        if (X1 >= 2.0) break;
        if (std::fabs(X1) <= 0.03125) return std::log(std::fabs(GamSmall(X1, Z)));
        Z = Z / X1;
        X1 = X1 + 1.0;
    }
    // Negative arguments can leave Z negative; the result is the logarithm of the absolute value.
    if (Z < 0.0) Z = -Z;
    // Gamma(2) is 1, so Z alone decides: X = 5 gives ln 24.
    if (X1 == 2.0) return std::log(Z);
    X1 = X1 - 2.0;
    return std::log(Z) + X1 * PolEvl(X1, P, 6) / P1Evl(X1, Q, 7);
}

Float IGamma(Float A, Float X) {
    SetErrCode(FOk);
    if (std::isnan(A) || std::isnan(X)) return DefaultVal(FDomain, std::nan(""));
    if (X <= 0.0 || A <= 0.0) return 0.0;
    // With A infinite and X finite the ratio tends to 0; with both infinite there is no limit to
    // return.
    if (std::isinf(A)) return std::isinf(X) ? DefaultVal(FDomain, std::nan("")) : 0.0;
    if (std::isinf(X)) return 1.0;
    if (X > 1.0 && X > A) return 1.0 - JGamma(A, X);

    Float Ax;
    if (!igamma_factor(A, X, Ax)) return DefaultVal(FUnderflow, 0.0);

    // Power series.
    Float R = A, C = 1.0, Ans = 1.0;
    do {
        R = R + 1.0;
        C = C * X / R;
        Ans = Ans + C;
    } while (C / Ans > MachEp);
    return Ans * Ax / A;
}

Float JGamma(Float A, Float X) {
    SetErrCode(FOk);
    if (std::isnan(A) || std::isnan(X)) return DefaultVal(FDomain, std::nan(""));
    if (X <= 0.0 || A <= 0.0) return 1.0;
    if (std::isinf(A)) return std::isinf(X) ? DefaultVal(FDomain, std::nan("")) : 1.0;
    if (std::isinf(X)) return 0.0;
    if (X < 1.0 || X < A) return 1.0 - IGamma(A, X);

    Float Ax;
    if (!igamma_factor(A, X, Ax)) return DefaultVal(FUnderflow, 0.0);

    // Continued fraction.
    Float Y = 1.0 - A, Z = X + Y + 1.0, C = 0.0;
    // Successive numerators and denominators of the fraction; each pass needs the previous two of
    // both.
    Float Pkm2 = 1.0, Qkm2 = X, Pkm1 = X + 1.0, Qkm1 = Z * X;
    Float Ans = Pkm1 / Qkm1, T;
    do {
        C = C + 1.0;
        Y = Y + 1.0;
        Z = Z + 2.0;
        const Float Yc = Y * C;
        const Float Pk = Pkm1 * Z - Pkm2 * Yc;
        const Float Qk = Qkm1 * Z - Qkm2 * Yc;
        if (Qk != 0.0) {
            const Float R = Pk / Qk;
            T = std::fabs((Ans - R) / R);
            Ans = R;
        } else {
            // No quotient exists for this pass, so T forces another one.
            T = 1.0;
        }
        Pkm2 = Pkm1;
        Pkm1 = Pk;
        Qkm2 = Qkm1;
        Qkm1 = Qk;
        // Scaling all four by the same factor leaves the quotients unchanged and holds off
        // overflow.
        if (std::fabs(Pk) > Big) {
            Pkm2 = Pkm2 * MachEp;
            Pkm1 = Pkm1 * MachEp;
            Qkm2 = Qkm2 * MachEp;
            Qkm1 = Qkm1 * MachEp;
        }
    } while (T > MachEp);
    return Ans * Ax;
}

Float Erf(Float X) {
    const Float r = IGamma(0.5, X * X);
    return X < 0.0 ? -r : r;
}

Float Erfc(Float X) {
    if (X < 0.0) return 1.0 + IGamma(0.5, X * X);
    // Calling JGamma directly, not one minus Erf, keeps the digits of a tiny tail.
    return JGamma(0.5, X * X);
}

Float PNorm(Float X) {
    const Float A = std::fabs(X);
    // No incomplete gamma function is called on this path, so the code is set here.
    if (A == 0.0) return DefaultVal(FOk, 1.0);
    const Float T = A * Sqrt2Div2;
    if (A < 1.0) return 1.0 - Erf(T);
    return Erfc(T);
}

}  // namespace kv::numlib
