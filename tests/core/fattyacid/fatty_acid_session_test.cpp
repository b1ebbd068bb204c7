#include "fattyacid/fatty_acid_session.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/errors.h"
#include "app/format.h"
#include "app/resources.h"
#include "app/text_file.h"
#include "core/app/temp_folder.h"
#include "fattyacid/fatty_acid_file.h"
#include "feeds/plan_file.h"
#include "growthfit/engine/fit_ini.h"
#include "growthfit/engine/ini_file.h"

namespace kv::fattyacid {
namespace {

struct Pig {
    std::string id;
    GrowthParameters X;
    int first_age, days;
};
// Fitted rows 1, 3 and 4 of the store; row 2 is an animal without a fit.
const Pig pigs[] = {{"P1", {0.012, 140, 24, 36, 25}, 70, 120},
                    {"P3", {0.011, 130, 22, 34, 30}, 75, 100},
                    {"P4", {0.013, 150, 25, 38, 28}, 72, 150}};

// A working folder with the built-in feed table and plans, and a store with
// three fitted pigs of the data set "sample_data_set_2".
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        write_file_atomic(dir.path() / "feed.csv", resources::get("feed"));
        write_file_atomic(dir.path() / "feedsequenceplans.csv", resources::get("feedsequenceplans"));
        store.Animal_fname = "sample_data_set_2";
        store.ParT_size = 5;
        store.estimation_NO = 1;
        const int rows[] = {1, 3, 4};
        for (int n = 0; n < 3; ++n) fit(rows[n], pigs[n]);
        store.ParID1T[2] = "P2";
    }
    void fit(int row, const Pig& p) {
        store.ParIDT[row] = p.id;
        ParRow& r = store.ParT[row];
        r[1] = p.X.Precocity, r[2] = p.X.meanPD, r[3] = p.X.FI50, r[4] = p.X.FI100, r[5] = p.X.BW_init;
        r[6] = 1.5, r[7] = 3, r[8] = p.first_age, r[9] = p.days;
    }
    std::unique_ptr<FattyAcidSession> open(const std::string& data_set = "sample_data_set_2") {
        auto s = std::make_unique<FattyAcidSession>(store, data_set, dir.path());
        s->initialise();
        return s;
    }
    std::string ini() const { return read_file(dir.path() / "vdemo.ini"); }

    test::TempFolder dir;
    Store store;
};

// ---------------------------------------------------------------------------
// Plan choice

TEST_F(SessionTest, PlanTwoWithoutAKeyAndOneKeyPerDataSet) {
    auto s = open();
    EXPECT_EQ(s->FeedSequence(), 2);
    EXPECT_EQ(s->loadCombobox()[2], "Biphase standard (pig)");
    EXPECT_TRUE(s->biphase());
    EXPECT_EQ(s->plan().Diet1, 4);
    EXPECT_EQ(s->plan().Diet2, 3);
    s->choose_plan(5);
    EXPECT_EQ(fitting::IniFile::load(dir.path() / "vdemo.ini").read_integer("InitValues", "BiPhasesample_data_set_2", 0),
              5);
    EXPECT_EQ(open()->FeedSequence(), 5);
    EXPECT_EQ(open("sample_data_set_1")->FeedSequence(), 2);
    // A remembered index that is not a plan gives the prompt.
    for (int index : {0, 7, -3}) {
        SaveToIniFeedSq(dir.path(), "sample_data_set_2", index);
        auto t = open();
        EXPECT_EQ(t->FeedSequence(), 0);
        EXPECT_FALSE(t->biphase());
    }
}

