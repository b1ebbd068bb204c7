#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include "app/errors.h"
#include "app/number_parse.h"
#include "app/resources.h"
#include "app/startup/first_run.h"
#include "app/text_file.h"
#include "core/app/table_reading.h"
#include "core/growthfit/engine/engine_test_util.h"
#include "feeds/feed_editing.h"
#include "feeds/plan_file.h"
#include "growthfit/engine/fit_engine.h"
#include "growthfit/engine/fit_session.h"
#include "growthfit/engine/output_files.h"

namespace kv::fitting {
namespace {

struct Pig {
    std::string id;
    ParamVector truth;
    int first_age, days;
};

// A working folder with the built-in feed table and plans, and a pig data
// file whose records come from the model itself under plan 3.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::write_bytes(dir.path() / "feed.csv", std::string(resources::get("feed")));
        test::write_bytes(dir.path() / "feedsequenceplans.csv", std::string(resources::get("feedsequenceplans")));
        FitEngine gen(store, Species::pig, "", dir.path());
        gen.import();
        gen.readFeedSequenceFile();
        gen.FeedSequence = 3;
        const GrowthRunner runner = gen.make_runner();
        std::string text = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\r\n";
        for (const Pig& p : pigs) {
            AnimalRecords span;
            span.Age_init = p.first_age;
            span.duration = p.days;
            RunBuffer b(Species::pig);
            runner.run(p.truth, span, b);
            for (int d = 1; d <= p.days; ++d) {
                char line[160];
                if ((d - 1) % 7 == 0)
                    std::snprintf(line, sizeof line, "%s;%d;%.9f;%.9f;%.9f\r\n", p.id.c_str(), p.first_age + d - 1,
                                  b.common().FI_actual[d], b.common().BW[d], b.common().BW[d]);
                else
                    std::snprintf(line, sizeof line, "%s;%d;%.9f;NA;\r\n", p.id.c_str(), p.first_age + d - 1,
                                  b.common().FI_actual[d]);
                text += line;
            }
        }
        text += "short;50;1.2;NA;30\r\nshort;51;1.3;NA;\r\n";  // two records only
        data_file = (dir.path() / "pigs.csv").string();
        test::write_bytes(data_file, text);
        store.Animal_fname = data_file;
    }

    // A window's first activation with plan 3.
    std::unique_ptr<FitEngine> open_engine() {
        auto e = std::make_unique<FitEngine>(store, Species::pig, data_file, dir.path());
        e->import();
        e->readFeedSequenceFile();
        e->build_grid();
        e->LoadFromIni();
        e->FeedSequence = e->LoadFromIniFeedSq();
        e->SliderSetupInit();
        return e;
    }

    // The visible outcome of a session: grid texts, table, store rows, log.
    static std::vector<std::string> snapshot(const FitEngine& e, const Store& s) {
        std::vector<std::string> out;
        for (int r = 1; r < e.ID_Grid.RowCount(); ++r) {
            std::string line;
            for (int c = 1; c <= 7; ++c) line += e.ID_Grid.cell(c, r) + "|";
            for (int c = 1; c <= 9; ++c) line += std::to_string(e.ID_Grid.matrix(r, c)) + "|";
            for (int c = 1; c <= 9; ++c) line += std::to_string(s.ParT[r][c]) + "|";
            out.push_back(line + s.ParIDT[r]);
        }
        out.insert(out.end(), e.Memo1.begin(), e.Memo1.end());
        return out;
    }

    test::Folder dir;
    Store store;
    std::string data_file;
    const std::vector<Pig> pigs{{"p1", {0, 0.015, 220, 22, 32, 28}, 70, 100},
                                {"p2", {0, 0.012, 190, 19, 28, 30}, 75, 50},
                                {"p3", {0, 0.018, 240, 24, 34, 26}, 65, 70}};
};

TEST_F(EngineTest, FirstActivationListsAnimalsFeedsAndPlans) {
    auto e = open_engine();
    EXPECT_EQ(e->feed_count, 17);
    EXPECT_EQ(e->feedT[7].FoodNameT, "High CP diet");
    EXPECT_DOUBLE_EQ(e->used_Ca, 10.77);
    EXPECT_DOUBLE_EQ(e->used_P, 7.19);
    EXPECT_DOUBLE_EQ(e->used_Lys, 15.31);
    const auto items = e->loadCombobox();
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0], "Select a feed sequence plan");
    EXPECT_EQ(items[3], "Single standard (pig)");
    EXPECT_EQ(e->ID_List, (std::vector<std::string>{"p1", "p2", "p3", "short"}));
    EXPECT_EQ(store.ParT_size, 5);
    EXPECT_EQ(e->FeedSequence, 3);
    EXPECT_EQ(e->slider[2], "200");
    EXPECT_EQ(e->Memo1[1], "Opening datafile - " + data_file);
}

TEST_F(EngineTest, FeedTableReadsAtMost100FeedsAndIsClearedFirst) {
    const std::vector<std::string> lines = split_lines(resources::get("feed"));
    std::vector<std::string> many{lines[0]};
    for (int i = 0; i < 101; ++i) many.push_back(lines[1 + i % 17]);
    test::write_bytes(dir.path() / "feed.csv", join_lines_crlf(many));
    FitEngine e(store, Species::pig, data_file, dir.path());
    e.import();
    EXPECT_EQ(e.feed_count, 100);
    EXPECT_EQ(e.feedT[100].FoodNameT, e.feedT[15].FoodNameT);  // the 100th line is read
    test::write_bytes(dir.path() / "feed.csv", join_lines_crlf({lines[0], lines[1], lines[2]}));
    e.import();
    EXPECT_EQ(e.feed_count, 2);
    EXPECT_EQ(e.feedT[7].FoodNameT, "");
    EXPECT_EQ(e.feedT[7].CaT, 0);
}

TEST_F(EngineTest, SingleFitStoresRowAndFailureLeavesItAlone) {
    auto e = open_engine();
    e->select_row(1);
    EXPECT_EQ(e->records.data_length, 100);
    EXPECT_FALSE(e->EditFunctionValue.empty());
    const auto fit = e->ButtonPEstimClick();
    ASSERT_TRUE(fit && fit->success);
    EXPECT_EQ(e->ID_Grid.cell(2, 1), "0.015000");
    EXPECT_EQ(e->ID_Grid.cell(3, 1), "220.0000");
    EXPECT_EQ(e->ID_Grid.cell(7, 1), "     0.00");
    EXPECT_EQ(e->ID_Grid.matrix(1, 7), 3);
    EXPECT_EQ(e->ID_Grid.matrix(1, 8), 70);
    EXPECT_EQ(e->ID_Grid.matrix(1, 9), 100);
    for (int c = 1; c <= 9; ++c) EXPECT_EQ(store.ParT[1][c], e->ID_Grid.matrix(1, c));
    EXPECT_EQ(store.ParIDT[1], "p1");
    EXPECT_EQ(store.estimation_NO, 1);
    EXPECT_EQ(store.FeedSequence_itemindex, 3);
    EXPECT_EQ(e->slider[1], "0.015000");  // reset from the fitted row
    EXPECT_EQ(e->Memo1[e->Memo1.size() - 6], "Coordinates of minimum:");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "vdemo.ini"));

    // Slider values outside the limits: the fit fails, the row keeps its fit
    // and the sliders show the last attempt.
    const std::string before = e->ID_Grid.cell(2, 1);
    e->slider[2] = "400";
    const auto failed = e->Button1Click();
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->success);
    EXPECT_EQ(e->ID_Grid.cell(2, 1), before);
    EXPECT_EQ(e->slider[2], "400.0000");

    e->select_row(4);  // two records
    EXPECT_FALSE(e->ButtonPEstimClick());
    EXPECT_EQ(e->too_few_records_message(), "Number of datarecords: 2\r\n\r\nParameter estimation is not possible.");
    e->current_row = 0;
    EXPECT_FALSE(e->Button1Click());
}

