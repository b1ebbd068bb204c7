#include "feeds/plan_editing.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/resources.h"
#include "app/text_file.h"
#include "core/app/temp_folder.h"
#include "feeds/feed_file.h"
#include "feeds/plan_file.h"

namespace {

using kv::PlanEdit;
using kv::PlanForm;

// The built-in feeds and plans, as a first run leaves them.
struct BuiltIn {
    kv::Store store;
    kv::PlanTable plans;
    int size = 0;
    BuiltIn() {
        store.feed_size = kv::read_feed_table(kv::resources::get("feed"), store.feedT);
        kv::read_plans(kv::resources::get("feedsequenceplans"), plans, size);
    }
};

PlanForm form(const char* name, int f1, int f2 = 0, int c = 0, const char* v = "", int f3 = 0, int c3 = 0,
              const char* v3 = "") {
    return PlanForm{name, f1, f2, f3, c, c3, v, v3};
}

// An incomplete plan names the control that lacks something (empty: complete).
TEST(PlanForms, CompletenessFollowsTheChosenDiets) {
    struct Case {
        PlanForm f;
        const char* lacking;
    };
    const Case cases[] = {
        {form("One diet", 1), ""},
        {form("  ", 1), "EditName"},
        {form("No diet", 0), "ComboBoxFeed1"},
        {form("Unselected", -1), "ComboBoxFeed1"},
        {form("Two diets", 1, 2), "ComboBoxCondition"},         // no condition
        {form("Two diets", 1, 2, 1, ""), "EditValue"},          // no value
        {form("Two diets", 1, 2, 1, "0"), "EditValue"},         // value 0
        {form("Two diets", 1, 2, 2, "65"), ""},
        {form("Three", 1, 2, 1, "20", 3), "ComboBoxCondition3"},  // second switch missing
        {form("Three", 1, 2, 1, "20", 3, 1, ""), "EditValue3"},
        {form("Three", 1, 2, 1, "20", 3, 1, "40"), ""},
        {form("Three", 1, 2, 0, "", 3, 1, "40"), "ComboBoxCondition"},
        {form("Third only", 1, 0, 0, "", 3), ""},     // a third diet without a second is not reached
        {form("Unused switch", 1, 0, 1, "12"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f.name);
        const kv::PlanRefusal r = kv::plan_refusal(c.f);
        EXPECT_EQ(r.control, c.lacking);
        EXPECT_EQ(r.reason.empty(), std::string(c.lacking).empty());
        EXPECT_EQ(kv::CompleteFeedSequence(c.f), r.reason.empty());
    }
    EXPECT_EQ(kv::plan_refusal(form("Three", 1, 2, 1, "20", 3)).reason,
              "Diet 3 needs a condition: the age or the body weight at which it starts.");
}

TEST(PlanForms, UnitsAndConditionNames) {
    EXPECT_EQ(kv::unit_label(0), "");
    EXPECT_EQ(kv::unit_label(1), "day");
    EXPECT_EQ(kv::unit_label(2), "kg");
    EXPECT_EQ(kv::condition_name(0), " ");
    EXPECT_EQ(kv::condition_name(1), "age");
    EXPECT_EQ(kv::condition_name(2), "body weight");
}

TEST(PlanForms, ValueEditsTakeUpToThreeDigits) {
    struct Case {
        char typed;
        const char* proposed;
        bool accepted;
    };
    const Case cases[] = {{'6', "6", true},   {'5', "65", true},  {'9', "999", true}, {'1', "1000", false},
                          {'.', "6.", false}, {'a', "6a", false}, {'-', "-", false},  {' ', "6 ", false}};
    for (const auto& c : cases) EXPECT_EQ(kv::plan_value_key_accepts(c.typed, c.proposed), c.accepted) << c.proposed;
}

TEST(PlanForms, BuiltInPlanLoadsAndStoresUnchanged) {
    BuiltIn b;
    ASSERT_EQ(b.size, 6);
    const PlanForm f = kv::plan_form(b.plans[6]);
    EXPECT_EQ(f, form("Broiler three-phase", 15, 16, 1, "11", 17, 1, "23"));
    const kv::PlanRow again = kv::plan_row(6, f, b.store);
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(again[i], b.plans[6][i]) << "field " << i;

    const auto cols = kv::plan_list_columns(b.plans[6]);
    const std::array<std::string, 11> expected = {"6", "Broiler three-phase", "Broiler starter", "Broiler grower",
                                                  "age", "11", "day", "Broiler finisher", "age", "23", "day"};
    EXPECT_EQ(cols, expected);
    // A unit belongs to its condition: the single-diet plans 3 and 4 are
    // stored with "kg" but no switch, and show no unit.
    for (int n : {3, 4}) {
        EXPECT_EQ(b.plans[n][7], "kg");
        const auto single = kv::plan_list_columns(b.plans[n]);
        EXPECT_EQ(single[6], "") << n;
        EXPECT_EQ(single[10], "") << n;
    }
    EXPECT_EQ(kv::plan_list_columns(b.plans[1])[6], "kg");
}

TEST(PlanForms, StoredPlanIsNormalised) {
    BuiltIn b;
    // No second diet: its switch and the third diet are dropped.
    kv::PlanRow r = kv::plan_row(7, form(" A;B ", 4, 0, 2, "65", 3, 1, "90"), b.store);
    EXPECT_EQ(r[2], "A;B");
    EXPECT_EQ(r[4], "0");
    EXPECT_EQ(r[5], "0");
    EXPECT_EQ(r[6], "");
    EXPECT_EQ(r[7], "");
    EXPECT_EQ(r[9], "");
    EXPECT_EQ(r[10], " ");
    EXPECT_EQ(r[15], "0");
    EXPECT_EQ(r[11], "");
    EXPECT_EQ(r[13], "");

    // No third diet: its switch is cleared; names and units follow the choices.
    r = kv::plan_row(8, form("Two", 4, 3, 2, " 67 ", 0, 1, "90"), b.store);
    EXPECT_EQ(r[1], "8");
    EXPECT_EQ(r[6], "67");
    EXPECT_EQ(r[7], "kg");
    EXPECT_EQ(r[8], "Standard grower diet");
    EXPECT_EQ(r[9], "Standard finisher diet");
    EXPECT_EQ(r[10], "body weight");
    EXPECT_EQ(r[12], " ");
    EXPECT_EQ(r[13], "");
    EXPECT_EQ(r[14], "");
    EXPECT_EQ(r[16], "0");

    EXPECT_THROW(kv::plan_row(9, form("Too far", 18), b.store), kv::RangeError);
}

TEST(PlanTableEdits, AddRefusesDuplicatesAndAFullTable) {
    BuiltIn b;
    EXPECT_EQ(kv::AddnewFeedSequenceToList(b.plans, b.size, form("A;B", 4), b.store), PlanEdit::done);
    EXPECT_EQ(b.size, 7);
    EXPECT_EQ(b.plans[7][1], "7");
    EXPECT_EQ(b.plans[7][2], "A;B");
    // Compared as stored: trimmed, every character kept, case-sensitive.
    EXPECT_EQ(kv::AddnewFeedSequenceToList(b.plans, b.size, form(" A;B ", 1), b.store), PlanEdit::duplicate);
    EXPECT_EQ(kv::AddnewFeedSequenceToList(b.plans, b.size, form("Broiler three-phase ", 1), b.store),
              PlanEdit::duplicate);
    EXPECT_EQ(kv::AddnewFeedSequenceToList(b.plans, b.size, form("a b", 1), b.store), PlanEdit::done);
    EXPECT_EQ(b.size, 8);

    for (int i = b.size + 1; i <= kv::max_plan_count; ++i) b.plans[i][2] = "P" + std::to_string(i);
    b.size = kv::max_plan_count;
    EXPECT_EQ(kv::AddnewFeedSequenceToList(b.plans, b.size, form("One more", 1), b.store), PlanEdit::full);
    EXPECT_EQ(b.size, kv::max_plan_count);
}

TEST(PlanTableEdits, ModifyKeepsBuiltInPlansAndTheNameAndClearsAnUnusedThirdSwitch) {
    BuiltIn b;
    const kv::PlanRow plan3 = b.plans[3];
    for (int k : {3, 6, -1})
        EXPECT_EQ(kv::ModifyFeedSequenceToList(b.plans, b.size, k, form("X", 1), b.store), PlanEdit::read_only);
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(b.plans[3][i], plan3[i]);

    ASSERT_EQ(kv::AddnewFeedSequenceToList(b.plans, b.size, form("Mine", 15, 16, 1, "11", 17, 1, "23"), b.store),
              PlanEdit::done);
    EXPECT_EQ(kv::ModifyFeedSequenceToList(b.plans, b.size, 7, form("Other name", 15, 16, 1, "12", 0, 1, "23"),
                                           b.store),
              PlanEdit::done);
    EXPECT_EQ(b.plans[7][2], "Mine");
    EXPECT_EQ(b.plans[7][6], "12");
    EXPECT_EQ(b.plans[7][15], "0");
    EXPECT_EQ(b.plans[7][16], "0");
    EXPECT_EQ(b.plans[7][13], "");
    EXPECT_EQ(b.plans[7][14], "");
}

// The fields after the 16th, which no reader uses, stay with their plan
// through a change and through a delete that moves the plan up.
TEST(PlanTableEdits, FieldsAfterTheSixteenthStayWithTheirPlan) {
    BuiltIn b;
    for (const char* name : {"P7", "P8", "P9"})
        ASSERT_EQ(kv::AddnewFeedSequenceToList(b.plans, b.size, form(name, 1), b.store), PlanEdit::done);
    b.plans[8].further_fields = {"note of P8"};
    b.plans[9].further_fields = {"note of P9", ""};
    ASSERT_EQ(kv::ModifyFeedSequenceToList(b.plans, b.size, 8, form("P8", 2), b.store), PlanEdit::done);
    EXPECT_EQ(b.plans[8][3], "2");
    EXPECT_EQ(b.plans[8].further_fields, std::vector<std::string>{"note of P8"});
    ASSERT_EQ(kv::delete_plan(b.plans, b.size, 8), PlanEdit::done);
    EXPECT_EQ(b.plans[8][2], "P9");
    EXPECT_EQ(b.plans[8].further_fields, (std::vector<std::string>{"note of P9", ""}));
    EXPECT_EQ(b.plans[1].further_fields, std::vector<std::string>{"body weight"});
}

// A plan's name goes through a change of its diets as it stands, blanks
// and no-break spaces at its ends too.
TEST(PlanTableEdits, ModifyKeepsEveryCharacterOfTheName) {
    BuiltIn b;
    for (const char* name : {" Late ", "Late\xC2\xA0", "\tLate"}) {
        SCOPED_TRACE(name);
        b.plans[7] = kv::plan_row(7, form("x", 1), b.store);
        b.plans[7][2] = name;
        int size = 7;
        ASSERT_EQ(kv::ModifyFeedSequenceToList(b.plans, size, 7, form("x", 2), b.store), PlanEdit::done);
        EXPECT_EQ(b.plans[7][2], name);
        EXPECT_EQ(b.plans[7][3], "2");
    }
}

// What changed between the plans as read before and as the file holds them
// now, place by place: diets or switches changed, plans added, plans gone
// from the end; a new name alone changes nothing.
TEST(PlanTableEdits, ChangesBetweenTwoReadingsOfThePlansFile) {
    BuiltIn b;
    kv::PlanTable now = b.plans;
    int size = b.size;
    ASSERT_EQ(kv::AddnewFeedSequenceToList(now, size, form("P7", 1), b.store), PlanEdit::done);
    ASSERT_EQ(kv::AddnewFeedSequenceToList(now, size, form("P8", 2), b.store), PlanEdit::done);
    now[2][2] = "renamed";
    now[4][3] = "9";
    using Kind = kv::PlanChange::Kind;
    const auto changes = kv::plan_table_changes(b.plans, b.size, now, size);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].kind, Kind::changed);
    EXPECT_EQ(changes[0].plan, 4);
    EXPECT_EQ(changes[1].kind, Kind::added);
    EXPECT_EQ(changes[2].plan, 8);
    EXPECT_EQ(kv::plan_change_sentence(changes[2]),
              "The feed sequence plan \"P8\" was added in the plans file outside the plan editor");
    const auto back = kv::plan_table_changes(now, size, b.plans, b.size);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].kind, Kind::deleted);
    EXPECT_EQ(back[1].plan, 8);
    EXPECT_EQ(back[2].plan, 7);
}

