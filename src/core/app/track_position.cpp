#include "app/track_position.h"

#include <cmath>
#include <limits>

namespace kv {

int trackPosition(double v, double lower, double upper, int width) {
    const double span = upper - lower;
    // Equal limits leave no span to divide: a value above them stands at
    // the right end, any other at the left.
    if (span == 0 && std::isfinite(v) && v > upper) return width;
    if (span == 0 || !std::isfinite(span) || !std::isfinite(v)) return 0;
    const double p = std::trunc((v - lower) / span * width);
    // Far outside the limits the slider sits at an end anyway; keep the
    // integer conversion defined.
    if (p > 1e9) return std::numeric_limits<int>::max() / 2;
    if (p < -1e9) return std::numeric_limits<int>::min() / 2;
    return static_cast<int>(p);
}

double trackValue(int position, double lower, double upper, int width) {
    if (width == 0) return lower;
    return lower + (upper - lower) * (static_cast<double>(position) / width);
}

}  // namespace kv