// A single estimation that does not converge (here: from slider values
// beyond the limits) leaves its row with the fit it held while that fit lies
// within the limits; a fit the limits exclude was made under other limits
// and is cleared, so that the row never shows it as a result of these
// limits: grid, store row and the species' fitted flag, pig and broiler.
TEST_F(EngineTest, AnUnconvergedSingleFitClearsTheFitTheLimitsExclude) {
    struct Case {
        const char* name;
        Species species;
        bool narrowed;  // meanPD's upper limit below the row's fit
    };
    const Case cases[] = {{"pig, fit within the limits", Species::pig, false},
                          {"pig, fit the limits exclude", Species::pig, true},
                          {"broiler, fit within the limits", Species::broiler, false},
                          {"broiler, fit the limits exclude", Species::broiler, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store st = store;
        st.BroilerSex = 1;
        const bool pig = c.species == Species::pig;
        FitEngine e(st, c.species, pig ? data_file : "BroilerMale", dir.path());
        e.import();
        e.readFeedSequenceFile();
        e.build_grid();
        e.LoadFromIni();
        e.FeedSequence = pig ? 3 : 6;
        e.SliderSetupInit();
        e.select_row(1);
        ASSERT_TRUE(e.ButtonPEstimClick()->success);
        const std::string fitted = e.ID_Grid.cell(3, 1);
        const double meanPD = e.grid_values(1)[2];
        if (c.narrowed) {
            e.edits.upper[2] = std::to_string(static_cast<int>(meanPD * 0.9));
            e.edits.initial[2] = std::to_string(static_cast<int>(meanPD * 0.8));
        }
        ASSERT_EQ(e.fit_within_limits(1), !c.narrowed);
        e.slider[2] = std::to_string(2 * std::stoi(e.edits.upper[2]));  // beyond the upper limit
        const auto failed = e.Button1Click();
        ASSERT_TRUE(failed);
        EXPECT_FALSE(failed->success);
        EXPECT_EQ(failed->row_fit_cleared, c.narrowed);
        const IdTable& ids = pig ? st.ParIDT : st.ParIDT_Broiler;
        if (c.narrowed) {
            EXPECT_FALSE(e.ID_Grid.fitted(1));
            for (int col = 2; col <= 7; ++col) EXPECT_EQ(e.ID_Grid.cell(col, 1), "") << col;
            EXPECT_EQ(ids[1], "");
            EXPECT_EQ(pig ? st.estimation_NO : st.estimation_NO_Broiler, 0);
            EXPECT_EQ(e.Memo1.back(), "The fit the row held lay outside the limits and is cleared.");
        } else {
            EXPECT_EQ(e.ID_Grid.cell(3, 1), fitted);
            EXPECT_FALSE(ids[1].empty());
            EXPECT_EQ(pig ? st.estimation_NO : st.estimation_NO_Broiler, 1);
        }
        // The next estimation under these limits fills the row again.
        ASSERT_TRUE(e.ButtonPEstimClick()->success);
        EXPECT_TRUE(e.ID_Grid.fitted(1));
        EXPECT_EQ(e.ID_Grid.cell(3, 1) == fitted, !c.narrowed);
    }
}

// Rebuilt from the store (a window opened again after fits), the engine
// lists the data set as a first opening does, so that the window can say
// what it holds besides the rows of the table; a data set that cannot be
// read any more leaves that unsaid, and the table as the store holds it.
TEST_F(EngineTest, RebuildingFromTheStoreListsTheDataSetToo) {
    {
        std::ofstream out(data_file, std::ios::binary | std::ios::app);
        out << "gap;50;1.2;NA;30\r\ngap;52;1.3;NA;\r\n";
    }
    auto first = open_engine();
    ASSERT_EQ(first->listing.left_out(), 1);
    first->select_row(1);
    ASSERT_TRUE(first->ButtonPEstimClick()->success);
    auto again = open_engine();
    EXPECT_EQ(again->ID_Grid.fitted_count(), 1);
    EXPECT_EQ(again->listing.ids, first->listing.ids);
    EXPECT_EQ(listing_note(again->listing), listing_note(first->listing));
    std::filesystem::remove(data_file);
    auto gone = open_engine();
    EXPECT_EQ(gone->ID_Grid.fitted_count(), 1);
    EXPECT_EQ(listing_note(gone->listing), "");
}

// A single estimation asks before its fit replaces the fit its row holds
// only when that fit is better (a lower RSS as the grid shows it), made
// under the plan in use and within the current limits; the question names
// both residual sums as the grid shows them.
TEST_F(EngineTest, ASingleFitAsksBeforeItReplacesABetterFitOfItsRow) {
    auto e = open_engine();
    e->select_row(1);
    FitResult held;
    held.success = true;
    held.IC = {0, 0.015, 220, 22, 32, 28};
    held.F_min = 10.001;
    FitResult found = held;
    found.F_min = 20;
    EXPECT_EQ(e->replace_question(1, found), "");  // the row holds no fit
    e->GetValues(1, held);
    struct Case {
        const char* name;
        std::function<void(FitEngine&, FitResult&)> change;
        const char* asked;  // the two sums the question names, "" for none
    };
    const Case cases[] = {
        {"a higher RSS", [](FitEngine&, FitResult&) {}, "RSS) of 20.00, above the RSS of 10.00 of the fit its row holds"},
        {"a hundredth above as shown", [](FitEngine&, FitResult& f) { f.F_min = 10.006; }, "of 10.01, above the RSS of 10.00"},
        {"above, but alike as shown", [](FitEngine&, FitResult& f) { f.F_min = 10.004; }, ""},
        {"the same RSS", [](FitEngine&, FitResult& f) { f.F_min = 10.001; }, ""},
        {"a lower RSS", [](FitEngine&, FitResult& f) { f.F_min = 5; }, ""},
        {"a failed fit", [](FitEngine&, FitResult& f) { f.success = false; }, ""},
        {"the held fit on a limit", [](FitEngine& en, FitResult&) { en.edits.lower[2] = "220"; }, "of 20.00"},
        {"the held fit outside the limits", [](FitEngine& en, FitResult&) { en.edits.lower[2] = "220.5"; }, ""},
        {"the held fit of another plan", [](FitEngine& en, FitResult&) { en.FeedSequence = 2; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto en = open_engine();
        en->select_row(1);
        en->GetValues(1, held);
        FitResult f = found;
        c.change(*en, f);
        const std::string q = en->replace_question(1, f);
        EXPECT_EQ(q.empty(), std::string(c.asked).empty()) << q;
        if (!q.empty()) {
            EXPECT_NE(q.find(c.asked), std::string::npos) << q;
            EXPECT_EQ(q.rfind("The new fit of p1(1) has a residual sum of squares (RSS) of ", 0), 0u) << q;
        }
    }
    EXPECT_EQ(e->replace_question(2, found), "");  // another row, without a fit
}

TEST_F(EngineTest, EstimateAllInParallelEqualsASerialRun) {
    auto serial = open_engine();
    Store serial_store = store;
    {
        FitSession session(*serial, EstimateAllAnswer::Overwrite, 1);
        const SessionSummary s = session.run();
        EXPECT_EQ(s.planned, 4);
        EXPECT_EQ(s.stored, 4);
        EXPECT_FALSE(s.cancelled);
        for (const auto& a : s.animals)
            if (a.row <= 3) {
                EXPECT_TRUE(a.success) << a.id;
            }
    }
    const auto serial_view = snapshot(*serial, store);
    serial_store = store;

    Store parallel_store;
    std::swap(store, parallel_store);  // a fresh store for the parallel run
    store.Animal_fname = data_file;
    auto parallel = open_engine();
    int calls = 0;
    FitSession session(*parallel, EstimateAllAnswer::Overwrite, 4);
    session.run([&](const AnimalFitReport& a, int done, int total) {
        ++calls;
        EXPECT_EQ(done, calls);
        EXPECT_EQ(total, 4);
        EXPECT_EQ(a.row, done);
    });
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(snapshot(*parallel, store), serial_view);
    EXPECT_NEAR(store.ParT[1][2], 220, 0.005 * 220);
    EXPECT_EQ(parallel->current_row, 4);
}

TEST_F(EngineTest, EstimateAllKeepOverwriteAndCancel) {
    auto e = open_engine();
    e->select_row(2);
    ASSERT_TRUE(e->ButtonPEstimClick()->success);
    EXPECT_TRUE(estimate_all_needs_question(*e));

    // "Cancel" changes nothing.
    const auto before = snapshot(*e, store);
    FitSession(*e, EstimateAllAnswer::Cancel).run();
    EXPECT_EQ(snapshot(*e, store), before);

    // "Keep values": row 2 is not fitted again.
    e->ID_Grid.cell(7, 2) = "kept";
    std::vector<int> fitted_rows;
    FitSession(*e, EstimateAllAnswer::KeepValues, 2).run([&](const AnimalFitReport& a, int, int) {
        fitted_rows.push_back(a.row);
    });
    EXPECT_EQ(fitted_rows, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(e->ID_Grid.cell(7, 2), "kept");

    // "Overwrite" empties every row (grid, table and store identifiers) first;
    // cancelled after the first animal, the other rows stay empty.
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        FitSession session(*e, EstimateAllAnswer::Overwrite, threads);
        const SessionSummary s = session.run([&](const AnimalFitReport&, int, int) { session.cancel(); });
        EXPECT_TRUE(s.cancelled);
        EXPECT_EQ(s.stored, 1);
        EXPECT_TRUE(e->ID_Grid.fitted(1));
        for (int r = 2; r <= 4; ++r) {
            EXPECT_FALSE(e->ID_Grid.fitted(r));
            EXPECT_EQ(e->ID_Grid.matrix(r, 1), -1);
            EXPECT_TRUE(store.ParIDT[r].empty());
        }
    }
}

// The time a session reports is the time it fitted: a caller that holds up
// the progress callback (a message box of another window) adds none, whether
// the fits wait for it (a serial run) or had all ended (the last animal).
TEST_F(EngineTest, EstimateAllReportsItsFittingTimeNotTheWaitForItsCaller) {
    using namespace std::chrono;
    constexpr auto wait = milliseconds(600);
    for (const auto& [threads, wait_at] : {std::pair{1, 1}, std::pair{4, 4}}) {
        SCOPED_TRACE(threads);
        auto e = open_engine();
        const auto start = steady_clock::now();
        const SessionSummary s = FitSession(*e, EstimateAllAnswer::Overwrite, threads).run([&](const AnimalFitReport&, int done, int) {
            if (done == wait_at) std::this_thread::sleep_for(wait);
        });
        const double elapsed = duration<double>(steady_clock::now() - start).count();
        EXPECT_GT(s.fitting_seconds, 0);
        EXPECT_LE(s.fitting_seconds, elapsed - duration<double>(wait).count());
    }
}

// A feed change in the editor reaches an open engine: after a delete that
// renumbers the plans, the plan of a fit still feeds the same feed and the
// fit simulates as before; a value of that feed changed lets go of the plan
// and of the fit made under it; a feed table that cannot be read stops
// every run with the reason.
TEST_F(EngineTest, AFeedChangeIsFollowedAsTheFilesNowHoldIt) {
    const FeedLibraryFiles files{dir.path()};
    Store editor;  // the feed editor's table
    ASSERT_TRUE(load_feed_table_at_start(editor, dir.path()));
    for (const char* name : {"Alpha", "Beta"}) {
        feed_type f = editor.feedT[4];
        f.FoodNameT = name;
        f.line_read.clear();
        f.CPT = name[0] == 'A' ? 120 : 190;
        ASSERT_TRUE(save_feed(editor, files, 0, f).written);
    }
    PlanTable plans;
    int n = 0;
    read_plans_file(files.plans_file(), plans, n);
    plans[++n] = plans[3];
    plans[n][1] = std::to_string(n);
    plans[n][2] = "Beta single";
    plans[n][3] = "19";
    save_plans(files.plans_file(), plans, n);

    auto e = open_engine();
    e->FeedSequence = 7;
    e->select_row(1);
    ASSERT_TRUE(e->ButtonPEstimClick()->success);
    const std::string rss = e->EditFunctionValue;

    delete_feed(editor, files, 18);
    EXPECT_EQ(e->follow_feed_change({FeedChange::Kind::deleted, 18, "Alpha", false}), "");
    EXPECT_EQ(e->feed_count, 18);
    EXPECT_EQ(e->PlanT[7][3], "18");
    EXPECT_EQ(e->FeedSequence, 7);
    EXPECT_EQ(e->fit_plan(1), 7);
    e->select_row(1);
    EXPECT_EQ(e->EditFunctionValue, rss);

    feed_type beta = editor.feedT[18];
    beta.CPT = 180;
    ASSERT_TRUE(save_feed(editor, files, 18, beta).written);
    EXPECT_EQ(e->follow_feed_change({FeedChange::Kind::changed, 18, "Beta", true}),
              "The feed \"Beta\" was changed in the feed editor, and the plan in use, \"Beta single\", feeds it: the "
              "fit of 1 animal in the table was made under its former values. Choose a plan to go on (choosing \"Beta "
              "single\" again fits under the new values; you are asked before the former fit is cleared).");
    EXPECT_EQ(e->FeedSequence, 0);
    EXPECT_EQ(e->fit_plan(1), 0);
    EXPECT_EQ(e->feedT[18].CPT, 180);

    // A line that does not read: the other feeds are read, the window names
    // the line, and only a plan that needs its feed is refused.
    test::write_bytes(dir.path() / "feed.csv", test::read_bytes(dir.path() / "feed.csv") + "Bad;line\r\n");
    const std::string lines = e->follow_feed_change({FeedChange::Kind::changed, 18, "Beta", true});
    EXPECT_EQ(lines.rfind("A line of feed.csv cannot be read:\r\nline 20 (feed 19, \"Bad\"): The line has 2 columns", 0),
              0u) << lines;
    EXPECT_EQ(e->feeds_unread(), "");
    EXPECT_EQ(e->feed_count, 19);
    EXPECT_EQ(e->feedT[18].CPT, 180);
    EXPECT_EQ(e->plan_refusal(7), "");
    e->PlanT[7][3] = "19";
    EXPECT_EQ(e->plan_refusal(7).rfind("Feed 19 (\"Bad\") of the feed sequence plan cannot be used: line 20 of feed.csv "
                                       "cannot be read (The line has 2 columns", 0), 0u) << e->plan_refusal(7);
    e->FeedSequence = 7;
    EXPECT_THROW(e->make_runner(), ModelError);
    e->FeedSequence = 3;
    EXPECT_NO_THROW(e->make_runner());

    // A file that cannot be read at all (UTF-16 with half a character pair).
    test::write_bytes(dir.path() / "feed.csv", std::string("\xFF\xFEN\0\x00\xD8", 6));
    const std::string unread = e->follow_feed_change({FeedChange::Kind::changed, 18, "Beta", true});
    EXPECT_EQ(unread, e->feeds_unread());
    EXPECT_EQ(unread.rfind("The feed \"Beta\" was changed in the feed editor, and this window could not read the "
                           "feeds again: ", 0), 0u) << unread;
    e->FeedSequence = 3;
    EXPECT_THROW(e->make_runner(), ModelError);
}

TEST_F(EngineTest, EstimateAllAnimalWhoseRecordsCannotBeReadFailsWithTheStartAsLastAttempt) {
    // "dup" is listed and fitted; then its file gains a record whose age is
    // no integer. The window opened after that rebuilds the grid from the
    // store, and reading the listed animal fails.
    std::string text = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\r\n";
    for (int a = 60; a < 70; ++a) text += "dup;" + std::to_string(a) + ";2.0;NA;40\r\n";
    data_file = (dir.path() / "dup.csv").string();
    test::write_bytes(data_file, text);
    ASSERT_EQ(open_engine()->ID_List, std::vector<std::string>{"dup"});
    store.estimation_NO = 1;
    test::write_bytes(data_file, text + "dup;7x;1;NA;\r\n");
    auto e = open_engine();
    ASSERT_EQ(e->ID_List, std::vector<std::string>{"dup"});
    const SessionSummary s = FitSession(*e, EstimateAllAnswer::Overwrite, 1).run();
    EXPECT_EQ(s.failed, 1);
    EXPECT_FALSE(e->ID_Grid.fitted(1));
    const char* start[] = {"0.010000", "200.0000", " 20.0000", " 30.0000", " 25.0000"};
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(e->slider[k], start[k - 1]) << k;
}

TEST_F(EngineTest, EstimateAllRefusesTheAnimalsThatTheSingleFitRefuses) {
    // One and seven records are refused as by the single fit; eight are
    // fitted (eight days of p1 weighed on the first and the last; on p1's
    // first eight days every start of the fit ends where Precocity and
    // meanPD act on nothing, which is no fit).
    std::string text = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\r\none;60;2.0;NA;40\r\n";
    for (int a = 60; a < 67; ++a) text += "seven;" + std::to_string(a) + ";2.0;NA;" + std::to_string(a - 20) + "\r\n";
    int p1_lines = 0;
    for (const std::string& line : split_lines(test::read_bytes(data_file)))
        if (line.rfind("p1;", 0) == 0 && p1_lines++ >= 42 && p1_lines <= 50) text += "eight" + line.substr(2) + "\r\n";
    data_file = (dir.path() / "short_animals.csv").string();
    test::write_bytes(data_file, text);
    auto e = open_engine();
    ASSERT_EQ(e->ID_List, (std::vector<std::string>{"one", "seven", "eight"}));

    struct Case {
        int row, records;
        bool refused;
    };
    const Case cases[] = {{1, 1, true}, {2, 7, true}, {3, 8, false}};
    for (const Case& c : cases) {
        e->select_row(c.row);
        ASSERT_EQ(e->records.data_length, c.records);
        EXPECT_EQ(e->ButtonPEstimClick().has_value(), !c.refused) << c.row;
    }
    e->Memo1.clear();
    for (int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        const SessionSummary s = FitSession(*e, EstimateAllAnswer::Overwrite, threads).run();
        ASSERT_EQ(s.animals.size(), 3u);
        EXPECT_EQ(s.too_few_records, 2);
        for (const Case& c : cases) {
            const AnimalFitReport& a = s.animals[static_cast<std::size_t>(c.row - 1)];
            EXPECT_EQ(a.too_few_records, c.refused) << c.row;
            if (c.refused) {
                EXPECT_FALSE(a.success) << c.row;
                EXPECT_EQ(a.evaluations, 0) << c.row;
                EXPECT_FALSE(e->ID_Grid.fitted(c.row)) << c.row;
                EXPECT_TRUE(store.ParIDT[c.row].empty()) << c.row;
            }
        }
        EXPECT_TRUE(s.animals[2].success);
        EXPECT_EQ(s.succeeded, 1);
        EXPECT_EQ(s.failed, 2);
    }
    // The log of a refused animal says why, and no fit was tried.
    const std::vector<std::string> refused = {"----------------", "Animal ID: one(1)", "",
                                              ">>>>>> Number of datarecords: 1",
                                              ">>>>>> Parameter estimation is not possible."};
    const auto first = std::find(e->Memo1.begin(), e->Memo1.end(), "Animal ID: one(1)");
    ASSERT_NE(first, e->Memo1.end());
    const std::size_t at = static_cast<std::size_t>(first - e->Memo1.begin()) - 1;
    ASSERT_GE(e->Memo1.size(), at + 9);
    EXPECT_EQ(std::vector<std::string>(e->Memo1.begin() + at, e->Memo1.begin() + at + 5), refused);
    EXPECT_EQ(e->Memo1[at + 5], "----------------");
    EXPECT_EQ(e->Memo1[at + 6], "Animal ID: seven(2)");
    EXPECT_EQ(e->Memo1[at + 8], ">>>>>> Number of datarecords: 7");
}

// The hidden log holds the listing and the last estimate only: estimating
// again and again does not make it grow.
TEST_F(EngineTest, TheLogKeepsTheListingAndTheLastEstimateOnly) {
    auto e = open_engine();
    const std::vector<std::string> listing = e->Memo1;
    ASSERT_FALSE(listing.empty());
    std::size_t after_first = 0;
    for (int run = 1; run <= 3; ++run) {
        FitSession(*e, EstimateAllAnswer::Overwrite, 1).run();
        if (run == 1) after_first = e->Memo1.size();
        EXPECT_EQ(e->Memo1.size(), after_first) << run;
        EXPECT_EQ(std::vector<std::string>(e->Memo1.begin(), e->Memo1.begin() + listing.size()), listing);
        EXPECT_EQ(e->Memo1[listing.size() + 1], "Animal ID: p1(1)");
    }
    // A single fit replaces the lines of the estimate before it.
    e->select_row(2);
    e->ButtonPEstimClick();
    const std::size_t single = e->Memo1.size();
    EXPECT_LT(single, after_first);
    EXPECT_EQ(e->Memo1[listing.size() + 1], "Animal ID: p2(2)");
    e->ButtonPEstimClick();
    EXPECT_EQ(e->Memo1.size(), single);
}

// The data file is parsed once per listing: selections read the animal from
// that parse, and the next listing reads the file again.
TEST_F(EngineTest, DataFileIsReadOncePerListing) {
    auto e = open_engine();
    const std::string before = test::read_bytes(data_file);
    test::write_bytes(data_file, "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\r\nnew;1;1.0;NA;20\r\n");
    e->select_row(2);
    EXPECT_EQ(e->records.data_length, 50);  // p2 as listed
    e->Animal_list();
    EXPECT_EQ(e->ID_List, std::vector<std::string>{"new"});
    e->select_row(1);
    EXPECT_EQ(e->records.data_length, 1);
    test::write_bytes(data_file, before);
}

TEST_F(EngineTest, RebuildAfterReopeningShowsTheSameFits) {
    auto e = open_engine();
    e->select_row(3);
    ASSERT_TRUE(e->ButtonPEstimClick()->success);
    auto reopened = open_engine();  // store.estimation_NO is 1: rebuilt from the store
    for (int r = 1; r < e->ID_Grid.RowCount(); ++r)
        for (int c = 0; c <= 7; ++c) EXPECT_EQ(reopened->ID_Grid.cell(c, r), e->ID_Grid.cell(c, r));
    EXPECT_EQ(reopened->ID_Grid.matrix(3, 9), 70);
    EXPECT_EQ(reopened->ID_Grid.matrix(1, 1), -1);
}

TEST_F(EngineTest, OutputFilesOfASmallFixture) {
    auto e = open_engine();
    e->select_row(2);
    ASSERT_TRUE(e->ButtonPEstimClick()->success);
    // Set the row to known values so that every line is known.
    const double v[6] = {0.012, 190, 19, 28, 30, 1.5};
    const auto t = fit_cell_texts(v, kv::Species::pig, '.');
    for (int c = 2; c <= 7; ++c) e->ID_Grid.cell(c, 2) = t[static_cast<std::size_t>(c - 2)];
    for (int c = 1; c <= 6; ++c) e->ID_Grid.matrix(2, c) = v[c - 1];
    EXPECT_FALSE(e->ID_Grid.fitted(1));

    e->Paramwrite(dir.path() / "p.csv");
    EXPECT_EQ(test::read_bytes(dir.path() / "p.csv"),
              "\"ID\";\"Precocity\";\"meanPD\";\"FI50\";\"FI100\";\"BW_init\";\"RSS\";\"OnLimit\";\r\n"
              "\"p2\";       0.0120000;     190.0000000;      19.0000000;      28.0000000;      30.0000000;       1.5000000;\"\";\r\n");
    e->write_parameter_archive(dir.path() / "a.csv");
    EXPECT_EQ(test::read_bytes(dir.path() / "a.csv"),
              "Zentrel parameter estimations\r\n" + data_file + "\r\n3\r\n"
              "\"p2\";       0.0120000;     190.0000000;      19.0000000;      28.0000000;      30.0000000;       1.5000000;"
              "       3.0000000;              75;              50\r\n");

    store.separator_dot = false;
    e->edits.upper[5] = "20";  // limits narrowed after the fit: the row is still simulated with its own values
    e->Simulwrite(dir.path() / "s.csv");
    const auto lines = split_lines(test::read_bytes(dir.path() / "s.csv"));
    ASSERT_EQ(lines.size(), 51u);  // header + 50 days
    EXPECT_EQ(lines[0].substr(0, 27), "\"ID\";\"Age\";\"BW\";\"BWg\";\"eBW\"");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 16), "\"FCR\";\"CUM_FCR\";");
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ';'), 77);
    EXPECT_EQ(lines[1].substr(0, 25), "\"p2\";75;     30,0000;    ");  // BW on day 1 = BW_init, decimal comma
    EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), ';'), 77);
    EXPECT_EQ(lines[50].substr(0, 9), "\"p2\";124;");
    EXPECT_EQ(lines[1].back(), ';');

    // A failed save leaves the previous file whole.
    const std::string whole = test::read_bytes(dir.path() / "s.csv");
    e->ID_Grid.cell(1, 2) = "gone";  // an animal without records fails the save
    EXPECT_THROW(e->Simulwrite(dir.path() / "s.csv"), Error);
    EXPECT_EQ(test::read_bytes(dir.path() / "s.csv"), whole);
}


