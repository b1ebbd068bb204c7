/*
 * Checks the logarithm, power and polynomial routines by their results and by the error code that
 * MathErr reads back. That code is shared by successive calls, so the tests plant a known value
 * first and read it right after the call they judge. This separates two conventions: the
 * logarithms write a code on success too (FOk), while Power leaves the old one alone unless it
 * fails.
 */
#include "numlib/math_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kv::numlib;

namespace {
constexpr int kUnchanged = 12345;  // a code no routine sets

struct PowerCase {
    Float x, y, expected;
    int code;  // kUnchanged: the routine must leave the code alone
};
}  // namespace

TEST(Log, DomainSingularityAndReset) {
    const Float nan = std::numeric_limits<Float>::quiet_NaN();
    struct {
        Float x, expected;
        int code;
    } cases[] = {
        {0.0, -MaxNum, FSing},   {-1.0, -MaxNum, FDomain}, {nan, -MaxNum, FSing},
        {1.0, 0.0, FOk},         {std::exp(2.0), 2.0, FOk},
    };
    for (const auto& c : cases) {
        SetErrCode(kUnchanged);
        EXPECT_DOUBLE_EQ(Log(c.x), c.expected) << c.x;
        EXPECT_EQ(MathErr(), c.code) << c.x;
    }
    SetErrCode(kUnchanged);
    EXPECT_DOUBLE_EQ(Log10(1000.0), 3.0);
    EXPECT_EQ(MathErr(), FOk);
    EXPECT_EQ(Log10(0.0), -MaxNum);
    EXPECT_EQ(MathErr(), FSing);
    EXPECT_EQ(Log10(-2.0), -MaxNum);
    EXPECT_EQ(MathErr(), FDomain);
}

TEST(Power, SpecialCasesAndCodes) {
    const PowerCase cases[] = {
        {0, 0, 1, kUnchanged},
        {0, 2, 0, kUnchanged},
        {0, -1, MaxNum, FSing},
        {5, 1, 5, kUnchanged},
        {-2, 3, -8, kUnchanged},
        {-2, -2, 0.25, kUnchanged},
        {-8, 1.0 / 3.0, 0, FDomain},
        {10, 400, MaxNum, FOverflow},      // integer exponent
        {10, 400.5, MaxNum, FOverflow},    // through the logarithm
        {10, -400.5, 0, FUnderflow},
        {0.5, -2000, MaxNum, FOverflow},   // 1 / (0.5^2000) overflows
        {2, 10, 1024, kUnchanged},
        {3, -2, 1.0 / 9.0, kUnchanged},
        {2, 0.5, std::sqrt(2.0), kUnchanged},
    };
    for (const auto& c : cases) {
        SetErrCode(kUnchanged);
        const Float r = Power(c.x, c.y);
        // Limit values and trivial powers must come back exactly, so they are compared with ==.
        // Results with rounding in them, such as 1/9 or the root of 2, get the few-ulp tolerance
        // instead.
        if (c.expected == MaxNum || c.expected == 0.0 || c.expected == 1.0 || c.y == 1.0)
            EXPECT_EQ(r, c.expected) << c.x << "^" << c.y;
        else
            EXPECT_DOUBLE_EQ(r, c.expected) << c.x << "^" << c.y;
        EXPECT_EQ(MathErr(), c.code) << c.x << "^" << c.y;
    }
}

TEST(Power, MatchesLibraryPowForOrdinaryArguments) {
    // Dividing by the library's result makes the tolerance relative: 1e-3^7 = 1e-21 and 1e-3^-3 =
    // 1e9 are held to the same number of digits.
    for (Float x : {0.3, 1.7, 12.5, 1e-3})
        for (Float y : {0.75, -1.25, 2.0, 7.0, -3.0}) EXPECT_NEAR(Power(x, y) / std::pow(x, y), 1.0, 1e-14);
}

TEST(PolEvl, HornerAgainstDirectSums) {
    const Float c[] = {2.0, -3.0, 0.5, 4.0};  // 2x^3 - 3x^2 + 0.5x + 4
    // The last argument is the degree, so 3 reads all four coefficients, highest power first: 6.75
    // - 6.75 + 0.75 + 4 = 4.75. P1Evl takes a leading 1 for granted, so its 3 reads just the first
    // three.
    EXPECT_DOUBLE_EQ(PolEvl(1.5, c, 3), 2 * 3.375 - 3 * 2.25 + 0.75 + 4);
    EXPECT_EQ(PolEvl(7.0, c, 0), 2.0);
    // x^3 + 2x^2 - 3x + 0.5
    EXPECT_DOUBLE_EQ(P1Evl(1.5, c, 3), 3.375 + 2 * 2.25 - 3 * 1.5 + 0.5);
}