// A vdemo.ini that cannot be decoded (UTF-16 with half of a character
// pair): the session opens on plan 2 and says why, naming the file; a plan
// chosen then leaves the file as it is.
TEST_F(SessionTest, ASettingsFileThatCannotBeDecodedGivesPlanTwoAloud) {
    std::string bytes = "\xFF\xFE";
    for (char c : std::string("[InitValues]\r\nBiPhasesample_data_set_2=5\r\n")) bytes += std::string{c, '\0'};
    bytes += std::string("\x3D\xD8", 2);
    write_file_atomic(dir.path() / "vdemo.ini", bytes);
    auto s = open();
    EXPECT_EQ(s->FeedSequence(), 2);
    EXPECT_NE(s->settings_unread().find("vdemo.ini cannot be decoded: the text is UTF-16, and line 3"), std::string::npos)
        << s->settings_unread();
    s->choose_plan(5);
    EXPECT_EQ(ini(), bytes);
    write_file_atomic(dir.path() / "vdemo.ini", "[InitValues]\r\n");
    EXPECT_EQ(open()->settings_unread(), "");
}

TEST_F(SessionTest, EveryPlanChoiceTakesTheLysineOfItsFirstFeed) {
    PlanTable plans;
    int n = 0;
    read_plans(resources::get("feedsequenceplans"), plans, n);
    plans[7] = plans[2];
    plans[7][1] = "7", plans[7][2] = "High CP then finisher", plans[7][3] = "7";
    save_plans(dir.path() / "feedsequenceplans.csv", plans, 7);
    auto s = open();
    ASSERT_EQ(s->sequence_size(), 7);
    const FeedTable& f = s->feedT();
    ASSERT_NE(f[7].LysT, f[4].LysT);
    // Digestible lysine of a second-diet day (feed 3 in both plans).
    const auto lysine_of_diet_two = [&] {
        const FattyAcidResult& r = s->result();
        const int d = r.simlength;
        EXPECT_EQ(r.Diet[d], 3);
        return r.AAdig_intake[2][d] / (0.01 * f[3].Dig_Lys * r.FI_actual[d]);
    };
    EXPECT_EQ(s->used_Lys(), f[4].LysT);
    s->choose_plan(7);
    EXPECT_EQ(s->used_Lys(), f[7].LysT);
    s->select(1);
    EXPECT_NEAR(lysine_of_diet_two(), f[7].LysT, 1e-12);
    s->choose_plan(2);
    EXPECT_EQ(s->used_Lys(), f[4].LysT);
    s->select(1);
    EXPECT_NEAR(lysine_of_diet_two(), f[4].LysT, 1e-12);
}

TEST_F(SessionTest, ARefusedPlanOrThePromptEmptiesTheChartsAndSaysWhy) {
    auto s = open();
    EXPECT_EQ(s->no_run_note(), "");
    s->select(2);
    ASSERT_FALSE(s->charts().empty());
    const long runs = s->runs();

    s->choose_plan(3);  // "Single standard (pig)": no switch
    EXPECT_FALSE(s->biphase());
    // Not the run of the plan before under this plan's name.
    EXPECT_TRUE(s->charts().empty());
    EXPECT_EQ(s->no_run_note(),
              "Nothing is simulated: the plan \"Single standard (pig)\" has no second diet. Choose a plan with a "
              "diet switch.");
    EXPECT_EQ(s->plan_refusal(), biphase_message);
    EXPECT_THROW(s->select(2), ModelError);
    EXPECT_THROW(s->reset(), ModelError);
    EXPECT_THROW(s->simulated_values_text(), ModelError);
    EXPECT_FALSE(s->move_slider(FatSlider, 10));
    EXPECT_EQ(s->runs(), runs);
    EXPECT_TRUE(s->charts().empty());

    s->choose_plan(0);
    EXPECT_EQ(s->FeedSequence(), 0);
    EXPECT_TRUE(s->charts().empty());
    EXPECT_EQ(s->no_run_note(), "Nothing is simulated: choose a feed sequence plan with a second diet.");
    EXPECT_THROW(s->reset(), ModelError);
    EXPECT_EQ(s->runs(), runs);

    s->choose_plan(2);
    EXPECT_EQ(s->no_run_note(), "");
    s->select(2);
    EXPECT_FALSE(s->charts().empty());
}

