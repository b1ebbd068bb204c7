#pragma once
// Logarithm, power and polynomial evaluation (namespace kv::numlib).
//
// How to call it:
//   Float y = Log(x);          // sets MathErr() to FOk, or to FDomain (x < 0) /
//                              // FSing (x = 0 or NaN) and returns -MaxNum
//   Float p = Power(x, y);     // x to the power y; leaves MathErr() alone on
//                              // success, sets FSing / FDomain / FUnderflow /
//                              // FOverflow on failure and returns its default
//   Power(-2, 3) == -8; Power(-8, 1.0/3) == 0 with FDomain; Power(0, 0) == 1
//   PolEvl(x, coef, n)         // coef[0]*x^n + ... + coef[n]
//   P1Evl(x, coef, n)          // x^n + coef[0]*x^(n-1) + ... + coef[n-1]
// No function here throws.
#include "numlib/types.h"

namespace kv::numlib {

inline constexpr Float InverseMaxNum = 1.0 / MaxNum;
inline constexpr Float InvLn10 = 0.4342944819032518;
inline constexpr Float MaxInt = 2147483647.0;

// Natural logarithm. Resets the error code on entry.
Float Log(Float X);
// Decimal logarithm: Log(X) * InvLn10, with the same codes.
Float Log10(Float X);
// True when a special case of X and Y decides the power at once (result in
// Res): X = 0, or Y = 0, or Y = 1. Sets FSing for 0 to a negative power.
bool PowerTests(Float X, Float Y, Float& Res);
// X to the integer power N by repeated squaring.
Float IntPower(Float X, int N);
// X to the power Y.
Float Power(Float X, Float Y);
// Polynomial of degree N with coefficients Coef[0..N], highest first.
Float PolEvl(Float X, const Float Coef[], int N);
// Polynomial of degree N with leading coefficient 1 and Coef[0..N-1] after it.
Float P1Evl(Float X, const Float Coef[], int N);

}  // namespace kv::numlib
