// The response model, its integration and the response to one perturbation.
#include <gtest/gtest.h>

#include "app/errors.h"
#include "perturbation/response.h"
#include "perturbation/response_model.h"

using namespace kv::perturbation;

TEST(ResponseModel, RungeKuttaOverALinearCurve) {
    // p1 = 0.5 from age 10 to 15 without compensation: the evaluations at
    // exactly 10 and 15 use the unperturbed rate.
    const Series cfi = Diff_ODE_CFI_0(5, 10, 0.5, 0, 10, 15, 0, 2, 15, 1);
    const double rise[] = {2, 2, 2, 2, 2, 7.0 / 6, 1, 1, 1, 7.0 / 6, 2, 2, 2, 2};
    for (int j = 2; j <= 15; ++j) EXPECT_NEAR(cfi[j] - cfi[j - 1], rise[j - 2], 1e-12) << "age " << 3 + j;

    // The pig's answer to a perturbation from 41.5 to 44 with compensation.
    const Series r = Diff_ODE_CFI_0(40, 20, 0.3, 2, 41.5, 44, -60, 2, 8, 1);
    const double expected[] = {20, 22, 23.766667, 24.511711, 25.671227, 27.993862, 30.251402, 32.460882};
    for (int j = 1; j <= 8; ++j) EXPECT_NEAR(r[j], expected[j - 1], 1e-6) << j;

    // With p1 = 1 a start on the curve stays on it, whatever the compensation.
    for (double comp : {0.0, 3.0, 15.0}) {
        const Series on = Diff_ODE_CFI_0(40, 20, 1, comp, 41.5, 44, -60, 2, 20, 1);
        for (int j = 1; j <= 20; ++j) EXPECT_DOUBLE_EQ(on[j], 20 + 2 * (j - 1));
    }
    // One point is the start alone.
    const Series one = Diff_ODE_CFI_2(40, 20, 0.3, 2, 41, 44, -60, 2, 0.001, 30, 1, 1);
    EXPECT_EQ(one[1], 20);
    EXPECT_EQ(one[2], 0);
}

TEST(ResponseModel, TheFormsEvaluateTheirCurve) {
    // QLM bending into the line of slope 2 at age 50; before it QDR's curve.
    const double a = -100.0 / 9, b = 5.0 / 18, c = 1.0 / 72, Xs = 80;
    EXPECT_NEAR(ODE_CFI_2(100, 150, 1, 0, 0, 0, a, b, c, Xs), 2.5, 1e-12);
    EXPECT_NEAR(ODE_CFI_1(50, 37.5, 1, 0, 0, 0, a, b, c), 5.0 / 3, 1e-12);
    EXPECT_NEAR(ODE_CFI_2(50, 37.5, 1, 0, 0, 0, a, b, c, Xs), 5.0 / 3, 1e-12);
    // Below the curve the compensation raises the rate; inside the
    // perturbation the fraction p1 lowers it.
    EXPECT_NEAR(ODE_CFI_0(50, 20, 1, 0.5, 0, 0, -60, 2), (1 + (40.0 / 20 - 1) * 0.5) * 2, 1e-12);
    EXPECT_NEAR(ODE_CFI_0(50, 40, 0.25, 0, 49, 51, -60, 2), 0.5, 1e-12);
    EXPECT_THROW(ODE_CFI_0(50, 0, 1, 0.5, 0, 0, -60, 2), kv::ModelError);
    EXPECT_THROW(Diff_ODE_CFI_0(40, 0, 1, 1, 0, 0, -60, 2, 3, 1), kv::ModelError);
}

TEST(Response, TheLongestPerturbationIsTheFirstOfEqualOnes) {
    auto pert = [](double from, double to) {
        Perturbation p;
        p.start.age = from;
        p.end.age = to;
        return p;
    };
    EXPECT_EQ(longest_perturbation({pert(10, 15.2), pert(20, 31.8), pert(40, 51.8)}), 2);
    EXPECT_EQ(longest_perturbation({}), 0);
}

