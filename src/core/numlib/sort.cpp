#include "numlib/sort.h"

namespace kv::numlib {

namespace {

// Hoare partition around the middle element, exchanging in X (and in the
// companion vector when there is one). The smaller part is sorted by
// recursion and the larger by the loop, so the stack depth stays within
// log2 of the length; the parts are disjoint, so the order in which they
// are sorted does not change the result.
template <bool WithTags>
void sort_range(TVector& X, TVector* XI, int L, int R) {
    while (L < R) {
        int I = L, J = R;
        const Float U = X[L + (R - L) / 2];
        do {
            while (X[I] < U) ++I;
            while (U < X[J]) --J;
            if (I <= J) {
                FSwap(X[I], X[J]);
                if constexpr (WithTags) FSwap((*XI)[I], (*XI)[J]);
                ++I;
                --J;
            }
        } while (I <= J);
        if (J - L < R - I) {
            if (L < J) sort_range<WithTags>(X, XI, L, J);
            L = I;
        } else {
            if (I < R) sort_range<WithTags>(X, XI, I, R);
            R = J;
        }
    }
}

}  // namespace

void QSort(TVector& X, int Lb, int Ub) {
    if (Lb < Ub) sort_range<false>(X, nullptr, Lb, Ub);
}

void QSortM(TVector& X, TVector& XI, int Lb, int Ub) {
    if (Lb < Ub) sort_range<true>(X, &XI, Lb, Ub);
}

}  // namespace kv::numlib