// A reader that takes the first line as the column names reads every
// written table as it is meant: as many names as fields in each row (else
// the first column becomes the index and every column shifts), and no name
// with blanks at its ends.
TEST_F(EngineTest, WrittenTablesHaveAHeaderFieldForEveryRowField) {
    auto pig = open_engine();
    pig->select_row(2);
    ASSERT_TRUE(pig->ButtonPEstimClick()->success);
    store.BroilerSex = 1;
    FitEngine broiler(store, Species::broiler, "BroilerMale", dir.path());
    broiler.import();
    broiler.readFeedSequenceFile();
    broiler.build_grid();
    broiler.LoadFromIni();
    broiler.FeedSequence = 6;
    broiler.select_row(1);
    ASSERT_TRUE(broiler.ButtonPEstimClick()->success);

    struct Table {
        const char* name;
        std::function<void(const std::filesystem::path&)> write;
        std::size_t rows;
    };
    const Table tables[] = {
        {"pig parameters", [&](const auto& f) { pig->Paramwrite(f); }, 1},
        {"pig simulated values", [&](const auto& f) { pig->Simulwrite(f); }, 50},
        {"broiler parameters", [&](const auto& f) { broiler.Paramwrite(f); }, 1},
        {"broiler simulated values", [&](const auto& f) { broiler.Simulwrite(f); }, std::size_t(broiler.records.duration)},
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        const auto file = dir.path() / "table.csv";
        t.write(file);
        const std::vector<std::string> lines = split_lines(test::read_bytes(file));
        ASSERT_GE(lines.size(), t.rows + 1);
        const std::vector<std::string> names = kv::test::table_fields(lines[0]);
        EXPECT_EQ(names[0], "ID");
        for (const std::string& n : names) {
            if (n.empty()) continue;  // the empty field after the last ";"
            EXPECT_NE(n.front(), ' ') << n;
            EXPECT_NE(n.back(), ' ') << n;
        }
        for (std::size_t i = 1; i <= t.rows; ++i) EXPECT_EQ(kv::test::table_fields(lines[i]).size(), names.size()) << i;
    }
}

