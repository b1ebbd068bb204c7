#pragma once
// Resampling of the included pigs into quantile bands of body weight,
// cumulative and daily feed intake over the common age window.
//
//   RandomEngine g = RandomEngine(seed);            // the program seeds it from the clock
//   auto counts = RandomSample(draws, m, g);        // draws with replacement among m pigs
//   auto who = quantile_walk(values, counts, draws) // per level the pig that supplies it
//   QuantileBands b = resample(pop, pigs, draws, g); // every window day and variable
//
// The draws use std::mt19937, whose output the C++ standard fixes, and a
// bounded draw of our own (the standard distributions differ between
// libraries), so a seed gives the same draws everywhere.
#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "stochastic/fitted_pigs.h"
#include "stochastic/population.h"

namespace kv::stochastic {

using RandomEngine = std::mt19937;

// The run counts offered, item 0..5.
inline constexpr std::array<long long, 6> run_counts{100, 1000, 10000, 100000, 1000000, 10000000};

// The quantile levels, in order; levels 1, 5 and 9 are drawn, 1, 4, 5, 6
// and 9 listed.
inline constexpr std::array<double, 9> quant_level{0.025, 0.05, 0.1, 0.25, 0.5, 0.75, 0.9, 0.95, 0.975};

// A uniform integer in 0..n-1 (n >= 1), without bias: a multiply-and-shift
// draw that rejects the few raw values that would favour small results.
std::uint32_t bounded_draw(RandomEngine& g, std::uint32_t n);

// `draws` draws with replacement among m >= 1 pigs: the number of draws
// that fell on each pig (element i for pig i). The counts add up to draws.
std::vector<long long> RandomSample(long long draws, int m, RandomEngine& g);

// The pig (index into values) that supplies each quantile level on one day:
// the pigs in ascending order of their values, the first at which the
// draws on it and on every lower pig, divided by `total`, reach the level
// (equality reaches it). A pig without draws supplies no level. -1 for a
// level that is never reached (only when the counts add up to less than
// total).
std::array<int, 9> quantile_walk(std::span<const double> values, std::span<const long long> counts, long long total);

// Quantile curves over the window: slot n (1..N) is age window.first_age() + n - 1.
struct QuantileBands {
    AgeWindow window;
    long long RandomSampleUL = 0;             // draws of the run
    std::vector<long long> RandomSampleT;     // draws per included pig (PartU row u at u - 1)
    std::vector<double> age;                  // element n - 1
    // value[v][q][n - 1]: v 0 body weight, 1 cumulative, 2 daily feed intake;
    // q 0..8 the levels of quant_level.
    std::array<std::array<std::vector<double>, 9>, 3> value;
    int N() const { return static_cast<int>(age.size()); }
    bool empty() const { return age.empty(); }
};

// The included pigs (pigs.PartU, compacted by the caller) whose runs in
// `pop` did not fail are drawn `draws` times; the quantile walk is made for
// every window day and the three variables. RangeError when no included pig
// can be drawn or the window is empty (the caller refuses before).
QuantileBands resample(const Population& pop, const FittedPigs& pigs, long long draws, RandomEngine& g);

// Positions among the included pigs (1 = PartU row 1) whose runs failed.
std::vector<int> failed_included(const Population& pop, const FittedPigs& pigs);
// Included pigs whose runs did not fail.
int drawable_count(const Population& pop, const FittedPigs& pigs);

// The rows of the quantile list: "Body weight (kg)", "Cumulative feed intake
// (kg)", "Daily feed intake (kg/d)", each with the 2.5 %, 25 %, median, 75 % and 97.5 %
// values of the last window day ("%9.5f").
std::vector<std::vector<std::string>> quantile_list_rows(const QuantileBands& b, char decimal_separator = '.');

}  // namespace kv::stochastic
