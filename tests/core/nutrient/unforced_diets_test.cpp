#include "nutrient/unforced_diets.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_feed.h"

namespace kv::nutrient {
namespace {

// A value moved while the panel shows forced diets reaches the diets before
// the forcing as the same move of those diets would: an amino acid moved
// carries its change into their crude protein and residue from their own
// content, not from the forced one; a crude protein moved scales their own
// amino acids.
TEST(UnforcedDiets, AValueMovedOnForcedDietsIsMovedInTheDietsBeforeForcing) {
    const std::vector<feed_type> feeds{fixture::make_feed(180, 12), fixture::make_feed(160, 10)};
    const EnergySystems systems = pig_energy_systems(feuil2_rs());
    PlanRow plan;
    plan[3] = "1", plan[4] = "2", plan[5] = "2", plan[6] = "60";
    struct Case {
        const char* name;
        int tag;
        double to;
    };
    for (const Case& c : {Case{"lysine", content_tag(1, rLys), 13.5}, Case{"crude protein", content_tag(1, rCP), 190}}) {
        SCOPED_TRACE(c.name);
        DietPanel user(pig_panel);
        user.fill(plan, feeds, 0.55, systems);
        user.FeedSequence = 1;
        UnforcedDiets unforced;
        unforced.take(user);
        // The diets as a forcing leaves them: other amino acids and crude protein.
        DietPanel shown = user;
        DietColumn& f = shown.diet[1];
        f.AA[2] = 9.1;
        f.content[rLys] = "9.10";
        f.CP = f.elozoCP = 150;
        f.REv += 30;
        unforced.forced(shown);

        // The value picked and moved on the forced diets, and on the user's.
        shown.cur_val_e = shown.slider_setup(c.tag, {}, {})->cur;
        shown.move_slider(c.tag, c.to);
        unforced.move_slider(c.tag, c.to);
        user.cur_val_e = user.slider_setup(c.tag, {}, {})->cur;
        user.move_slider(c.tag, c.to);

        ASSERT_TRUE(unforced.restore(shown));
        EXPECT_EQ(shown.diet[1].CP, user.diet[1].CP);
        EXPECT_EQ(shown.diet[1].REv, user.diet[1].REv);
        EXPECT_TRUE(shown.diet[1] == user.diet[1]);
        EXPECT_TRUE(shown.diet[2] == user.diet[2]);
    }
}

}  // namespace
}  // namespace kv::nutrient
