// Choice of the curve form and the iterative filtration.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/errors.h"
#include "perturbation/ttc_filtration.h"

using namespace kv::perturbation;

namespace {

struct Record {
    Series Age, Dfi, cfi;
    int n = 0;
};

// n days from age 41 with the given CFI; the DFI is its daily difference.
Record record(int n, const std::function<double(double)>& cfi) {
    Record r;
    r.n = n;
    for (int i = 1; i <= n; ++i) {
        r.Age[i] = 40 + i;
        r.cfi[i] = cfi(r.Age[i]);
        r.Dfi[i] = r.cfi[i] - (i == 1 ? cfi(40) : r.cfi[i - 1]);
    }
    return r;
}

FiltrationRun filter(TtcForm form, const Record& r, FitContext& ctx, int* failures = nullptr) {
    return run_filtration(form, r.Age, r.Dfi, r.cfi, r.n, ctx, [&] {
        if (failures) ++*failures;
    });
}

}  // namespace

TEST(TtcForm, FirstFormFromTheGridCurve) {
    struct Case {
        double c, Xs;
        const char* form;
    };
    // Ages 20..120: the first fifth ends at 40.
    const Case cases[] = {{-0.001, 80, "LM"}, {0.001, 40, "QLM"}, {0.001, 39.99, "QDR"}, {0, 80, "QDR"}};
    for (const Case& c : cases) EXPECT_EQ(ttc_form_for(c.c, c.Xs, 20, 120), c.form) << c.c << " " << c.Xs;
}

TEST(TtcForm, FinalFormFromTheFirstCurve) {
    struct Case {
        const char* first;
        double Xs, bend;
        const char* final_form;
    };
    // X0 20, last age 120: the last tenth starts at 110.
    const Case cases[] = {{"QLM", 110, 1, "QDR"},  {"QLM", 109.99, 1, "QLM"}, {"QLM", 109.99, -1, "LM"},
                          {"QLM", 110, -1, "QDR"}, {"QDR", 50, -1, "QDR"},     {"LM", 50, 0, "LM"}};
    for (const Case& c : cases) {
        CurveRecord rec;
        rec[1] = 20, rec[2] = c.Xs, rec[10] = c.bend, rec[11] = 120;
        EXPECT_EQ(final_ttc_form(c.first, rec), c.final_form) << c.first << " " << c.Xs << " " << c.bend;
    }
}

TEST(TtcFiltration, RandomLookingResidualsEndTheRunAfterOneStep) {
    // A line with a disturbance whose signs pass the runs test.
    const Record r = record(40, [](double a) { return 2 * (a - 30) * (1 + 0.002 * std::sin(2.3 * a * std::sqrt(a))); });
    FitContext ctx;
    const FiltrationRun run = filter(TtcForm::LM, r, ctx);
    ASSERT_EQ(run.steps.size(), 1u);
    const FiltrationStep& s = run.steps[0];
    EXPECT_GT(s.column[9], 0.05);
    EXPECT_EQ(s.step, 1);
    EXPECT_EQ(s.total, 40);
    EXPECT_EQ(s.removed + s.remaining, 40);
    EXPECT_EQ(static_cast<int>(s.x.size()), s.remaining);
    // The stored record and the curve are the last step's.
    EXPECT_EQ(run.record, s.column);
    EXPECT_EQ(run.ITC, s.predCfi);
    EXPECT_EQ(s.column[4], 80);   // xlast
    EXPECT_EQ(s.column[11], 80);
    EXPECT_EQ(s.column[8], 40);
    EXPECT_EQ(s.column[10], 0);
    EXPECT_NEAR(s.column[6], 2, 1e-2);  // b
}

TEST(TtcFiltration, StepsRunWhileTheResidualsLookOrderedAndEnoughPointsRemain) {
    // A convex record fitted by a line: few runs, points below removed.
    const Record r = record(60, [](double a) { return 0.02 * (a - 30) * (a - 30) + a - 30; });
    FitContext ctx;
    const FiltrationRun run = filter(TtcForm::LM, r, ctx);
    ASSERT_GE(run.steps.size(), 2u);
    for (std::size_t k = 0; k + 1 < run.steps.size(); ++k) {
        EXPECT_LE(run.steps[k].column[9], 0.05);
        EXPECT_GE(run.steps[k].remaining, 20);
        EXPECT_EQ(run.steps[k + 1].total, run.steps[k].remaining);
    }
    const FiltrationStep& last = run.steps.back();
    EXPECT_TRUE(last.column[9] > 0.05 || last.remaining < 20 || last.removed == 0);
    // 20 points run one step; a step leaving fewer than 20 is the last.
    const Record twenty = record(20, [](double a) { return 0.02 * (a - 30) * (a - 30) + a - 30; });
    const FiltrationRun short_run = filter(TtcForm::QDR, twenty, ctx);
    ASSERT_EQ(short_run.steps.size(), 1u);
    EXPECT_EQ(short_run.steps[0].total, 20);
    EXPECT_LT(short_run.steps[0].remaining, 20);
    EXPECT_EQ(short_run.steps[0].column[10], 1);
}

TEST(TtcFiltration, AStepThatRemovesNothingEndsTheRun) {
    // A concave record and a fit that stays at its start, the chord from
    // (first age, 0) to the last point: every residual is >= 0, p = 1e-40.
    const Record r = record(30, [](double a) { return 40 * std::sqrt(a - 35); });
    FitContext ctx;
    ctx.max_iterations = 0;
    const FiltrationRun run = filter(TtcForm::LM, r, ctx);
    ASSERT_EQ(run.steps.size(), 1u);
    EXPECT_EQ(run.steps[0].removed, 0);
    EXPECT_EQ(run.steps[0].column[9], 1e-40);
}

TEST(TtcFiltration, QlmRunsFromItsGridAndReportsFailedFits) {
    const Record r = record(80, [](double a) {
        const double q = a < 90 ? 0.01 * (a - 30) * (a - 30) : 36 + 1.2 * (a - 90);
        return q * (1 + 0.01 * std::sin(1.7 * a));
    });
    FitContext ctx;
    int failures = 0;
    const FiltrationRun run = filter(TtcForm::QLM, r, ctx, &failures);
    EXPECT_EQ(failures, 0);
    const CurveRecord& rec = run.record;
    EXPECT_EQ(ctx.par_initQLM2, rec[2]);
    EXPECT_NEAR(rec[2], 90, 5);  // switch age
    EXPECT_EQ(rec[10], 1);
    EXPECT_EQ(rec[11], 120);
    // Every fit of a step failing shows the message once per step.
    ctx.max_iterations = 1;
    failures = 0;
    const FiltrationRun failing = filter(TtcForm::QLM, r, ctx, &failures);
    EXPECT_EQ(failures, static_cast<int>(failing.steps.size()));
    EXPECT_THROW(run_filtration(TtcForm::LM, r.Age, r.Dfi, r.cfi, 19, ctx, {}), kv::ModelError);
}