// ---------------------------------------------------------------------------
// Pigs, selection and slider runs

TEST_F(SessionTest, FittedPigsAreNumberedFromOneWithoutGapsAndRefreshShowsNewFits) {
    auto s = open();
    ASSERT_EQ(s->pig_count(), 3);
    EXPECT_EQ(s->pigs()[1].par_row, 3);
    EXPECT_EQ(s->grid_cells(2), (std::array<std::string, 7>{"2", "P3", "0.011000", "130.0000", " 22.0000", " 34.0000",
                                                             " 30.0000"}));
    s->select(2);
    const double bw = s->result().BW[50];

    fit(3, {"P3", {0.011, 160, 22, 34, 30}, 75, 100});
    fit(5, {"P5", {0.012, 140, 24, 36, 26}, 70, 110});
    store.ParT_size = 6;
    s->initialise();
    EXPECT_EQ(s->current_row(), 0);
    ASSERT_EQ(s->pig_count(), 4);
    EXPECT_EQ(s->grid_cells(2)[3], "160.0000");
    EXPECT_EQ(s->grid_cells(4)[1], "P5");
    s->select(2);
    EXPECT_NE(s->result().BW[50], bw);
}

// A pig whose identifier differs from another's only by an invisible
// character is named apart in the grid, as the notice of the data set names
// it, by the store's pig list.
TEST_F(SessionTest, PigsThatLookAlikeAreNamedApartInTheGrid) {
    fit(3, {"P\xE2\x80\x8B" "1", {0.011, 130, 22, 34, 30}, 75, 100});
    for (const char* line : {"P1;70;169;0", "P\xE2\x80\x8B" "1;75;174;0", "P4;72;221;0"}) store.ID_List.add(line);
    auto s = open();
    ASSERT_EQ(s->pig_count(), 3);
    EXPECT_EQ(s->grid_cells(1)[1], "P1");
    EXPECT_EQ(s->grid_cells(2)[1], "P<U+200B>1");
    EXPECT_EQ(s->grid_cells(3)[1], "P4");
    store.ParT[3][2] = 131;  // a newer fit of the pig
    EXPECT_EQ(s->refitted_note().rfind("A newer fit of P<U+200B>1 was accepted", 0), 0u) << s->refitted_note();
}

// Cleared fits take their pigs off the list and out of the file; the
// selected pig, when it stays, keeps its run under its new row number.
TEST_F(SessionTest, PigsWhoseFitsWereClearedLeaveTheListAndTheFile) {
    auto s = open();
    s->select(3);  // P4
    const double bw = s->result().BW[50];
    EXPECT_EQ(s->drop_cleared_pigs("Nothing"), "");
    store.ParIDT[3].clear();  // P3
    // Why, a clause, starts the sentence with a capital.
    EXPECT_EQ(s->drop_cleared_pigs("cleared"), "Cleared: 1 of the 3 pigs this window listed has no fit any more, so "
                                                "it lists, draws and saves only the 2 still fitted.");
    ASSERT_EQ(s->pig_count(), 2);
    EXPECT_EQ(s->current_row(), 2);
    EXPECT_EQ(s->result().BW[50], bw);
    EXPECT_FALSE(s->charts().empty());
    const std::string file = s->simulated_values_text();
    EXPECT_EQ(file.find("\"P3\""), std::string::npos);
    EXPECT_NE(file.find("\"P4\""), std::string::npos);

    store.ParIDT[4].clear();  // the selected pig
    s->drop_cleared_pigs("Cleared");
    EXPECT_EQ(s->current_row(), 0);
    EXPECT_TRUE(s->charts().empty());

    store.estimation_NO = 0;  // a data set chosen
    EXPECT_EQ(s->drop_cleared_pigs("Chosen"), "Chosen: the pig this window listed has no fit any more, so it lists, "
                                               "draws and saves none. Press Refresh once pigs are fitted again.");
    EXPECT_EQ(s->refresh(), "No animal of sample_data_set_2 is fitted now, so there is nothing to list. Fit the "
                            "animals in the parameter estimation, then press Refresh.");
    // Another data set chosen while none is listed: the window names it.
    store.Animal_fname = "sample_data_set_1";
    EXPECT_EQ(s->drop_cleared_pigs("Another"),
              "Another: this window lists no pig. Press Refresh once pigs of sample_data_set_1 are fitted.");
    EXPECT_EQ(s->Animal_fname(), "sample_data_set_1");
    EXPECT_EQ(s->drop_cleared_pigs("The same again"), "");
}

