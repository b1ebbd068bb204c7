// The three forms of the target trajectory curve at their defining points.
#include <gtest/gtest.h>

#include <cmath>

#include "app/errors.h"
#include "perturbation/curve_forms.h"
#include "perturbation/result_text.h"
#include "series_util.h"

using namespace kv::perturbation;
using kv::perturbation::testing::series_of;

// The line is zero at the first age and reaches the given value at the last: b = 200 / (130 - 30)
// = 2 and a = -30 * 2 = -60.
TEST(CurveForms, LineThroughItsTwoPoints) {
    double a = 0, b = 0;
    abcd_0(30, 200, 130, a, b);
    EXPECT_DOUBLE_EQ(b, 2);
    EXPECT_DOUBLE_EQ(a, -60);
    const Series x = series_of({30, 130, 80});
    const Series cfi = nls_func_0(x, 30, 200, 130), dfi = nls_func_0_Dfi(x, 30, 200, 130);
    EXPECT_DOUBLE_EQ(cfi[1], 0);
    EXPECT_DOUBLE_EQ(cfi[2], 200);
    EXPECT_DOUBLE_EQ(cfi[3], 100);
    // Every entry is computed, also those beyond the valid points.
    for (int i = 1; i <= 500; ++i) EXPECT_DOUBLE_EQ(dfi[i], 2);
    // Entry 500 lies past the three points given and holds age 0, so the line gives its intercept
    // there: -60 + 2 * 0.
    EXPECT_DOUBLE_EQ(cfi[500], -60);
}

TEST(CurveForms, QuadraticThroughItsThreePoints) {
    const Series x = series_of({25, 70, 115, 100});
    // The value 80 belongs to the midpoint of the two ages, (25 + 115) / 2 = 70, which is why 70
    // is the second point.
    const Series cfi = nls_func_1(x, 25, 80, 260, 115);
    EXPECT_NEAR(cfi[1], 0, 1e-12);
    EXPECT_NEAR(cfi[2], 80, 1e-12);
    EXPECT_NEAR(cfi[3], 260, 1e-12);
    // The midpoint value on the line makes it the line of the same points.
    double a = 0, b = 0, c = 0, la = 0, lb = 0;
    // Midpoint age 80 with 100, half of the final 200, lies on the straight line, so the quadratic
    // term must vanish.
    abcd_1(30, 100, 200, 130, a, b, c);
    abcd_0(30, 200, 130, la, lb);
    EXPECT_DOUBLE_EQ(c, 0);
    EXPECT_DOUBLE_EQ(a, la);
    EXPECT_DOUBLE_EQ(b, lb);
    const Series dfi = nls_func_1_Dfi(x, 25, 80, 260, 115);
    const TtcCurve t = TtcCurve::qdr(25, 80, 260, 115);
    EXPECT_DOUBLE_EQ(dfi[4], t.b + 2 * t.c * 100);
}

TEST(CurveForms, QuadraticThenLinearFromTheSwitchAge) {
    double a = 0, b = 0, c = 0;
    abcd_2(20, 80, 2.5, 100, a, b, c);
    // The quadratic is zero at 20 and meets the line at 80 with value 100 and slope 2.5. Written
    // around 80, 100 - 2.5 * 60 + c * 60² = 0 gives c = 50 / 3600 = 1/72; b = 2.5 - 160c and a
    // follow.
    EXPECT_NEAR(a, -100.0 / 9, 1e-12);
    EXPECT_NEAR(b, 5.0 / 18, 1e-12);
    EXPECT_NEAR(c, 1.0 / 72, 1e-12);

    const Series x = series_of({20, 50, 80, 100, 79.999});
    const Series cfi = nls_func_2(x, 20, 80, 2.5, 100), dfi = nls_func_2_Dfi(x, 20, 80, 2.5, 100);
    EXPECT_NEAR(cfi[1], 0, 1e-12);
    EXPECT_NEAR(cfi[2], 37.5, 1e-12);
    EXPECT_NEAR(dfi[2], 5.0 / 3, 1e-12);
    EXPECT_NEAR(cfi[3], 100, 1e-12);  // the switch age takes the linear branch
    EXPECT_NEAR(dfi[3], 2.5, 1e-12);
    EXPECT_NEAR(cfi[4], 150, 1e-12);
    EXPECT_NEAR(dfi[4], 2.5, 1e-12);
    // Value and slope are continuous at the switch age.
    EXPECT_NEAR(cfi[5], 100 - 2.5 * 0.001, 1e-6);
    // At 79.999 the quadratic's slope is 2.5 - 2 * 0.001 / 72, about 0.00003 short of 2.5, hence
    // the wider tolerance.
    EXPECT_NEAR(dfi[5], 2.5, 1e-4);
}

TEST(CurveForms, DegenerateParametersThrow) {
    double a, b, c;
    // Equal ages leave a zero span to divide by.
    EXPECT_THROW(abcd_0(130, 200, 130, a, b), kv::ModelError);
    EXPECT_THROW(abcd_1(130, 100, 200, 130, a, b, c), kv::ModelError);
    EXPECT_THROW(abcd_2(80, 80, 2.5, 100, a, b, c), kv::ModelError);
    // NaN compares unequal to everything, so a check for equal ages alone would let it through.
    EXPECT_THROW(abcd_0(std::nan(""), 200, 130, a, b), kv::ModelError);
    const Series x = series_of({20, 50});
    EXPECT_THROW(nls_func_2(x, 50, 50, 1, 1), kv::ModelError);
    EXPECT_THROW(form_from_code("QLX"), kv::Error);
}

// Series counts from 1 to 500, so 0 is refused as well as 501.
TEST(CurveForms, SeriesIndexIsChecked) {
    Series s;
    EXPECT_THROW(s[0], kv::RangeError);
    EXPECT_THROW(s[501], kv::RangeError);
    EXPECT_NO_THROW(s[500]);
}

TEST(ResultText, PictureFormats) {
    struct Case {
        double v;
        int decimals;
        bool leading_zero;
        char sep;
        const char* text;
    };
    // Without a leading zero, 0.5 shows as ".50" and the sign stays before the separator, "-,50".
    // A value whose shown digits are all zero loses its minus: -0.001 gives ".00".
    const Case cases[] = {
        {40.5, 2, false, '.', "40.50"},  {0.5, 2, false, '.', ".50"},   {-0.5, 2, false, ',', "-,50"},
        {0, 2, false, '.', ".00"},       {-0.001, 2, false, '.', ".00"}, {-8.1, 2, false, '.', "-8.10"},
        {0.18, 4, true, '.', "0.1800"},  {-29.70934, 4, true, ',', "-29,7093"}, {0.004, 2, true, '.', "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picture_text(c.v, c.decimals, c.leading_zero, c.sep), c.text) << c.v;
}
