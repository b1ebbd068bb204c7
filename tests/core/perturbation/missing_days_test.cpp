// The gap model and the filling of missing days.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/errors.h"
#include "perturbation/gap_model.h"
#include "perturbation/missing_days.h"

using namespace kv::perturbation;

namespace {

struct Working {
    Series Age, Dfi;
    int n = 0;
};

// Records at the ages of the given runs [from, to], DFI by a function of age.
Working record(std::initializer_list<std::pair<int, int>> runs,
               const std::function<double(double)>& dfi = [](double) { return 1.0; }) {
    Working w;
    for (auto [from, to] : runs)
        for (int a = from; a <= to; ++a) {
            ++w.n;
            w.Age[w.n] = a;
            w.Dfi[w.n] = dfi(a);
        }
    return w;
}

GapFill fill(const Working& w, FitContext& ctx) { return fill_missing_days(w.Age, w.Dfi, w.n, ctx, "7"); }

double at_age(const GapFill& g, double age) {
    for (int i = 1; i <= g.n; ++i)
        if (g.Age[i] == age) return g.Dfi[i];
    return std::nan("");
}

}  // namespace

TEST(GapModel, SlopeBetweenTheSideMeans) {
    // Sides of two points each: means (10, 100) and (14, 112).
    Series x, y, d;
    const double xs[] = {9, 11, 13, 15}, ys[] = {99, 101, 111, 113};
    for (int i = 1; i <= 4; ++i) x[i] = xs[i - 1], y[i] = ys[i - 1], d[i] = i > 2;
    EXPECT_DOUBLE_EQ(missingDfiPredLin(x, y, d, 1), 3);
    for (int i = 1; i <= 4; ++i) x[i] = 10;
    EXPECT_THROW(missingDfiPredLin(x, y, d, 1), kv::ModelError);
}

TEST(GapModel, QuadraticWithAJumpBetweenTheSides) {
    // Y = -0.01 x^2 + 3 x + 5 before the gap (ages 7..9), 12 more after it (13..15).
    Series x, y, d;
    const int L = 3;
    for (int j = 1; j <= 2 * L + 2; ++j) {
        x[j] = j <= L + 1 ? 5 + j : 8 + j;
        d[j] = j > L + 1;
        y[j] = -0.01 * x[j] * x[j] + 3 * x[j] + 5 + 12 * d[j];
    }
    FitContext ctx;
    double a0, a1, a2, b0;
    ctx.missingDfiPred(x, y, d, L, a0, a1, a2, b0);
    EXPECT_NEAR(a2, -0.01, 1e-4);
    EXPECT_NEAR(a1, 3, 1e-2);
    EXPECT_NEAR(b0 - a0, 12, 1e-2);
    EXPECT_NEAR(2 * a2 * 11 + a1, -0.02 * 11 + 3, 1e-3);
    const Series model = Miss_Estim_func(a2, a1, a0, b0, d, x, L);
    for (int j = 1; j <= 2 * L + 2; ++j) EXPECT_NEAR(model[j], y[j], 1e-3);

    // Equal ages next to the gap leave no start values.
    x[L + 2] = x[L + 3];
    EXPECT_THROW(ctx.missingDfiPred(x, y, d, L, a0, a1, a2, b0), kv::ModelError);
}

TEST(MissingDays, OneDayGapFilledFromTheFourRecordsAroundIt) {
    struct Case {
        std::function<double(double)> dfi;
        double filled;
    };
    // The slope of the fitted CFI sits half a day off the true DFI.
    const Case cases[] = {{[](double) { return 1.0; }, 1.0}, {[](double a) { return 0.02 * a + 1; }, 1.23}};
    for (const Case& c : cases) {
        FitContext ctx;
        const GapFill g = fill(record({{1, 10}, {12, 30}}, c.dfi), ctx);
        ASSERT_TRUE(g.refusal.empty());
        EXPECT_EQ(g.n, 30);
        EXPECT_EQ(g.num_dfiEstimated, 1);
        EXPECT_NEAR(at_age(g, 11), c.filled, 5e-4);
        // The fit window: records 9..12, ages 9, 10, 12 and 13.
        EXPECT_EQ(ctx.uplengthA, 1);
        EXPECT_EQ(ctx.upX[1], 9);
        EXPECT_EQ(ctx.upX[2], 10);
        EXPECT_EQ(ctx.upX[3], 12);
        EXPECT_EQ(ctx.upX[4], 13);
        // Whole consecutive ages and their CFI.
        double sum = 0;
        for (int i = 1; i <= g.n; ++i) {
            EXPECT_EQ(g.Age[i], i);
            sum += g.Dfi[i];
            EXPECT_NEAR(g.cfi[i], sum, 1e-12);
        }
    }
}

TEST(MissingDays, ShortStretchesAreDroppedBeforeFilling) {
    struct Case {
        Working w;
        int first, n, estimated;
    };
    const Case cases[] = {
        // The first stretch (3 records) is not longer than the gap (4 days).
        {record({{1, 3}, {8, 30}}), 8, 23, 0},
        // 23..24 is not longer than the gaps on both sides: one gap 21..26.
        {record({{1, 20}, {23, 24}, {27, 40}}), 1, 40, 6},
        // The last stretch (19 records) outlasts its gap and stays.
        {record({{1, 20}, {22, 40}}), 1, 40, 1},
        // No gap: a copy.
        {record({{5, 40}}), 5, 36, 0},
    };
    for (const Case& c : cases) {
        FitContext ctx;
        const GapFill g = fill(c.w, ctx);
        ASSERT_TRUE(g.refusal.empty());
        EXPECT_EQ(g.Age[1], c.first);
        EXPECT_EQ(g.n, c.n);
        EXPECT_EQ(g.num_dfiEstimated, c.estimated);
        EXPECT_EQ(g.Age[g.n], c.first + c.n - 1);
        for (int i = 1; i <= g.n; ++i) EXPECT_NEAR(g.Dfi[i], 1, 1e-3) << i;
    }
}

TEST(MissingDays, RefusedSeries) {
    Working back = record({{1, 30}});
    back.Age[12] = 9;
    Working dup = record({{1, 30}});
    dup.Age[12] = 11;
    struct Case {
        Working w;
        const char* reason;
    };
    const Case cases[] = {
        {dup, "more than one record at age 11"},
        {back, "go backwards at age 9"},
        {record({{1, 2}, {10, 11}}), "No stretch"},
        {record({{1, 200}, {350, 549}}), "more than 500 days"},
    };
    for (const Case& c : cases) {
        FitContext ctx;
        const GapFill g = fill(c.w, ctx);
        EXPECT_NE(g.refusal.find(c.reason), std::string::npos) << g.refusal;
    }
}
