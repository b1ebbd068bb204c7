#include "nutrient/cleared_fits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/data_sets.h"
#include "growthfit/engine/fitted_data_set.h"

namespace kv::nutrient {
namespace {

// Fits cleared in the store against a window's list of four animals A..D
// (store rows 1..4 of data set "set", both species alike): the animals whose
// fit is gone leave, the others stay in order, and the note says how many
// left and stay, also when none stays, and what became of the animal on the
// chart.
TEST(StillFittedAnimals, TheClearedLeaveTheOthersStayAndTheNoteSaysHowMany) {
    const std::vector<ListedAnimal> listed = {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}};
    struct Case {
        const char* name;
        Species species;
        std::function<void(Store&)> clear;
        int simulated;
        std::vector<bool> keep;
        int simulated_after;
        const char* why;
        const char* note;
    };
    const Case cases[] = {
        {"nothing cleared", Species::pig, [](Store&) {}, 2, {true, true, true, true}, 2, "Clear", ""},
        {"two cleared, the one simulated stays", Species::pig,
         [](Store& s) { s.ParIDT[2].clear(), s.ParIDT[4].clear(); }, 3, {true, false, true, false}, 2, "Clear",
         "The fits of 2 of the 4 pigs listed were cleared (Clear): they are no longer listed, simulated or saved; the "
         "2 pigs still fitted stay listed. C stays on the chart."},
        {"three cleared, the one simulated among them", Species::broiler,
         [](Store& s) { s.ParIDT_Broiler[1].clear(), s.ParIDT_Broiler[2].clear(), s.ParIDT_Broiler[3].clear(); }, 1,
         {false, false, false, true}, 0, "Overwrite",
         "The fits of 3 of the 4 birds listed were cleared (Overwrite): they are no longer listed, simulated or saved; "
         "the bird still fitted stays listed. The chart showed A, one of those cleared: click a bird in the list to "
         "simulate it."},
        {"a row that names another animal now, none simulated", Species::pig, [](Store& s) { s.ParIDT[4] = "E"; }, 0,
         {true, true, true, false}, 0, "",
         "The fit of 1 of the 4 pigs listed was cleared: it is no longer listed, simulated or saved; the 3 pigs still "
         "fitted stay listed."},
        {"a row beyond the table", Species::pig, [](Store& s) { s.ParT_size = 3; }, 4, {true, true, true, false}, 0,
         "Clear",
         "The fit of 1 of the 4 pigs listed was cleared (Clear): it is no longer listed, simulated or saved; the 3 "
         "pigs still fitted stay listed. The chart showed D, one of those cleared: click a pig in the list to "
         "simulate it."},
        {"the data set chosen again", Species::pig, [](Store& s) { s.estimation_NO = 0; }, 1,
         {false, false, false, false}, 0, "Chosen again",
         "The fits of all 4 pigs listed were cleared (Chosen again): they are no longer listed, simulated or saved, "
         "and no pig stays listed until pigs are fitted again in the parameter estimation and \"Refresh\" lists "
         "them."},
        {"another data set", Species::broiler, [](Store& s) { s.Broiler_fname = "other"; }, 0,
         {false, false, false, false}, 0, "",
         "The fits of all 4 birds listed were cleared: they are no longer listed, simulated or saved, and no bird "
         "stays listed until birds are fitted again in the parameter estimation and \"Refresh\" lists them."},
        {"fits of the other species cleared", Species::broiler, [](Store& s) { s.estimation_NO = 0; }, 1,
         {true, true, true, true}, 1, "Clear", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store;
        store.Animal_fname = store.Broiler_fname = "set";
        store.estimation_NO = store.estimation_NO_Broiler = 1;
        store.ParT_size = store.ParT_size_Broiler = 5;
        for (const ListedAnimal& a : listed) store.ParIDT[a.row] = store.ParIDT_Broiler[a.row] = a.id;
        c.clear(store);
        const std::string animals = c.species == Species::pig ? "pigs" : "birds";
        const StillFitted s = still_fitted_animals(store, c.species, "set", listed, c.simulated, animals, c.why);
        EXPECT_EQ(s.keep, c.keep);
        EXPECT_EQ(s.kept, static_cast<int>(std::count(c.keep.begin(), c.keep.end(), true)));
        EXPECT_EQ(s.row_after(c.simulated), c.simulated_after);
        EXPECT_EQ(s.note, c.note);
        // Every row that stays moves up past the rows that left.
        int after = 0;
        for (int r = 1; r <= 4; ++r) EXPECT_EQ(s.row_after(r), c.keep[static_cast<std::size_t>(r - 1)] ? ++after : 0) << r;
    }
    // The one animal listed, cleared.
    Store store;
    store.Animal_fname = "set";
    EXPECT_EQ(still_fitted_animals(store, Species::pig, "set", {{1, "A"}}, 1, "pigs", "Clear").note,
              "The fit of the 1 pig listed was cleared (Clear): it is no longer listed, simulated or saved, and no "
              "pig stays listed until pigs are fitted again in the parameter estimation and \"Refresh\" lists them.");
}

// A window that lists no animal any more (their fits were cleared before)
// hears of another data set of its species chosen since: it is told, so that
// it names the data set whose animals "Refresh" lists; the same data set
// chosen again, or one of the other species, changes nothing it shows.
// The notes name an animal as the window's list does (its name), so that
// two animals whose identifiers look alike are told apart; the store is
// matched by the identifier.
TEST(StillFittedAnimals, TheNotesNameTheAnimalsAsTheListDoes) {
    Store store;
    store.Animal_fname = "set";
    store.estimation_NO = 1;
    store.ParT_size = 2;
    const std::string nbsp = "P\xC2\xA0" "3";
    store.ParIDT[1] = "P 3";
    store.ParIDT[2] = nbsp;
    const std::vector<ListedAnimal> listed = {{1, "P 3", "P 3"}, {2, nbsp, "P<U+00A0>3"}, {3, "Q", ""}};
    EXPECT_EQ(still_fitted_animals(store, Species::pig, "set", listed, 2, "pigs", "").note,
              "The fit of 1 of the 3 pigs listed was cleared: it is no longer listed, simulated or saved; the 2 pigs "
              "still fitted stay listed. P<U+00A0>3 stays on the chart.");
    EXPECT_NE(still_fitted_animals(store, Species::pig, "set", listed, 3, "pigs", "").note.find("The chart showed Q,"),
              std::string::npos);
    std::vector<std::string_view> ids = {"P 3", nbsp};
    EXPECT_EQ(fitting::refitted_note({nbsp, "P 3"}, "pigs", AnimalNames(ids)).substr(0, 48),
              "Newer fits of 2 pigs listed (P<U+00A0>3 and P 3)");
}

TEST(StillFittedAnimals, AnEmptyListHearsOfAnotherDataSetOfItsSpecies) {
    struct Case {
        const char* name;
        Species species;
        std::function<void(Store&)> choose;
        bool told;
    };
    const Case cases[] = {
        {"another pig data set", Species::pig, [](Store& s) { s.Animal_fname = "other"; }, true},
        {"another broiler data set", Species::broiler, [](Store& s) { s.Broiler_fname = "other"; }, true},
        {"the same data set again", Species::pig, [](Store& s) { s.estimation_NO = 0; }, false},
        {"a data set of the other species", Species::pig, [](Store& s) { s.Broiler_fname = "other"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store;
        store.Animal_fname = store.Broiler_fname = "set";
        c.choose(store);
        const std::string animals = c.species == Species::pig ? "pigs" : "birds";
        const StillFitted s = still_fitted_animals(store, c.species, "set", {}, 0, animals, "Chosen");
        EXPECT_EQ(s.kept, 0);
        EXPECT_EQ(s.note, c.told ? cleared_fits_note(animals, "Chosen") : std::string());
    }
}

}  // namespace
}  // namespace kv::nutrient
