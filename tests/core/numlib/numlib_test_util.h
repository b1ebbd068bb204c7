#pragma once
// Helpers for the numerical library tests.
#include <cstring>
#include <initializer_list>

#include "numlib/types.h"

namespace kv::numlib::testing {

// A vector used from index 1 holding the given values.
inline TVector vec(std::initializer_list<Float> values) {
    TVector v(static_cast<int>(values.size()));
    int i = 1;
    for (Float x : values) v[i++] = x;
    return v;
}

// A square matrix used from index 1, rows given in order.
inline TMatrix mat(std::initializer_list<std::initializer_list<Float>> rows, int extra_cols = 0) {
    const int n = static_cast<int>(rows.size());
    TMatrix a(n, n + extra_cols);
    int i = 1;
    for (const auto& r : rows) {
        int j = 1;
        for (Float x : r) a[i][j++] = x;
        ++i;
    }
    return a;
}

inline bool bit_identical(const TVector& a, const TVector& b) {
    return a.Ub() == b.Ub() &&
           std::memcmp(a.data(), b.data(), sizeof(Float) * static_cast<std::size_t>(a.Ub() + 1)) == 0;
}

}  // namespace kv::numlib::testing
