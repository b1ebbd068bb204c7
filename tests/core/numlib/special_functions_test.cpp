/*
 * Checks the log-gamma, incomplete gamma, error and normal tail functions against exact points,
 * identities and the standard library. Where the error code matters it is read straight after the
 * call, since the next call may replace it. Failures pair a code with a substitute result: MaxNum
 * at a pole or on overflow, 0 on underflow, NaN for a NaN argument.
 */
#include "numlib/special_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace kv::numlib;

TEST(LnGamma, ExactPointsAndPoles) {
    SetErrCode(-99);
    EXPECT_EQ(LnGamma(1.0), 0.0);
    EXPECT_EQ(MathErr(), FOk);
    EXPECT_EQ(LnGamma(2.0), 0.0);
    EXPECT_NEAR(LnGamma(0.5), std::log(std::sqrt(std::numbers::pi)), 1e-15);
    EXPECT_NEAR(LnGamma(10.0), std::log(362880.0), 1e-13);
    for (Float pole : {0.0, -1.0, -2.0, -50.0}) {
        EXPECT_EQ(LnGamma(pole), MaxNum) << pole;
        EXPECT_EQ(MathErr(), FSing) << pole;
    }
    // ln Gamma(x) is close to x (ln x - 1), here about 3e305 * 702 = 2.1e308, which is beyond the
    // largest double.
    EXPECT_EQ(LnGamma(3e305), MaxNum);
    EXPECT_EQ(MathErr(), FOverflow);
}

TEST(LnGamma, AgreesWithTheStandardLibraryOnEveryBranch) {
    // small arguments, the rational range, Stirling, negative values and
    // the reflection beyond -34
    for (Float x : {0.01, -0.02, 0.3, 1.5, 2.5, 3.7, -0.5, -2.5, 12.9, 13.0, 20.5, 50.0, 171.3,
                    1e6, 1e12, -35.5, -40.25}) {
        const Float expected = std::lgamma(x);
        // The tolerance is relative for large results but absolute below 1, because ln Gamma
        // crosses zero at 1 and 2, where a relative bound would be too strict.
        EXPECT_NEAR(LnGamma(x), expected, 1e-13 * std::max(1.0, std::fabs(expected))) << x;
        EXPECT_EQ(MathErr(), FOk) << x;
    }
}

TEST(IncompleteGamma, IdentitiesAndUnderflow) {
    for (Float a : {0.5, 1.0, 2.5, 10.0})
        for (Float x : {0.1, 0.9, 1.5, 3.0, 12.0, 40.0}) {
            // IGamma is the lower and JGamma the upper regularized part, so they must add up to 1.
            EXPECT_NEAR(IGamma(a, x) + JGamma(a, x), 1.0, 1e-14) << a << "," << x;
            EXPECT_EQ(MathErr(), FOk);
        }
    for (Float x : {0.2, 1.0, 4.0, 25.0}) EXPECT_NEAR(IGamma(1.0, x), 1.0 - std::exp(-x), 1e-15) << x;
    // P(2, x) = 1 - (1 + x) e^-x
    EXPECT_NEAR(IGamma(2.0, 3.0), 1.0 - 4.0 * std::exp(-3.0), 1e-15);

    EXPECT_EQ(IGamma(0.5, 0.0), 0.0);
    EXPECT_EQ(JGamma(0.5, -1.0), 1.0);
    EXPECT_EQ(IGamma(0.0, 2.0), 0.0);
    // The leading factor x^a is 1e-1000 here, far below the smallest double, so the result is 0
    // and the code reports it.
    EXPECT_EQ(IGamma(50.0, 1e-20), 0.0);
    EXPECT_EQ(MathErr(), FUnderflow);
}

TEST(ErrorFunctions, AgainstStandardValues) {
    for (Float x : {-2.5, -1.0, -0.3, 0.0, 0.2, 0.5, 1.0, 1.7, 3.0, 5.0}) {
        EXPECT_NEAR(Erf(x), std::erf(x), 1e-15) << x;
        EXPECT_NEAR(Erfc(x), std::erfc(x), 1e-15 * std::max(1.0, std::erfc(x))) << x;
    }
    EXPECT_NEAR(Erf(1.0), 0.8427007929497149, 1e-15);
    // The ratio tests relative accuracy in the tail, which an absolute bound on so small a value
    // would barely test.
    EXPECT_NEAR(Erfc(2.0) / 0.004677734981047266, 1.0, 1e-13);
}

TEST(PNorm, TwoSidedNormalTail) {
    SetErrCode(-99);
    EXPECT_EQ(PNorm(0.0), 1.0);
    EXPECT_EQ(MathErr(), FOk);
    // The result is the probability of lying beyond x on either side, so 1.96 gives 5%, not 2.5%.
    // The argument is rounded to nine decimals, hence the looser bound.
    EXPECT_NEAR(PNorm(1.959963985), 0.05, 1e-9);
    EXPECT_NEAR(PNorm(2.5758293035489), 0.01, 1e-12);
    EXPECT_NEAR(PNorm(0.5), 0.6170750774519738, 1e-15);
    EXPECT_NEAR(PNorm(1.0), 0.31731050786291415, 1e-15);
    EXPECT_NEAR(PNorm(3.0) / 0.0026997960632601866, 1.0, 1e-13);
    for (Float x : {0.3, 1.0, 2.2, 6.0}) EXPECT_EQ(PNorm(-x), PNorm(x)) << x;
}

// NaN makes ordered comparisons false, so a loop waiting for its terms to become small might never
// end. These calls must return, and infinite arguments must give the mathematical limits.
TEST(SpecialFunctions, NonFiniteArgumentsTerminate) {
    const Float nan = std::numeric_limits<Float>::quiet_NaN();
    const Float inf = std::numeric_limits<Float>::infinity();
    EXPECT_TRUE(std::isnan(LnGamma(nan)));
    EXPECT_EQ(MathErr(), FDomain);
    EXPECT_TRUE(std::isnan(IGamma(0.5, nan)));
    EXPECT_EQ(MathErr(), FDomain);
    EXPECT_TRUE(std::isnan(JGamma(nan, 2.0)));
    EXPECT_TRUE(std::isnan(PNorm(nan)));
    EXPECT_TRUE(std::isnan(Erf(nan)));
    EXPECT_EQ(IGamma(0.5, inf), 1.0);
    EXPECT_EQ(JGamma(0.5, inf), 0.0);
    EXPECT_EQ(PNorm(inf), 0.0);
    EXPECT_EQ(Erf(-inf), -1.0);
    EXPECT_EQ(IGamma(inf, 3.0), 0.0);
}
