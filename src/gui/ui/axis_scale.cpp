#include "ui/axis_scale.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv::gui::ui {

namespace {
// Tolerance of "on a tick": lo / step may come out a hair above a whole
// number where the exact quotient is whole.
constexpr double kOnTick = 1e-9;

double tickBelow(double v, double step) { return std::floor(v / step + kOnTick) * step; }
double tickAbove(double v, double step) { return std::ceil(v / step - kOnTick) * step; }
}  // namespace

int AxisScale::intervals() const { return step > 0 ? static_cast<int>(std::lround((hi - lo) / step)) : 0; }

namespace {
double tickStepOf(double span, int maxIntervals) {
    maxIntervals = std::max(maxIntervals, 1);
    if (!(span > 0) || !std::isfinite(span)) return 1;
    const double raw = span / maxIntervals;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * mag >= raw * (1 - kOnTick)) return m * mag;
    return 10 * mag;
}
}  // namespace

double tickStep(double span, int maxIntervals, double minStep) {
    return std::max(tickStepOf(span, maxIntervals), minStep);
}

int tickDecimals(double step) {
    if (!(step > 0) || !std::isfinite(step)) return 0;
    for (int d = 0; d < 15; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::abs(scaled - std::round(scaled)) <= 1e-6 * scaled) return d;
    }
    return 15;
}

AxisScale fitAxisScale(double lo, double hi, int maxIntervals, double minStep) {
    maxIntervals = std::max(maxIntervals, 1);
    if (!std::isfinite(lo) || !std::isfinite(hi)) return {};
    if (hi < lo) std::swap(lo, hi);
    const bool notNegative = lo >= 0;
    if (hi - lo <= 1e-12 * std::max(std::abs(lo), std::abs(hi))) {
        const double v = lo;
        const double half = v != 0 ? std::abs(v) * 0.1 : 1;
        lo = v - half;
        hi = v + half;
        if (notNegative) lo = std::max(lo, 0.0);
    }
    // The step from the span alone can leave one interval too many once the
    // ends are moved out to ticks: then take the next larger step.
    double step = tickStep(hi - lo, maxIntervals, minStep);
    for (int tries = 0; tries < 4; ++tries) {
        const AxisScale s{tickBelow(lo, step), tickAbove(hi, step), step};
        if (s.intervals() <= maxIntervals) return s;
        step = tickStep(step * (maxIntervals + 1), maxIntervals, minStep);
    }
    return {tickBelow(lo, step), tickAbove(hi, step), step};
}

}  // namespace kv::gui::ui
