#pragma once
// The stages of one digestion run, each computed over the whole time grid
// before the next (matter moves only down the tract). Internal to the
// engine; engine.cpp calls them in order.
#include <array>
#include <utility>
#include <vector>

#include "digestion/engine.h"

namespace kv::digestion::stages {

struct Context {
    SeriesStore& s;
    const param_species& PM;
    RunValues& v;
    std::vector<char>& isMealBeginning;            // 1..times_size
    std::vector<char>& isMealBeginPlusHalfMRTSTO;  // 1..times_size
    int H_start;
    int TimeStep;
};

inline constexpr int N = times_size;

// Views of a list of series, in the list's order.
template <std::size_t K>
std::array<Series, K> series_of(SeriesStore& s, const std::array<S, K>& names) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<Series, K>{s[names[I]]...};
    }(std::make_index_sequence<K>{});
}

void meal_pattern_and_intake(Context& c);
void crop_and_gizzard(Context& c);
void pig_stomach(Context& c);
// Sets the upper-tract arrays of the other species to no value, so that no
// chart or file shows an earlier run's arrays as current.
void clear_pig_stomach(Context& c);
void clear_crop_and_gizzard(Context& c);
void small_intestine1(Context& c);
void small_intestine2(Context& c);
void large_intestine(Context& c);
void digestibilities_and_transit(Context& c);

}  // namespace kv::digestion::stages
