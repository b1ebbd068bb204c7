// Start values of the QLM fit: the candidate grids and the choice among them.
#include <gtest/gtest.h>

#include "perturbation/fit_context.h"
#include "perturbation/qlm_grid.h"

using namespace kv::perturbation;

namespace {

// Ages 20..139 with DFI = age / 100 and CFI = age, so a row's values show
// which age it was read from.
struct Record {
    Series x, dfi, cfi;
    int n = 120;
    Record() {
        for (int i = 1; i <= n; ++i) {
            x[i] = 19 + i;
            dfi[i] = x[i] / 100;
            cfi[i] = x[i];
        }
    }
};

std::vector<double> switch_ages(const QlmGrid& g) {
    std::vector<double> v;
    for (int i = 1; i <= g.grid_size; ++i) v.push_back(g.rows[i] ? g.rows[i]->Xs : -1);
    return v;
}

}  // namespace

TEST(QlmGrid, RoundsHalvesToEven) {
    const double cases[][2] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {131.4, 131}};
    for (const auto& c : cases) EXPECT_EQ(round_half_even(c[0]), c[1]) << c[0];
}

TEST(QlmGrid, ThirtyCandidatesOverTheWholeRecord) {
    const Record r;
    FitContext ctx;
    const QlmGrid g = ctx.prepare30grid(r.x, r.dfi, r.cfi, r.n);
    ASSERT_EQ(g.grid_size, 30);
    EXPECT_EQ(ctx.grid_size, 30);
    for (int i = 1; i <= 30; ++i) {
        ASSERT_TRUE(g.rows[i]);
        const QlmRow& row = *g.rows[i];
        EXPECT_EQ(row.Xs, round_half_even(117.0 / 29 * (i - 1) + 21));
        EXPECT_EQ(row.X0, 20);
        EXPECT_EQ(row.CFIs, row.Xs);
        EXPECT_EQ(row.DFIs, row.Xs / 100);
    }
    EXPECT_EQ(g.rows[1]->Xs, 21);
    EXPECT_EQ(g.rows[30]->Xs, 138);
}

TEST(QlmGrid, NarrowedAroundThePreviousFit) {
    const Record r;
    // A filtered series: the same first and last age, some days removed.
    Series fx;
    int fn = 0;
    for (int i = 1; i <= r.n; ++i)
        if (i % 3 != 2) fx[++fn] = r.x[i];
    const QlmRow previous{21.5, 0, 1.1, 77};

    struct Case {
        double prev;
        std::vector<double> ages;  // switch ages of the candidates, then the previous fit
    };
    std::vector<double> wide;
    for (int i = 1; i <= 29; ++i) wide.push_back(round_half_even(109.0 / 29 * (i - 1) + 25));
    const Case cases[] = {
        {100, {95, 97, 99, 101, 103, 105, 100}},
        {136, {126, 128, 130, 131, 133, 135, 136}},
        {30, wide},
    };
    for (const Case& c : cases) {
        FitContext ctx;
        ctx.orig_data(r.x, r.dfi, r.cfi, r.n);
        ctx.par_initQLM1 = previous.X0;
        ctx.par_initQLM2 = c.prev;
        ctx.par_initQLM3 = previous.DFIs;
        ctx.par_initQLM4 = previous.CFIs;
        const QlmGrid g = ctx.prepare3006grid(fx, r.dfi, r.cfi, fn);
        std::vector<double> expected = c.ages;
        if (c.prev == 30) expected.push_back(30);
        EXPECT_EQ(switch_ages(g), expected) << c.prev;
        // Candidates come from the record before filtration (ages removed
        // from fx included); the first column is the filtered first age.
        EXPECT_EQ(g.rows[1]->X0, 20);
        EXPECT_EQ(g.rows[1]->CFIs, g.rows[1]->Xs);
        EXPECT_EQ(*g.rows[g.grid_size], (QlmRow{previous.X0, c.prev, previous.DFIs, previous.CFIs}));
    }
}

TEST(QlmGrid, EqualSumsChooseTheLowerRow) {
    // A straight record through (1, 0): every candidate curve is that line,
    // computed exactly, so all rows tie.
    Series x, dfi, cfi;
    for (int i = 1; i <= 30; ++i) {
        x[i] = i;
        dfi[i] = 1;
        cfi[i] = i - 1;
    }
    FitContext ctx;
    double X0, Xs, DFIs, CFIs;
    ASSERT_TRUE(ctx.nls2_brute_force(cfi, x, dfi, cfi, 30, X0, Xs, DFIs, CFIs));
    EXPECT_EQ(Xs, 2);
    // The weights do not change the choice.
    Series w;
    for (int i = 1; i <= 30; ++i) w[i] = i * i;
    ASSERT_TRUE(ctx.nls2_weight_brute_force(cfi, x, dfi, cfi, w, 30, X0, Xs, DFIs, CFIs));
    EXPECT_EQ(Xs, 2);
}

TEST(QlmGrid, CandidatesMissingFromTheSeriesAreSkipped) {
    Series x, dfi, cfi;
    for (int i = 1; i <= 10; ++i) x[i] = i < 5 ? i : i + 1, dfi[i] = 1, cfi[i] = i;  // age 5 missing
    FitContext ctx;
    const QlmGrid g = ctx.prepare30grid(x, dfi, cfi, 10);
    int rows = 0;
    for (int i = 1; i <= g.grid_size; ++i) {
        if (!g.rows[i]) continue;
        ++rows;
        EXPECT_NE(g.rows[i]->Xs, 5);
    }
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 30);

    // No candidate at all: no choice, the outputs stay.
    Series two;
    two[1] = 1, two[2] = 5;
    double X0 = -1, Xs = -1, DFIs = -1, CFIs = -1;
    EXPECT_FALSE(ctx.nls2_brute_force(cfi, two, dfi, cfi, 2, X0, Xs, DFIs, CFIs));
    EXPECT_EQ(Xs, -1);
}
