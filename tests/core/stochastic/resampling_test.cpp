#include "stochastic/resampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "stoch_fixture.h"
#include "stochastic/stoch_session.h"

namespace kv::stochastic {
namespace {

TEST(QuantileWalk, LevelsFollowTheCumulatedDraws) {
    // Values D > B > A > C given out of order: pig 0 = C, 1 = A, 2 = D, 3 = B.
    const std::vector<double> values{30, 10, 40, 20};
    const std::vector<long long> counts{25, 30, 25, 20};  // A 30, B 20, C 25, D 25
    const auto who = quantile_walk(values, counts, 100);
    const int expected[9] = {1, 1, 1, 1, 3, 0, 2, 2, 2};  // A A A A B C D D D
    for (int q = 0; q < 9; ++q) EXPECT_EQ(who[q], expected[q]) << q;
}

TEST(QuantileWalk, OnePigSuppliesEveryLevelAndAnUndrawnPigNone) {
    const std::vector<double> one{5};
    const std::vector<long long> all{100};
    for (int w : quantile_walk(one, all, 100)) EXPECT_EQ(w, 0);

    const std::vector<double> values{1, 2, 3};
    const std::vector<long long> counts{50, 0, 50};
    for (int w : quantile_walk(values, counts, 100)) EXPECT_NE(w, 1);
}

TEST(RandomSample, UnbiasedDrawsWithinRangeAddUpToTheRunCount) {
    RandomEngine g(12345);
    for (std::uint32_t n : {1u, 2u, 7u, 119u, 3000000000u})
        for (int k = 0; k < 1000; ++k) ASSERT_LT(bounded_draw(g, n), n);
    const auto counts = RandomSample(70000, 7, g);
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0LL), 70000);
    // Chi-square over 7 cells (6 degrees of freedom): far below 22.5
    // (p = 0.001) for a fair draw.
    double chi2 = 0;
    for (long long c : counts) chi2 += (c - 10000.0) * (c - 10000.0) / 10000.0;
    EXPECT_LT(chi2, 22.5);
    // A seed fixes the draws.
    RandomEngine a(7), b(7);
    EXPECT_EQ(RandomSample(1000, 5, a), RandomSample(1000, 5, b));
}

TEST(QuantileWalk, FixedSeedWithFiveDistinctPigs) {
    RandomEngine g(2024);
    const long long R = 10000;
    const auto counts = RandomSample(R, 5, g);
    const std::vector<double> values{1, 2, 3, 4, 5};
    const auto who = quantile_walk(values, counts, R);
    const int expected[9] = {0, 0, 0, 1, 2, 3, 4, 4, 4};
    for (int q = 0; q < 9; ++q) EXPECT_EQ(who[q], expected[q]) << q;
}

TEST(QuantileWalk, LevelsAreOrderedValuesOfThePigs) {
    RandomEngine g(99);
    for (int trial = 0; trial < 50; ++trial) {
        const int m = 1 + static_cast<int>(bounded_draw(g, 30));
        std::vector<double> values(static_cast<std::size_t>(m));
        for (auto& v : values) v = static_cast<double>(bounded_draw(g, 10));  // ties included
        const long long R = 1 + bounded_draw(g, 500);
        const auto counts = RandomSample(R, m, g);
        const auto who = quantile_walk(values, counts, R);
        for (int q = 0; q < 9; ++q) {
            ASSERT_GE(who[q], 0);
            ASSERT_GT(counts[who[q]], 0);  // an undrawn pig supplies nothing
            if (q > 0) {
                ASSERT_LE(values[who[q - 1]], values[who[q]]);
            }
        }
    }
}

}  // namespace
}  // namespace kv::stochastic
