#include "stochastic/pig_statistics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "stoch_fixture.h"

namespace kv::stochastic {
namespace {

TEST(Alapstat, HandComputedStatisticsOfFivePigs) {
    // Precocity 1, 2, 3, 4, 10: mean 4, deviations -3 -2 -1 0 6, sd sqrt(50/4).
    const FittedPigs t = test::table_of({3, 10, 1, 4, 2});
    const StatTable s = alapstat(t);
    EXPECT_EQ(s.n, 5);
    ASSERT_TRUE(s.stats[0]);
    EXPECT_DOUBLE_EQ(s.stats[0]->sd, std::sqrt(12.5));
    const std::vector<std::string> row{"Precocity", "5", "  4.00000", "  3.53553", "  1.00000", "  3.00000", " 10.00000"};
    EXPECT_EQ(s.rows[0], row);
    // The median works on a copy: the table keeps its order.
    EXPECT_EQ(t.value(1, 1), 3);
    EXPECT_EQ(t.value(2, 1), 10);
}

TEST(Alapstat, UsesTheIncludedPigsOnly) {
    FittedPigs t = test::table_of({1, 100, 2, 3, 4, 5, 6, 7, 8, 9});
    t.set_included(2, false);
    const StatTable s = alapstat(t);
    EXPECT_EQ(s.n, 9);
    EXPECT_DOUBLE_EQ(s.stats[0]->mean, 5);
    EXPECT_DOUBLE_EQ(s.stats[0]->max, 9);
    EXPECT_DOUBLE_EQ(s.stats[0]->median, 5);
    EXPECT_EQ(s.rows[0][1], "9");
    EXPECT_EQ(korrelacio(t).n, 9);

    // Three included pigs: the statistics are listed, the correlation table
    // shows only its captions.
    FittedPigs few = test::table_of({1, 2, 3, 4});
    few.set_included(4, false);
    const StatTable s3 = alapstat(few);
    EXPECT_EQ(s3.rows[0], (ListRow{"Precocity", "3", "  2.00000", "  1.00000", "  1.00000", "  2.00000", "  3.00000"}));
    for (int p = 0; p < 5; ++p) EXPECT_TRUE(s3.stats[p]);
    const CorrelTable c3 = korrelacio(few);
    EXPECT_EQ(c3.n, 3);
    for (int p = 0; p < 5; ++p) EXPECT_EQ(c3.rows[p], (ListRow{parameter_names[p]}));
}

// One included pig has its values as mean, minimum, median and maximum and
// no standard deviation; none included leaves only the count.
TEST(Alapstat, OneOrNoIncludedPig) {
    FittedPigs t = test::table_of({0.0125, 2, 3, 4});
    for (int r = 2; r <= 4; ++r) t.set_included(r, false);
    const StatTable one = alapstat(t);
    EXPECT_EQ(one.n, 1);
    EXPECT_EQ(one.rows[0], (ListRow{"Precocity", "1", "  0.01250", "", "  0.01250", "  0.01250", "  0.01250"}));
    EXPECT_EQ(one.rows[1], (ListRow{"meanPD", "1", "100.00000", "", "100.00000", "100.00000", "100.00000"}));
    ASSERT_TRUE(one.stats[0]);
    EXPECT_TRUE(std::isnan(one.stats[0]->sd));

    t.set_included(1, false);
    const StatTable none = alapstat(t);
    EXPECT_EQ(none.n, 0);
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(none.rows[p], (ListRow{parameter_names[p], "0"}));
        EXPECT_FALSE(none.stats[p]);
    }
}

// Fits on a limit among the included pigs are named (the first three, with
// their limits) and counted; excluded ones are not. The statistics are
// those of the included pigs whatever limits their fits ended on.
TEST(OnLimitNote, NamesTheIncludedPigsFittedOnALimit) {
    const auto side = [](std::initializer_list<std::pair<int, int>> sides) {
        LimitSides s;
        for (const auto& [k, at] : sides) s.side[static_cast<std::size_t>(k)] = at;
        return s;
    };
    const std::string as_they_are =
        ". The statistics, the correlations and the resampling take their values as they are; a click on a pig's row "
        "excludes it.";
    struct Case {
        const char* name;
        std::vector<std::pair<int, LimitSides>> limits;  // store row, sides
        std::vector<int> excluded;
        std::string note;
    };
    const Case cases[] = {
        {"none", {}, {}, ""},
        {"one", {{2, side({{2, 1}})}}, {},
         "1 of the 5 included pigs was fitted on a limit (marked in the table): P2 (meanPD at its upper limit). The "
         "statistics, the correlations and the resampling take its values as they are; a click on a pig's row "
         "excludes it."},
        {"only an excluded one", {{2, side({{2, 1}})}}, {2}, ""},
        {"more than three, one on two limits",
         {{1, side({{1, -1}, {5, 1}})}, {2, side({{2, 1}})}, {4, side({{3, -1}})}, {5, side({{4, 1}})}},
         {},
         "4 of the 5 included pigs were fitted on a limit (marked in the table): P1 (Precocity at its lower limit "
         "and BW_init at its upper limit), P2 (meanPD at its upper limit), P4 (FI50 at its lower limit) and 1 more" +
             as_they_are},
        {"every included one", {{1, side({{1, -1}})}, {3, side({{1, -1}})}}, {2, 4, 5},
         "Both included pigs were fitted on a limit (marked in the table): P1 (Precocity at its lower limit), P3 "
         "(Precocity at its lower limit)" +
             as_they_are},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store;
        std::vector<test::Pig> rows;
        for (int i = 1; i <= 5; ++i) rows.push_back({.Precocity = 0.01 * i, .meanPD = 100.0 + i * i, .id = "P" + std::to_string(i)});
        test::fill_store(store, rows);
        FittedPigs plain;
        plain.build(store);
        for (const auto& [r, sides] : c.limits) store.ParLimitT[r] = sides;
        FittedPigs t;
        t.build(store);
        for (int r : c.excluded) {
            t.set_included(r, false);
            plain.set_included(r, false);
        }
        EXPECT_EQ(on_limit_note(t), c.note);
        EXPECT_EQ(alapstat(t).rows, alapstat(plain).rows);
    }
}

TEST(Korrelacio, SymmetricTableWithOneFormatAndBlankUndefinedCells) {
    Store store;
    std::vector<test::Pig> rows;
    for (int i = 0; i < 6; ++i) {
        test::Pig p;
        p.id = "P" + std::to_string(i);
        p.Precocity = i;
        p.meanPD = 2 * i + 1;  // exactly linear in Precocity
        p.FI50 = i % 2;
        p.BW_init = 25;        // constant: no correlation
        p.FI100 = 30 + i * i;
        rows.push_back(p);
    }
    test::fill_store(store, rows);
    FittedPigs t;
    t.build(store);
    const CorrelTable c = korrelacio(t);
    EXPECT_EQ(c.n, 6);
    // One digit count in every column, on both sides of the diagonal.
    EXPECT_EQ(c.rows[1][1], "  1.00000");  // meanPD row, Precocity column
    EXPECT_EQ(c.rows[0][2], "  1.00000");  // Precocity row, meanPD column
    EXPECT_EQ(c.rows[0][1], "  1.00000");  // diagonal
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(c.r[i][j].has_value(), c.r[j][i].has_value());
            EXPECT_EQ(c.rows[i][j + 1], c.rows[j][i + 1]) << i << " " << j;  // the same text on both sides
            if (c.r[i][j] && i != j) {
                EXPECT_EQ(*c.r[i][j], *c.r[j][i]);
            }
        }
    // BW_init is constant: its cells are blank, the rest is filled.
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(c.rows[4][j + 1], "") << j;
        EXPECT_EQ(c.rows[j][5], "") << j;
        EXPECT_FALSE(c.rows[j][1].empty());
    }
    EXPECT_EQ(c.rows[4][5], "  1.00000");
    EXPECT_NE(c.rows[2][4], "");
}