TEST(PlanTableEdits, DeletingPlanEightOfTenMovesTheLaterPlansUp) {
    BuiltIn b;
    for (const char* name : {"P7", "P8", "P9", "P10"})
        ASSERT_EQ(kv::AddnewFeedSequenceToList(b.plans, b.size, form(name, 1), b.store), PlanEdit::done);
    ASSERT_EQ(b.size, 10);
    EXPECT_EQ(kv::delete_plan(b.plans, b.size, 8), PlanEdit::done);
    EXPECT_EQ(b.size, 9);
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(b.plans[i][1], std::to_string(i));
    EXPECT_EQ(b.plans[8][2], "P9");
    EXPECT_EQ(b.plans[9][2], "P10");
    EXPECT_EQ(b.plans[10][2], "");

    EXPECT_EQ(kv::delete_plan(b.plans, b.size, 4), PlanEdit::read_only);
    EXPECT_EQ(kv::delete_plan(b.plans, b.size, -1), PlanEdit::nothing_selected);
    EXPECT_EQ(b.size, 9);
}

// Saving after a plan is added, changed or deleted writes every other line
// back byte for byte as it was read, however the file quoted and spaced
// its fields and ended its lines, with the fields after the 16th (a line of
// the older 10-field form is completed, plan 9 here). The plan added keeps
// every character of its name.
TEST(PlanTableEdits, SavingWritesEveryOtherLineBackByteForByte) {
    const std::string file_text = std::string(kv::resources::get("feedsequenceplans")) +
                                  "7;My own plan;4;0;0;;kg;Standard grower diet;; ;;;;;0;0; \n"
                                  "  8 ; \"Two; \"\"phases\"\"\" ;4;3;2;67;kg;\"a\";\"b\";\"body weight\";;;;;0;0;\"note\";;x\r\n"
                                  "9;\"Old\";4;1;2;60;kg;\"a\";\"b\";\"body weight\"\r\n";
    const std::string name = "New; \"quoted\" plan \xC3\xA9";
    const struct Case {
        const char* what;
        std::function<void(BuiltIn&)> edit;
        std::vector<int> same;  // the lines (from 0) that stay where they were, byte for byte
    } cases[] = {
        {"add", [&](BuiltIn& b) { kv::AddnewFeedSequenceToList(b.plans, b.size, form(name.c_str(), 4, 3, 2, "70"), b.store); },
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"change plan 7",
         [](BuiltIn& b) { kv::ModifyFeedSequenceToList(b.plans, b.size, 7, form("", 4, 3, 1, "80"), b.store); },
         {0, 1, 2, 3, 4, 5, 7}},
        {"delete plan 8", [](BuiltIn& b) { kv::delete_plan(b.plans, b.size, 8); }, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kv::test::TempFolder dir;
        const auto file = dir.path() / "feedsequenceplans.csv";
        kv::write_file_atomic(file, file_text);
        BuiltIn b;
        kv::read_plans_file(file, b.plans, b.size);
        ASSERT_EQ(b.size, 9);
        c.edit(b);
        kv::save_plans(file, b.plans, b.size);
        const auto was = kv::split_lines(file_text), now = kv::split_lines(kv::read_file(file));
        for (int i : c.same) EXPECT_EQ(now.at(static_cast<std::size_t>(i)), was[static_cast<std::size_t>(i)]) << "line " << i + 1;
        kv::PlanTable back;
        int n = 0;
        kv::read_plans_file(file, back, n);
        ASSERT_EQ(n, b.size);
        for (int i = 1; i <= n; ++i)
            for (int k = 1; k <= 16; ++k) EXPECT_EQ(back[i][k], b.plans[i][k]) << "plan " << i << " field " << k;
    }
    kv::test::TempFolder dir;
    BuiltIn b;
    kv::AddnewFeedSequenceToList(b.plans, b.size, form(name.c_str(), 4), b.store);
    kv::save_plans(dir.path() / "p.csv", b.plans, b.size);
    kv::read_plans_file(dir.path() / "p.csv", b.plans, b.size);
    EXPECT_EQ(b.plans[7][2], name);
}

// The store's fits and the last fit's plan of each species after a change:
// a delete moves the later plans up one place; a fit made under the plan
// deleted or changed stands under no plan (0); an addition moves nothing.
TEST(PlanTableEdits, RememberedPlanIndexesFollowAChange) {
    using Kind = kv::PlanChange::Kind;
    const int before[] = {0, 3, 7, 8, 9, 10};
    struct Case {
        kv::PlanChange change;
        int after[6];
        int pig, broiler;  // the last fits' plans after the change, from 9 and 8
    };
    const Case cases[] = {
        {{Kind::deleted, 8, "P8"}, {0, 3, 7, 0, 8, 9}, 8, 0},
        {{Kind::changed, 8, "P8"}, {0, 3, 7, 0, 9, 10}, 9, 0},
        {{Kind::added, 11, "P11"}, {0, 3, 7, 8, 9, 10}, 9, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.change.kind));
        kv::Store s;
        for (int i = 0; i < 6; ++i) {
            s.ParT[i + 1][7] = before[i];
            s.ParT_Broiler[i + 1][7] = before[i];
        }
        s.FeedSequence_itemindex = 9;
        s.FeedSequence_itemindex_Broiler = 8;
        kv::follow_plan_change(s, c.change);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(s.ParT[i + 1][7], c.after[i]) << before[i];
            EXPECT_EQ(s.ParT_Broiler[i + 1][7], c.after[i]) << before[i];
        }
        EXPECT_EQ(s.FeedSequence_itemindex, c.pig);
        EXPECT_EQ(s.FeedSequence_itemindex_Broiler, c.broiler);
    }
}

