#include "feeds/feed_editing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/format.h"
#include "app/number_parse.h"
#include "app/resources.h"
#include "app/text_file.h"
#include "core/app/temp_folder.h"
#include "feeds/feed_file.h"
#include "feeds/plan_file.h"

namespace {

using kv::FeedKeyFilter;

kv::feed_type sample_feed(const std::string& name = "Test feed") {
    kv::feed_type f;
    f.FoodNameT = name;
    f.DMT = 873;
    f.AshT = 54;
    f.OMT = 819;
    f.FatT = 24;
    f.CPT = 201;
    f.StarchT = 438;
    f.SugarsT = 37.1;
    f.OM_GT = 88.4;
    f.Fat_GT = 46.8;
    f.CP_GT = 85.1;
    f.CaT = 10.7;
    f.PT = 6.37;
    f.LysT = 10.2;
    f.Dig_N = 85;
    f.Dig_Cys = 80.25;
    f.C182T = 12.34;
    f.FAlipT = 80.6;
    return f;
}

// A store holding feeds 1..n, each named after its position.
kv::Store store_with_feeds(int n) {
    kv::Store s;
    for (int i = 1; i <= n; ++i) s.feedT[i] = sample_feed("Feed " + std::to_string(i));
    s.feed_size = n;
    return s;
}

kv::PlanRow plan(int id, int f1, int f2, int f3) {
    kv::PlanRow r;
    r[1] = std::to_string(id);
    r[2] = "Plan " + std::to_string(id);
    r[3] = std::to_string(f1);
    r[4] = std::to_string(f2);
    r[15] = std::to_string(f3);
    r[5] = r[16] = "0";
    return r;
}

TEST(FeedKeyFilter, AcceptsOnlyDigitsAndSeparatorWithinRangeAndDecimals) {
    struct Case {
        FeedKeyFilter filter;
        char typed;
        const char* proposed;
        char sep;
        bool accepted;
    };
    const Case cases[] = {
        {FeedKeyFilter::content, '9', "999", '.', true},
        {FeedKeyFilter::content, '0', "1000", '.', false},   // above 999
        {FeedKeyFilter::content, '5', "873.35", '.', false}, // second decimal
        {FeedKeyFilter::content, '5', "873.5", '.', true},
        {FeedKeyFilter::content, '4', " 24.4", '.', true},  // leading blanks of the display format
        {FeedKeyFilter::content, 'a', "12a", '.', false},
        {FeedKeyFilter::content, '-', "-12", '.', false},
        {FeedKeyFilter::content, ',', "12,", '.', false},  // not this locale's separator
        {FeedKeyFilter::content, '.', "1.2.", '.', false},
        {FeedKeyFilter::mineral, '0', "8.40", '.', true},
        {FeedKeyFilter::mineral, '1', "8.401", '.', false},
        {FeedKeyFilter::mineral, '0', "100", '.', true},
        {FeedKeyFilter::mineral, '1', "101", '.', false},
        {FeedKeyFilter::mineral, '5', "8,45", ',', true},
        {FeedKeyFilter::digestibility, '1', "88.41", '.', false},
        {FeedKeyFilter::digestibility, '0', "100.0", '.', true},
        {FeedKeyFilter::digestibility, '1', "100.1", '.', false},
        {FeedKeyFilter::digestibility, '1', "88,1", ',', true},
        {FeedKeyFilter::digestibility, '.', "88,1", ',', false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kv::feed_key_accepts(c.filter, c.typed, c.proposed, c.sep), c.accepted)
            << c.proposed << " typed " << c.typed;
}

TEST(FeedEdits, CoverEveryFieldButOrganicMatterOnce) {
    int seen = 0;
    for (kv::FeedField f : kv::feed_fields) {
        int n = 0;
        for (const auto& e : kv::feed_edits) n += e.field == f;
        EXPECT_EQ(n, f == &kv::feed_type::OMT ? 0 : 1);
        seen += n;
    }
    EXPECT_EQ(seen, kv::feed_edit_count);
    EXPECT_THROW(kv::feed_edit_index("EditNothing"), kv::RangeError);
}

TEST(FeedForm, ShowsFieldsInTheirFormatsAndConvertsBack) {
    const kv::feed_type feed = sample_feed();
    const kv::FeedForm form = kv::feed_form(feed, ',');
    EXPECT_EQ(form["EditDM1"], "873,0");
    EXPECT_EQ(form["EditSU1"], " 37,1");
    EXPECT_EQ(form["EditP1"], " 6,37");
    EXPECT_EQ(form["EditCPD1dup"], " 85,0");
    EXPECT_EQ(form["EditCYD1"], "80,25");
    EXPECT_EQ(form["EditC182"], "12,34");
    const kv::feed_type back = kv::feed_from_form(form, ',');
    EXPECT_EQ(back, feed);
}

// The form shows a feed rounded to its edits' decimals; what the user did
// not change keeps the loaded feed's own number and line texts.
TEST(FeedForm, WhatWasNotChangedKeepsTheLoadedValues) {
    kv::FeedTable t;
    ASSERT_EQ(kv::read_feed_table(kv::resources::get("feed"), t), kv::builtin_feed_count);
    const kv::feed_type& broiler = t[15];  // Lys 16.875, P 8.402923545
    struct Case {
        const char* name;
        const char* edit;  // retyped, or nullptr
        const char* text;
    };
    const Case cases[] = {
        {"nothing changed", nullptr, ""},
        {"lysine retyped as shown", "EditLY1", "16.88"},
        {"phosphorus changed", "EditP1", "8.5"},
        {"dry matter changed", "EditDM1", "880.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kv::FeedForm form = kv::feed_form(broiler, '.');
        if (c.edit) form[c.edit] = c.text;
        const kv::feed_type saved = kv::feed_from_form(form, '.', &broiler);
        const bool dm = c.edit && std::string(c.edit) == "EditDM1";
        std::vector<std::string> line = broiler.line_read;
        if (dm)  // the columns derived from the composition follow it (see the next test)
            for (int col : {17, 19, 21, 23, 67, 69}) line[static_cast<std::size_t>(col - 1)] = saved.line_read.at(static_cast<std::size_t>(col - 1));
        EXPECT_EQ(saved.line_read, line);
        for (const auto& e : kv::feed_edits) {
            const bool edited = c.edit && e.name == c.edit && form[c.edit] != kv::feed_form(broiler, '.')[c.edit];
            const double want = edited ? kv::strtofloatSajat(c.text) : broiler.*e.field;
            EXPECT_EQ(saved.*e.field, want) << e.name;
        }
        EXPECT_EQ(saved.OMT, dm ? 830.8 : broiler.OMT);
    }
    // Without a loaded feed every value is the one shown.
    EXPECT_EQ(kv::feed_from_form(kv::feed_form(broiler, '.'), '.').LysT, 16.88);
    // A name typed anew is trimmed; one left as loaded stays as it is.
    kv::feed_type padded = broiler;
    padded.FoodNameT = " Broiler starter ";
    kv::FeedForm form = kv::feed_form(padded, '.');
    EXPECT_EQ(kv::feed_from_form(form, '.', &padded).FoodNameT, " Broiler starter ");
    form.name = " New name ";
    EXPECT_EQ(kv::feed_from_form(form, '.', &padded).FoodNameT, "New name");
}

// After a change of a feed's composition, the columns of feed.csv that hold
// what the editor derives from it (GE, the growing-pig energies DE G, ME G
// and NE G as the labels show them, the residue and its digestibility) hold
// the values derived; a column that still holds its value at its own
// decimals, the sow ("S") columns and every other column stay as read.
// Feed 4 ("Standard grower diet") holds GE 15.99, DE G 13.79, ME G 13.21,
// NE G 9.75, residue 118.9 and its digestibility 56.0; the values below are
// computed by hand from the energy equations.
TEST(FeedForm, AChangedCompositionWritesTheDerivedColumnsAsTheEditorShowsThem) {
    kv::FeedTable t;
    ASSERT_EQ(kv::read_feed_table(kv::resources::get("feed"), t), kv::builtin_feed_count);
    const kv::feed_type& feed = t[4];
    struct Case {
        const char* edit;  // nullptr: the name
        const char* text;
        std::vector<std::pair<int, const char*>> columns;  // the columns that change
    };
    const Case cases[] = {
        {"EditCF1", "34.0",
         {{17, "16.194"}, {19, "13.896"}, {21, "13.320"}, {23, "9.874"}, {67, "108.9"}, {69, " 56.9"}}},
        {"EditOMD1", "90.0", {{19, "14.009"}, {21, "13.413"}, {23, "9.863"}, {69, " 67.0"}}},
        {"EditCPD1", "85.2", {{69, " 55.9"}}},  // DE 13.7927, ME 13.2111, NE 9.7509 still hold
        {"EditLY1", "11.00", {}},
        {"EditCA1", "11.00", {}},
        {nullptr, "Renamed", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit ? c.edit : "name");
        kv::FeedForm form = kv::feed_form(feed, '.');
        (c.edit ? form[c.edit] : form.name) = c.text;
        const kv::feed_type saved = kv::feed_from_form(form, '.', &feed);
        std::vector<std::string> want = feed.line_read;
        for (const auto& [col, text] : c.columns) want[static_cast<std::size_t>(col - 1)] = text;
        EXPECT_EQ(saved.line_read, want);
        // The window's labels show the same energies.
        const kv::FeedEnergies e = kv::form_energies(form, kv::feuil2_rs());
        for (const auto& [col, text] : c.columns) {
            if (col == 19) {
                EXPECT_EQ(kv::energy_label(e.pig.DE), text);
            }
        }
        // What the file then holds, read back.
        kv::FeedTable table, back;
        table[1] = saved;
        ASSERT_EQ(kv::read_feed_table(kv::feed_table_text(table, 1), back), 1);
        for (int col : {17, 18, 19, 20, 21, 22, 23, 67, 68, 69})
            EXPECT_EQ(back[1].line_read.at(static_cast<std::size_t>(col - 1)), want[static_cast<std::size_t>(col - 1)]) << col;
    }
}

TEST(FeedForm, EveryBuiltInFeedCanBeSavedAsShown) {
    // Their values cannot be edited, so each must pass the checks of Save.
    kv::FeedTable t;
    const int n = kv::read_feed_table(kv::resources::get("feed"), t);
    ASSERT_EQ(n, kv::builtin_feed_count);
    for (int i = 1; i <= n; ++i) EXPECT_NO_THROW(kv::feed_from_form(kv::feed_form(t[i], '.'), '.')) << i;
}

TEST(FeedForm, DerivedOrganicMatterAndResidueDecideWhetherSaveIsAllowed) {
    struct Case {
        const char *dm, *ash, *fat, *cp, *st, *su;
        const char *om, *residue;
        bool allowed;
    };
    const Case cases[] = {
        {"873.33", "52.5", "0", "0", "0", "0", "820.8", "820.8", true},  // DM - Ash before rounding
        {"873", "54", "24", "201", "438", "37.1", "819.0", "118.9", true},
        {"1000", "10", "0", "0", "990", "0", "990.0", "  0.0", true},   // residue exactly 0
        {"50", "60", "0", "0", "0", "0", "-10.0", "-10.0", false},      // ash above dry matter
        {"100", "10", "50", "50", "0", "0", " 90.0", "-10.0", false},   // nutrients above organic matter
    };
    for (const auto& c : cases) {
        kv::FeedForm form = kv::feed_form(sample_feed(), '.');
        form["EditDM1"] = c.dm;
        form["EditAS1"] = c.ash;
        form["EditCF1"] = c.fat;
        form["EditCP1"] = c.cp;
        form["EditST1"] = c.st;
        form["EditSU1"] = c.su;
        const auto d = kv::derived_values(form, '.');
        EXPECT_EQ(d.organic_matter_text, c.om) << c.dm << " " << c.ash;
        EXPECT_EQ(d.residue_text, c.residue) << c.dm << " " << c.ash;
        EXPECT_EQ(d.save_allowed, c.allowed) << c.dm << " " << c.ash;
        if (!c.allowed) {
            EXPECT_THROW(kv::feed_from_form(form, '.'), kv::FeedFormError);
        }
        // The refusal, when there is one, is the reason Save is refused.
        EXPECT_EQ(d.refusal.empty(), c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(kv::feed_save_refusal(form, '.').reason, d.refusal);
        }
    }
    // The refusal says which value is negative and why, with the numbers.
    kv::FeedForm form = kv::feed_form(sample_feed(), '.');
    form["EditST1"] = "900";
    auto d = kv::derived_values(form, '.');
    const std::string organic_matter = d.organic_matter_text;
    EXPECT_EQ(d.refusal, "The residue is " + std::string(kv::format_float("%.1f", d.residue, '.')) +
                             " g/kg: crude fat, crude protein, starch and sugars together exceed the organic matter (" +
                             kv::format_float("%.1f", d.organic_matter, '.') + " g/kg).");
    EXPECT_EQ(d.refusal_edit, "EditRE1");
    form["EditAS1"] = "990";
    d = kv::derived_values(form, ',');
    EXPECT_EQ(d.refusal_edit, "EditOM1");
    EXPECT_EQ(d.refusal.substr(0, d.refusal.find(':')), "The ash (990,0 g/kg) exceeds the dry matter (" +
                                                             kv::format_float("%.1f", sample_feed().DMT, ',') +
                                                             " g/kg)");
    form["EditAS1"] = "5";
    form["EditST1"] = "1";
    EXPECT_TRUE(kv::feed_save_refusal(form, '.').reason.empty());
    form["EditLY1"] = "";
    EXPECT_EQ(kv::feed_save_refusal(form, '.').reason, "The value of Lysine is not a valid number.");
    EXPECT_EQ(kv::feed_save_refusal(form, '.').edit_name, "EditLY1");
}

TEST(FeedForm, EnergiesFollowTheEditsAsTyped) {
    // Hand-computed reference: standard grower diet.
    kv::FeedForm form = kv::feed_form(sample_feed(), '.');
    form["EditLY1"] = "";  // an edit the energies do not read may be empty
    const auto coef = kv::feuil2_rs();
    auto e = kv::form_energies(form, coef);
    EXPECT_EQ(kv::energy_label(e.pig.DE), "13.791");
    EXPECT_EQ(kv::energy_label(e.pig.ME), "13.210");
    EXPECT_EQ(kv::energy_label(e.pig.NE), "9.750");
    EXPECT_EQ(kv::energy_label(e.poultry.AMEn), "11.985");
    EXPECT_EQ(kv::energy_label(e.poultry.NE), "9.548");

    // A digestibility changes every energy but not GE.
    form["EditCPD1"] = "95.1";
    const auto e2 = kv::form_energies(form, coef);
    EXPECT_GT(e2.pig.DE, e.pig.DE);
    EXPECT_GT(e2.poultry.AMEn, e.poultry.AMEn);
    EXPECT_DOUBLE_EQ(e2.pig.GE, e.pig.GE);

    form["EditOMD1"] = "";
    EXPECT_THROW(kv::form_energies(form, coef), kv::ConversionError);
}

TEST(FeedForm, RefusesAnyBadValueBeforeStoringAnything) {
    struct Case {
        const char* edit;
        const char* text;
    };
    const Case cases[] = {
        {"EditDM1", ""}, {"EditLY1", "abc"}, {"EditC240", "1.2.3"}, {"EditFAlip", "100.5"},
        {"EditCA1", "-1"}, {"EditOMD1", "101"}, {"EditST1", "1000"},
    };
    for (const auto& c : cases) {
        kv::FeedForm form = kv::feed_form(sample_feed(), '.');
        form[c.edit] = c.text;
        try {
            kv::feed_from_form(form, '.');
            ADD_FAILURE() << c.edit << " = '" << c.text << "' was accepted";
        } catch (const kv::FeedFormError& e) {
            EXPECT_EQ(e.edit_name, c.edit);
        }
    }
    kv::FeedForm unnamed = kv::feed_form(sample_feed(), '.');
    unnamed.name = "   ";
    EXPECT_THROW(kv::feed_from_form(unnamed, '.'), kv::FeedFormError);

    kv::FeedForm named = kv::feed_form(sample_feed(), '.');
    named.name = "  Wheat;barley \"mix\" (Clone) ";  // kept whole: feed.csv quotes it
    EXPECT_EQ(kv::feed_from_form(named, '.').FoodNameT, "Wheat;barley \"mix\" (Clone)");
}

TEST(FeedTable, AppendsUpToOneHundredFeedsAndReplacesInPlace) {
    kv::Store s = store_with_feeds(99);
    EXPECT_EQ(kv::store_feed(s, 0, sample_feed("Clone")), 100);
    EXPECT_EQ(s.feed_size, 100);
    EXPECT_EQ(s.feedT[100].FoodNameT, "Clone");
    EXPECT_THROW(kv::store_feed(s, 0, sample_feed("One too many")), kv::RangeError);
    EXPECT_EQ(s.feed_size, 100);
    EXPECT_EQ(kv::feed_limit_message(), "The number of different feed compositions is limited to 100.");

    EXPECT_EQ(kv::store_feed(s, 5, sample_feed("Renamed")), 5);
    EXPECT_EQ(s.feedT[5].FoodNameT, "Renamed");
    EXPECT_THROW(kv::store_feed(s, 101, sample_feed()), kv::RangeError);
}

TEST(FeedUsedTest, LooksAtAllThreeDietsOfEveryPlan) {
    kv::PlanTable plans;
    plans[1] = plan(1, 4, 1, 0);
    plans[2] = plan(2, 15, 16, 17);
    for (int f : {1, 4, 15, 16, 17}) EXPECT_TRUE(kv::FeedUsed(plans, 2, f)) << f;
    for (int f : {2, 3, 18}) EXPECT_FALSE(kv::FeedUsed(plans, 2, f)) << f;
    EXPECT_FALSE(kv::FeedUsed(plans, 1, 17));  // only the counted plans
    plans[2][15] = "x";
    EXPECT_THROW(kv::FeedUsed(plans, 2, 18), kv::ConversionError);
}

// The refusal to delete a used feed names the plans that use it.
TEST(FeedUsedTest, TheRefusalNamesThePlans) {
    kv::PlanTable plans;
    for (int i = 1; i <= 9; ++i) plans[i] = plan(i, i <= 7 ? 18 : 1, i == 9 ? 18 : 0, i == 8 ? 18 : 0);
    plans[2][2] = "Say \"two\"";
    const std::string start = "The selected feed composition has been used to construct the feed sequence plan";
    struct Case {
        int plan_count;
        std::string names;
    };
    const Case cases[] = {
        {1, " #1 \"Plan 1\""},
        {2, "s #1 \"Plan 1\" and #2 \"Say \"two\"\""},
        {3, "s #1 \"Plan 1\", #2 \"Say \"two\"\" and #3 \"Plan 3\""},
        {9, "s #1 \"Plan 1\", #2 \"Say \"two\"\", #3 \"Plan 3\", #4 \"Plan 4\", #5 \"Plan 5\" and 4 more"},
    };
    for (const Case& c : cases) {
        const std::vector<int> users = kv::plans_using_feed(plans, c.plan_count, 18);
        EXPECT_EQ(users.size(), static_cast<std::size_t>(c.plan_count));
        EXPECT_EQ(kv::feed_used_message(plans, users), start + c.names + " and can't be deleted.");
    }
    EXPECT_EQ(kv::plans_using_feed(plans, 9, 1), (std::vector<int>{8, 9}));  // first diet of 8 and 9
}

TEST(FeedUsedTest, RenumbersPlanFeedsAboveTheRemovedOne) {
    kv::PlanTable plans;
    plans[1] = plan(1, 4, 19, 20);
    plans[2] = plan(2, 17, 0, 0);
    kv::renumber_plan_feeds(plans, 2, 18);
    EXPECT_EQ(plans[1][3], "4");
    EXPECT_EQ(plans[1][4], "18");
    EXPECT_EQ(plans[1][15], "19");
    EXPECT_EQ(plans[2][3], "17");
    EXPECT_EQ(plans[2][4], "0");
}

// Which plans' diets a feed change changes, and so which fits stand under no
// plan: only a plan that names the feed, and only when a value of the feed
// changed; a delete renumbers and changes no plan's diets, a name alone
// changes none either.
TEST(FeedChangeTest, FitsOfAPlanWhoseFeedValuesChangedStandUnderNoPlan) {
    using Kind = kv::FeedChange::Kind;
    kv::PlanTable plans;
    plans[1] = plan(1, 4, 0, 0);
    plans[2] = plan(2, 17, 18, 0);
    plans[3] = plan(3, 19, 0, 18);
    plans[4] = plan(4, 20, 0, 0);
    plans[4][15] = "x";  // names no feed: never a match, never a throw
    const int fitted[] = {0, 1, 2, 3, 4, 7};  // column 7 of the fitted rows (7: beyond the plans)
    struct Case {
        const char* what;
        kv::FeedChange change;
        int after[6];
        int pig, broiler;  // from the last fits' plans 3 and 2
    };
    const Case cases[] = {
        {"values of a third diet", {Kind::changed, 18, "Mine", true}, {0, 1, 0, 0, 4, 7}, 0, 0},
        {"values of a first diet", {Kind::changed, 19, "Mine", true}, {0, 1, 2, 0, 4, 7}, 0, 2},
        {"the name alone", {Kind::changed, 18, "Renamed", false}, {0, 1, 2, 3, 4, 7}, 3, 2},
        {"a feed no plan feeds", {Kind::changed, 5, "Other", true}, {0, 1, 2, 3, 4, 7}, 3, 2},
        {"a new feed at a number a plan names", {Kind::added, 20, "New", true}, {0, 1, 2, 3, 0, 7}, 3, 2},
        {"a delete that renumbers", {Kind::deleted, 18, "Gone", false}, {0, 1, 2, 3, 4, 7}, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kv::Store s;
        for (int i = 0; i < 6; ++i) s.ParT[i + 1][7] = s.ParT_Broiler[i + 1][7] = fitted[i];
        s.FeedSequence_itemindex = 3;
        s.FeedSequence_itemindex_Broiler = 2;
        kv::follow_feed_change(s, plans, 4, c.change);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(s.ParT[i + 1][7], c.after[i]) << fitted[i];
            EXPECT_EQ(s.ParT_Broiler[i + 1][7], c.after[i]) << fitted[i];
        }
        EXPECT_EQ(s.FeedSequence_itemindex, c.pig);
        EXPECT_EQ(s.FeedSequence_itemindex_Broiler, c.broiler);
    }
}

TEST(FeedChangeTest, ANameIsNotAValue) {
    const kv::feed_type a = sample_feed("Alpha");
    kv::feed_type b = a;
    b.FoodNameT = "Beta";
    EXPECT_TRUE(kv::same_feed_values(a, b));
    b.C182T += 0.01;  // a fatty acid counts as any value
    EXPECT_FALSE(kv::same_feed_values(a, b));
}

class FeedLibraryFilesTest : public ::testing::Test {
protected:
    kv::test::TempFolder dir;
    kv::FeedLibraryFiles files{dir.path()};
    kv::Store store = store_with_feeds(20);

    void SetUp() override {
        // The built-in plans (feeds 1..17) and one plan on feeds 19 and 20.
        kv::PlanTable plans;
        int n = 0;
        kv::read_plans(kv::resources::get("feedsequenceplans"), plans, n);
        plans[++n] = plan(7, 4, 19, 20);
        kv::save_plans(files.plans_file(), plans, n);
        kv::save_feed_table(files.feed_file(), store.feedT, store.feed_size);
    }
    int feeds_on_disk() {
        kv::FeedTable t;
        return kv::read_feed_table(kv::read_file(files.feed_file()), t);
    }
    kv::PlanTable plans_on_disk(int& n) {
        kv::PlanTable p;
        kv::read_plans_file(files.plans_file(), p, n);
        return p;
    }
};

TEST_F(FeedLibraryFilesTest, FeedUsedReadsThePlansFile) {
    EXPECT_TRUE(kv::FeedUsed(store, files, 20));
    EXPECT_EQ(store.sequence_size, 7);
    EXPECT_FALSE(kv::FeedUsed(store, files, 18));
    std::filesystem::remove(files.plans_file());
    EXPECT_FALSE(kv::FeedUsed(store, files, 20));
    EXPECT_EQ(store.sequence_size, 0);
}

// A change of feed 20's values leaves the fits under plan 7, which feeds
// it, under no plan; without a plans file that reads no plan feeds it. A
// plans file that the program read and another program removed since has
// lost plan 7: its fits stand under no plan as well.
TEST_F(FeedLibraryFilesTest, AFeedChangeFollowsThePlansOfThePlansFile) {
    const struct {
        const char* what;
        const char* plans_file;  // written over the file; nullptr: removed; "": as set up
        bool read_before;        // the program read the plans file before it changed
        int after;
    } cases[] = {
        {"the plans file", "", false, 0},
        {"no plans file", nullptr, false, 7},
        {"a plans file that does not read", "a;b;c\r\n", false, 7},
        {"the plans file removed since the program read it", nullptr, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store = store_with_feeds(20);
        SetUp();
        if (c.read_before) EXPECT_FALSE(kv::FeedUsed(store, files, 18));
        if (!c.plans_file)
            std::filesystem::remove(files.plans_file());
        else if (*c.plans_file)
            kv::write_file_atomic(files.plans_file(), c.plans_file);
        store.ParT[1][7] = store.ParT_Broiler[1][7] = 7;
        store.FeedSequence_itemindex = 7;
        kv::follow_feed_change(store, files, {kv::FeedChange::Kind::changed, 20, "Feed 20", true});
        EXPECT_EQ(store.ParT[1][7], c.after);
        EXPECT_EQ(store.ParT_Broiler[1][7], c.after);
        EXPECT_EQ(store.FeedSequence_itemindex, c.after);
    }
}

TEST_F(FeedLibraryFilesTest, SaveAppendsACloneAndWritesTheFile) {
    const auto r = kv::save_feed(store, files, 0, sample_feed("Feed 3 (Clone)"));
    EXPECT_EQ(r.position, 21);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(feeds_on_disk(), 21);
}

TEST_F(FeedLibraryFilesTest, DeleteMovesLaterFeedsDownAndKeepsEveryPlanOnItsDiets) {
    kv::delete_feed(store, files, 18);
    EXPECT_EQ(store.feed_size, 19);
    EXPECT_EQ(store.feedT[18].FoodNameT, "Feed 19");
    EXPECT_EQ(store.feedT[19].FoodNameT, "Feed 20");
    EXPECT_EQ(store.sequence_size, 7);
    EXPECT_EQ(feeds_on_disk(), 19);
    int n = 0;
    const kv::PlanTable p = plans_on_disk(n);
    ASSERT_EQ(n, 7);
    EXPECT_EQ(p[7][4], "18");   // was feed 19, now at position 18
    EXPECT_EQ(p[7][15], "19");  // was feed 20
    EXPECT_EQ(p[6][15], "17");  // below the deleted feed: unchanged
}

TEST_F(FeedLibraryFilesTest, DeleteRefusesBuiltInAndUsedFeedsAndChangesNothing) {
    for (int k : {17, 19, 20, 21}) {
        EXPECT_ANY_THROW(kv::delete_feed(store, files, k)) << k;
        EXPECT_EQ(store.feed_size, 20);
    }
    EXPECT_EQ(feeds_on_disk(), 20);
}

TEST_F(FeedLibraryFilesTest, FailedWriteLeavesTableAndPlansAsTheyWere) {
    // A folder in the place of feed.csv cannot be replaced by a file.
    const std::string plans_before = kv::read_file(files.plans_file());
    std::filesystem::remove(files.feed_file());
    std::filesystem::create_directory(files.feed_file());
    EXPECT_THROW(kv::delete_feed(store, files, 18), kv::FileError);
    EXPECT_EQ(store.feed_size, 20);
    EXPECT_EQ(store.feedT[18].FoodNameT, "Feed 18");
    EXPECT_EQ(kv::read_file(files.plans_file()), plans_before);

    // A failed save keeps the change in the table and says it was not written.
    const auto r = kv::save_feed(store, files, 18, sample_feed("Renamed"));
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.failure, "Cannot save " + files.feed_file().string() + ": " + files.feed_file().string() +
                             " is a folder.");
    EXPECT_EQ(store.feedT[18].FoodNameT, "Renamed");
}

TEST_F(FeedLibraryFilesTest, ATableNotReadWholeIsNeverWrittenBack) {
    // At start-up feed.csv stopped at line 20: only feeds 1..18 were kept.
    store.feed_table_partial = true;
    store.feed_unread_line = 20;
    store.feed_size = 18;
    const std::string feeds_before = kv::read_file(files.feed_file());
    const std::string plans_before = kv::read_file(files.plans_file());
    EXPECT_THROW(kv::save_feed(store, files, 0, sample_feed("Clone")), kv::FileError);
    EXPECT_THROW(kv::save_feed(store, files, 18, sample_feed("Renamed")), kv::FileError);
    EXPECT_THROW(kv::delete_feed(store, files, 18), kv::FileError);
    EXPECT_EQ(store.feed_size, 18);
    EXPECT_EQ(store.feedT[18].FoodNameT, "Feed 18");
    EXPECT_EQ(kv::read_file(files.feed_file()), feeds_before);
    EXPECT_EQ(kv::read_file(files.plans_file()), plans_before);

    // Why, for a line that did not read and for a file that did not open.
    struct Case {
        int line;
        std::string feeds, plans;
    };
    const Case cases[] = {
        {20,
         "Line 20 of the feed composition file feed.csv could not be read at start-up, so the feeds are shown "
         "read-only: saving them would lose every feed from that line on.\r\n",
         "Line 20 of the feed composition file feed.csv could not be read at start-up, so the feed sequence plans"},
        {0,
         "The feed composition file feed.csv could not be read at start-up, so the feeds are shown read-only and the "
         "file is left as it is.\r\n",
         "The feed composition file feed.csv could not be read at start-up, so the feed sequence plans"},
    };
    for (const Case& c : cases) {
        store.feed_unread_line = c.line;
        EXPECT_EQ(kv::feed_table_partial_message(store).rfind(c.feeds, 0), 0u) << kv::feed_table_partial_message(store);
        EXPECT_EQ(kv::plans_need_whole_feed_table_message(store).rfind(c.plans, 0), 0u)
            << kv::plans_need_whole_feed_table_message(store);
    }
    // A line that did not read held as an unread feed in its place: every
    // feed is in the table, which is still never written back.
    store.feed_unread_line = 20;
    store.feed_size = 20;
    store.feedT[19].unread_line = 20;
    store.feedT[19].unread_reason = "Column 8 (CP) holds 'abc', which is not a number";
    EXPECT_EQ(kv::feed_table_partial_message(store).rfind(
                  "Line 20 of the feed composition file feed.csv could not be read at start-up, so the feeds are shown "
                  "read-only and the file is left as it is.\r\n", 0),
              0u)
        << kv::feed_table_partial_message(store);
    EXPECT_THROW(kv::save_feed(store, files, 0, sample_feed("Clone")), kv::FileError);
    EXPECT_EQ(kv::read_file(files.feed_file()), feeds_before);
}

// Several lines that did not read at start-up: the editors name each, with
// its column and why, as the start-up message does; a table that stops
// before a line names that line too, and says which line on would be lost.
TEST_F(FeedLibraryFilesTest, TheEditorsNameEveryLineThatDidNotRead) {
    store.feed_table_partial = true;
    store.feed_size = 20;
    store.feedT[8].unread_line = 9;
    store.feedT[8].FoodNameT = "\"Ostra LO";
    store.feedT[8].unread_reason = "Column 8 (CP) holds 'abc', which is not a number";
    store.feedT[19].unread_line = 20;
    store.feedT[19].FoodNameT = "Beta";
    store.feedT[19].unread_reason = "The line has 99 columns; a feed line has 98";
    const std::string lines = "\r\nline 9 (feed 8, '\"Ostra LO'): Column 8 (CP) holds 'abc', which is not a number."
                              "\r\nline 20 (feed 19, \"Beta\"): The line has 99 columns; a feed line has 98.\r\n";
    struct Case {
        const char* what;
        int first_line, feed_size;
        std::string feeds, plans;
    };
    const Case cases[] = {
        {"two unread feeds", 9, 20,
         "Lines 9 and 20 of the feed composition file feed.csv could not be read at start-up, so the feeds are shown "
         "read-only and the file is left as it is." + lines,
         "Lines 9 and 20 of the feed composition file feed.csv could not be read at start-up, so the feed sequence "
         "plans, which name their feeds by their place in that file, are shown read-only." + lines},
        {"and a table that stops before line 102", 102, 100,
         "Lines 9, 20 and 102 of the feed composition file feed.csv could not be read at start-up, so the feeds are "
         "shown read-only: saving them would lose every feed from line 102 on." + lines,
         "Lines 9, 20 and 102 of the feed composition file feed.csv could not be read at start-up, so the feed "
         "sequence plans, which name their feeds by their place in that file, are shown read-only." + lines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.feed_unread_line = c.first_line;
        store.feed_size = c.feed_size;
        EXPECT_EQ(kv::feed_table_partial_message(store),
                  c.feeds + "Correct the file and restart the Kornelvane application to edit the feeds.");
        EXPECT_EQ(kv::plans_need_whole_feed_table_message(store),
                  c.plans + "Correct the file and restart the Kornelvane application to edit the plans.");
    }
}

}  // namespace