// An ID comes back from every written file exactly as read, so the files
// join on it: the parameter file, the archive and the simulated values.
TEST_F(EngineTest, WrittenIdsReadBackAsTheyWereRead) {
    const std::string ids[] = {"Big \"Ed\"", "Ed's \"pig\" 7", "A1-01"};
    const std::string text = test::read_bytes(data_file);
    int n = 0;
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        std::string renamed;
        for (const std::string& line : split_lines(text))
            renamed += (line.rfind("p2;", 0) == 0 ? id + line.substr(2) : line) + "\r\n";
        data_file = (dir.path() / ("ids" + std::to_string(++n) + ".csv")).string();
        test::write_bytes(data_file, renamed);
        store = Store{};  // no fits of the ID before
        store.Animal_fname = data_file;
        auto e = open_engine();
        ASSERT_EQ(e->ID_Grid.cell(1, 2), id);
        e->select_row(2);
        ASSERT_TRUE(e->ButtonPEstimClick()->success);
        struct File {
            const char* name;
            std::function<void(const std::filesystem::path&)> write;
            std::size_t first_row, rows;
        };
        const File files[] = {
            {"parameters", [&](const auto& f) { e->Paramwrite(f); }, 1, 1},
            {"archive", [&](const auto& f) { e->write_parameter_archive(f); }, 3, 1},
            {"simulated values", [&](const auto& f) { e->Simulwrite(f); }, 1, 50},
        };
        for (const File& f : files) {
            SCOPED_TRACE(f.name);
            const auto file = dir.path() / "ids.csv";
            f.write(file);
            const auto lines = split_lines(test::read_bytes(file));
            ASSERT_EQ(lines.size(), f.first_row + f.rows);
            for (std::size_t i = f.first_row; i < lines.size(); ++i) EXPECT_EQ(kv::test::table_fields(lines[i])[0], id);
        }
    }
}

