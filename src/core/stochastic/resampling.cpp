/*
 * Draws pigs at random with replacement and turns the number of draws on each into weighted
 * quantiles of their simulated curves. resample selects the included pigs whose runs did not fail
 * and calls RandomSample once, so the same counts weight each day and variable. For each of these,
 * quantile_walk names the pig that supplies a level, and that pig's value goes into the band. A
 * band may therefore pass from one pig to another between days. quantile_list_rows reads the
 * finished bands at the last day of the window.
 */
#include "stochastic/resampling.h"

#include "app/format.h"
#include "numlib/sort.h"

namespace kv::stochastic {

std::uint32_t bounded_draw(RandomEngine& g, std::uint32_t n) {
    // The high 32 bits of x * n are uniform over 0..n-1 once the low bits
    // below 2^32 mod n are rejected.
    std::uint64_t m = static_cast<std::uint64_t>(static_cast<std::uint32_t>(g())) * n;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    // The threshold is below n, so a low half of n or more is accepted at once and the division is
    // skipped.
    if (low < n) {
        // In 32-bit arithmetic this is 2^32 mod n. For n = 6 it is 4, so low halves 0..3 are drawn
        // again; for n = 8 it is 0 and nothing is rejected.
        const std::uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(static_cast<std::uint32_t>(g())) * n;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

// Counting per pig keeps the memory at m entries even for ten million draws. The m check protects
// bounded_draw, which needs n of at least 1; draws of 0 leaves the counts at zero.
std::vector<long long> RandomSample(long long draws, int m, RandomEngine& g) {
    if (m < 1) throw RangeError("There is no pig to draw from");
    std::vector<long long> counts(static_cast<std::size_t>(m), 0);
    const auto n = static_cast<std::uint32_t>(m);
    for (long long k = 0; k < draws; ++k) ++counts[bounded_draw(g, n)];
    return counts;
}

// With values 50, 40, 60, counts 2, 5, 3 and total 10, pig 1 comes first and reaches 0.5, which
// gives it the first five levels. Pig 0 brings the sum to 0.7 and gets none; pig 2 reaches 1.0 and
// gets the last four.
std::array<int, 9> quantile_walk(std::span<const double> values, std::span<const long long> counts, long long total) {
    std::array<int, 9> who;
    who.fill(-1);
    const int m = static_cast<int>(values.size());
    if (m == 0 || total <= 0) return who;
    // The values are copied because the sort reorders them, while the caller looks up the result
    // in its own unsorted order. index carries the 0-based pig numbers along in 1-based slots.
    numlib::TVector v(m), index(m);
    for (int i = 1; i <= m; ++i) {
        v[i] = values[static_cast<std::size_t>(i - 1)];
        index[i] = i - 1;
    }
    numlib::QSortM(v, index, 1, m);
    long long cumulated = 0;
    std::size_t q = 0;
    for (int i = 1; i <= m && q < quant_level.size(); ++i) {
        const int pig = static_cast<int>(index[i]);
        cumulated += counts[static_cast<std::size_t>(pig)];
        // The sum is kept in whole numbers, so the fraction ends at exactly 1 when the counts add
        // up to total, and no rounding can leave the top level unreached.
        const double fraction = static_cast<double>(cumulated) / static_cast<double>(total);
        while (q < quant_level.size() && fraction >= quant_level[q]) who[q++] = pig;
    }
    return who;
}

// u counts included pigs, so it has to be translated to a table row before the run is looked up.
// run() throws RangeError if the population has no run for that row.
std::vector<int> failed_included(const Population& pop, const FittedPigs& pigs) {
    std::vector<int> out;
    for (int u = 1; u <= pigs.ParT_sizeU(); ++u)
        if (pop.run(pigs.table_row_of(u)).failed) out.push_back(u);
    return out;
}

int drawable_count(const Population& pop, const FittedPigs& pigs) {
    return pigs.ParT_sizeU() - static_cast<int>(failed_included(pop, pigs).size());
}

QuantileBands resample(const Population& pop, const FittedPigs& pigs, long long draws, RandomEngine& g) {
    QuantileBands b;
    b.window = pop.window;
    b.RandomSampleUL = draws;
    if (pop.window.empty()) throw RangeError("The common age window holds no day");

    // The pigs that can be drawn: included, with a complete run.
    std::vector<const PigRun*> runs;
    std::vector<int> position;  // PartU row of each
    for (int u = 1; u <= pigs.ParT_sizeU(); ++u) {
        const PigRun& run = pop.run(pigs.table_row_of(u));
        if (run.failed) continue;
        // The pointers refer to elements of pop.runs, which must not be resized while they are in
        // use.
        runs.push_back(&run);
        position.push_back(u);
    }
    const int m = static_cast<int>(runs.size());
    const std::vector<long long> counts = RandomSample(draws, m, g);
    b.RandomSampleT.assign(static_cast<std::size_t>(pigs.ParT_sizeU()), 0);
    // Spreads the counts back over the included pigs. If the second of three failed, position is
    // 1, 3 and counts of 60 and 40 become 60, 0, 40.
    for (int i = 0; i < m; ++i) b.RandomSampleT[static_cast<std::size_t>(position[i] - 1)] = counts[i];

    const int N = pop.window.N();
    b.age.resize(static_cast<std::size_t>(N));
    // A level that no pig reaches, as with zero draws, keeps this 0.
    for (auto& var : b.value)
        for (auto& level : var) level.assign(static_cast<std::size_t>(N), 0.0);
    std::vector<double> day_values(static_cast<std::size_t>(m));
    for (int n = 1; n <= N; ++n) {
        const int age = pop.window.first_age() + n - 1;
        b.age[static_cast<std::size_t>(n - 1)] = age;
        for (int v = 0; v < 3; ++v) {
            for (int i = 0; i < m; ++i) {
                const PigRun& run = *runs[static_cast<std::size_t>(i)];
                const int d = age - run.first_age + 1;  // every complete run covers the window
                day_values[static_cast<std::size_t>(i)] =
                    v == 0 ? run.BW_of(d) : v == 1 ? run.FI_tot_of(d) : run.FI_actual_of(d);
            }
            const auto who = quantile_walk(day_values, counts, draws);
            for (std::size_t q = 0; q < who.size(); ++q)
                if (who[q] >= 0)
                    b.value[static_cast<std::size_t>(v)][q][static_cast<std::size_t>(n - 1)] =
                        day_values[static_cast<std::size_t>(who[q])];
        }
    }
    return b;
}

std::vector<std::vector<std::string>> quantile_list_rows(const QuantileBands& b, char sep) {
    static const char* const traits[3] = {"Body weight (kg)", "Cumulative feed intake (kg)",
                                                 "Daily feed intake (kg/d)"};
    std::vector<std::vector<std::string>> rows;
    if (b.empty()) return rows;
    // b.N() - 1 would wrap to a huge index for empty bands, which is why they return before this.
    const std::size_t last = static_cast<std::size_t>(b.N() - 1);
    for (std::size_t v = 0; v < 3; ++v) {
        std::vector<std::string> row{traits[v]};
        for (std::size_t q : {0u, 3u, 4u, 5u, 8u}) row.push_back(format_float("%9.5f", b.value[v][q][last], sep));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace kv::stochastic
