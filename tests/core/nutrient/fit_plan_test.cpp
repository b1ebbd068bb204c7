#include "nutrient/fit_plan.h"

#include <gtest/gtest.h>

namespace kv::nutrient {
namespace {

PlanTable three_plans() {
    PlanTable p;
    const char* names[] = {"", "Single", "Biphase", "Triphase"};
    for (int n = 1; n <= 3; ++n) p[n][2] = names[n];
    return p;
}

// At "Refresh": a plan the user chose stays while the plans hold it (found by
// its name, wherever a deletion moved it); a plan the window took from the
// fits follows the plan of the last fit; a plan the plans no longer hold
// gives way to the plan of the last fit, or to none. A change an editor
// wrote (where the plan stands now known) reads no fits: the plan stays
// while the plans hold it. The window follows the fits only to a plan it can
// use. Each change the user did not make is said, naming the plan the
// window had.
TEST(PlanAfterRefresh, KeepsTheUsersPlanAndSaysEveryOtherChange) {
    const PlanTable plans = three_plans();
    PlanTable moved = plans;  // "Single" deleted: the later plans moved up
    moved[1][2] = "Biphase", moved[2][2] = "Triphase";
    struct Case {
        const char* old_name;
        bool chosen;
        int last_fit;
        const PlanTable* table;
        int count;
        int place_now;  // -1: Refresh
        int refused;    // the plan that cannot fill the diets; 0: none
        int plan;
        bool kept;
        const char* message;
    };
    const Case cases[] = {
        {"", false, 2, &plans, 3, -1, 0, 2, false, ""},
        {"", false, 7, &plans, 3, -1, 0, 0, false, ""},
        {"Biphase", true, 1, &plans, 3, -1, 0, 2, true, ""},
        {"Biphase", false, 2, &plans, 3, -1, 0, 2, true, ""},
        {"Biphase", false, 0, &plans, 3, -1, 0, 2, true, ""},
        {"Triphase", true, 1, &moved, 2, -1, 0, 2, true, ""},
        {"Biphase", false, 1, &plans, 3, -1, 0, 1, false,
         "The last pigs were fitted under \"Single\": the window, which had taken \"Biphase\" from the fits before, now "
         "simulates under \"Single\"."},
        {"Single", true, 1, &moved, 2, -1, 0, 1, false,
         "The plan \"Single\" is no longer in the plans file: the window now simulates under \"Biphase\", the plan of "
         "the last fit."},
        {"Single", false, 0, &moved, 2, -1, 0, 0, false,
         "The plan \"Single\" is no longer in the plans file: please select a feed sequence plan."},
        // An editor's change: the plan taken from the fits stays where it stands now.
        {"Biphase", false, 1, &plans, 3, 2, 0, 2, true, ""},
        {"Triphase", false, 2, &moved, 2, 2, 0, 2, true, ""},
        {"Single", false, 1, &moved, 2, 0, 0, 1, false,
         "The plan \"Single\" is no longer in the plans file: the window now simulates under \"Biphase\", the plan of "
         "the last fit."},
        // The plan of the fits cannot be used.
        {"Biphase", false, 1, &plans, 3, -1, 1, 2, true,
         "The last pigs were fitted under \"Single\", which cannot be simulated now: feed 4 does not read. The window "
         "keeps \"Biphase\"."},
        {"Single", false, 1, &moved, 2, -1, 1, 0, false,
         "The plan \"Single\" is no longer in the plans file, and the plan of the last fit, \"Biphase\", cannot be "
         "simulated now: feed 4 does not read. Please select a feed sequence plan."},
        {"Biphase", false, 3, &plans, 3, -1, 1, 3, false,
         "The last pigs were fitted under \"Triphase\": the window, which had taken \"Biphase\" from the fits before, "
         "now simulates under \"Triphase\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.old_name) + " chosen " + std::to_string(c.chosen) + " last fit " +
                     std::to_string(c.last_fit) + " place " + std::to_string(c.place_now) + " refused " +
                     std::to_string(c.refused));
        const auto refusal = [&](int k) { return k == c.refused ? std::string("feed 4 does not read") : std::string(); };
        const RefreshPlan r =
            plan_after_refresh(c.old_name, c.chosen, false, c.last_fit, *c.table, c.count, "pigs", c.place_now, refusal);
        EXPECT_EQ(r.plan, c.plan);
        EXPECT_EQ(r.kept, c.kept);
        EXPECT_EQ(r.message, c.message);
    }
}

// A plan the window took from the fits was never chosen: it is named, with
// the user's changes when they are why the window kept it.
// A plan the window took from the fits and the user changed (its diets or
// switches) stays at "Refresh", which says so when the fits are under
// another plan, also one that cannot be used; an editor's change says
// nothing. A plan the plans no longer hold gives way all the same.
TEST(PlanAfterRefresh, KeepsAPlanTheUserChangedAndSaysSo) {
    const PlanTable plans = three_plans();
    PlanTable moved = plans;
    moved[1][2] = "Biphase", moved[2][2] = "Triphase";
    const std::string kept = "The last pigs were fitted under \"Single\": the window keeps \"Biphase\", which you changed.";
    struct Case {
        const char* old_name;
        int last_fit;
        const PlanTable* table;
        int count;
        int place_now;
        int refused;
        int plan;
        bool kept;
        std::string message;
    };
    const Case cases[] = {
        {"Biphase", 1, &plans, 3, -1, 0, 2, true, kept},
        {"Biphase", 1, &plans, 3, -1, 1, 2, true, kept},
        {"Biphase", 2, &plans, 3, -1, 0, 2, true, ""},
        {"Biphase", 0, &plans, 3, -1, 0, 2, true, ""},
        {"Biphase", 1, &plans, 3, 2, 0, 2, true, ""},
        {"Single", 1, &moved, 2, -1, 0, 1, false,
         "The plan \"Single\" is no longer in the plans file: the window now simulates under \"Biphase\", the plan of "
         "the last fit."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.old_name) + " last fit " + std::to_string(c.last_fit) + " place " +
                     std::to_string(c.place_now) + " refused " + std::to_string(c.refused));
        const auto refusal = [&](int k) { return k == c.refused ? std::string("feed 4 does not read") : std::string(); };
        const RefreshPlan r =
            plan_after_refresh(c.old_name, false, true, c.last_fit, *c.table, c.count, "pigs", c.place_now, refusal);
        EXPECT_EQ(r.plan, c.plan);
        EXPECT_EQ(r.kept, c.kept);
        EXPECT_EQ(r.message, c.message);
    }
}

TEST(FitPlanNote, NamesThePlanOfTheFitAndWhetherItIsTheOneSimulated) {
    const PlanTable plans = three_plans();
    EXPECT_EQ(fit_plan_note("A1-01", 2, 2, plans, 3, false, true), "A1-01 was fitted under \"Biphase\".");
    EXPECT_EQ(fit_plan_note("A1-01", 2, 3, plans, 3, true, false),
              "A1-01 was fitted under \"Biphase\"; it is simulated under the plan chosen above.");
    EXPECT_EQ(fit_plan_note("A1-01", 0, 3, plans, 3, true, true),
              "A1-01 was fitted under a plan the plans file does not hold; it is simulated under the plan chosen "
              "above.");
    EXPECT_EQ(fit_plan_note("A1-01", 2, 3, plans, 3, false, false),
              "A1-01 was fitted under \"Biphase\"; it is simulated under \"Triphase\".");
    EXPECT_EQ(fit_plan_note("A1-01", 2, 3, plans, 3, false, true),
              "A1-01 was fitted under \"Biphase\"; it is simulated under \"Triphase\" as you changed it.");
    EXPECT_EQ(fit_plan_note("A1-01", 2, 0, plans, 3, false, false),
              "A1-01 was fitted under \"Biphase\"; choose a plan to simulate it.");
    EXPECT_EQ(plan_name(plans, 3, 4), "");
}

// What a fitted-animal window says of the tables it read anew: at "Refresh"
// the plan's message with what of the diets stayed on a line of its own;
// after a change made elsewhere, one line led by what the change did to the
// plan in use, and nothing for a change that did not touch it.
TEST(TablesReadAnew, SayWhatChangedAndWhatStayed) {
    const std::string lead = "The feed sequence plan \"P\" was changed in the plan editor";
    struct Case {
        const char* message;
        const char* diets_kept;
        std::string said, taken;
    };
    const Case cases[] = {
        {"", "", "", lead + "."},
        {"Plan gone.", "", "Plan gone.", lead + ". Plan gone."},
        {"", "Diet 1 stays.", "Diet 1 stays.", lead + ". Diet 1 stays."},
        {"Plan gone.", "Diet 1 stays.", "Plan gone.\r\nDiet 1 stays.", lead + ". Plan gone. Diet 1 stays."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.message) + "|" + c.diets_kept);
        const RefreshPlan p{1, true, c.message, c.diets_kept};
        EXPECT_EQ(p.said(), c.said);
        EXPECT_EQ(tables_taken_note(lead, p), c.taken);
        EXPECT_EQ(tables_taken_note("", p), "");
    }
    EXPECT_EQ(tables_unread_note(lead, "feed.csv, line 4: no number."),
              lead + ". The feed table or the plans cannot be read: feed.csv, line 4: no number. Nothing is simulated "
                     "until \"Refresh\" reads them.");
    EXPECT_EQ(tables_unread_note("", "why."),
              "The feed table or the plans cannot be read: why. Nothing is simulated until \"Refresh\" reads them.");
}

}  // namespace
}  // namespace kv::nutrient
