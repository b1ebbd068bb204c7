/*
 * Gives each series its name and checked read access to its values: the names expand from the same
 * macro list as the enum, so the number of a series selects both its name and its stretch of the
 * block.
 */
#include "digestion/series.h"

#include <array>
#include <string>

namespace kv::digestion {
namespace {

#define KV_NAME(name) std::string_view(#name),
constexpr std::array<std::string_view, series_count> names = {KV_DIGESTION_SERIES(KV_NAME)};
#undef KV_NAME

}  // namespace

std::string_view series_name(S s) { return names[static_cast<std::size_t>(s)]; }

SeriesStore::SeriesStore() : block_(new double[static_cast<std::size_t>(series_count) * times_size]()) {}

double SeriesStore::at(S s, int t) const {
    if (t < 1 || t > times_size)
        throw RangeError("Grid index " + std::to_string(t) + " outside 1.." + std::to_string(times_size));
    return data(s)[t - 1];
}

}  // namespace kv::digestion