// A parameter that its fit left on a limit is marked in its cell, with what
// to do in its note, as in the parameter estimation.
TEST_F(SessionTest, AFitOnALimitIsMarkedInItsCell) {
    store.ParLimitT[3].side[1] = -1;
    auto s = open();
    EXPECT_EQ(s->grid_cells(2), (std::array<std::string, 7>{"2", "P3", "0.011000 (lower limit)", "130.0000", " 22.0000",
                                                             " 34.0000", " 30.0000"}));
    EXPECT_EQ(s->grid_cell_note(2, 2), "Precocity ended at its lower limit: widen the limit or try other initial values.");
    for (int c = 0; c <= 6; ++c)
        if (c != 2) EXPECT_EQ(s->grid_cell_note(c, 2), "") << c;
    EXPECT_EQ(s->grid_cells(1)[2], "0.012000");
}

// A feed table that cannot be read again after a change in the feed editor:
// nothing runs, and the note over the charts says why until Refresh.
TEST_F(SessionTest, FeedsThatCannotBeReadAgainStopEveryRun) {
    auto s = open();
    s->select(1);
    // UTF-16 with half a character pair: no line of it can be read.
    write_file_atomic(dir.path() / "feed.csv", std::string("\xFF\xFEN\0\x00\xD8", 6));
    const std::string note = s->follow_feed_change({FeedChange::Kind::changed, 4, "Standard grower diet", true});
    EXPECT_EQ(note.rfind("The feed \"Standard grower diet\" was changed in the feed editor, and this window could not "
                         "read the feeds again: ", 0), 0u) << note;
    EXPECT_EQ(s->no_run_note(), note);
    EXPECT_TRUE(s->charts().empty());
    EXPECT_THROW(s->select(1), ModelError);
    EXPECT_THROW(s->simulated_values_text(), ModelError);
    write_file_atomic(dir.path() / "feed.csv", resources::get("feed"));
    EXPECT_EQ(s->refresh(), "");
    s->select(1);
    EXPECT_FALSE(s->charts().empty());
}

// A feed line that does not read (feed 13, the second diet of plan 5): the
// window names it when it opens, the plans that do not need it run, and
// choosing plan 5 is refused and not remembered; a remembered plan 5 runs
// nothing and says why.
TEST_F(SessionTest, APlanThatNeedsAFeedWhoseLineDoesNotReadIsRefused) {
    auto lines = split_lines(resources::get("feed"));
    lines[13].replace(lines[13].find(';'), 1, ";x;");
    write_file_atomic(dir.path() / "feed.csv", join_lines_crlf(lines));
    auto s = open();
    EXPECT_EQ(s->unread_feed_lines().rfind("A line of feed.csv cannot be read:\r\nline 14 (feed 13, \"Ostra SFO\")", 0), 0u)
        << s->unread_feed_lines();
    s->choose_plan(2);
    s->select(1);
    EXPECT_FALSE(s->charts().empty());
    const std::string before = ini();
    try {
        s->choose_plan(5);
        ADD_FAILURE() << "chosen";
    } catch (const ModelError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Feed 13 (\"Ostra SFO\") of the feed sequence plan cannot be used", 0), 0u)
            << e.what();
        EXPECT_EQ(s->no_run_note(), e.what());
    }
    EXPECT_FALSE(s->biphase());
    EXPECT_TRUE(s->charts().empty());
    EXPECT_EQ(ini(), before);
    SaveToIniFeedSq(dir.path(), "sample_data_set_2", 5);
    auto reopened = open();
    EXPECT_FALSE(reopened->biphase());
    EXPECT_EQ(reopened->no_run_note().rfind("Feed 13 (\"Ostra SFO\")", 0), 0u) << reopened->no_run_note();
    // Plan 5 has a switch: what keeps it from running is the line, and that
    // is what a selection or a save is refused with.
    EXPECT_EQ(reopened->plan_refusal(), reopened->no_run_note());
    for (const std::function<void()>& run : std::initializer_list<std::function<void()>>{
             [&] { reopened->select(1); }, [&] { reopened->simulated_values_text(); }}) {
        try {
            run();
            ADD_FAILURE() << "ran";
        } catch (const ModelError& e) {
            EXPECT_EQ(e.what(), reopened->no_run_note());
        }
    }
}