TEST_F(EngineTest, BroilerFitKeepsBodyWeightInGramsOutsideTheFit) {
    store.BroilerSex = 0;
    FitEngine e(store, Species::broiler, "BroilerMale", dir.path());
    e.import();
    e.readFeedSequenceFile();
    e.build_grid();
    e.LoadFromIni();
    e.FeedSequence = e.LoadFromIniFeedSq();
    EXPECT_EQ(e.FeedSequence, 6);
    EXPECT_EQ(e.sex, 0);
    EXPECT_EQ(e.ID_Grid.RowCount(), 9);
    EXPECT_EQ(e.ID_Grid.cell(4, 0), "FI1");
    e.select_row(1);
    EXPECT_DOUBLE_EQ(e.records.BWm[1], 0.055);
    EXPECT_DOUBLE_EQ(e.records.FIm[2], 0.0316);
    const auto fit = e.ButtonPEstimClick();
    ASSERT_TRUE(fit && fit->success);
    EXPECT_GT(fit->IC[5], 0.010);  // fitted in kg within the limits 10..80 g
    EXPECT_LT(fit->IC[5], 0.080);
    EXPECT_NEAR(e.ID_Grid.matrix(1, 5), fit->IC[5] * 1000, 1e-9);
    EXPECT_NEAR(strtofloatSajat(e.ID_Grid.cell(6, 1)), fit->IC[5] * 1000, 1e-4);
    EXPECT_EQ(store.ParT_Broiler[1][8], 1);  // the broiler's days count from 1
    EXPECT_EQ(store.ParIDT_Broiler[1], "M1");
    EXPECT_TRUE(store.ParIDT[1].empty());
    EXPECT_EQ(store.estimation_NO, 0);
    EXPECT_EQ(store.FeedSequence_itemindex_Broiler, 6);
    e.Paramwrite(dir.path() / "b.csv");
    EXPECT_EQ(split_lines(test::read_bytes(dir.path() / "b.csv"))[0],
              "\"ID\";\"Precocity\";\"meanPD\";\"FI1\";\"FI2\";\"BW_init\";\"RSS\";\"OnLimit\";");
    // Re-simulating the stored row reproduces the stored residual sum.
    e.simulation5(1, false, false);
    EXPECT_NEAR(strtofloatSajat(e.EditFunctionValue), fit->F_min, 0.01);
}

