#include "nutrient/parameter_limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/errors.h"
#include "app/number_parse.h"
#include "app/store.h"
#include "app/text_file.h"
#include "app/track_position.h"
#include "core/growthfit/engine/engine_test_util.h"
#include "growthfit/engine/fit_engine.h"
#include "growthfit/engine/parameter_bounds.h"

namespace kv::nutrient {
namespace {

using fitting::Species;

// Hostile limits of the FI50 slider (parameter 3): each pair either stands
// or both of its limits take their defaults, and the warning names the
// limits that could not be used (never a partner that stands); the slider
// over what stands never gives a non-finite value, nor one that the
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
        {"0", "15", 10, 60, 1},
        {"10", "1e30", 10, 60, 1},             // a 30-digit limit is no intake
        {"5", "5", 5, 5, 0},                   // equal limits pin the slider
        {"", "15", 10, 60, 1},                 // the partner of a limit that is no number too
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
            for (char kind : {'L', 'U'}) {
                const std::string key = fitting::parameter_key(kind, 3, species);
                const bool refused = std::find(lim.refused.begin(), lim.refused.end(), key) != lim.refused.end();
                EXPECT_EQ(lim.warning.find(key) != std::string::npos, refused) << lim.warning;
            }
            for (int p : {0, 1, track_width / 2, track_width}) {
                const double v = trackValue(p, lim.L[3], lim.U[3]);
                EXPECT_TRUE(v > 0 && v <= (broiler ? 20 : 200)) << p << ": " << v;
            }
            for (std::size_t k : {1u, 2u, 4u, 5u}) EXPECT_LT(lim.L[k], lim.U[k]);
        }
    }
}

// One value of vdemo.ini (the upper limit of FI50, a broiler's FI1, or of
// Precocity) in every window that reads the limits: the estimation windows
// of both species, whose edits show it, and the fitted pig and broiler
// models, whose sliders take it, by one rule. A value the windows take
// stands, whichever decimal separator it was written with; any other gives
// way to its parameter's defaults, and the warning names that key, with its
// text and why, and no key that stands (here the valid partner beside it).
TEST(ParameterLimits, SettingsThatAWindowCannotTakeGiveWayToTheDefaultsInEveryWindow) {
    struct Case {
        int k;
        const char* text;
        double pig, broiler;  // the limit every window of the species takes; 0: the defaults, the key named
        const char* why;      // the reason the pig's windows name
    };
    const Case cases[] = {
        {3, "15.5", 15.5, 15.5, ""},
        {3, "15,5", 15.5, 15.5, ""},  // the other decimal separator: shown with the window's
        {3, " 16 ", 16, 16, ""},
        {3, "abc", 0, 0, "not a number"},
        {3, "", 0, 0, "not a number"},
        {3, "1.234,5", 0, 0, "not a number"},
        {3, "1e30", 0, 0, "outside what FI50 can take"},
        {3, "-5", 0, 0, "outside what FI50 can take"},
        // Numbers no edit takes as written, so no slider either.
        {3, "2,5e1", 0, 0, "written with an exponent"},
        {3, "1.5E1", 0, 0, "written with an exponent"},
        {3, "+15", 0, 0, "written with a sign"},
        {3, "15.123456", 0, 15.123456, "written with more than 5 decimals"},  // a broiler's edits take 6
        {1, "0.123456", 0, 0.123456, "written with more than 5 decimals"},
        {1, "0,12345", 0.12345, 0.12345, ""},
    };
    using fitting::Species;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("k ") + std::to_string(c.k) + " '" + c.text + "'");
        fitting::test::Folder dir;
        for (Species species : {Species::pig, Species::broiler}) {
            const bool broiler = species == Species::broiler;
            SCOPED_TRACE(broiler ? "broiler" : "pig");
            const std::string key = fitting::parameter_key('U', c.k, species);
            const std::string partner = fitting::parameter_key('L', c.k, species);
            const fitting::ParameterTexts d = fitting::default_parameter_texts(species);
            fitting::test::write_bytes(dir.path() / "vdemo.ini",
                                       "[InitValues]\r\n" + partner + "=" + d.lower[c.k] + "\r\n" + key + "=" + c.text + "\r\n");
            const std::string text(trim_blanks(c.text));
            const double taken = broiler ? c.broiler : c.pig;
            const bool stands = taken != 0;
            // The estimation window.
            Store store;
            fitting::FitEngine e(store, species, "", dir.path());
            const std::string warning = e.LoadFromIni();
            EXPECT_EQ(e.edits.upper[c.k], stands ? text : d.upper[c.k]);
            EXPECT_EQ(e.edits.lower[c.k], d.lower[c.k]);
            // The fitted model of the species.
            const ParameterLimits lim = read_parameter_limits(dir.path(), species);
            const auto K = static_cast<std::size_t>(c.k);
            EXPECT_EQ(lim.U[K], stands ? taken : strtofloatSajat(d.upper[c.k]));
            EXPECT_EQ(lim.L[K], strtofloatSajat(d.lower[c.k]));
            EXPECT_EQ(lim.refused, stands ? std::vector<std::string>{} : std::vector<std::string>{key});
            for (const std::string& w : {warning, lim.warning}) {
                EXPECT_EQ(w.empty(), stands) << w;
                EXPECT_EQ(w.find(partner), std::string::npos) << w;
                if (stands) continue;
                EXPECT_NE(w.find(key + " = '" + text + "': "), std::string::npos) << w;
                if (!broiler) EXPECT_NE(w.find(c.why), std::string::npos) << w;
            }
        }
    }
}

