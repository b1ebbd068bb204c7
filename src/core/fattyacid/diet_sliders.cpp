#include "fattyacid/diet_sliders.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/errors.h"

namespace kv::fattyacid {

namespace {

std::size_t K(int k) {
    if (k < 0 || k >= slider_count) throw RangeError("Slider " + std::to_string(k) + " outside 0.." +
                                                     std::to_string(slider_count - 1));
    return static_cast<std::size_t>(k);
}

// x kept within lo..hi. A value that lies beyond an end by no more than the
// rounding of the scaling (new fat / old fat) stays as computed, so a move
// of the fat to an end gives the acids the values it always gave them.
double within(double x, double lo, double hi) {
    const double slack = 1e-12 * std::max(std::fabs(lo), std::fabs(hi));
    if (x < lo - slack) return lo;
    if (x > hi + slack) return hi;
    return x;
}

}  // namespace

void DietSliders::SliderInit(const feed_type& feed) {
    const double table[slider_count] = {feed.FatT, feed.C160T, feed.C180T, feed.C181T, feed.C182T};
    for (int k = 0; k < slider_count; ++k) {
        value[K(k)] = reference[K(k)] = table[k];
        min[K(k)] = 0.5 * table[k];
        max[K(k)] = 1.5 * table[k];
    }
    // The fat at which the rest of the organic matter would be zero.
    const double cap = feed.DMT - feed.AshT - feed.CPT - feed.StarchT - feed.SugarsT;
    double& hi = max[FatSlider];
    double& lo = min[FatSlider];
    if (cap < hi) hi = cap;
    if (hi < 0) hi = 0;
    if (lo > hi) lo = hi;
    if (lo < 0) lo = 0;
}

bool DietSliders::enabled(int k) const { return max[K(k)] > min[K(k)]; }

int DietSliders::position(int k) const { return trackPosition(value[K(k)], min[K(k)], max[K(k)], width); }

double DietSliders::value_at(int k, int position) const {
    return trackValue(position, min[K(k)], max[K(k)], width);
}

void DietSliders::move_fat(double v) {
    double& fat = value[FatSlider];
    fat = v;
    const double ref = reference[FatSlider];
    for (int k = C160Slider; k <= C182Slider; ++k) {
        if (ref != 0) value[K(k)] = within(value[K(k)] * fat / ref, min[K(k)], max[K(k)]);
        reference[K(k)] = value[K(k)];
    }
    reference[FatSlider] = fat;
}

void DietSliders::move_acid(int k, double v) {
    if (k < C160Slider || k > C182Slider) throw RangeError("Slider " + std::to_string(k) + " is not a fatty acid");
    value[K(k)] = v;
    double& fat = value[FatSlider];
    // A fat beyond its range (a feed richer in fat than its range allows)
    // may come back towards it, never go further out.
    const double lo = std::min(min[FatSlider], fat), hi = std::max(max[FatSlider], fat);
    fat = within(fat + (v - reference[K(k)]), lo, hi);
    reference[K(k)] = v;
    reference[FatSlider] = fat;
}

bool DietSliders::move_to_position(int k, int position) {
    if (!enabled(k)) return false;
    const double v = value_at(k, position);
    if (k == FatSlider)
        move_fat(v);
    else
        move_acid(k, v);
    return true;
}

DietInputs DietSliders::inputs(double used_Lys) const {
    return {value[FatSlider], value[C160Slider], value[C180Slider], value[C181Slider], value[C182Slider], used_Lys};
}

}  // namespace kv::fattyacid
