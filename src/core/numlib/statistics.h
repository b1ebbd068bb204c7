#pragma once
// Descriptive statistics over a vector range (namespace kv::numlib).
//
// How to call it:
//   Float m = Mean(X, 1, n);
//   Float s = StDev(X, 1, n, m);      // sample standard deviation around m
//   Float md = Median(X, 1, n, false); // sorts X[1..n] first (reorders it!)
//   Float r = Correl(X, Y, 1, n);      // Pearson's correlation
// Undefined results are NaN, never a trap: an empty range (Ub < Lb) for
// every routine, fewer than two values for StDev and Correl, and a constant
// series for Correl. Test with std::isnan. No error code is touched.
#include "numlib/types.h"

namespace kv::numlib {

// Median of X[Lb..Ub]; unless Sorted, X[Lb..Ub] is sorted in place first.
Float Median(TVector& X, int Lb, int Ub, bool Sorted);
Float Min(const TVector& X, int Lb, int Ub);
Float Max(const TVector& X, int Lb, int Ub);
Float Mean(const TVector& X, int Lb, int Ub);
// Square root of (sum D^2 - (sum D)^2 / N) / (N - 1), D = X[i] - M: exact
// also when M is not the mean.
Float StDev(const TVector& X, int Lb, int Ub, Float M);
Float Correl(const TVector& X, const TVector& Y, int Lb, int Ub);

}  // namespace kv::numlib
