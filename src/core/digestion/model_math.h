#pragma once
// Checked arithmetic of the digestion stages. The model divides, takes
// logarithms and exponentials at places where a zero divisor or an overflow
// means the run cannot be computed; each such place goes through one of these
// helpers, which throws ModelError naming the quantity instead of letting a
// NaN or an infinity run on.
#include <cmath>
#include <limits>
#include <string>

#include "app/errors.h"

namespace kv::digestion {

[[noreturn]] inline void cannot_compute(const char* what) {
    throw ModelError(std::string("The digestion model cannot be computed: ") + what);
}

inline double checked_div(double a, double b, const char* what) {
    if (b == 0 || std::isnan(b)) cannot_compute(what);
    const double r = a / b;
    if (std::isinf(r)) cannot_compute(what);
    return r;
}

// Saturable (Michaelis-Menten) uptake Q * V / (K + Q).
inline double saturable(double Q, double V, double K, const char* what) {
    return checked_div(Q * V, K + Q, what);
}

inline double checked_exp(double x, const char* what) {
    const double r = std::exp(x);
    if (std::isinf(r)) cannot_compute(what);
    return r;
}

inline double checked_ln(double x, const char* what) {
    if (!(x > 0)) cannot_compute(what);
    return std::log(x);
}

// Truncation towards zero of a value that must fit an int.
inline int trunc_to_int(double v, const char* what) {
    const double t = std::trunc(v);
    if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max())) cannot_compute(what);
    return static_cast<int>(t);
}

// Rounding to the nearest int, ties to even.
inline int round_to_int(double v, const char* what) {
    const double r = std::nearbyint(v);
    if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max())) cannot_compute(what);
    return static_cast<int>(r);
}

}  // namespace kv::digestion
