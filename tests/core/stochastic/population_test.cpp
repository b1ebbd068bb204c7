/*
 * Turns hand-made pigs into a fitted table, runs them through ElozetesSim5 with a growth model,
 * and checks the common age window and the run of each pig. Table rows, runs and days all count
 * from 1, and day 1 of a run is that pig's own first age, so one age falls on different days in
 * different runs. A run may go on past the fitted period or stop early when the pig fails. Neither
 * the other pigs nor the thread count may change a run, so results are compared exactly, with no
 * tolerance.
 */
#include "stochastic/population.h"

#include <gtest/gtest.h>

#include <memory>

#include "stoch_fixture.h"
#include "stochastic/stoch_session.h"

namespace kv::stochastic {
namespace {

using test::Pig;

// Row r of the table is rows[r - 1], provided that each pig has an id, since a pig without one
// counts as unfitted.
FittedPigs pigs_of(const std::vector<Pig>& rows) {
    Store store;
    test::fill_store(store, rows);
    FittedPigs t;
    t.build(store);
    return t;
}

// The model under the built-in plans and feeds.
struct Model {
    test::StochFolder folder;
    // Built from folder, so folder has to be declared first.
    StochSession session{folder.store, folder.path()};
    std::unique_ptr<PigGrowthModel> model;
    explicit Model(int plan = test::single_standard_plan) {
        // Fills the sheets, feeds, feed count and plans that the model is built from, so it has to
        // come first.
        session.read_inputs();
        model = std::make_unique<PigGrowthModel>(
            session.sheets, FeedTableView(session.feedT.begin(), static_cast<std::size_t>(session.feed_count)),
            session.PlanT, plan);
    }
};

// A fitted length counts the days of the period: 120 days from age 65 end
// with the record of age 184, the last day of the window.
TEST(Population, CommonAgeWindowSpansLatestFirstAgeToLatestEnd) {
    // A ends at 60 + 100 - 1 = 159, B at 149 and C at 184. The window starts with B and ends with
    // C, 184 - 70 + 1 = 115 days, so no single fitted period covers it.
    const FittedPigs t = pigs_of({{.first_age = 60, .length = 100, .id = "A"},
                                  {.first_age = 70, .length = 80, .id = "B"},
                                  {.first_age = 65, .length = 120, .id = "C"}});
    const AgeWindow w = common_age_window(t);
    EXPECT_EQ(w.age_init_max, 70);
    EXPECT_EQ(w.age_last_max, 184);
    EXPECT_EQ(w.N(), 115);
    EXPECT_FALSE(w.cut);

    Model m;
    const Population pop = ElozetesSim5(*m.model, t, 1);
    for (int r = 1; r <= 3; ++r) {
        const PigRun& run = pop.run(r);
        EXPECT_FALSE(run.failed) << run.error;
        // The same ages are other days in each run: age 70 is day 11 for A, day 1 for B and day 6
        // for C.
        const WindowDays d = window_days(run, pop.window);
        EXPECT_EQ(d.count(), 115);
        EXPECT_EQ(run.age(d.d1), 70);
        EXPECT_EQ(run.age(d.d2), 184);
    }
    // First age 70: ages 70..479.
    EXPECT_EQ(pop.run(2).days, 410);
    EXPECT_EQ(pop.run(2).gain_days, 409);
    EXPECT_EQ(pop.run(2).age(410), 479);
}

TEST(Population, WindowReachingAge480EndsAt479) {
    // A period of 410 days from age 70 ends at 479: the window is whole.
    const AgeWindow whole = common_age_window(pigs_of({{.first_age = 60, .length = 100, .id = "A"},
                                                       {.first_age = 70, .length = 410, .id = "B"}}));
    EXPECT_FALSE(whole.cut);
    EXPECT_EQ(whole.last_age(), 479);
    const FittedPigs t = pigs_of({{.first_age = 60, .length = 100, .id = "A"},
                                  {.first_age = 70, .length = 411, .id = "B"}});
    // B would end at 70 + 411 - 1 = 480, one day too late, so the window is cut to 70..479, which
    // is 410 days.
    const AgeWindow w = common_age_window(t);
    EXPECT_TRUE(w.cut);
    EXPECT_EQ(w.last_age(), 479);
    EXPECT_EQ(w.N(), 410);
    // A first age at 480 leaves no day.
    EXPECT_TRUE(common_age_window(pigs_of({{.first_age = 480, .length = 10, .id = "A"}})).empty());

    // A fitted period that passes age 479 is simulated whole.
    Model m;
    // The period ends at age 499. Stopping at 479 would leave 380 days instead of 400.
    const Population pop = ElozetesSim5(*m.model, pigs_of({{.first_age = 100, .length = 400, .id = "A"}}), 1);
    EXPECT_EQ(pop.run(1).days, 400);
    EXPECT_EQ(fitted_period(pop.run(1)).days, 400);
}

TEST(Population, FittedPeriodEqualsItsOwnRunBitForBit) {
    Model m;
    const FittedPigs t = pigs_of({{.Precocity = 0.011, .meanPD = 150, .first_age = 65, .length = 90, .id = "A"},
                                  {.BW_init = 30, .first_age = 72, .length = 120, .id = "B"}});
    const Population pop = ElozetesSim5(*m.model, t, 1);
    auto r = std::make_unique<PigGrowthResult>();
    for (int row = 1; row <= 2; ++row) {
        const PigRow& p = t.ParT(row);
        const int a = static_cast<int>(p[8]), L = static_cast<int>(p[9]);
        // Runs the fitted period alone, from the five parameters and the first age and length in
        // columns 8 and 9. The population's run goes on past that period, which must not alter the
        // days within it.
        m.model->FuncBase({p[1], p[2], p[3], p[4], p[5]}, RunSpan{a, L, L, false}, *r);
        const PigRun& run = pop.run(row);
        const FittedPeriod f = fitted_period(run);
        // ASSERT stops the test here, because the loop below uses L as its bound for both results.
        ASSERT_EQ(f.days, L);
        ASSERT_EQ(f.gain_days, L - 1);
        for (int d = 1; d <= L; ++d) {
            ASSERT_EQ(run.BW_of(d), r->BW[d]) << d;
            ASSERT_EQ(run.FI_tot_of(d), r->FI_tot[d]) << d;
            ASSERT_EQ(run.FI_actual_of(d), r->FI_actual[d]) << d;
            ASSERT_EQ(run.age(d), r->Agemm[d]);
            // The last day of the period has no gain, hence L - 1 gains.
            if (d < L) {
                ASSERT_EQ(run.gBW_of(d), r->gBW[d]) << d;
            }
        }
    }
}

TEST(Population, FailedPigKeepsOnlyTheDaysItsOwnRunComputed) {
    test::StochFolder folder;
    StochSession s(folder.store, folder.path());
    s.read_inputs();
    const FeedTable& feeds = s.feedT;
    // The plan "Biphase standard" feeds 4 then 3 from 67 kg: a table of
    // feeds 1..4 where feed 3 has no energy fails each pig on the day it
    // reaches 67 kg; a light pig fails later than a heavy one.
    std::vector<feed_type> table(feeds.begin(), feeds.begin() + 4);
    // The copy counts from 0, so index 2 is feed 3. The session's own table stays as it was read.
    table[2] = feed_type{};
    const PigGrowthModel switching(s.sheets, FeedTableView(table.data(), table.size()), s.PlanT, 2);
    const Pig light{.BW_init = 20, .first_age = 70, .length = 100, .id = "light"};
    const Pig heavy{.BW_init = 45, .first_age = 70, .length = 100, .id = "heavy"};
    const Population both = ElozetesSim5(switching, pigs_of({light, heavy}), 1);
    const Population alone = ElozetesSim5(switching, pigs_of({heavy}), 1);
    const PigRun& h = both.run(2);
    EXPECT_TRUE(both.run(1).failed);
    EXPECT_TRUE(h.failed);
    EXPECT_FALSE(h.error.empty());
    EXPECT_LT(h.days, both.run(1).days);
    EXPECT_GT(h.days, 0);
    // The heavy pig is row 2 beside the light one and row 1 alone. The light pig gets further, so
    // any of its days carried over would show as a difference in length or values.
    EXPECT_EQ(h.days, alone.run(1).days);
    EXPECT_EQ(h.BW, alone.run(1).BW);
    EXPECT_EQ(h.FI_tot, alone.run(1).FI_tot);
    EXPECT_EQ(h.gBW, alone.run(1).gBW);
    EXPECT_EQ(static_cast<int>(h.BW.size()), h.days);
    EXPECT_EQ(both.failed_rows, (std::vector<int>{1, 2}));
    EXPECT_EQ(failure_message(both.failed_rows),
              "Try to improve the parameter estimation of these animals:\r\n\r\n1\r\n2\r\n");
    // With no failed row even the heading is left out.
    EXPECT_EQ(failure_message({}), "");
}

TEST(Population, ThreadedRunsEqualSerialRuns) {
    Model m;
    std::vector<Pig> rows;
    // The remainders by 7, 11 and 13 vary weight, first age and length out of step, so runs stored
    // under the wrong row would not match.
    for (int i = 0; i < 23; ++i)
        rows.push_back({.Precocity = 0.009 + 0.0003 * i, .meanPD = 120.0 + 3 * i, .BW_init = 20.0 + i % 7,
                        .first_age = 60.0 + i % 11, .length = 90.0 + i % 13, .id = "P" + std::to_string(i)});
    rows[5].Precocity = 0;  // fails at set-up
    const FittedPigs t = pigs_of(rows);
    const Population serial = ElozetesSim5(*m.model, t, 1);
    // A count of 0 is accepted too and must give the same runs.
    for (int threads : {2, 4, 0}) {
        const Population par = ElozetesSim5(*m.model, t, threads);
        EXPECT_EQ(par.failed_rows, serial.failed_rows);
        for (int r = 1; r <= t.ParT_size(); ++r) {
            const PigRun &a = serial.run(r), &b = par.run(r);
            EXPECT_EQ(a.days, b.days);
            EXPECT_EQ(a.gain_days, b.gain_days);
            EXPECT_EQ(a.BW, b.BW);
            EXPECT_EQ(a.FI_tot, b.FI_tot);
            EXPECT_EQ(a.FI_actual, b.FI_actual);
            EXPECT_EQ(a.gBW, b.gBW);
        }
    }
    // rows[5] is table row 6.
    EXPECT_EQ(serial.failed_rows, (std::vector<int>{6}));
    // A failure at set-up leaves no day at all, whereas a pig that fails on a later feed keeps the
    // days before it.
    EXPECT_EQ(serial.run(6).days, 0);
}

}  // namespace
}  // namespace kv::stochastic
