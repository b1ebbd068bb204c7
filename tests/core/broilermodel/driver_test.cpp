#include "broilermodel/driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/errors.h"
#include "core/broilermodel/broiler_fixture.h"
#include "nutrient/climate_table.h"

namespace kv::broiler {
namespace {

using test::bird;
using test::run;
using test::three_phase_bird;

TEST(BroilerDriver, PhasesByAgeAndWeight) {
    // Each diet the day after its switch age, as the estimation switches:
    // diet 2 after day 10, diet 3 after day 20.
    BroilerRunInputs in = three_phase_bird(30);
    in.switches.value2 = 10;
    in.switches.value3 = 20;
    auto r = run(in);
    for (int d = 1; d <= 30; ++d) EXPECT_EQ(r->s.phase[d], d <= 10 ? 1 : d <= 20 ? 2 : 3) << d;
    EXPECT_EQ(r->napk[2], 11);
    EXPECT_EQ(r->napk[3], 21);
    EXPECT_EQ(r->nap2, 10);
    EXPECT_EQ(r->nap3, 10);
    EXPECT_EQ(r->s.Diet[10], 15);
    EXPECT_EQ(r->s.Diet[25], 17);
    EXPECT_DOUBLE_EQ(r->s.CrudeProt_day[25], in.diets[3].rec.CrudeProt);

    // A weight switch of 0 kg puts every day in the later phase; diet 3
    // without diet 2 is not looked at.
    in.switches = {true, false, 2, 1, 0, 1};
    EXPECT_EQ(run(in)->s.phase[1], 2);
    in.switches = {false, true, 1, 1, 0, 1};
    auto plain = run(in);
    EXPECT_EQ(plain->s.phase[30], 1);
    EXPECT_EQ(plain->napk[2] + plain->napk[3] + plain->nap2 + plain->nap3, 0);

    EXPECT_EQ(diet_phase({true, false, 2, 0, 2, 0}, 5, 1.99), 1);
    EXPECT_EQ(diet_phase({true, false, 2, 0, 2, 0}, 5, 2.0), 2);
}

TEST(BroilerDriver, DaysAgesAndTheAnchoredProteinCurve) {
    auto none = run(bird(0));
    EXPECT_EQ(none->duration, 0);
    EXPECT_EQ(none->CalcNSurplus, 0);

    auto short_run = run(bird(20));
    auto long_run = run(bird(42));
    EXPECT_EQ(long_run->Agem[42], 42);
    EXPECT_EQ(short_run->Agem[31], 31);  // the fitted period is always aged
    EXPECT_EQ(long_run->s.Agemm[42], 42);
    EXPECT_EQ(short_run->s.gompertz.Pmat, long_run->s.gompertz.Pmat);
    for (int d = 1; d <= 20; ++d) EXPECT_EQ(short_run->s.BW[d], long_run->s.BW[d]);

    BroilerRunInputs older = bird(10);
    older.first_age = 8;
    EXPECT_EQ(run(older)->Agem[10], 17);
}

TEST(BroilerDriver, NitrogenSurplusIsDigestibleProteinNotRetainedNorNeeded) {
    auto r = run(three_phase_bird(42));
    const BroilerDayState& s = r->s;
    double sum = 0;
    for (int d = 1; d <= 42; ++d) {
        // ExcessProt is the digestible protein eaten less the deposition.
        const double maintenance = 0.4655 * std::pow(s.BW[d], 0.75) + s.DM_day[d] / 100 * s.FI_actual[d] * 8.5167;
        sum += (s.ExcessProt[d] - 0.15 * s.PD[d] - maintenance) / 6.25;
    }
    EXPECT_NEAR(r->CalcNSurplus, sum, 1e-9 * std::abs(sum));
    EXPECT_GT(r->CalcNSurplus, 0);
}

TEST(BroilerDriver, RunsThatCannotBeComputedFail) {
    BroilerRunInputs in = bird(10);
    in.X.FI100 = 1.0;  // below the base curve at 2 kg while FI1 lies above it at 1 kg
    try {
        run(in);
        FAIL() << "opposite anchors ran";
    } catch (const ModelError& e) {
        EXPECT_NE(std::string(e.what()).find("FI1"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("FI2"), std::string::npos);
    }
    in.X.FI50 = 0.7;  // both below: a curve
    EXPECT_NO_THROW(run(in));

    in = three_phase_bird(30);
    in.Diet2 = 101;
    EXPECT_THROW(run(in), RangeError);
    in.Diet2 = 0;  // the second feed of a one-diet plan is the first
    EXPECT_NO_THROW(run(in));
    in.Diet1 = 0;
    EXPECT_THROW(run(in), RangeError);

    EXPECT_THROW(run(bird(500)), ModelError);
    in = bird(10);
    in.fitted_length = 501;
    EXPECT_THROW(run(in), RangeError);
}

TEST(BroilerDriver, NoNanOverNinetyNineDaysWithEveryOption) {
    for (BroilerDayOptions o : {BroilerDayOptions{}, BroilerDayOptions{true, false}}) {
        BroilerRunInputs in = three_phase_bird(99);
        in.options = o;
        auto r = run(in);
        for (int d = 1; d <= 99; ++d) {
            ASSERT_TRUE(std::isfinite(r->s.BW[d + 1]) && std::isfinite(r->s.PD[d]) && std::isfinite(r->s.LD[d]) &&
                        std::isfinite(r->s.surplus_P_day[d]) && std::isfinite(r->s.FI_temp_216[d]))
                << d;
        }
        EXPECT_TRUE(std::isfinite(r->CalcNSurplus));
    }
}

}  // namespace
}  // namespace kv::broiler

namespace kv::broiler {
namespace {

TEST(BroilerDriver, TemperatureOptionSettlesEachHotDayWhereTheClimateAllowsTheIntake) {
    nutrient::ClimateTable hot = nutrient::readTempFile_rs(nutrient::broiler_climate);
    for (int d = 1; d <= 500; ++d) hot.T_ambient_194[d] = 34;
    BroilerRunInputs in = test::three_phase_bird(42);
    in.options.temperature = true;
    in.climate = {&hot.T_ambient_194, &hot.Air_speed_192};
    auto r = std::make_unique<BroilerRun>();
    nutrient::SolverLog log;
    FuncBase(test::sheets(), in, *r, log);
    const BroilerDayState& s = r->s;
    ASSERT_GE(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "");
    EXPECT_EQ(log.lines()[1], std::string(47, '-'));
    EXPECT_GT(r->solved_days, 20);
    int limited = 0;
    for (int d = 1; d <= 42; ++d) {
        EXPECT_EQ(s.T_ambient_194[d], 34);
        const double curve = s.curve.NEI(s.BW[d]);
        if (s.NEint_al[d] < curve - 1e-9) {
            ++limited;
            // The intake offered exceeds the intake the climate allows by the margin.
            EXPECT_NEAR(s.NEint_al[d] - 0.0001, s.en_actual_240[d], 1e-3) << d;
        } else {
            EXPECT_EQ(s.NEint_al[d], curve);
        }
    }
    EXPECT_EQ(limited, r->solved_days);
    // The days stand as simulated at their settled intake.
    auto again = std::make_unique<BroilerRun>(*r);
    const BroilerGrowthModel model(test::sheets(), 1);
    BroilerDayStep(model).SuvendaModDay(again->s, 30, in.diets[3], s.NEint_al[30], in.options);
    EXPECT_EQ(again->s.BW[31], s.BW[31]);
    EXPECT_LT(r->s.BW[43], test::run(test::three_phase_bird(42))->s.BW[43]);
}

}  // namespace
}  // namespace kv::broiler
