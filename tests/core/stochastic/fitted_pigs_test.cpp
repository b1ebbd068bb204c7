#include "stochastic/fitted_pigs.h"

#include <gtest/gtest.h>

#include "stoch_fixture.h"

namespace kv::stochastic {
namespace {

using test::Pig;

TEST(FittedPigs, CopiesOnlyFittedRowsInStoreOrder) {
    Store store;
    test::fill_store(store, {{.id = "A"}, {}, {.BW_init = 30, .id = "C"}, {}, {}, {.first_age = 60, .id = "F"}});
    FittedPigs t;
    t.build(store);
    ASSERT_EQ(t.ParT_size(), 3);
    const std::string ids[] = {"A", "C", "F"};
    const int from[] = {1, 3, 6};
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(t.ParIDT(r), ids[r - 1]);
        EXPECT_EQ(t.ParT_index(r), from[r - 1]);
        EXPECT_TRUE(t.included(r));
        for (int c = 1; c <= 9; ++c) EXPECT_EQ(t.ParT(r)[c], store.ParT[from[r - 1]][c]);
    }
    EXPECT_EQ(t.ParT(2)[5], 30);
    EXPECT_EQ(t.ParT(3)[8], 60);
    EXPECT_THROW(t.ParT(4), RangeError);
    EXPECT_THROW(t.ParT(0), RangeError);
}

// Two pigs whose identifiers differ only by an invisible character are named
// apart, as the notice of the data set names them, by the store's pig list;
// the identifiers stay as they are.
TEST(FittedPigs, PigsThatLookAlikeAreNamedApart) {
    Store store;
    const std::string alike = "P\xC2\xA0" "3";
    test::fill_store(store, {{.id = "P 3"}, {.id = alike}, {.id = "P\xC2\xA0" "4"}});
    for (const char* line : {"P 3;70;169;0", "P\xC2\xA0" "3;70;169;0", "P\xC2\xA0" "4;70;169;0"}) store.ID_List.add(line);
    FittedPigs t;
    t.build(store);
    EXPECT_EQ(t.ParIDT(2), alike);
    EXPECT_EQ(t.shown_id(1), "P 3");
    EXPECT_EQ(t.shown_id(2), "P<U+00A0>3");
    EXPECT_EQ(t.shown_id(3), "P\xC2\xA0" "4");  // like no other: as it stands
}

TEST(FittedPigs, HoldsEveryFittedPigBeyondAHundred) {
    Store store;
    std::vector<Pig> rows(150);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].id = "P" + std::to_string(i + 1);
    test::fill_store(store, rows);
    FittedPigs t;
    t.build(store);
    EXPECT_EQ(t.ParT_size(), 150);
    EXPECT_EQ(t.ParIDT(150), "P150");
    EXPECT_EQ(t.ParT_index(101), 101);
}

TEST(FittedPigs, ToggleAndCompactionKeepTableOrder) {
    FittedPigs t = test::table_of({1, 2, 3, 4, 5});
    EXPECT_FALSE(t.toggle(2));
    EXPECT_FALSE(t.toggle(4));
    EXPECT_EQ(t.included_count(), 3);
    t.MaradekAtpakol();
    ASSERT_EQ(t.ParT_sizeU(), 3);
    const int rows[] = {1, 3, 5};
    for (int u = 1; u <= 3; ++u) {
        EXPECT_EQ(t.table_row_of(u), rows[u - 1]);
        EXPECT_EQ(t.PartU(u)[1], rows[u - 1]);
        EXPECT_EQ(t.PartU(u)[include_column], 1);
    }
    // A second toggle restores the pig; a new build includes every pig again.
    EXPECT_TRUE(t.toggle(2));
    EXPECT_EQ(t.included_count(), 4);
    Store store;
    test::fill_store(store, {{.id = "A"}, {.id = "B"}});
    t.build(store);
    EXPECT_EQ(t.included_count(), 2);
    EXPECT_EQ(t.ParT_sizeU(), 0);
}

// Rows kept keep their identifier, store row, values and include flag, in
// order, wherever they stand: among them the first rows, which stay where
// they are.
TEST(FittedPigs, KeptRowsKeepEverythingTheyHold) {
    const std::vector<std::vector<bool>> keeps = {
        {true, true, false, true, false}, {false, true, true, false, true}, {true, true, true, true, true},
        {false, false, false, false, false}, {true, false, false, false, false}};
    for (const std::vector<bool>& keep : keeps) {
        FittedPigs t = test::table_of({1, 2, 3, 4, 5});
        t.toggle(2);
        t.MaradekAtpakol();
        t.keep_rows(keep);
        int r = 0;
        for (int from = 1; from <= 5; ++from) {
            if (!keep[static_cast<std::size_t>(from - 1)]) continue;
            ++r;
            SCOPED_TRACE("row " + std::to_string(from));
            ASSERT_LE(r, t.ParT_size());
            EXPECT_EQ(t.ParIDT(r), "P" + std::to_string(from));
            EXPECT_EQ(t.ParT_index(r), from);
            EXPECT_EQ(t.ParT(r)[1], from);
            EXPECT_EQ(t.included(r), from != 2);
        }
        EXPECT_EQ(t.ParT_size(), r);
        EXPECT_EQ(t.ParT_sizeU(), 0);
    }
}

}  // namespace
}  // namespace kv::stochastic