TEST(Response, StartValuesByFormAndResistanceInsideTheFittedPeriodOnly) {
    // CFI on the line 2 * age, with a dip from age 20 to 31 deepest at 26.
    Series AgeM, cfiM, res, ITC;
    const int n = 60;
    for (int i = 1; i <= n; ++i) {
        AgeM[i] = i;
        ITC[i] = 2 * i;
        const double dip = (i >= 20 && i <= 31) ? 6 - std::abs(i - 26.0) : 0;
        cfiM[i] = ITC[i] - dip;
        res[i] = cfiM[i] - ITC[i];
    }
    Perturbation p;
    p.start.age = 20;
    p.end.age = 31;
    CurveRecord fin;
    fin[2] = 100, fin[5] = 0, fin[6] = 2, fin[7] = 0;  // Xs, a, b, c

    struct Case {
        TtcForm form;
        double p1, comp;
    };
    const Case cases[] = {{TtcForm::LM, 0.18, 15}, {TtcForm::QDR, 0.2, 2}, {TtcForm::QLM, 0.2, 9}};
    for (const Case& c : cases) {
        FitContext ctx;
        ctx.max_iterations = 0;  // the fit stays at its start values
        const ResponseResult r = respond_to_perturbation(p, c.form, fin, AgeM, cfiM, res, ITC, n, ctx);
        EXPECT_EQ(r.magnitude_age, 26);
        EXPECT_EQ(r.magnitude, -6);
        EXPECT_EQ(r.start.p1, c.p1);
        EXPECT_EQ(r.start.max_compFI1, c.comp);
        EXPECT_EQ(r.start.tbeg1, 20);
        EXPECT_EQ(r.start.tstop1, 26);
        EXPECT_EQ(r.fitted.p1, c.p1);
        for (int i = 1; i <= n; ++i) {
            const bool inside = i > 20 && i < 26;  // both ends excluded
            EXPECT_DOUBLE_EQ(r.resist[i], inside ? -(1 - c.p1) * 100 : 0) << i;
            EXPECT_DOUBLE_EQ(r.CompFI[i], (1 - r.elso[i] / ITC[i]) * c.comp);
        }
        // The model starts on the curve and falls below it in the period.
        EXPECT_EQ(r.elso[1], 2);
        EXPECT_LT(r.elso[26], ITC[26]);
    }
}

TEST(Response, FittedToAPigThatAteLessForAWhile) {
    // A pig on 2 * age that eats 30 % of it from 41.5 to 44, then catches up.
    Series AgeM, cfiM, res, ITC;
    const int n = 40;
    const Series truth = Diff_ODE_CFI_0(30, 60, 0.3, 2, 41.5, 44, 0, 2, n, 1);
    for (int i = 1; i <= n; ++i) {
        AgeM[i] = 29 + i;
        ITC[i] = 2 * AgeM[i];
        cfiM[i] = truth[i];
        res[i] = cfiM[i] - ITC[i];
    }
    Perturbation p;
    p.start.age = 41.2;
    p.end.age = 45.3;
    CurveRecord fin;
    fin[5] = 0, fin[6] = 2;
    FitContext ctx;
    const ResponseResult r = respond_to_perturbation(p, TtcForm::LM, fin, AgeM, cfiM, res, ITC, n, ctx);
    EXPECT_FALSE(r.fit_failed);
    // The start and end ages move the model only where a Runge-Kutta
    // evaluation crosses them, so the fit mends mostly p1 and the
    // compensation; it ends well below the start's sum of squares.
    auto ss = [&](const Series& model) {
        double s = 0;
        for (int i = 1; i <= n; ++i) s += (cfiM[i] - model[i]) * (cfiM[i] - model[i]);
        return s;
    };
    const ResponseParams& s0 = r.start;
    const double start_ss =
        ss(Diff_ODE_CFI_0(30, 60, s0.p1, s0.max_compFI1, s0.tbeg1, s0.tstop1, 0, 2, n, 1));
    EXPECT_LT(ss(r.elso), 0.5 * start_ss);
    EXPECT_GT(r.fitted.p1, 0);
    EXPECT_LT(r.fitted.p1, 1);
    EXPECT_EQ(r.elso[1], 60);
}
