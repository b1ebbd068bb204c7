#pragma once
// A bounded log of the nutrient models: the lines the intake solver and the
// runs write for a developer to read (never shown to the user). Old lines
// fall off the front once the log holds its capacity, so a long session of
// searches keeps a steady memory size.
#include <cstddef>
#include <deque>
#include <string>

namespace kv::nutrient {

class SolverLog {
public:
    explicit SolverLog(std::size_t capacity = 5000) : capacity_(capacity) {}

    void add(std::string line) {
        lines_.push_back(std::move(line));
        while (lines_.size() > capacity_) lines_.pop_front();
        ++total_;
    }
    // Lines written so far, including those that fell off.
    std::size_t total() const { return total_; }
    const std::deque<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    std::size_t capacity_;
    std::size_t total_ = 0;
    std::deque<std::string> lines_;
};

}  // namespace kv::nutrient
