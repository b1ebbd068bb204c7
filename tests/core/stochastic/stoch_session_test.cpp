#include "stochastic/stoch_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "app/format.h"
#include "app/text_file.h"

#include "stoch_fixture.h"

namespace kv::stochastic {
namespace {

using test::Pig;

std::vector<Pig> pigs(int n) {
    std::vector<Pig> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({.Precocity = 0.010 + 0.0005 * i, .meanPD = 130.0 + 5 * i, .BW_init = 22.0 + i,
                        .first_age = 65.0 + i, .length = 100.0 - 2 * i, .id = "P" + std::to_string(i + 1)});
    return rows;
}

struct Session {
    test::StochFolder folder;
    StochSession s{folder.store, folder.path()};
    explicit Session(const std::vector<Pig>& rows) {
        folder.set_rows(rows);
        s.threads = 2;
        s.make_generator = [] { return RandomEngine(42); };
    }
    BuildOutcome activate() {
        s.read_inputs();
        return s.DataInit();
    }
};

TEST(StochSession, FourPigsOpenTheWindowThreeDoNot) {
    Session four(pigs(4));
    const BuildOutcome b = four.activate();
    EXPECT_TRUE(b.enough_pigs);
    EXPECT_EQ(b.warning, "");
    EXPECT_EQ(four.s.population.runs.size(), 4u);
    EXPECT_EQ(four.s.FeedSequence, test::single_standard_plan);
    EXPECT_EQ(four.s.grid_row(2),
              (std::array<std::string, 8>{"2", "P2", "0.010500", "135.0000", " 24.0000", " 36.0000", " 23.0000", "X"}));
    const auto items = four.s.loadCombobox();
    EXPECT_EQ(items[0], "Select a feed sequence plan");
    EXPECT_EQ(items[3], "Single standard (pig)");
    EXPECT_EQ(static_cast<int>(items.size()), four.folder.store.sequence_size + 1);

    Session three(pigs(3));
    EXPECT_FALSE(three.activate().enough_pigs);
    EXPECT_TRUE(three.s.population.runs.empty());
}

// Pigs whose fits were cleared leave the table with their runs; what stays is
// what a window built now on the store shows: the same pigs, runs, age window
// and failed rows; the include flags stay, the resampling is gone.
TEST(StochSession, ClearedPigsLeaveWithTheirRunsAndTheRestIsAFreshBuild) {
    Session one(pigs(8));
    ASSERT_TRUE(one.activate().enough_pigs);
    one.s.toggle(2);
    ASSERT_EQ(one.s.BitBtnSaveClick(0).status, ResampleOutcome::Status::done);
    EXPECT_EQ(one.s.drop_cleared_pigs("Nothing"), "");  // every pig still fitted
    const int first_age = one.s.population.window.first_age();

    for (int r : {1, 5, 8}) one.folder.store.ParIDT[r].clear();  // the youngest and oldest among them
    // Why, a clause, starts the sentence with a capital.
    EXPECT_EQ(one.s.drop_cleared_pigs("fits were cleared"),
              "Fits were cleared: 3 of the 8 pigs this window showed have no fit any more, so it lists and draws only "
              "the 5 still fitted; the common age window follows them, and the quantiles of the resampling are gone.");
    Session fresh(pigs(8));
    for (int r : {1, 5, 8}) fresh.folder.store.ParIDT[r].clear();
    ASSERT_TRUE(fresh.activate().enough_pigs);
    ASSERT_EQ(one.s.pigs.ParT_size(), 5);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(one.s.pigs.ParIDT(r), fresh.s.pigs.ParIDT(r));
        EXPECT_EQ(one.s.run(r).BW, fresh.s.run(r).BW) << r;
        EXPECT_EQ(one.s.pigs.included(r), r != 1) << r;  // P2 stays excluded
    }
    EXPECT_EQ(one.s.population.window.first_age(), fresh.s.population.window.first_age());
    EXPECT_NE(one.s.population.window.first_age(), first_age);
    EXPECT_EQ(one.s.population.window.last_age(), fresh.s.population.window.last_age());
    EXPECT_FALSE(one.s.bands);

