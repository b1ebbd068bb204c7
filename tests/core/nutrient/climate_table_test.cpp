/*
 * Checks a climate table indexed by day: values built in or read from text, edits over an age
 * range or over the whole table, ages picked from grid rows, and the wording of a refusal. Day 1
 * is the first simulated age, so an age sits at index age - first age + 1. The edits change the
 * table in place. Blank input or ages that do not fit come back as a return value, while a text
 * that is no acceptable number throws ConversionError. Copies taken beforehand show that a refused
 * edit left the temperatures alone.
 */
#include "nutrient/climate_table.h"

#include <gtest/gtest.h>

#include "app/errors.h"

namespace kv::nutrient {
namespace {

TEST(ClimateTable, BuiltInTablesAndDefaults) {
    const ClimateTable pig = readTempFile_rs(pig_climate);
    EXPECT_EQ(pig.T_ambient_194[1], 17);
    EXPECT_EQ(pig.T_ambient_194[31], 28);
    EXPECT_EQ(pig.T_ambient_194[69], 28);
    EXPECT_EQ(pig.T_ambient_194[101], 20);
    EXPECT_EQ(pig.T_ambient_194[102], 20);
    EXPECT_EQ(pig.Air_speed_192[50], 0.1);
    EXPECT_EQ(pig.RH_193[500], 0.8);
    EXPECT_EQ(pig.WHC_229[3], 2.5);
    EXPECT_EQ(pig.Space_allowance_224[3], 100);

    const ClimateTable chick = readTempFile_rs(broiler_climate);
    EXPECT_EQ(chick.T_ambient_194[5], 29);
    // EXPECT_DOUBLE_EQ allows four units in the last place, where EXPECT_EQ asks for the identical
    // double.
    EXPECT_DOUBLE_EQ(chick.T_ambient_194[25], 20.9);
    EXPECT_DOUBLE_EQ(chick.T_ambient_194[29], 19.63);
    EXPECT_EQ(chick.T_ambient_194[102], 30);
    EXPECT_EQ(chick.Air_speed_192[102], 2.0);
    EXPECT_EQ(chick.Air_speed_192[7], 2.0);
}

TEST(ClimateTable, ReaderAcceptsCommasAndRefusesShortTables) {
    // Fields are split at ";", which leaves the comma free as a decimal sign: "0,5" reads as 0.5.
    const ClimateTable t = read_climate("Day;1;2\r\nAir;0,5;1\r\nRH;1;1\r\nT;12,5;13\r\nS;90;90\r\nW;2;2\r\n", pig_climate);
    EXPECT_EQ(t.Air_speed_192[1], 0.5);
    EXPECT_EQ(t.T_ambient_194[1], 12.5);
    // The text has columns for two days only; day 3 still holds a temperature, 20 for the pig.
    EXPECT_EQ(t.T_ambient_194[3], 20);
    // Two lines instead of six fail as a FileError; with all six present, the "x" in a cell fails
    // as a ConversionError.
    EXPECT_THROW(read_climate("Day;1\nAir;1\n", pig_climate), FileError);
    EXPECT_THROW(read_climate("Day;1\nA;x\nR;1\nT;1\nS;1\nW;1\n", pig_climate), ConversionError);
}

TEST(ClimateTable, RampRoundsHalfToEvenForThePigAndKeepsFractionsForTheBroiler) {
    ClimateTable t = default_climate(pig_climate);
    RangeTexts r{"100", "104", "20", "25"};
    ASSERT_EQ(set_temperature_range(t, r, 91, 200, pig_climate), RangeOutcome::Set);
    // Age 100 in a run starting at 91 is day 10.
    const int d = 100 - 91 + 1;
    EXPECT_EQ(t.T_ambient_194[d], 20);
    // The ramp climbs 5 degrees in 4 steps of 1.25: 21.25 gives 21 here, and 23.75 gives 24 two
    // days later.
    EXPECT_EQ(t.T_ambient_194[d + 1], 21);
    EXPECT_EQ(t.T_ambient_194[d + 2], 22);  // 22.5 to even
    EXPECT_EQ(t.T_ambient_194[d + 3], 24);
    EXPECT_EQ(t.T_ambient_194[d + 4], 25);

    ClimateTable b = default_climate(broiler_climate);
    RangeTexts rb{"10", "20", "30", "20"};
    ASSERT_EQ(set_temperature_range(b, rb, 1, 42, broiler_climate), RangeOutcome::Set);
    // The run starts at age 1, so index and age agree; 30 falls to 20 over ten days, one degree a
    // day.
    EXPECT_EQ(b.T_ambient_194[15], 25);
    EXPECT_EQ(b.T_ambient_194[11], 29);
    EXPECT_EQ(b.T_ambient_194[20], 20);
}

TEST(ClimateTable, RangeEdgeCases) {
    ClimateTable t = default_climate(pig_climate);
    // Only the upper temperature: the lower edit receives its text; one age sets one day.
    RangeTexts one{"95", "95", "", "12"};
    EXPECT_EQ(set_temperature_range(t, one, 91, 200, pig_climate), RangeOutcome::Set);
    // The texts are passed by reference and written back, so the caller sees the filled-in lower
    // temperature.
    EXPECT_EQ(one.t_lo, "12");
    EXPECT_EQ(t.T_ambient_194[5], 12);
    EXPECT_EQ(t.T_ambient_194[6], 20);
    // Both ends of the simulated ages are accepted; outside or reversed is refused unchanged.
    RangeTexts ends{"91", "200", "15", "15"};
    EXPECT_EQ(set_temperature_range(t, ends, 91, 200, pig_climate), RangeOutcome::Set);
    // Days 1 to 110 now hold 15, so even a partly written ramp of 1 to 2 would show against this
    // copy.
    const ClimateTable before = t;
    for (RangeTexts bad : {RangeTexts{"90", "100", "1", "2"}, RangeTexts{"95", "201", "1", "2"},
                           RangeTexts{"120", "100", "1", "2"}}) {
        EXPECT_EQ(set_temperature_range(t, bad, 91, 200, pig_climate), RangeOutcome::Incorrect);
        for (int k = 1; k <= 120; ++k) EXPECT_EQ(t.T_ambient_194[k], before.T_ambient_194[k]);
    }
    // A blank age means there is nothing to do, which is an outcome and not an error.
    RangeTexts nothing{"", "100", "1", "2"};
    EXPECT_EQ(set_temperature_range(t, nothing, 91, 200, pig_climate), RangeOutcome::Nothing);
    RangeTexts pasted{"95", "9.5", "1", "2"};
    EXPECT_THROW(set_temperature_range(t, pasted, 91, 200, pig_climate), ConversionError);
}

// Typed extremes are refused like a text that is no number, and change
// nothing; the bounds themselves are taken.
TEST(ClimateTable, TypedTemperaturesAndAgesOutsideTheirRangeAreRefused) {
    const ClimateTable before = default_climate(pig_climate);
    struct Case {
        RangeTexts texts;
        const char* refused;  // the text named, or nullptr when the ramp is set
    };
    // Temperatures run from -50 to 99, so -51 and 100 are the nearest refused values. An age of
    // 2000000 throws as well, instead of returning Incorrect.
    const Case cases[] = {
        {{"100", "110", "-2", "2147483647"}, "2147483647"},
        {{"100", "110", "-2147483648", "20"}, "-2147483648"},
        {{"100", "110", "100", "20"}, "100"},
        {{"100", "110", "-51", "20"}, "-51"},
        {{"100", "2000000", "20", "20"}, "2000000"},
        {{"-2147483648", "110", "20", "20"}, "-2147483648"},
        {{"100", "110", "-50", "99"}, nullptr},
    };
    for (const Case& c : cases) {
        ClimateTable t = before;
        RangeTexts texts = c.texts;
        if (!c.refused) {
            ASSERT_EQ(set_temperature_range(t, texts, 91, 200, pig_climate), RangeOutcome::Set);
            EXPECT_EQ(t.T_ambient_194[10], -50);
            EXPECT_EQ(t.T_ambient_194[15], 24);  // -50 + 5 x 14.9, a half to even
            EXPECT_EQ(t.T_ambient_194[20], 99);
            continue;
        }
        // The exception is caught by hand because its message must quote the refused text;
        // EXPECT_THROW would check the type alone.
        try {
            set_temperature_range(t, texts, 91, 200, pig_climate);
            ADD_FAILURE() << c.refused << " accepted";
        } catch (const ConversionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.refused), std::string::npos) << e.what();
        }
        for (int k = 1; k <= max_days; ++k) ASSERT_EQ(t.T_ambient_194[k], before.T_ambient_194[k]) << c.refused;
    }
    // Ages of the simulation near the integer limits keep the day arithmetic defined.
    ClimateTable t = before;
    RangeTexts far{"999999", "1000000", "1", "2"};
    // Here 999999 lies within the simulated ages, but its day number would exceed the int range,
    // so the outcome must be Incorrect without that sum overflowing.
    EXPECT_EQ(set_temperature_range(t, far, -2147483647, 2147483647, pig_climate), RangeOutcome::Incorrect);
    for (const char* v : {"100", "-51", "2147483648"}) EXPECT_THROW(set_all_temperatures(t, v), ConversionError) << v;
    EXPECT_TRUE(set_all_temperatures(t, "-50"));
}

