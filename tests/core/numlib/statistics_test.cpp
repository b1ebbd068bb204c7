/*
 * Checks the sample statistics over inclusive index ranges of vectors used from 1, mostly against
 * values worked out by hand. A result that is undefined, for an empty range or a constant series
 * say, comes back as NaN and not through the error code. Median sorts the caller's vector in place
 * unless it is told that the data are already sorted.
 */
#include "numlib/statistics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "numlib_test_util.h"

using namespace kv::numlib;
using kv::numlib::testing::vec;

TEST(Median, OddEvenAndPresorted) {
    TVector odd = vec({5, 1, 3});
    EXPECT_EQ(Median(odd, 1, 3, false), 3.0);
    EXPECT_EQ(odd, vec({1, 3, 5}));  // sorted in place

    TVector even = vec({4, 1, 3, 2});
    EXPECT_EQ(Median(even, 1, 4, false), 2.5);

    TVector trusted = vec({4, 1, 3, 2});
    EXPECT_EQ(Median(trusted, 1, 4, true), 2.0);  // (1 + 3) / 2, used as given
    EXPECT_EQ(trusted, vec({4, 1, 3, 2}));

    TVector single = vec({7});
    EXPECT_EQ(Median(single, 1, 1, false), 7.0);
}

TEST(Statistics, MinMaxMeanOnSmallSamples) {
    const TVector x = vec({2, -4, 4, 4, 5, 5, 7, 9});
    EXPECT_EQ(Min(x, 1, 8), -4.0);
    EXPECT_EQ(Max(x, 1, 8), 9.0);
    EXPECT_EQ(Mean(x, 1, 8), 4.0);
    EXPECT_EQ(Min(x, 3, 3), 4.0);
    EXPECT_EQ(Max(x, 1, 1), 2.0);
    EXPECT_EQ(Mean(x, 4, 6), 14.0 / 3.0);
}

TEST(StDev, SampleDeviationAroundAnyCentre) {
    const TVector x = vec({2, 4, 4, 4, 5, 5, 7, 9});
    // The centre passed in must not matter. The squares about the mean 5 sum to 32, divided by n -
    // 1 = 7; about 0 they sum to 232, and the excess 8 * 5^2 = 200 has to be taken off.
    for (Float m : {5.0, 0.0, -3.25, 100.0}) EXPECT_NEAR(StDev(x, 1, 8, m), std::sqrt(32.0 / 7.0), 1e-12) << m;

    // A constant series whose computed mean is off by rounding: 0, not NaN.
    const TVector c = vec({0.1, 0.1, 0.1});
    EXPECT_EQ(StDev(c, 1, 3, Mean(c, 1, 3)), 0.0);
}

TEST(Correl, PerfectAndPartialCorrelation) {
    const TVector x = vec({1, 2, 3});
    EXPECT_DOUBLE_EQ(Correl(x, vec({2, 4, 6}), 1, 3), 1.0);
    EXPECT_DOUBLE_EQ(Correl(x, vec({6, 4, 2}), 1, 3), -1.0);
    // (1,2,3,4) with (2,1,4,3): SP = 3, SSX = SSY = 5 -> 0.6
    EXPECT_NEAR(Correl(vec({1, 2, 3, 4}), vec({2, 1, 4, 3}), 1, 4), 0.6, 1e-15);
}

TEST(Statistics, UndefinedResultsAreNaNAndTheErrorCodeIsLeftAlone) {
    SetErrCode(-42);
    TVector x = vec({3, 1, 2});
    EXPECT_TRUE(std::isnan(StDev(x, 1, 1, 3.0)));                        // one value
    // Three times 0.1 has a computed mean slightly off 0.1, so the deviations are not exactly
    // zero; the series must still count as constant.
    EXPECT_TRUE(std::isnan(Correl(vec({0.1, 0.1, 0.1}), x, 1, 3)));       // constant series
    EXPECT_TRUE(std::isnan(Correl(x, vec({5, 5, 5}), 1, 3)));
    EXPECT_TRUE(std::isnan(Correl(x, x, 2, 2)));
    EXPECT_TRUE(std::isnan(Mean(x, 2, 1)));                               // empty range
    EXPECT_TRUE(std::isnan(Min(x, 2, 1)));
    EXPECT_TRUE(std::isnan(Max(x, 2, 1)));
    EXPECT_TRUE(std::isnan(Median(x, 1, 0, false)));
    // Median on the empty range must not have sorted anything; the next call does sort x.
    EXPECT_EQ(x, vec({3, 1, 2}));
    EXPECT_EQ(Median(x, 1, 3, false), 2.0);
    // The planted code survives both the NaN results and the valid one.
    EXPECT_EQ(MathErr(), -42);
}