    // A data set chosen: no fit is of the table's data set any more.
    one.folder.store.estimation_NO = 0;
    EXPECT_EQ(one.s.drop_cleared_pigs("Another data set was chosen"),
              "Another data set was chosen: the 5 pigs this window showed have no fit any more, so it lists and draws "
              "none. Press Refresh once at least 4 pigs are fitted again.");
    EXPECT_EQ(one.s.pigs.ParT_size(), 0);
    EXPECT_TRUE(one.s.population.runs.empty());
    EXPECT_EQ(one.s.refresh_refusal(), "No animal of sample_data_set_2 is fitted now, so there is nothing to list. Fit "
                                       "the animals in the parameter estimation, then press Refresh.");
    // No pig listed: no plan is in use, and no change of a plan touches what
    // the window shows.
    EXPECT_EQ(one.s.FeedSequence, 0);
    EXPECT_EQ(one.s.follow_plan_change({PlanChange::Kind::deleted, test::single_standard_plan, "Single standard (pig)"}),
              "");

    // Another data set chosen while none is listed: the window names it.
    one.folder.store.Animal_fname = "sample_data_set_1";
    EXPECT_EQ(one.s.drop_cleared_pigs("Another data set was chosen"),
              "Another data set was chosen: this window lists no pig. Press Refresh once at least 4 pigs of "
              "sample_data_set_1 are fitted.");
    EXPECT_EQ(one.s.Animal_fname(), "sample_data_set_1");
    EXPECT_EQ(one.s.drop_cleared_pigs("The same data set was chosen again"), "");
}

// A parameter that its fit left on a limit is marked in its cell, with what
// to do in its note, as in the parameter estimation.
TEST(StochSession, AFitOnALimitIsMarkedInItsCell) {
    Session s(pigs(4));
    s.folder.store.ParLimitT[2].side[2] = 1;
    s.folder.store.ParLimitT[2].side[5] = -1;
    ASSERT_TRUE(s.activate().enough_pigs);
    EXPECT_EQ(s.s.grid_row(2), (std::array<std::string, 8>{"2", "P2", "0.010500", "135.0000 (upper limit)", " 24.0000",
                                                           " 36.0000", " 23.0000 (lower limit)", "X"}));
    EXPECT_EQ(s.s.grid_cell_note(3, 2), "meanPD ended at its upper limit: widen the limit or try other initial values.");
    EXPECT_EQ(s.s.grid_cell_note(6, 2), "BW_init ended at its lower limit: widen the limit or try other initial values.");
    for (int c : {0, 1, 2, 4, 5, 7}) EXPECT_EQ(s.s.grid_cell_note(c, 2), "") << c;
    EXPECT_EQ(s.s.grid_row(1)[3], "130.0000");
    EXPECT_TRUE(s.s.on_limit_note().starts_with("1 of the 4 included pigs was fitted on a limit")) << s.s.on_limit_note();
}

TEST(StochSession, ReadOrSetUpErrorsAtActivation) {
    {
        Session s(pigs(4));
        std::filesystem::remove(s.folder.path() / "feed.csv");
        EXPECT_THROW(s.activate(), FileError);
    }
    for (int feed : {4, 10}) {
        // A feed line that does not read: named when the inputs are read; the
        // table is built unless the pigs' plan needs that feed (feed 4).
        Session s(pigs(4));
        auto lines = split_lines(resources::get("feed"));
        lines[static_cast<std::size_t>(feed)].replace(lines[static_cast<std::size_t>(feed)].find(';'), 1, ";x;");
        write_file_atomic(s.folder.path() / "feed.csv", join_lines_crlf(lines));
        const std::string unread = s.s.read_inputs();
        EXPECT_EQ(unread.rfind("A line of feed.csv cannot be read:\r\nline " + std::to_string(feed + 1), 0), 0u) << unread;
        if (feed == 4) {
            try {
                s.s.DataInit();
                ADD_FAILURE() << "built";
            } catch (const ModelError& e) {
                EXPECT_EQ(std::string(e.what()).rfind("Feed 4 (\"Standard grower diet\") of the feed sequence plan cannot be "
                                                      "used: line 5 of feed.csv cannot be read (The line has 99 columns",
                                                      0),
                          0u)
                    << e.what();
            }
        } else {
            EXPECT_TRUE(s.s.DataInit().enough_pigs);
        }
    }
    {
        // A plan index that names no plan of the file.
        Session s(pigs(4));
        s.folder.store.FeedSequence_itemindex = 999;
        EXPECT_THROW(s.activate(), ModelError);
    }
    {
        // A blank line in the plans file gets the plan reader's error.
        Session s(pigs(4));
        write_file_atomic(s.folder.path() / "feedsequenceplans.csv", "\r\n");
        EXPECT_THROW(s.activate(), RangeError);
    }
}

TEST(StochSession, PlansInTheOlderFormAreCompletedAndFeedsAreFresh) {
    Session s(pigs(4));
    write_file_atomic(s.folder.path() / "feedsequenceplans.csv",
                      "1;\"Old\";4;0;0;;kg;\"Standard grower diet\";;\r\n"
                      "2;\"Second\";7;0;0;;kg;\"High CP diet\";;;;;;;0;0\r\n");
    s.folder.store.FeedSequence_itemindex = 1;
    EXPECT_TRUE(s.activate().enough_pigs);
    EXPECT_EQ(s.folder.store.sequence_size, 2);
    EXPECT_EQ(s.s.PlanT[1][11], "");
    EXPECT_EQ(s.s.PlanT[1][15], "0");
    EXPECT_EQ(s.s.PlanT[1][16], "0");

    // A shorter feed table read later leaves no feed of the first reading.
    const int first = s.s.feed_count;
    ASSERT_GT(first, 4);
    const auto lines = split_lines(resources::get("feed"));
    write_file_atomic(s.folder.path() / "feed.csv", lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n");
    s.activate();
    EXPECT_EQ(s.s.feed_count, 2);
    EXPECT_EQ(s.s.feedT[4].FoodNameT, "");
    // Plan 1 feeds feed 4, now outside the table: every pig fails and is named.
    EXPECT_EQ(s.s.population.failed_rows, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(s.s.population.run(1).days, 0);
}

TEST(StochSession, ResamplingBandsAndTheirRefusals) {
    Session s(pigs(6));
    s.activate();
    ASSERT_TRUE(s.s.population.failed_rows.empty());
    s.s.toggle(2);
    ResampleOutcome o = s.s.BitBtnSaveClick(0);
    EXPECT_EQ(o.status, ResampleOutcome::Status::done);
    ASSERT_TRUE(s.s.bands);
    const QuantileBands& b = *s.s.bands;
    EXPECT_EQ(b.N(), s.s.population.window.N());
    EXPECT_EQ(b.RandomSampleUL, 100);
    EXPECT_EQ(b.RandomSampleT.size(), 5u);
    EXPECT_EQ(std::accumulate(b.RandomSampleT.begin(), b.RandomSampleT.end(), 0LL), 100);
    // Every level on every day is one of the included pigs' values of that day.
    for (int n = 1; n <= b.N(); n += 17)
        for (int q = 0; q < 9; ++q) {
            const double v = b.value[0][q][n - 1];
            bool found = false;
            for (int u = 1; u <= s.s.pigs.ParT_sizeU(); ++u) {
                const PigRun& run = s.s.runU(u);
                found |= run.BW_of(static_cast<int>(b.age[n - 1]) - run.first_age + 1) == v;
            }
            EXPECT_TRUE(found) << n << " " << q;
            if (q) {
                EXPECT_LE(b.value[0][q - 1][n - 1], v);
            }
        }
    const auto rows = quantile_list_rows(b);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], "Body weight (kg)");
    EXPECT_EQ(rows[1][0], "Cumulative feed intake (kg)");
    EXPECT_EQ(rows[2][0], "Daily feed intake (kg/d)");
    EXPECT_EQ(rows[0][3], format_float("%9.5f", b.value[0][4].back()));
    EXPECT_EQ(s.s.current_bands(), &b);
    EXPECT_EQ(s.s.bands_pig_count(), 5);

    // Bands stay when include flags change, but belong to the included pigs
    // only while they are those drawn from; a new build clears them.
    s.s.toggle(1);
    EXPECT_TRUE(s.s.bands);
    EXPECT_EQ(s.s.current_bands(), nullptr);
    s.s.toggle(1);
    EXPECT_EQ(s.s.current_bands(), &b);
    s.s.toggle(2);  // one more pig than was drawn from
    EXPECT_EQ(s.s.current_bands(), nullptr);
    s.s.toggle(2);
    s.s.toggle(3);  // as many pigs, but another set
    s.s.toggle(2);
    EXPECT_EQ(s.s.pigs.included_count(), 5);
    EXPECT_EQ(s.s.current_bands(), nullptr);
    s.activate();
    EXPECT_FALSE(s.s.bands);
    EXPECT_EQ(s.s.current_bands(), nullptr);
    EXPECT_EQ(s.s.bands_pig_count(), 0);
    EXPECT_EQ(s.s.pigs.included_count(), 6);

    for (int r = 1; r <= 6; ++r) s.s.toggle(r);
    EXPECT_EQ(s.s.BitBtnSaveClick(0).status, ResampleOutcome::Status::nothing_to_do);
    EXPECT_FALSE(s.s.bands);
}

TEST(StochSession, FailedIncludedPigsAreNamedAndLeftOutOfTheDraws) {
    std::vector<Pig> rows = pigs(6);
    rows[3].Precocity = 0;  // row 4 fails at set-up
    Session s(rows);
    EXPECT_EQ(s.activate().warning, "Try to improve the parameter estimation of these animals:\r\n\r\n4\r\n");
    s.s.toggle(1);
    // Included: rows 2..6; the failed pig is the third of them.
    const ResampleOutcome o = s.s.BitBtnSaveClick(1);
    EXPECT_EQ(o.status, ResampleOutcome::Status::done);
    EXPECT_EQ(o.warning, "Try to improve the parameter estimation of these animals:\r\n\r\n3\r\n");
    EXPECT_EQ(s.s.bands->RandomSampleT[2], 0);
    EXPECT_EQ(std::accumulate(s.s.bands->RandomSampleT.begin(), s.s.bands->RandomSampleT.end(), 0LL), 1000);

    // Only the failed pig included: nothing to draw.
    for (int r : {2, 3, 5, 6}) s.s.toggle(r);
    EXPECT_EQ(s.s.BitBtnSaveClick(0).status, ResampleOutcome::Status::nothing_to_do);
}

// Fewer than 4 included pigs that can be drawn: refused with the counts;
// the bands of the run before stay as they were.
TEST(StochSession, ResamplingNeedsFourPigsToDrawFrom) {
    std::vector<Pig> rows = pigs(6);
    rows[5].Precocity = 0;  // row 6 fails at set-up
    Session s(rows);
    s.activate();
    ASSERT_EQ(s.s.BitBtnSaveClick(0).status, ResampleOutcome::Status::done);  // five pigs to draw from
    const QuantileBands before = *s.s.bands;
    struct Case {
        std::vector<int> excluded;
        std::string refusal;  // empty: done
    };
    const std::string more =
        ". Include more pigs (a click on a row of the table, a point of a scatter plot or a line of a simulation "
        "chart), then start the resampling again.";
    const Case cases[] = {
        {{1, 2, 3, 4}, "Resampling needs at least 4 included pigs, and 2 pigs are included (1 of them could not be "
                       "simulated)" + more},
        {{1, 2, 3, 4, 6}, "Resampling needs at least 4 included pigs, and 1 pig is included" + more},
        {{1, 2, 6}, "Resampling needs at least 4 included pigs, and 3 pigs are included" + more},
        {{1, 2}, "Resampling needs at least 4 included pigs, and 4 pigs are included (1 of them could not be "
                 "simulated)" + more},
        {{1}, ""},  // four pigs to draw from
        {{6}, ""},
    };
    for (const Case& c : cases) {
        for (int r = 1; r <= 6; ++r) s.s.pigs.set_included(r, true);
        for (int r : c.excluded) s.s.pigs.set_included(r, false);
        const ResampleOutcome o = s.s.BitBtnSaveClick(0);
        EXPECT_EQ(o.status, c.refusal.empty() ? ResampleOutcome::Status::done : ResampleOutcome::Status::too_few);
        EXPECT_EQ(o.refusal, c.refusal);
        if (!c.refusal.empty()) {
            EXPECT_EQ(s.s.bands->value[0][4], before.value[0][4]);
        }
    }
}

// Whatever leaves too few pigs to resample from (none included, none that
// can be simulated, pigs whose fits were cleared), the refusal says how many
// pigs a resampling needs and what to do: include more, or, when every pig
// listed is included, fit more and Refresh.
TEST(StochSession, EveryRefusalSaysHowManyPigsAResamplingNeeds) {
    const std::string include =
        "Include more pigs (a click on a row of the table, a point of a scatter plot or a line of a simulation "
        "chart), then start the resampling again.";
    const std::string fit = "Fit at least 4 pigs in the parameter estimation, then press Refresh.";
    struct Case {
        const char* name;
        std::vector<int> excluded, cleared;  // table rows (6 pigs; row 6 fails at set-up)
        ResampleOutcome::Status status;
        std::string said;
    };
    const Case cases[] = {
        {"none included", {1, 2, 3, 4, 5, 6}, {}, ResampleOutcome::Status::nothing_to_do,
         "There is nothing to do. No pig is included. Resampling needs at least 4 included pigs. " + include},
        {"only the failed pig included", {1, 2, 3, 4, 5}, {}, ResampleOutcome::Status::nothing_to_do,
         "There is nothing to do. The 1 pig included could not be simulated. Resampling needs at least 4 included "
         "pigs that can be simulated. " + include},
        {"every fit cleared", {}, {1, 2, 3, 4, 5, 6}, ResampleOutcome::Status::nothing_to_do,
         "There is nothing to do. This window lists no pig: the fits of its pigs were cleared. Resampling needs at "
         "least 4 included pigs. " + fit},
        {"three left, all included", {}, {1, 2, 3}, ResampleOutcome::Status::too_few,
         "Resampling needs at least 4 included pigs, and 3 pigs are included (1 of them could not be simulated), "
         "every pig this window lists. " + fit},
        {"three left, two included", {4}, {1, 2, 3}, ResampleOutcome::Status::too_few,
         "Resampling needs at least 4 included pigs, and 2 pigs are included (1 of them could not be simulated). " +
             include},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Pig> rows = pigs(6);
        rows[5].Precocity = 0;  // row 6 fails at set-up
        Session s(rows);
        s.activate();
        for (int r : c.excluded) s.s.pigs.set_included(r, false);
        for (int r : c.cleared) s.folder.store.ParIDT[r].clear();
        if (!c.cleared.empty()) ASSERT_FALSE(s.s.drop_cleared_pigs("Cleared").empty());
        const ResampleOutcome o = s.s.BitBtnSaveClick(0);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.refusal, c.said);
        EXPECT_FALSE(s.s.bands);
    }
}