TEST_F(SessionTest, RefreshFollowsAnotherDataSetOnlyOnceItsPigsAreFitted) {
    auto s = open();
    s->choose_plan(5);
    s->select(1);
    store.Animal_fname = "sample_data_set_1";  // chosen in the main window: no fit of it yet
    store.estimation_NO = 0;
    EXPECT_EQ(s->refresh(),
              "No animal of sample_data_set_1 has been fitted yet, so this window still shows the fitted animals of "
              "sample_data_set_2. Fit the animals of sample_data_set_1 in the parameter estimation, then press "
              "Refresh.");
    EXPECT_EQ(s->Animal_fname(), "sample_data_set_2");
    EXPECT_EQ(s->pig_count(), 3);
    EXPECT_EQ(s->current_row(), 1);
    EXPECT_EQ(s->FeedSequence(), 5);

    store.estimation_NO = 1;
    store.ParT_size = 2;
    fit(1, {"S1", {0.012, 140, 24, 36, 25}, 70, 120});
    EXPECT_EQ(s->refresh(), "");
    EXPECT_EQ(s->Animal_fname(), "sample_data_set_1");
    ASSERT_EQ(s->pig_count(), 1);
    EXPECT_EQ(s->pigs()[0].id, "S1");
    EXPECT_EQ(s->FeedSequence(), 5);  // the plan chosen in the window, not the new set's default
    EXPECT_EQ(s->plan().Diet2, 13);
    s->select(1);
    EXPECT_FALSE(s->charts().empty());
}

// A plan whose switch comes at 250 kg, beyond every pig's run: the plan
// runs, the charts stay empty, and both the plan (no pig reaches it) and the
// selected pig (where its run ends) are told. A switch at an age that only
// some pigs reach is told only for the pigs that do not.
TEST_F(SessionTest, APlanWhoseSwitchNoPigReachesIsTold) {
    std::string plans(resources::get("feedsequenceplans"));
    plans += "7;\"Late switch (pig)\";4;3;2;250;kg;\"Standard grower diet\";\"Standard finisher diet\";\"body weight\";;;;;0;0;\"body weight\"\r\n";
    plans += "8;\"Switch at 180 days (pig)\";4;3;1;180;day;\"Standard grower diet\";\"Standard finisher diet\";age;;;;;0;0;age\r\n";
    write_file_atomic(dir.path() / "feedsequenceplans.csv", plans);
    auto s = open();
    EXPECT_EQ(s->pigs_reaching_switch(), 3);
    EXPECT_EQ(s->switch_note(), "");

    s->choose_plan(7);
    EXPECT_TRUE(s->biphase());
    EXPECT_EQ(s->pigs_reaching_switch(), 0);
    EXPECT_EQ(s->switch_note(),
              "No pig of the list reaches the second diet of the plan \"Late switch (pig)\" from 250 kg body weight "
              "within its simulated days, so there are no fatty acids of the body fat to show. Choose a plan whose "
              "diet switch the pigs reach.");
    s->select(1);
    EXPECT_TRUE(s->charts().empty());
    const FattyAcidResult& r = s->result();
    EXPECT_EQ(s->no_run_note(), "Nothing to show: pig P1 does not reach the second diet of the plan \"Late switch "
                                "(pig)\" from 250 kg body weight; its simulation ends at age 189 with " +
                                    format_float("%.1f", r.BW[120]) + " kg.");

    // Pigs of 120, 100 and 150 days from ages 70, 75 and 72: P3 ends at age
    // 174, before the switch at 180.
    s->choose_plan(8);
    EXPECT_EQ(s->pigs_reaching_switch(), 2);
    EXPECT_EQ(s->switch_note(), "");
    s->select(3);
    EXPECT_FALSE(s->charts().empty());
    EXPECT_EQ(s->no_run_note(), "");
    s->select(2);
    EXPECT_TRUE(s->charts().empty());
    EXPECT_NE(s->no_run_note().find("pig P3 does not reach the second diet of the plan \"Switch at 180 days (pig)\" "
                                    "from age 180; its simulation ends at age 174"),
              std::string::npos)
        << s->no_run_note();
}

