// Runs as a whole: determinism, independence of engines, the configuration
// left untouched, and the runs that cannot be computed.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>

#include "app/errors.h"
#include "digestion/engine.h"

namespace kv::digestion {
namespace {

// Bytes are compared because the stores contain NaN markers, which == would report as different.
// The single memcmp relies on QDMINT being the first series and on all series lying in one
// contiguous block.
bool same_series(const SeriesStore& a, const SeriesStore& b) {
    return std::memcmp(a.data(S::QDMINT), b.data(S::QDMINT), SeriesStore::bytes()) == 0;
}

TEST(Run, DeterministicAndEnginesShareNothing) {
    DigestionEngine a, b;
    a.model_main(pig_config, 1.0, Marks{});
    // Running the other species first leaves its values in the store of b. Anything the pig run
    // failed to reset would make the two stores differ.
    b.model_main(chicken_config, 1.0, Marks{});
    b.model_main(pig_config, 1.0, Marks{});  // after a chicken run, the same pig run bit for bit
    EXPECT_TRUE(same_series(a.series(), b.series()));
    // Now the same engines differ, which also shows that same_series can fail.
    a.model_main(chicken_config, 1.0, Marks{});
    EXPECT_FALSE(same_series(a.series(), b.series()));
    EXPECT_NEAR(b.series().at(S::pHSTO, 481), 5, 1e-12);  // b untouched by a's run
    // Confirms that the byte comparison covers every position of every series and nothing else.
    EXPECT_EQ(SeriesStore::bytes(), sizeof(double) * series_count * times_size);
}

TEST(Run, StomachTransitTimeIsTheStomachRetentionTime) {
    // Undigestible matter leaves a well-mixed pool at rate k, so it stays 1/k.
    DigestionEngine e;
    e.model_main(chicken_config, 1.0, Marks{});
    // 4.48 * 60 * 0.22 = 59.136 minutes. Marking control 75 with 1.5 must lengthen it to 88.704.
    EXPECT_NEAR(e.series().at(S::TTSTO, times_size), 4.48 * 60 * 0.22, 1e-6);
    Marks mrt;
    mrt[75] = true;
    e.model_main(chicken_config, 1.5, mrt);
    EXPECT_NEAR(e.series().at(S::TTSTO, times_size), 1.5 * 4.48 * 60 * 0.22, 1e-6);
}

TEST(Run, MultiplierOfOneAndMarksOnUnusedParametersChangeNothing) {
    DigestionEngine a, b;
    a.model_main(chicken_config, 1.0, Marks{});
    Marks m;
    for (int n : {73, 74, 81, 82, 83, 84}) m[n] = true;  // not read, or always derived
    // The multiplier is far from 1 so that any use of a marked control would change the series.
    b.model_main(chicken_config, 1.7, m);
    EXPECT_TRUE(same_series(a.series(), b.series()));
    // A multiplier of 1 on parameters that are only multiplied (the feed
    // fractions and the retention shares are rescaled as well).
    Marks all;
    // Rescaling divides and multiplies again, so even a factor of 1 can alter the last bits.
    // Controls 56 to 69 and 76 to 80 are therefore left unmarked.
    for (int n = 1; n <= control_count; ++n) all[n] = (n < 56 || n > 69) && (n < 76 || n > 80);
    b.model_main(chicken_config, 1.0, all);
    EXPECT_TRUE(same_series(a.series(), b.series()));
}

// One way to make a run fail: change is applied to the engine's own configuration before the run.
struct Failure {
    const char* name;
    std::function<void(param_species&)> change;
};

// GoogleTest finds this function by argument-dependent lookup and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class FailingRun : public ::testing::TestWithParam<Failure> {};

TEST_P(FailingRun, ThrowsAndLeavesTheConfigurationBitForBit) {
    DigestionEngine e;
    // A successful run comes first, so that last_run_ok has to turn from true to false.
    e.model_main(chicken_config, 1.0, Marks{});
    GetParam().change(e.PMA[1]);
    // The copy is taken after the change, because the failing run must preserve the changed
    // values, not restore the defaults.
    const param_species before = e.PMA[1];
    EXPECT_THROW(e.model_main(chicken_config, 1.0, Marks{}), ModelError);
    EXPECT_FALSE(e.last_run_ok());
    EXPECT_TRUE(e.PMA[1].same_bits(before));
}

// Several causes sit on a boundary. Shares of 40 and 60 leave 0 for the large intestine. An
// interval of -5 is not the blank marker -1. With 720 the first day meal would fall at 480 + 720 =
// 1200, the time of the evening meal, so no day meal is left. An evening meal at 1500 lies beyond
// the 1440 minutes of a day.
INSTANTIATE_TEST_SUITE_P(
    Causes, FailingRun,
    ::testing::Values(
        Failure{"ZeroRetentionTime", [](param_species& p) { p.MRT = 0; }},
        Failure{"NoLargeIntestineShare", [](param_species& p) { p.MRTSTO = 40, p.MRTSI = 60; }},
        Failure{"ZeroMealInterval", [](param_species& p) { p.H_meal_day_interval = 0; }},
        Failure{"NegativeMealInterval", [](param_species& p) { p.H_meal_day_interval = -5; }},
        Failure{"IntervalLeavingNoDayMeal", [](param_species& p) { p.H_meal_day_interval = 720; }},
        Failure{"MealAfterTheLastMinute", [](param_species& p) { p.H_meal_evening = 1500; }},
        Failure{"ZeroFeedAcidity", [](param_species& p) { p.CHFEED = 0; }},
        Failure{"NoPhyticPhosphorus", [](param_species& p) { p.PPPnsFEED = 0; }},
        Failure{"ZeroHalfSaturationOfAnEmptyPool", [](param_species& p) { p.KAAASI1 = 0; }},
        Failure{"ZeroDelay", [](param_species& p) { p.DelaySI2LIC = 0; }},
        Failure{"ZeroDailyIntake", [](param_species& p) { p.DailyDMInt = 0; }},
        Failure{"FeedWithoutStarch", [](param_species& p) { p.PSTFEED = 0; }},
        Failure{"NoUndigestibleMatter", [](param_species& p) { p.PUFFEED = 0, p.PRESFEED = 0; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Run, FailingMultiplierLeavesTheConfigurationAndTheNextRunWorks) {
    DigestionEngine e;
    const param_species before = e.PMA[1];
    Marks m;
    m[75] = true;
    // The multiplier acts on a copy of the configuration, so the retention time of 0 does not
    // remain in the engine and the same marks work with 1.0 afterwards.
    EXPECT_THROW(e.model_main(chicken_config, 0, m), ModelError);  // retention time 0
    EXPECT_TRUE(e.PMA[1].same_bits(before));
    e.model_main(chicken_config, 1.0, m);
    EXPECT_TRUE(e.last_run_ok());
    // An invalid configuration number is a range error, distinct from the ModelError of a run that
    // cannot be computed.
    EXPECT_THROW(e.model_main(5, 1.0, m), RangeError);
}

TEST(Run, OverlappingMealsAddTheirIntake) {
    DigestionEngine e;
    // The morning meal covers positions 481 to 495 and the evening meal begins at 486.
    e.PMA[2].H_meal_evening = 485;  // inside the 15-minute morning meal
    e.model_main(pig_config, 1.0, Marks{});
    double day = 0;
    for (int t = 1; t <= 1440; ++t) day += e.series().at(S::QDMINT, t);
    EXPECT_NEAR(day, 1600, 1e-9);
    // Both meals contribute 53.33 here, 106.67 together. If the second overwrote the first, the
    // daily sum would also fall short of 1600.
    EXPECT_NEAR(e.series().at(S::QDMINT, 486), 2 * 1600 * 0.5 / 15, 1e-9);
}

TEST(Run, MealOfZeroMinutesMarksItsStartOnly) {
    DigestionEngine e;
    // The intake per minute is normally a meal divided by its duration, so a duration of 0 needs
    // its own path.
    e.PMA[1].Du_meal = 0;
    e.model_main(chicken_config, 1.0, Marks{});
    EXPECT_TRUE(e.isMealBeginning(481));
    // ASSERT stops at the first wrong position instead of reporting thousands of them.
    for (int t = 1; t <= times_size; ++t) ASSERT_EQ(e.series().at(S::QDMINT, t), 0) << t;
    // Digestibilities still divide by the nominal daily intake.
    EXPECT_EQ(e.series().at(S::APPFECDIGST, times_size), 1);
}

}  // namespace
}  // namespace kv::digestion