// Refresh keeps the table while fewer than 4 pigs of the store's data set
// are fitted, and says so.
TEST(StochSession, RefreshWithTooFewFittedPigsIsRefused) {
    Session s(pigs(5));
    s.activate();
    struct Case {
        int fitted;
        const char* data_set;
        std::string said;  // empty: Refresh may go on
    };
    const std::string tail =
        ", and at least 4 fitted pigs are required (15 or more are suggested). This window keeps the 5 pigs";
    const std::string fit = " it shows. Fit more pigs in the parameter estimation, then press Refresh.";
    const Case cases[] = {
        {3, "sample_data_set_1",
         "Only 3 pigs of sample_data_set_1 have been fitted" + tail + " of sample_data_set_2" + fit},
        {1, "sample_data_set_1",
         "Only 1 pig of sample_data_set_1 has been fitted" + tail + " of sample_data_set_2" + fit},
        {0, "sample_data_set_2", "No pig of sample_data_set_2 has been fitted" + tail + fit},
        {2, "sample_data_set_2", "Only 2 pigs of sample_data_set_2 have been fitted" + tail + fit},
        {4, "sample_data_set_1", ""},
    };
    for (const Case& c : cases) {
        s.folder.store.Animal_fname = c.data_set;
        std::vector<Pig> rows = pigs(c.fitted);
        rows.push_back({.id = ""});  // an unfitted row does not count
        s.folder.set_rows(rows);
        EXPECT_EQ(s.s.refresh_refusal(), c.said) << c.fitted;
    }
}

TEST(StochSession, AnEmptyAgeWindowRefusesResampling) {
    std::vector<Pig> rows = pigs(4);
    rows[0].first_age = 485;
    Session s(rows);
    s.activate();
    EXPECT_TRUE(s.s.population.window.empty());
    EXPECT_EQ(s.s.BitBtnSaveClick(0).status, ResampleOutcome::Status::empty_window);
}

}  // namespace
}  // namespace kv::stochastic
