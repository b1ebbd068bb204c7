#include "nutrient/diet_refill.h"

#include <gtest/gtest.h>

#include <functional>

#include "feeds/energy.h"
#include "feeds/feed_file.h"
#include "test_feed.h"

namespace kv::nutrient {
namespace {

feed_type feed(double cp) { return fixture::make_feed(cp, cp / 16); }

PlanRow plan(const char* f2, const char* c2, const char* v2) {
    PlanRow p;
    p[3] = "1";
    p[4] = f2;
    p[5] = c2;
    p[6] = v2;
    return p;
}

// The user's diets against the plan's fill before and after the tables were
// read anew: what the user changed stays, the rest is the new fill, and the
// sentence says what stayed only when the tables changed the fill.
TEST(DietRefill, KeepsWhatTheUserChangedAndFillsTheRest) {
    const EnergySystems systems = pig_energy_systems(feuil2_rs());
    const std::vector<feed_type> old_feeds{feed(180), feed(155)};
    const std::vector<feed_type> new_feeds{feed(180), feed(180)};  // diet 2's feed changed
    auto fill = [&](const PlanRow& row, const std::vector<feed_type>& feeds) {
        DietPanel p(pig_panel);
        p.fill(row, feeds, 0.6, systems);
        return p;
    };
    const PlanRow biphase = plan("2", "2", "65"), later = plan("2", "2", "80"), single = plan("0", "0", "");
    const DietPanel before = fill(biphase, old_feeds);

    struct Case {
        const char* name;
        std::function<void(DietPanel&)> user;  // what the user changed
        PlanRow now;
        const std::vector<feed_type>* feeds;
        std::array<bool, 4> diets;
        bool switches, multiplier;
        std::string sentence;
    };
    const std::string rest = "; everything else of the diets was filled again from the feed table and the plans as read now.";
    const Case cases[] = {
        {"nothing changed", [](DietPanel&) {}, biphase, &new_feeds, {}, false, false, ""},
        {"diet 1 moved, feed of diet 2 changed", [](DietPanel& p) { p.move_slider(content_tag(1, rLys), 9); },
         biphase, &new_feeds, {false, true, false, false}, false, false, "Diet 1 stays as you changed it" + rest},
        {"diet 1 moved, switch of the plan moved", [](DietPanel& p) { p.move_slider(content_tag(1, rLys), 9); },
         later, &old_feeds, {false, true, false, false}, false, false, "Diet 1 stays as you changed it" + rest},
        {"diet 1 moved, tables as they were", [](DietPanel& p) { p.move_slider(content_tag(1, rLys), 9); },
         biphase, &old_feeds, {false, true, false, false}, false, false, ""},
        {"switch and multiplier moved",
         [](DietPanel& p) {
             p.EditCond2 = "70";
             p.move_slider(content_tag(1, rKA), 1.1);
         },
         biphase, &new_feeds, {}, true, true, "The diet switches and the kAA multiplier stay as you changed them" + rest},
        // The user's second phase stays with its diet when the plan lost it.
        {"switch moved, plan now single", [](DietPanel& p) { p.EditCond2 = "70"; }, single, &old_feeds,
         {false, false, true, false}, true, false, "Diet 2 and the diet switches stay as you changed them" + rest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DietPanel user = before;
        c.user(user);
        const DietPanel after = fill(c.now, *c.feeds);
        const DietRefill r = refill_unchanged(user, before, after);
        EXPECT_EQ(r.kept_diet, c.diets);
        EXPECT_EQ(r.kept_switches, c.switches);
        EXPECT_EQ(r.kept_multiplier, c.multiplier);
        EXPECT_EQ(kept_diets_sentence(r), c.sentence);
        for (std::size_t d = 1; d <= 3; ++d)
            EXPECT_TRUE(r.panel.diet[d] == (c.diets[d] ? user.diet[d] : after.diet[d])) << "diet " << d;
        EXPECT_EQ(r.panel.EditCond2, c.switches ? user.EditCond2 : after.EditCond2);
        EXPECT_EQ(r.panel.CheckBoxDiet2, c.switches ? user.CheckBoxDiet2 : after.CheckBoxDiet2);
        EXPECT_EQ(r.panel.mult_kAA, c.multiplier ? user.mult_kAA : after.mult_kAA);
    }
}

// A plan the old or the new tables cannot fill (a feed number beyond the
// feeds) leaves the user's diets whole, and nothing is said of them.
TEST(DietRefill, PlanThatCannotBeFilledKeepsTheUsersDietsWhole) {
    const EnergySystems systems = pig_energy_systems(feuil2_rs());
    const std::vector<feed_type> feeds{feed(180), feed(155)};
    const PlanRow good = plan("2", "2", "65"), beyond = plan("3", "2", "65");
    DietPanel user(pig_panel);
    user.fill(good, feeds, 0.6, systems);
    user.move_slider(content_tag(1, rLys), 9);
    for (const auto& [before, after] : {std::pair{&beyond, &good}, std::pair{&good, &beyond}}) {
        const DietRefill r = refill_from_tables(user, {*before, feeds, 0.6, systems}, {*after, feeds, 0.6, systems});
        EXPECT_TRUE(r.panel.diet == user.diet);
        EXPECT_EQ(r.panel.mult_kAA, user.mult_kAA);
        EXPECT_FALSE(r.kept_any());
        EXPECT_EQ(kept_diets_sentence(r), "");
    }
}

// Why a plan cannot fill the diets, as DietPanel::fill refuses it, without
// touching the panel asked: a feed number beyond the feeds, a feed whose line
// of feed.csv did not read (named with its line), or nothing.
TEST(DietRefill, FillRefusalSaysWhyAPlanCannotFillTheDiets) {
    const EnergySystems systems = pig_energy_systems(feuil2_rs());
    std::vector<feed_type> feeds{feed(180), feed(155)};
    feeds.push_back(feed(170));
    feeds[2].FoodNameT = "Broken";
    feeds[2].unread_line = 4;
    feeds[2].unread_reason = "column CP: not a number";
    DietPanel asked(pig_panel);
    asked.fill(plan("2", "2", "65"), feeds, 0.6, systems);
    const DietPanel before = asked;
    EXPECT_EQ(fill_refusal(asked, {plan("2", "2", "65"), feeds, 0.6, systems}), "");
    EXPECT_EQ(fill_refusal(asked, {plan("4", "2", "65"), feeds, 0.6, systems}),
              "The plan's feed 2 number 4 is outside the feed table (1..3)");
    EXPECT_EQ(fill_refusal(asked, {plan("3", "2", "65"), feeds, 0.6, systems}), unread_feed_refusal(3, feeds[2]));
    EXPECT_EQ(fill_refusal(asked, {plan("2", "0", ""), feeds, 0.6, systems}), "");
    EXPECT_TRUE(asked.diet == before.diet);
}

// A feed change touches the diets of a panel only when the plan in use
// filled a diet from the feed changed or deleted.
TEST(DietRefill, FeedChangeTouchesTheDietsFilledFromTheFeed) {
    DietPanel panel(pig_panel);
    panel.FeedSequence = 1;
    panel.Diet1 = 4;
    panel.Diet2 = 7;
    panel.Diet3 = 9;
    using K = FeedChange::Kind;
    struct Case {
        K kind;
        int feed, plan;
        bool touches;
    };
    const Case cases[] = {
        {K::changed, 4, 1, true}, {K::changed, 7, 1, true}, {K::deleted, 9, 1, true},
        {K::added, 4, 1, false},  {K::changed, 5, 1, false}, {K::changed, 4, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.kind) << " feed " << c.feed << " plan " << c.plan);
        panel.FeedSequence = c.plan;
        FeedChange change;
        change.kind = c.kind;
        change.feed = c.feed;
        EXPECT_EQ(feed_change_touches(change, panel), c.touches);
    }
}

}  // namespace
}  // namespace kv::nutrient