// Limits the wrong way round (a hand edit, a copied file) in every window
// that reads them: the pair gives way to the parameter's defaults (with the
// initial value in the estimation windows), and the warning names both
// keys, their texts and why; limits in order, or equal, stand.
TEST(ParameterLimits, LimitsTheWrongWayRoundGiveWayAloudInEveryWindow) {
    struct Case {
        int k;
        const char *lower, *upper;
        bool stands;
    };
    const Case cases[] = {
        {2, "25", "15", false},  // meanPD (the 250 / 150 for pigs)
        {2, "15,5", "15.4", false},  // either decimal separator
        {5, "20", "20", true},       // equal limits pin the parameter
        {1, "0.01", "0,02", true},
    };
    using fitting::Species;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.k) + ": " + c.lower + " .. " + c.upper);
        for (Species species : {Species::pig, Species::broiler}) {
            SCOPED_TRACE(species == Species::broiler ? "broiler" : "pig");
            // Pig meanPD lies far above the broiler's: scale the pig's case into its range.
            const bool pig_meanPD = species == Species::pig && c.k == 2;
            const std::string lower = pig_meanPD ? std::string(c.lower) + "0" : c.lower;
            const std::string upper = pig_meanPD ? std::string(c.upper) + "0" : c.upper;
            fitting::test::Folder dir;
            const std::string L = fitting::parameter_key('L', c.k, species), U = fitting::parameter_key('U', c.k, species);
            const std::string I = fitting::parameter_key('I', c.k, species);
            fitting::test::write_bytes(dir.path() / "vdemo.ini", "[InitValues]\r\n" + L + "=" + lower + "\r\n" + U + "=" +
                                                                     upper + "\r\n" + I + "=" + lower + "\r\n");
            const fitting::ParameterTexts d = fitting::default_parameter_texts(species);
            Store store;
            fitting::FitEngine e(store, species, "", dir.path());
            const std::string warning = e.LoadFromIni();
            const ParameterLimits lim = read_parameter_limits(dir.path(), species);
            const auto K = static_cast<std::size_t>(c.k);
            EXPECT_EQ(e.edits.lower[c.k], c.stands ? lower : d.lower[c.k]);
            EXPECT_EQ(e.edits.upper[c.k], c.stands ? upper : d.upper[c.k]);
            EXPECT_EQ(e.edits.initial[c.k], c.stands ? lower : d.initial[c.k]);
            EXPECT_EQ(lim.L[K], strtofloatSajat(c.stands ? lower : d.lower[c.k]));
            EXPECT_EQ(lim.U[K], strtofloatSajat(c.stands ? upper : d.upper[c.k]));
            EXPECT_EQ(lim.refused, (c.stands ? std::vector<std::string>{} : std::vector<std::string>{L, U}));
            for (const std::string& w : {warning, lim.warning}) {
                EXPECT_EQ(w.empty(), c.stands) << w;
                if (c.stands) continue;
                EXPECT_NE(w.find(L + " = '" + lower + "' and " + U + " = '" + upper +
                                 "': the lower limit lies above the upper limit."),
                          std::string::npos)
                    << w;
                EXPECT_EQ(w.find(I), std::string::npos) << w;  // the initial value stands by itself
            }
        }
    }
}

