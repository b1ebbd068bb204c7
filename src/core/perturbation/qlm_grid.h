#pragma once
// Helpers of the QLM start grid (the grid itself is built by FitContext,
// which keeps the record before filtration and the previous QLM fit).
#include "perturbation/series.h"

namespace kv::perturbation {

// Nearest whole number, a half going to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2).
double round_half_even(double v);

// The first k in 1..count with s[k] == value, or 0 when there is none.
int find_age(const Series& s, int count, double value);

}  // namespace kv::perturbation