TEST_F(EngineTest, LimitRulesCopyTexts) {
    struct Case {
        char kind;
        const char *L, *I, *U;
        const char *L2, *I2, *U2;
    };
    const Case cases[] = {
        {'I', "10", "5", "60", "10", "10", "60"},   {'I', "10", "70", "60", "10", "60", "60"},
        {'I', "10", "10", "60", "10", "10", "60"},  {'L', "70", "20", "60", "60", "60", "60"},
        {'L', "30", "20", "60", "30", "30", "60"},  {'U', "10", "20", "5", "10", "10", "10"},
        {'U', "10", "20", "15", "10", "15", "15"},  {'U', "10", "20,5", "30", "10", "20,5", "30"},
    };
    FitEngine e(store, Species::pig, data_file, dir.path());
    for (const Case& c : cases) {
        e.edits.lower[3] = c.L;
        e.edits.initial[3] = c.I;
        e.edits.upper[3] = c.U;
        const std::string note = e.check_limits(3, c.kind);
        // A correction is always told; an unchanged edit tells nothing.
        const bool changed = c.L2 != std::string(c.L) || c.I2 != std::string(c.I) || c.U2 != std::string(c.U);
        EXPECT_EQ(note.empty(), !changed) << c.kind << c.L << c.I << c.U << ": " << note;
        EXPECT_EQ(e.edits.lower[3], c.L2) << c.kind << c.L << c.I << c.U;
        EXPECT_EQ(e.edits.initial[3], c.I2) << c.kind << c.L << c.I << c.U;
        EXPECT_EQ(e.edits.upper[3], c.U2) << c.kind << c.L << c.I << c.U;
    }
    // meanPD with its lower limit typed above the upper: both corrections named.
    e.edits.lower[2] = "400";
    e.edits.initial[2] = "200";
    e.edits.upper[2] = "300";
    EXPECT_EQ(e.check_limits(2, 'L'),
              "The lower limit of meanPD (400) is above its upper limit (300), so it is set to 300. The initial "
              "value of meanPD (200) is below the lower limit, so it is set to 300 too.");
    e.edits.lower[3] = "x";
    EXPECT_THROW(e.check_limits(3, 'I'), ConversionError);
}