TEST_F(SessionTest, OnlySelectionResetAndUserMovesRun) {
    auto s = open();
    EXPECT_EQ(s->runs(), 0);
    EXPECT_FALSE(s->move_slider(C160Slider, 10));  // no pig selected yet
    s->select(1);
    EXPECT_EQ(s->runs(), 1);
    const feed_type& f3 = s->feedT()[3];
    EXPECT_EQ(s->sliders().value[FatSlider], f3.FatT);  // set by the selection, no run of their own
    EXPECT_EQ(s->sliders().value[C182Slider], f3.C182T);

    EXPECT_TRUE(s->move_slider(FatSlider, s->sliders().width));
    EXPECT_EQ(s->runs(), 2);
    EXPECT_DOUBLE_EQ(s->sliders().value[FatSlider], s->sliders().max[FatSlider]);
    EXPECT_DOUBLE_EQ(s->result().FA_I_Lipint[100], s->result().FI_actual[100] * s->sliders().value[FatSlider]);

    s->reset();
    EXPECT_EQ(s->runs(), 3);
    EXPECT_EQ(s->sliders().value[FatSlider], f3.FatT);
    s->choose_plan(1);  // a plan choice itself runs nothing
    EXPECT_EQ(s->runs(), 3);
}

TEST_F(SessionTest, RecordsAreReadOnlyForTheMeasuredColumns) {
    auto s = open((dir.path() / "moved.csv").string());  // the data file is gone
    EXPECT_NO_THROW(s->select(1));
    store.measured = true;
    EXPECT_THROW(s->select(1), FileError);
}

TEST_F(SessionTest, LoaderErrorsLeaveTheSessionUnusable) {
    std::filesystem::remove(dir.path() / "feed.csv");
    FattyAcidSession s(store, "sample_data_set_2", dir.path());
    EXPECT_THROW(s.initialise(), FileError);
    EXPECT_FALSE(s.initialised());
    EXPECT_THROW(s.select(1), ModelError);
}

// ---------------------------------------------------------------------------
// The simulated-values file

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> f;
    std::size_t start = 0;
    for (std::size_t p = line.find(';'); p != std::string::npos; p = line.find(';', start)) {
        f.push_back(line.substr(start, p - start));
        start = p + 1;
    }
    EXPECT_EQ(start, line.size()) << "every field is followed by ;";
    return f;
}