// Every day of the table, so that a longer animal simulated later gets the
// temperature on its later days too.
TEST(ClimateTable, SetAllCoversEveryDayOfTheTable) {
    ClimateTable t = readTempFile_rs(pig_climate);
    const ClimateTable before = t;
    EXPECT_FALSE(set_all_temperatures(t, "  "));
    // Exponent notation is refused, although "1e1" could be read as 10.
    EXPECT_THROW(set_all_temperatures(t, "1e1"), ConversionError);
    for (int k = 1; k <= max_days; ++k) ASSERT_EQ(t.T_ambient_194[k], before.T_ambient_194[k]) << k;
    EXPECT_TRUE(set_all_temperatures(t, "18"));
    for (int k = 1; k <= max_days; ++k) ASSERT_EQ(t.T_ambient_194[k], 18) << k;
    // Setting all temperatures leaves the humidity as it was.
    EXPECT_EQ(t.RH_193[max_days], before.RH_193[max_days]);
}

TEST(ClimateTable, AgePickFromGridRows) {
    struct Case {
        int top, bottom;
        const char *lo, *up;
    };
    // Row 1 stands for the first age, so rows 3 to 7 with first age 88 give 90 to 94. A selection
    // from row 0 starts at row 1, and row 0 alone gives empty texts.
    for (const Case& c : {Case{3, 7, "90", "94"}, Case{4, 4, "91", "91"}, Case{0, 4, "88", "91"}, Case{0, 0, "", ""}}) {
        const AgePick p = pick_age_range(c.top, c.bottom, 88);
        EXPECT_EQ(p.lo, c.lo);
        EXPECT_EQ(p.up, c.up);
    }
}

// A refused range says which ages are allowed: those of the run, no more
// days than the table holds, and none before a run.
TEST(ClimateTable, AgeRangeRefusalNamesTheAllowedAges) {
    const std::string rule = ", the first not after the last.";
    EXPECT_EQ(age_range_refusal(91, 200),
              "The age range is incorrect: the first and the last age must lie between 91 and 200 days" + rule);
    // A run of 1000 days is cut to the days the table holds; from age 1, the last allowed age
    // equals max_days.
    EXPECT_EQ(age_range_refusal(1, 1000),
              "The age range is incorrect: the first and the last age must lie between 1 and " + std::to_string(max_days) +
                  " days" + rule);
    // A last age below the first means an empty run, which has its own sentence without the rule.
    EXPECT_EQ(age_range_refusal(1, 0), "The age range is incorrect: no day has been simulated yet.");
}

}  // namespace
}  // namespace kv::nutrient