// Two pigs of the built-in "sample_data_set_2": 52199 ends its fits from the
// initial values where protein deposition is amino-acid limited on every day
// and is fitted again from other start points, by a single fit and by
// "Estimate all" alike; 52100 is an ordinary animal.
TEST_F(EngineTest, DegenerateFitIsMendedBySingleFitAndEstimateAllAlike) {
    std::string text = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\r\n";
    for (const std::string& line : split_lines(resources::get("sample_data_set_2")))
        if (line.rfind("52100;", 0) == 0 || line.rfind("52199;", 0) == 0) text += line + "\r\n";
    data_file = (dir.path() / "two.csv").string();
    test::write_bytes(data_file, text);
    store.Animal_fname = data_file;
    auto e = open_engine();
    ASSERT_EQ(e->ID_List, (std::vector<std::string>{"52100", "52199"}));

    e->select_row(2);
    const auto single = e->ButtonPEstimClick();
    ASSERT_TRUE(single && single->success);
    EXPECT_EQ(single->restarts, 4);
    EXPECT_FALSE(single->degenerate);
    EXPECT_LT(e->ID_Grid.matrix(2, 6), 200);  // about 99, where the plain fits stop at 3775
    EXPECT_NE(std::find(e->Memo1.begin(), e->Memo1.end(), ">>>>>> Fitting again from 4 other start points."),
              e->Memo1.end());

    // On worker threads the restarts are fitted apart (with 4 threads all at
    // once, beside the other animal) and put together as a serial run does:
    // the same fits to the last bit, log and model-run counts.
    std::vector<std::vector<std::string>> views;
    std::vector<std::vector<double>> fits;
    std::vector<long> evaluations;
    for (int threads : {1, 2, 4}) {
        SCOPED_TRACE(threads);
        Store fresh;
        std::swap(store, fresh);
        store.Animal_fname = data_file;
        auto session_engine = open_engine();
        const SessionSummary s = FitSession(*session_engine, EstimateAllAnswer::Overwrite, threads).run();
        ASSERT_EQ(s.animals.size(), 2u);
        EXPECT_EQ(s.refitted, 1);
        EXPECT_EQ(s.animals[0].restarts, 0);
        EXPECT_EQ(s.animals[1].restarts, 4);
        EXPECT_FALSE(s.animals[1].degenerate);
        // Estimate all keeps what the single fit keeps.
        EXPECT_EQ(session_engine->ID_Grid.cell(7, 2), e->ID_Grid.cell(7, 2));
        views.push_back(snapshot(*session_engine, store));
        std::vector<double> fit;
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 9; ++c) fit.push_back(session_engine->ID_Grid.matrix(r, c));
        fit.push_back(s.animals[0].F_min);
        fit.push_back(s.animals[1].F_min);
        fits.push_back(fit);
        evaluations.push_back(s.animals[1].evaluations);
    }
    for (std::size_t k = 1; k < views.size(); ++k) {
        EXPECT_EQ(views[k], views[0]) << k;
        EXPECT_EQ(fits[k], fits[0]) << k;
        EXPECT_EQ(evaluations[k], evaluations[0]) << k;
    }

    // Cancelled while the restarts of the second animal may be running: the
    // session ends after the first animal and the second keeps no fit.
    for (int threads : {2, 4}) {
        SCOPED_TRACE(threads);
        auto session_engine = open_engine();
        FitSession session(*session_engine, EstimateAllAnswer::Overwrite, threads);
        const SessionSummary s = session.run([&](const AnimalFitReport&, int, int) { session.cancel(); });
        EXPECT_TRUE(s.cancelled);
        EXPECT_EQ(s.stored, 1);
        EXPECT_FALSE(session_engine->ID_Grid.fitted(2));
    }
}

// The model pigs p1 and p3 grow with meanPD 220 and 240: below an upper
// limit of 200 their fits end on it, p2's (190) inside. Every place that
// shows or keeps the fits says so: the grid row, the status line and the
// notices, the parameter file, the store, and the grid rebuilt from it.
TEST_F(EngineTest, AFitOnALimitIsMarkedInTheGridTheStatusLineTheParameterFileAndTheStore) {
    auto e = open_engine();
    e->edits.initial[2] = "150";
    e->edits.upper[2] = "200";
    const SessionSummary s = FitSession(*e, EstimateAllAnswer::Overwrite, 2).run();
    ASSERT_EQ(s.succeeded, 3);
    const std::array<int, 4> meanPD_side = {0, 1, 0, 1};  // rows 1..3
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        ASSERT_TRUE(e->ID_Grid.fitted(r));
        LimitSides expected;
        expected.side[2] = meanPD_side[static_cast<std::size_t>(r)];
        EXPECT_EQ(e->ID_Grid.limit_sides(r), expected);
        EXPECT_EQ(store.ParLimitT[r], expected);
        if (expected.any()) EXPECT_GE(e->ID_Grid.matrix(r, 2), 200 - 0.15);
    }
    EXPECT_EQ(s.on_limit, 2);
    EXPECT_EQ(on_limit_note(s), "2 on a limit: p1 (meanPD at its upper limit), p3 (meanPD at its upper limit)");
    EXPECT_EQ(on_limit_notices(s, "pigs.csv")[1],
              "pigs.csv: the fit of animal p3 by Estimate all ended with meanPD at its upper limit: widen the limit or "
              "try other initial values.");

    // The parameter file names the limits in its last column, after the
    // columns of old.
    e->Paramwrite(dir.path() / "p.csv");
    const std::vector<std::string> lines = split_lines(test::read_bytes(dir.path() / "p.csv"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "\"ID\";\"Precocity\";\"meanPD\";\"FI50\";\"FI100\";\"BW_init\";\"RSS\";\"OnLimit\";");
    const char* last[] = {"\"meanPD at its upper limit\"", "\"\"", "\"meanPD at its upper limit\""};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::vector<std::string> fields = kv::test::table_fields(lines[i + 1]);
        ASSERT_EQ(fields.size(), 9u) << lines[i + 1];
        EXPECT_EQ(fields[7], std::string(last[i]).substr(1, std::string(last[i]).size() - 2)) << i;
        EXPECT_NE(lines[i + 1].find(std::string(";") + last[i] + ";"), std::string::npos) << lines[i + 1];
    }

    // A window opened later rebuilds the marks from the store.
    auto reopened = open_engine();
    ASSERT_TRUE(reopened->ID_Grid.fitted(1));
    EXPECT_EQ(reopened->ID_Grid.limit_sides(1).side[2], 1);
    EXPECT_FALSE(reopened->ID_Grid.limit_sides(2).any());

    // A single fit marks its row as well; "Overwrite" first clears every mark.
    e->edits.upper[2] = "300";
    e->select_row(1);
    const auto single = e->ButtonPEstimClick();
    ASSERT_TRUE(single && single->success);
    EXPECT_FALSE(single->on_limit.any());
    EXPECT_FALSE(e->ID_Grid.limit_sides(1).any());
    EXPECT_FALSE(store.ParLimitT[1].any());
}

// With meanPD's upper limit and initial value at 90 (as the limit rules
// leave them after a correction) pig 41024 of sample set #1 is fitted
// nowhere from its start: the minimisers' steps leave the limits at once.
// That is no fit. The single fit from the initial values says so and keeps
// the row empty; "Estimate all" fits it from its further starts.
TEST_F(EngineTest, AFitThatNeverLeftItsStartIsNoFit) {
    std::string text = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\r\n";
    for (const std::string& line : split_lines(resources::get("sample_data_set_1")))
        if (line.rfind("41024;", 0) == 0) text += line + "\r\n";
    data_file = (dir.path() / "one.csv").string();
    test::write_bytes(data_file, text);
    store.Animal_fname = data_file;
    auto e = open_engine();
    ASSERT_EQ(e->ID_List, std::vector<std::string>{"41024"});
    e->edits.initial[2] = e->edits.upper[2] = "90";
    const ParamVector start = e->initial_values();

    e->select_row(1);
    const auto single = e->ButtonPEstimClick();
    ASSERT_TRUE(single);
    EXPECT_FALSE(single->success);
    EXPECT_TRUE(single->never_left_start);
    EXPECT_EQ(single->IC, start);
    EXPECT_FALSE(e->ID_Grid.fitted(1));
    EXPECT_EQ(e->Memo1.back(), ">>>>>> The fit never left its start values: no fit.");

    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        const SessionSummary s = FitSession(*e, EstimateAllAnswer::Overwrite, threads).run();
        ASSERT_EQ(s.animals.size(), 1u);
        EXPECT_TRUE(s.animals[0].success);
        EXPECT_TRUE(s.animals[0].further_kept);
        ASSERT_TRUE(e->ID_Grid.fitted(1));
        const ParamVector fitted = e->grid_values(1);
        EXPECT_NE(fitted, start);
        for (std::size_t k = 1; k <= 5; ++k) EXPECT_NE(fitted[k], start[k]) << k;
        EXPECT_LE(fitted[2], 90);
        EXPECT_LT(e->ID_Grid.matrix(1, 6), single->F_min);
        EXPECT_NE(std::find(e->Memo1.begin(), e->Memo1.end(), ">>>>>> The fit never left its start values: no fit."),
                  e->Memo1.end());
    }
}