// vdemo.ini that cannot be decoded (UTF-16 with half of a character pair):
// the fitted models take every default limit, and say so naming the file.
TEST(ParameterLimits, ASettingsFileThatCannotBeDecodedGivesTheDefaultLimits) {
    fitting::test::Folder dir;
    std::string bytes = "\xFF\xFE";
    for (char c : std::string("[InitValues]\r\nEditUmeanPD.Text=250\r\nBREditUmeanPD.Text=25\r\n"))
        bytes += std::string{c, '\0'};
    bytes += std::string("\x16\xDC", 2);
    fitting::test::write_bytes(dir.path() / "vdemo.ini", bytes);
    for (fitting::Species species : {fitting::Species::pig, fitting::Species::broiler}) {
        const ParameterLimits lim = read_parameter_limits(dir.path(), species);
        const ParameterLimits defaults = parameter_limits(fitting::default_parameter_texts(species), species);
        EXPECT_EQ(lim.L, defaults.L);
        EXPECT_EQ(lim.U, defaults.U);
        EXPECT_NE(lim.warning.find((dir.path() / "vdemo.ini").string() + " cannot be decoded"), std::string::npos)
            << lim.warning;
    }
}

// The line a fitted model shows under its sliders names where its limits
// come from (the limits in use in the parameter estimation; before one has
// opened, vdemo.ini) and each limit (a limit of vdemo.ini that gave way, as
// its default), in the unit of the parameter and with the window's
// separator; a value outside a limit is told with that limit, and with the
// limits its fit was made under.
TEST(ParameterLimits, TheLineUnderTheSlidersNamesTheLimitsAndTheirSource) {
    fitting::ParameterTexts t = fitting::default_parameter_texts(Species::pig);
    t.lower[1] = "0,0005";
    t.upper[5] = "30";
    t.upper[3] = "abc";  // gives way with its partner
    const ParameterLimits pig = parameter_limits(t, Species::pig);
    const std::string limits = "Precocity (0.0005 to 0.5 1/d), meanPD (50 to 300 g/d), FI50 (10 to 60 MJ NE/d), FI100 "
                               "(10 to 60 MJ NE/d), BW_init (10 to 30 kg).";
    EXPECT_EQ(limits_line(pig, Species::pig, '.'),
              "Slider limits, from vdemo.ini (no pig parameter estimation has been opened since the program started): " +
                  limits);
    ParameterLimits held = pig;
    held.from_estimation = true;
    EXPECT_EQ(limits_line(held, Species::pig, '.'), "Slider limits, the limits in use in the pig parameter estimation: " + limits);
    EXPECT_NE(limits_line(pig, Species::pig, ',').find("Precocity (0,0005 to 0,5 1/d)"), std::string::npos);
    const ParameterLimits broiler = parameter_limits(fitting::default_parameter_texts(Species::broiler), Species::broiler);
    EXPECT_EQ(limits_line(broiler, Species::broiler, '.'),
              "Slider limits, from vdemo.ini (no broiler parameter estimation has been opened since the program "
              "started): Precocity (0.0002 to 0.5 1/d), meanPD (5 to 30 g/d), FI1 (0.5 to 4 MJ NE/d), FI2 (0.5 to 4 "
              "MJ NE/d), BW_init (10 to 80 g).");

    struct Case {
        int k;
        double v;
        bool outside;
    };
    const Case cases[] = {{5, 30, false}, {5, 30.0001, true}, {5, 10, false}, {5, 9.99, true},
                          {1, 0.0005, false}, {1, 0.0004, true}, {3, 60, false}, {3, 61, true}};
    for (const Case& c : cases) EXPECT_EQ(outside_limits(pig, c.k, c.v), c.outside) << c.k << " " << c.v;
    EXPECT_THROW(outside_limits(pig, 6, 1), RangeError);
    EXPECT_EQ(outside_limits_note(pig, Species::pig, 5, "35.0000", '.'),
              "35.0000 lies outside the limits of BW_init (10 to 30 kg) that the sliders take from vdemo.ini: the fit "
              "was made under other limits; the knob stands at the nearer end, and the pig is simulated with this "
              "value.");
    LimitTexts wider = held.texts();
    wider.upper[5] = "50";
    EXPECT_EQ(outside_limits_note(held, Species::pig, 5, "35.0000", '.', &wider),
              "35.0000 lies outside the limits of BW_init (10 to 30 kg) in use in the pig parameter estimation: the "
              "fit was made under other limits (10 to 50 kg); the knob stands at the nearer end, and the pig is "
              "simulated with this value.");
    EXPECT_NE(outside_limits_note(broiler, Species::broiler, 4, "4,5000", ',')
                  .find("of FI2 (0,5 to 4 MJ NE/d) that the sliders take from vdemo.ini: the fit was made under other "
                        "limits; the knob stands at the nearer end, and the bird is simulated"),
              std::string::npos);
}

}  // namespace
}  // namespace kv::nutrient