TEST(Histogram, BinCountFollowsTheSampleSize) {
    const int cases[][2] = {{4, 4}, {15, 7}, {100, 11}, {119, 12}, {1, 1}};
    for (const auto& c : cases) EXPECT_EQ(histogram_bin_count(c[0]), c[1]) << c[0];
}

TEST(Histogram, BinsCountEveryPigWhateverItsFlag) {
    FittedPigs t = test::table_of({0, 1, 2, 3});
    t.set_included(1, false);
    const Histogram h = histBelso(t, 1);
    EXPECT_EQ(h.title, "Histogram of Precocity");
    ASSERT_EQ(h.bins.size(), 4u);
    const char* labels[] = {"0.4", "1.1", "1.9", "2.6"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(h.bins[i].count, 1) << i;
        EXPECT_EQ(h.bins[i].label, labels[i]);
    }
    EXPECT_EQ(h.bins[3].upper, 4);  // the largest value falls in the last bin
    EXPECT_THROW(histBelso(t, 6), RangeError);

    // One value for every pig: all in the last bin, all labels the same.
    const Histogram same = histBelso(test::table_of({0.5, 0.5, 0.5, 0.5, 0.5}), 1);
    for (std::size_t i = 0; i + 1 < same.bins.size(); ++i) {
        EXPECT_EQ(same.bins[i].count, 0);
        EXPECT_EQ(same.bins[i].label, "0.5");
    }
    EXPECT_EQ(same.bins.back().count, 5);
}

