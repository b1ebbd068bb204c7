#pragma once
// A series with the given leading values.
#include <initializer_list>

#include "perturbation/series.h"

namespace kv::perturbation::testing {

inline Series series_of(std::initializer_list<double> values) {
    Series s;
    int i = 0;
    for (double v : values) s[++i] = v;
    return s;
}

}  // namespace kv::perturbation::testing
