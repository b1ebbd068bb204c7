#include "growthfit/engine/parameter_bounds.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/growthfit/engine/engine_test_util.h"
#include "growthfit/engine/fit_engine.h"

namespace kv::fitting {
namespace {

// A limit or initial value is a value of its parameter, above 0 and at most
// the species' ceiling, whichever separator it was typed with; a text that
// is no number (empty, "-", a separator alone) is none either.
TEST(ParameterBounds, WhatEachParameterCanTake) {
    struct Case {
        Species species;
        int k;
        char kind;
        const char* text;
        bool refused;
    };
    const Case cases[] = {
        {Species::pig, 2, 'U', "1000", false},
        {Species::pig, 2, 'U', "1000.00001", true},
        {Species::pig, 2, 'U', "1000000000000000000000000000000", true},
        {Species::pig, 2, 'U', "1e30", true},
        {Species::pig, 2, 'L', "0", true},
        {Species::pig, 2, 'L', "-5", true},
        {Species::pig, 2, 'L', "0,00001", false},
        {Species::pig, 1, 'I', "1", false},
        {Species::pig, 1, 'I', "1.5", true},
        {Species::pig, 3, 'U', "200", false},
        {Species::pig, 5, 'U', "500", false},
        {Species::pig, 5, 'U', "501", true},
        {Species::broiler, 2, 'U', "100", false},
        {Species::broiler, 2, 'U', "300", true},   // a pig's meanPD is no broiler's
        {Species::broiler, 4, 'U', "20", false},
        {Species::broiler, 4, 'U', "20,5", true},
        {Species::broiler, 5, 'U', "5000", false},
        {Species::broiler, 5, 'L', "-10", true},
        // No number at all: an edit left empty, "-" or a separator alone.
        {Species::pig, 2, 'U', "abc", true},
        {Species::pig, 2, 'U', "-", true},
        {Species::broiler, 1, 'I', ",", true},
        {Species::pig, 2, 'U', "", true},
        {Species::broiler, 5, 'L', "  ", true},
    };
    for (const Case& c : cases) {
        const std::string why = bound_refusal(c.species, c.k, c.kind, c.text);
        SCOPED_TRACE(std::string(parameter_name(c.species, c.k)) + " " + c.kind + " " + c.text);
        EXPECT_EQ(!why.empty(), c.refused) << why;
        if (c.refused) {
            const bool blank = std::string(c.text).find_first_not_of(' ') == std::string::npos;
            EXPECT_NE(why.find(blank ? std::string(" is empty, ") : std::string("(") + c.text + ")"), std::string::npos)
                << why;
            EXPECT_NE(why.find(bounds_text(c.species, c.k)), std::string::npos) << why;
        }
    }
    EXPECT_EQ(bound_refusal(Species::pig, 2, 'U', "1e30"),
              "The upper limit of meanPD (1e30) is no value meanPD can take (above 0 and at most 1000 g/d).");
    EXPECT_EQ(bound_refusal(Species::pig, 2, 'U', ""),
              "The upper limit of meanPD is empty, which is no value meanPD can take (above 0 and at most 1000 g/d).");
    EXPECT_EQ(bound_refusal(Species::broiler, 5, 'I', "-"),
              "The initial value of BW_init (-) is not a number, which is no value BW_init can take (above 0 and at "
              "most 5000 g).");
    // The defaults are values of their parameters.
    for (Species species : {Species::pig, Species::broiler}) {
        const ParameterTexts d = default_parameter_texts(species);
        for (int k = 1; k <= 5; ++k)
            for (const std::string& t : {d.initial[k], d.lower[k], d.upper[k]})
                EXPECT_EQ(bound_refusal(species, k, 'L', t), "") << k << " " << t;
    }
}

// vdemo.ini holding a limit no parameter value (written by hand, or before
// the edits refused it) or no number: the estimation window takes the three
// defaults of that parameter and says which key and why; the others stand
// as read.
TEST(ParameterBounds, SettingsBeyondTheBoundsTakeTheirDefaults) {
    test::Folder dir;
    std::ofstream(dir.path() / "vdemo.ini", std::ios::binary)
        << "[InitValues]\r\nEditUmeanPD.Text=1000000000000000000000000000000\r\nEditLFI50.Text=12\r\n"
           "EditIBW_init.Text=abc\r\nBREditLBW_init.Text=0\r\n";
    Store store;
    for (Species species : {Species::pig, Species::broiler}) {
        FitEngine e(store, species, "", dir.path());
        const std::string warning = e.LoadFromIni();
        const ParameterTexts d = default_parameter_texts(species);
        const int k = species == Species::pig ? 2 : 5;
        SCOPED_TRACE(parameter_name(species, k));
        EXPECT_EQ(e.edits.upper[k], d.upper[k]);
        EXPECT_EQ(e.edits.lower[k], d.lower[k]);
        EXPECT_EQ(e.edits.initial[k], d.initial[k]);
        const std::string key = species == Species::pig ? "EditUmeanPD.Text" : "BREditLBW_init.Text";
        EXPECT_NE(warning.find(key), std::string::npos) << warning;
        EXPECT_NE(warning.find(bounds_text(species, k)), std::string::npos) << warning;
        if (species == Species::pig) {
            EXPECT_EQ(e.edits.lower[3], "12");
            // No number gives way to the defaults too, named with why.
            EXPECT_EQ(e.edits.initial[5], d.initial[5]);
            EXPECT_NE(warning.find("EditIBW_init.Text = 'abc': not a number."), std::string::npos) << warning;
        }
    }
    // Settings within the bounds say nothing.
    std::ofstream(dir.path() / "vdemo.ini", std::ios::binary) << "[InitValues]\r\nEditUmeanPD.Text=350\r\n";
    FitEngine e(store, Species::pig, "", dir.path());
    EXPECT_EQ(e.LoadFromIni(), "");
    EXPECT_EQ(e.edits.upper[2], "350");
}

}  // namespace
}  // namespace kv::fitting