TEST(Histogram, LabelsRoundToTheirScaleHalfToEven) {
    const struct {
        double x;
        const char* label;
    } cases[] = {
        {0.000012345, "0.00001"}, {0.0734, "0.07"}, {7.26, "7.3"},   {56.3, "56"},   {456.7, "460"},
        {2345, "2000"},           {-0.0734, "-0.07"}, {245, "240"},  {255, "260"},   {2500, "2000"},
        {99.5, "100"},            {0.25, "0.2"},     {0.0, "0.000000"}, {0.00123, "0.001"},
        // Near-halves: the stored value lies below the half, which scaling
        // by the power of ten would round up to an exact half.
        {0.015, "0.01"},          {9.95, "9.9"},     {0.0449999, "0.04"}, {1.45, "1.4"},
        {-0.015, "-0.01"},        {1.25, "1.2"},     {0.75, "0.8"},
        // Tens and thousands: exact halves go to the even multiple.
        {125, "120"},             {135, "140"},      {124.99999999999999, "120"}, {3500, "4000"},
    };
    for (const auto& c : cases) EXPECT_EQ(hist_roundS(c.x), c.label) << c.x;
    EXPECT_EQ(hist_roundS(7.26, ','), "7,3");
}

TEST(Histogram, NeighbouringBinsReadApart) {
    const struct {
        std::vector<double> values;
        std::vector<std::string> labels;
    } cases[] = {
        // Precocity of 24 pigs 0.0104 .. 0.0196 in steps of 0.0004: each label
        // alone would read 0.01 or 0.02.
        {{0.0104, 0.0196, 0.0108, 0.0112, 0.0116, 0.012,  0.0124, 0.0128, 0.0132, 0.0136, 0.014,  0.0144,
          0.0148, 0.0152, 0.0156, 0.016,  0.0164, 0.0168, 0.0172, 0.0176, 0.018,  0.0184, 0.0188, 0.0192},
         {"0.011", "0.012", "0.013", "0.014", "0.016", "0.017", "0.018", "0.019"}},
        // Thousands 150 apart get hundreds.
        {{2100, 2300, 2500, 2700}, {"2200", "2300", "2500", "2600"}},
        // Labels that differ already keep their own rounding.
        {{0, 1, 2, 3}, {"0.4", "1.1", "1.9", "2.6"}},
        // Negative values.
        {{-0.0196, -0.0104, -0.015, -0.012}, {"-0.018", "-0.016", "-0.014", "-0.012"}},
    };
    for (const auto& c : cases) {
        const Histogram h = histBelso(test::table_of(c.values), 1);
        std::vector<std::string> labels;
        for (const auto& b : h.bins) labels.push_back(b.label);
        EXPECT_EQ(labels, c.labels);
    }
    EXPECT_EQ(histBelso(test::table_of({0.0104, 0.0196, 0.0108, 0.0112}), 1).axis_title, "Precocity");
    EXPECT_EQ(histBelso(test::table_of({1, 2, 3, 4}), 3).axis_title, "FI50");
}

}  // namespace
}  // namespace kv::stochastic
