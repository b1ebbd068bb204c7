#include "nutrient/parameter_limits.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/track_position.h"

namespace kv::nutrient {
namespace {

using fitting::Species;

// Hostile limits of the FI50 slider (parameter 3): each pair either stands
// or both of its limits take their defaults, named in one warning; the
// slider over what stands never gives a non-finite value, nor one that the
// parameter cannot take (above 0, at most 200 MJ NE/d, a broiler's 20).
TEST(ParameterLimits, LimitsWhoseSliderOverflowsTakeTheirDefaults) {
    struct Case {
        const char *lower, *upper;
        double L, U;  // the limits used
        int refused;  // keys named in the warning
    };
    const Case cases[] = {
        {"-1e308", "1e308", 10, 60, 2},        // the span overflows
        {"1e308", "-1e308", 10, 60, 2},        // so does the reversed one
        {"-1.7e308", "1,7e308", 10, 60, 2},
        {"abc", "1e308", 10, 60, 2},           // no number, and a limit beyond any intake: each named once
        {"-1e308", "0", 10, 60, 2},            // an intake is above 0
        {"0", "60", 10, 60, 2},
        {"10", "1e30", 10, 60, 2},             // a 30-digit limit is no intake
        {"5", "5", 5, 5, 0},                   // equal limits pin the slider
        {"", "15", 10, 15, 1},
        {"0.001", "20", 0.001, 20, 0},         // the ends of what a broiler's intake can be stand
    };
    for (Species species : {Species::pig, Species::broiler}) {
        for (const Case& c : cases) {
            fitting::ParameterTexts t = fitting::default_parameter_texts(species);
            t.lower[3] = c.lower;
            t.upper[3] = c.upper;
            const ParameterLimits lim = parameter_limits(t, species);
            const bool broiler = species == Species::broiler;
            const double L = c.L == 10 && broiler ? 0.5 : c.L, U = c.U == 60 && broiler ? 4 : c.U;
            SCOPED_TRACE(std::string(c.lower) + " .. " + c.upper);
            EXPECT_EQ(lim.L[3], L);
            EXPECT_EQ(lim.U[3], U);
            EXPECT_EQ(lim.refused.size(), static_cast<std::size_t>(c.refused));
            EXPECT_EQ(lim.warning.empty(), c.refused == 0);
            if (c.refused == 2) {
                EXPECT_NE(lim.warning.find(fitting::parameter_key('L', 3, species)), std::string::npos);
                EXPECT_NE(lim.warning.find(fitting::parameter_key('U', 3, species)), std::string::npos);
            }
            for (int p : {0, 1, track_width / 2, track_width}) {
                const double v = trackValue(p, lim.L[3], lim.U[3]);
                EXPECT_TRUE(v > 0 && v <= (broiler ? 20 : 200)) << p << ": " << v;
            }
            for (std::size_t k : {1u, 2u, 4u, 5u}) EXPECT_LT(lim.L[k], lim.U[k]);
        }
    }
}

}  // namespace
}  // namespace kv::nutrient
