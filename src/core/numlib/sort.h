#pragma once
// In-place quicksort of a vector range (namespace kv::numlib).
//
// How to call it:
//   QSort(X, 1, n);          // X[1..n] ascending
//   QSortM(X, XI, 1, n);     // the same, and every exchange of X applied to XI:
//                            // fill XI[i] = i before, read where each value came from
// Not stable: equal values (and their tags) may change order. Ranges of
// fewer than two elements are left alone. No error code is touched.
#include "numlib/types.h"

namespace kv::numlib {

void QSort(TVector& X, int Lb, int Ub);
void QSortM(TVector& X, TVector& XI, int Lb, int Ub);

}  // namespace kv::numlib
