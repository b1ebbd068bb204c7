#pragma once
// Gamma, incomplete gamma, error and normal-tail functions
// (namespace kv::numlib).
//
// How to call it:
//   LnGamma(x)     ln |Gamma(x)|; MathErr() reset to FOk, FSing at 0 and the
//                  negative integers (returns MaxNum), FOverflow beyond MaxLgm
//   IGamma(a, x)   regularised lower incomplete gamma P(a, x); JGamma = 1 - P
//   Erf(x), Erfc(x)
//   PNorm(x)       P(|Z| > |x|) for a standard normal Z (two-sided tail):
//                  PNorm(0) = 1, PNorm(1.959963985) ~ 0.05
// No function here throws. A NaN argument gives NaN with FDomain.
#include "numlib/types.h"

namespace kv::numlib {

inline constexpr Float MaxLgm = 2.556348e+305;
inline constexpr Float Big = 4503599627370496.0;  // 2^52; its inverse is MachEp
inline constexpr Float LnPi = 1.1447298858494002;
inline constexpr Float LnSqrt2Pi = 0.9189385332046728;
inline constexpr Float Sqrt2Div2 = 0.7071067811865476;

// Z / Gamma-like factor for |X1| small; X1 = 0 gives MaxNum with FSing.
Float GamSmall(Float X1, Float Z);
// ln Gamma(X) by Stirling's series, X large.
Float StirLog(Float X);
Float LnGamma(Float X);
Float IGamma(Float A, Float X);
Float JGamma(Float A, Float X);
Float Erf(Float X);
Float Erfc(Float X);
Float PNorm(Float X);

}  // namespace kv::numlib