TEST(FitSession, SecondFitReplacesTheFirstOnlyWhenItIsNotWorse) {
    struct Case {
        bool first_ok;
        double first_F;
        bool second_ok;
        double second_F;
        bool keep_second;
    };
    const Case cases[] = {{true, 5, true, 4, true},  {true, 5, true, 5, true},   {true, 5, true, 6, false},
                          {true, 5, false, 1, false}, {false, 9, true, 7, true}, {false, 1, false, 1, false}};
    for (const Case& c : cases) {
        FitResult first, second;
        first.success = c.first_ok;
        first.F_min = c.first_F;
        second.success = c.second_ok;
        second.F_min = c.second_F;
        EXPECT_EQ(keep_second_fit(first, second), c.keep_second) << c.first_F << " " << c.second_F;
    }
}

TEST(SimulatedValues, HeaderLinesNameEveryColumnInOrder) {
    const std::string aa = "lys;met;cys;try;thr;phe;tyr;leu;iso;val;his;arg;";
    const auto prefixed = [&](const std::string& prefix) {
        std::string out, name;
        for (char c : aa) {
            if (c != ';') {
                name += c;
                continue;
            }
            out += "\"" + prefix + name + "\";";
            name.clear();
        }
        return out;
    };
    const std::string pig =
        R"("ID";"Age";"BW";"BWg";"eBW";"Prot";"Lip";"NEint_al";"FI_al";"NE_FIal";"FI_actual";"CUM_FI";)"
        R"("NE_FIactual";"FHP_al";"FHP_actual";"NEm_al";"NEm_actual";"x_AL";"x_actual";"PotPD";"PotPD_EN";"mPD";)"
        R"("PDmaxE_AL";"PDE_Actual";)" +
        prefixed("AAdig_intake_") + prefixed("AA_m_") + prefixed("PD_Aa_") +
        R"("PD_AA_allowed";"PD_AAfree";"PD";"ExcessProt";"ObligUrinELoss";"UrinE";"MEexcessProt";"NEexcessProt";)"
        R"("PDfreeNE";"PDfreeNEintake";"NEintakeSim";"PDfreeNEPD";"PDfreeNEreq";"EnergyLD";"LD";"FCR";"CUM_FCR";)";
    const std::string broiler =
        R"("ID";"Age";"BW";"BWg";"eBW";"FW";"FWdep";"FP";"FPdep";"eFFBW";"eFFBP";"eFFBL";"eFFBWater";"eFFBAsh";)"
        R"("NEint_al";"FI_al";"NE_FIal";"FI_actual";"CUM_FI";"NE_FIactual";"FHP_al";"FHP_actual";"HP_activity";)"
        R"("NEm_al";"NEm_actual";"x_AL";"x_actual";"ExcessProt";"ObligUrinELoss";"UrinE";"AMEexcessProt";)"
        R"("NEexcessProt";"PDfreeNE";"PDfreeNEintake";"PDfreeNEPD";"PDfreeNEreq";"FCR";"CUM_FCR";)";
    EXPECT_EQ(simulated_values_header(Species::pig, false), pig);
    EXPECT_EQ(simulated_values_header(Species::broiler, false), broiler);
    EXPECT_EQ(simulated_values_header(Species::pig, true),
              R"("ID";"Age";"dailyFIm";"cumFIm";"BWm";)" + pig.substr(11));
}

TEST(SimulatedValues, RatiosAndMeasuredBlock) {
    AnimalRecords rec;
    rec.duration = 2;
    rec.Age_init = 1;
    rec.Agem[1] = 1;
    rec.Agem[2] = 2;
    rec.FId[1] = 0.006;
    rec.FIm[1] = 0.006;
    rec.BWm[1] = 0.044;
    rec.FId[2] = 0.008;
    rec.FIm[2] = 0.014;
    RunBuffer b(Species::broiler);
    GrowthRunCommon& r = b.common();
    r.BW[1] = 0.044;
    r.BW[2] = 0.050;
    r.gBW[1] = 0.006;
    r.gBW[2] = 0;  // zero gain: FCR undefined
    r.FI_actual[1] = 0.012;
    r.FI_actual[2] = 0.014;
    r.FI_tot[1] = 0.012;
    r.FI_tot[2] = 0.026;
    const auto lines = simulated_values_lines(Species::broiler, "pen 1", rec, r, true, '.');
    ASSERT_EQ(lines.size(), 2u);
    // CUM_FCR day 1 = FI_tot[1] / gBW[1] = 2; day 2 = 0.026 / (0.050 + 0 - 0.044)
    EXPECT_EQ(lines[0].substr(0, 35), "\"pen 1\";1; 0.006; 0.006; 0.044;    ");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 26), "      2.0000;      2.0000;");
    EXPECT_EQ(lines[1].substr(0, 31), "\"pen 1\";2; 0.008; 0.014;\"\";    ");
    EXPECT_EQ(lines[1].substr(lines[1].size() - 15), ";;      4.3333;");
    const std::string header = simulated_values_header(Species::broiler, true);
    EXPECT_EQ(header.substr(0, 37), "\"ID\";\"Age\";\"dailyFIm\";\"cumFIm\";\"BWm\";");
    EXPECT_EQ(simulated_column_names(Species::broiler).size(), 36u);
    EXPECT_EQ(simulated_column_names(Species::pig).size(), 75u);
    EXPECT_EQ(simulated_column_names(Species::pig)[22], "AAdig_intake_lys");
    EXPECT_EQ(simulated_column_names(Species::broiler)[28], "AMEexcessProt");
}

// Day d of a run is age Age_init + d - 1, also where the records of the
// animal leave days out.
TEST(SimulatedValues, TheAgeColumnHoldsTheAgeOfEachSimulatedDay) {
    const auto data = parse_data_records("ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\nA;7;1;;\nA;8;1;;\n"
                                         "B;1;5;;\nA;11;1;;\nA;12;1;;\n");
    const AnimalRecords rec = read_animal_records(data, "A", Species::pig);
    ASSERT_EQ(rec.data_length, 4);
    ASSERT_EQ(rec.duration, 6);
    for (Species species : {Species::pig, Species::broiler}) {
        RunBuffer b(species);
        const auto lines = simulated_values_lines(species, "A", rec, b.common(), false, '.');
        ASSERT_EQ(lines.size(), 6u);
        for (int d = 1; d <= 6; ++d) {
            const std::string& line = lines[static_cast<std::size_t>(d - 1)];
            const std::size_t age = line.find(';') + 1;
            EXPECT_EQ(line.substr(age, line.find(';', age) - age), std::to_string(6 + d)) << line.substr(0, 12);
        }
    }
}

}  // namespace
}  // namespace kv::fitting
