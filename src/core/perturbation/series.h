#pragma once
// The series of the perturbation analysis: fixed arrays indexed from 1 (500
// days, 5000 samples of the deviation curve), each used with a separate
// count of valid leading entries. They live inside their owner (no heap), so
// the objectives of the fits copy and fill them without allocating. Every
// access is checked: a bad index throws kv::RangeError.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "app/errors.h"

namespace kv::perturbation {

template <class T, int N>
class FixedSeries {
public:
    static constexpr int bound = N;

    T& operator[](int i) { return v_[check(i)]; }
    const T& operator[](int i) const { return v_[check(i)]; }
    static constexpr int size() { return N; }
    void fill(const T& value) { v_.fill(value); }
    bool operator==(const FixedSeries&) const = default;

private:
    static std::size_t check(int i) {
        if (i < 1 || i > N)
            throw RangeError("Series index " + std::to_string(i) + " outside 1.." + std::to_string(N));
        return static_cast<std::size_t>(i - 1);
    }
    std::array<T, N> v_{};
};

// Days of one pig: ages, intakes, curves.
inline constexpr int series_capacity = 500;
using Series = FixedSeries<double, series_capacity>;

// Checks a count of valid entries against the capacity of a series.
inline void check_count(int n, int capacity = series_capacity) {
    if (n < 0 || n > capacity)
        throw RangeError("Series count " + std::to_string(n) + " outside 0.." + std::to_string(capacity));
}

// A point of a chart series.
struct XY {
    double x = 0, y = 0;
    bool operator==(const XY&) const = default;
};
using Points = std::vector<XY>;

}  // namespace kv::perturbation