TEST_F(SessionTest, FileHasOneLinePerPigAndDayWithNinetyThreeFields) {
    auto s = open();
    const auto lines = split_lines(s->simulated_values_text());
    ASSERT_EQ(lines.size(), 1u + 120 + 100 + 150);
    const std::string& header = lines[0];
    EXPECT_EQ(header.rfind(R"("ID";"Age";"BW";"BWg";)", 0), 0u);
    EXPECT_TRUE(header.ends_with(R"("FA_BODYC182";"FA_BODYC183";"FA_BODY_O";)")) << header;
    const auto names = fields(header);
    ASSERT_EQ(names.size(), 93u);
    EXPECT_EQ(names[76], "\"CUM_FCR\"");
    EXPECT_EQ(names[77], "\"FA_B_C140\"");
    EXPECT_EQ(names[84], "\"FA_B_Other\"");
    EXPECT_EQ(names[85], "\"FA_BODYC140\"");
    for (std::size_t i = 1; i < lines.size(); ++i) ASSERT_EQ(fields(lines[i]).size(), 93u) << "line " << i;

    const auto day1 = fields(lines[1]);
    EXPECT_EQ(day1[0], "\"P1\"");
    EXPECT_EQ(day1[1], "70");
    EXPECT_EQ(fields(lines[121])[0], "\"P3\"");
    EXPECT_EQ(fields(lines[121])[1], "75");
    EXPECT_EQ(fields(lines[370])[1], std::to_string(72 + 149));

    // The values are those of the pig's run with the table sliders.
    s->select(1);
    const FattyAcidResult& r = s->result();
    const auto f = [](double v) { return format_float("%12.4f", v); };
    EXPECT_EQ(day1[2], f(r.BW[1]));
    EXPECT_EQ(day1[76], f(r.FI_tot[1] / r.gBW[1]));
    const auto day5 = fields(lines[5]);
    EXPECT_EQ(day5[76], f(r.FI_tot[5] / (r.BW[5] + r.gBW[5] - r.BW[1])));
    // Days before the switch: 0.0000 in every fatty-acid column; then the run's values.
    int first = 0;
    for (int d = 1; d <= 120 && !first; ++d)
        if (r.FA_LINE[d] == 1) first = d;
    ASSERT_GT(first, 1);
    for (std::size_t c = 77; c < 93; ++c) EXPECT_EQ(fields(lines[static_cast<std::size_t>(first - 1)])[c], "      0.0000");
    const auto on = fields(lines[static_cast<std::size_t>(first)]);
    EXPECT_EQ(on[78], f(r.FA_B[C160][first]));
    EXPECT_EQ(on[92], f(r.FA_BODY[Other][first]));
}

TEST_F(SessionTest, FileUsesTheTableValuesAndChangesNothingOnScreen) {
    auto s = open();
    const std::string table = s->simulated_values_text();
    s->select(3);
    s->move_slider(FatSlider, 0);
    s->move_slider(C181Slider, s->sliders().width);
    const DietSliders sliders = s->sliders();
    const FattyAcidCharts charts = s->charts();
    const double bw = s->result().BW[100];
    const long runs = s->runs();

    EXPECT_EQ(s->simulated_values_text(), table);
    EXPECT_EQ(s->sliders().value, sliders.value);
    EXPECT_EQ(s->sliders().reference, sliders.reference);
    EXPECT_EQ(s->charts().lines, charts.lines);
    EXPECT_EQ(s->result().BW[100], bw);
    EXPECT_EQ(s->runs(), runs);
}

TEST_F(SessionTest, AFailedSaveKeepsTheOldFile) {
    const auto file = dir.path() / "out.csv";
    write_file_atomic(file, "old");
    auto s = open();
    s->Simulwrite(file);
    const std::string good = read_file(file);
    EXPECT_EQ(good.substr(0, 6), "\"ID\";\"");
    EXPECT_THROW(s->Simulwrite(dir.path() / "missing" / "out.csv"), FileError);

    fit(4, {"P4", {0.013, 150, 25, 38, 28}, 72, 600});  // longer than the day series
    s->initialise();
    EXPECT_THROW(s->Simulwrite(file), ModelError);
    EXPECT_EQ(read_file(file), good);
}

}  // namespace
}  // namespace kv::fattyacid
