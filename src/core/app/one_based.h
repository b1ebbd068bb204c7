#pragma once
// Fixed-bound tables indexed from 1, as the program's files, grids and
// callers count. Every access is checked: a bad index throws RangeError.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "app/errors.h"

namespace kv {

template <class T, int N>
class OneBased {
public:
    static constexpr int bound = N;
    OneBased() : v_(static_cast<std::size_t>(N)) {}

    T& operator[](int i) { return v_[check(i)]; }
    const T& operator[](int i) const { return v_[check(i)]; }

    static constexpr int size() { return N; }
    void fill(const T& value) { std::fill(v_.begin(), v_.end(), value); }
    T* begin() { return v_.data(); }
    T* end() { return v_.data() + N; }
    const T* begin() const { return v_.data(); }
    const T* end() const { return v_.data() + N; }
    bool operator==(const OneBased&) const = default;

private:
    static std::size_t check(int i) {
        if (i < 1 || i > N)
            throw RangeError("Index " + std::to_string(i) + " outside 1.." + std::to_string(N));
        return static_cast<std::size_t>(i - 1);
    }
    std::vector<T> v_;
};

}  // namespace kv