// Only the diets, the switch conditions and the switch values make two plans
// feed differently.
// "Delete plan" asks first, naming the plan and how many fits of the store
// were made under it: fitted rows only (with an identifier, within the
// table), pigs and broilers alike.
TEST(PlanTableEdits, TheDeleteQuestionCountsTheFitsMadeUnderThePlan) {
    kv::PlanTable plans;
    plans[8][2] = "Late";
    struct Case {
        int pigs, broilers;  // fitted under plan 8
        const char* says;
    };
    const Case cases[] = {
        {0, 0, "No animal was fitted under it."},
        {1, 0, "1 pig was fitted under it: its fit stands under no plan once it is deleted."},
        {12, 0, "12 pigs were fitted under it: their fits stand under no plan once it is deleted."},
        {0, 1, "1 broiler was fitted under it: its fit stands under no plan once it is deleted."},
        {2, 3, "2 pigs and 3 broilers were fitted under it: their fits stand under no plan once it is deleted."},
    };
    for (const Case& c : cases) {
        kv::Store store;
        const auto fill = [](kv::ParTable& par, kv::IdTable& ids, int& size, int under) {
            size = under + 4;
            for (int l = 1; l <= under + 3; ++l) {
                ids[l] = "A" + std::to_string(l);
                par[l][7] = l <= under ? 8 : 3;  // the others under plan 3
            }
            par[under + 4][7] = 8;  // a row not fitted
            par[size + 1][7] = 8;   // beyond the table, left from another data set
            ids[size + 1] = "old";
        };
        fill(store.ParT, store.ParIDT, store.ParT_size, c.pigs);
        fill(store.ParT_Broiler, store.ParIDT_Broiler, store.ParT_size_Broiler, c.broilers);
        EXPECT_EQ(kv::plan_delete_question(store, plans, 8), std::string("Delete the feed sequence plan \"Late\"? ") + c.says);
        const kv::FitsUnderPlan n = kv::fits_under_plan(store, 8);
        EXPECT_EQ(n.pigs, c.pigs);
        EXPECT_EQ(n.broilers, c.broilers);
    }
}

TEST(PlanTableEdits, PlansFeedAlikeByTheirDietsAndSwitches) {
    kv::PlanRow a;
    const char* fields[] = {"7", "P7", "1", "2", "2", "60", "kg", "F1", "F2", "body weight", "", "", "", "", "0", "0"};
    for (int f = 1; f <= 16; ++f) a[f] = fields[f - 1];
    for (int f = 1; f <= 16; ++f) {
        kv::PlanRow b = a;
        b[f] += "9";
        const bool feeds = f == 3 || f == 4 || f == 5 || f == 6 || f == 13 || f == 15 || f == 16;
        EXPECT_EQ(kv::same_diets(a, b), !feeds) << "field " << f;
    }
}

TEST(PlanForms, DietsFollowADeletedFeed) {
    PlanForm f = form("x", 17, 18, 1, "5", 19, 1, "9");
    kv::renumber_form_feeds(f, 18);
    EXPECT_EQ(f.feed1, 17);
    EXPECT_EQ(f.feed2, 0);
    EXPECT_EQ(f.feed3, 18);
}

}  // namespace
