/*
 * Picks a curve form for the CFI record and refines the curve by repeatedly fitting it and
 * dropping the points below it. The form comes from a grid start curve; run_filtration then loops
 * through weights, fit, residuals, runs test and removal, storing each step. LM and QDR carry
 * their parameters from step to step, while QLM searches for a new start each time. final_ttc_form
 * reads the finished record to decide whether a QLM should give way to a simpler form.
 */
#include "perturbation/ttc_filtration.h"

#include <cmath>

#include "app/errors.h"
#include "perturbation/ttc_fits.h"

namespace kv::perturbation {

std::string ttc_form_by_grid(const Series& AgeM, const Series& DfiM, const Series& cfiM, int num_dfiM,
                             FitContext& ctx) {
    double X0 = 0, Xs = 0, DFIs = 0, CFIs = 0;
    // The grid yields a switch point, not coefficients; abcd_2 derives a, b and c from it, and
    // only c and Xs decide the form.
    if (!ctx.nls2_brute_force(cfiM, AgeM, DfiM, cfiM, num_dfiM, X0, Xs, DFIs, CFIs))
        throw ModelError("No start curve of the target trajectory could be formed");
    double a = 0, b = 0, c = 0;
    abcd_2(X0, Xs, DFIs, CFIs, a, b, c);
    return ttc_form_for(c, Xs, AgeM[1], AgeM[num_dfiM]);
}

std::string ttc_form_for(double c, double Xs, double first_age, double last_age) {
    if (c < 0) return "LM";
    // For ages 70 to 170 the limit is 90: a switch age of 90 gives QLM and 89 gives QDR. A c of
    // exactly 0 also ends as QDR.
    if (c > 0 && Xs >= first_age + 0.2 * (last_age - first_age)) return "QLM";
    return "QDR";
}

std::string final_ttc_form(const std::string& FuncType, const CurveRecord& param_2_TTC) {
    std::string f = FuncType;
    // The span runs from the fitted X0 to xlast: with 70 and 170, a switch age of 160 or more
    // gives QDR. This test comes first, so a late switch wins over a quadratic that bends down.
    if (f == "QLM" && param_2_TTC[2] >= param_2_TTC[1] + 0.9 * (param_2_TTC[11] - param_2_TTC[1])) f = "QDR";
    if (f == "QLM" && param_2_TTC[10] == -1) f = "LM";
    return f;
}

FiltrationRun run_filtration(TtcForm form, const Series& AgeM, const Series& DfiM, const Series& cfiM, int num_dfiM,
                             FitContext& ctx, const std::function<void()>& on_qlm_failure) {
    check_count(num_dfiM);
    if (num_dfiM < min_filtration_points)
        throw ModelError("The target trajectory curve needs at least 20 days");

    // Current points: ages, CFI, DFI.
    Series x = AgeM, Y = cfiM, Z = DfiM;
    int n = num_dfiM;
    // The context receives the full record here, before the working copies x, Y and Z start to
    // shrink.
    ctx.orig_data(AgeM, DfiM, cfiM, num_dfiM);

    // Parameters of the form: LM (X0, ylast), QDR (X0, y2, ylast),
    // QLM (X0, Xs, DFIs, CFIs); xlast stays fixed for the run.
    double q1 = 0, q2 = 0, q3 = 0, q4 = 0;
    // Read before any removal, since the last day itself may be filtered out later.
    const double xlast = x[n];
    if (form == TtcForm::LM) {
        q1 = x[1];
        q2 = Y[n];
    } else if (form == TtcForm::QDR) {
        q1 = x[1];
        // The middle support value lies two thirds along the series: 100 points give index 66.
        q2 = Y[static_cast<int>(std::trunc(2.0 * n / 3))];
        q3 = Y[n];
    }

    FiltrationRun run;
    double p = 0;
    // Together with p = 0 this guarantees a first pass, so run.steps is never empty when its last
    // entry is read below.
    int removed = -1;  // no step yet
    for (int j = 2; p <= runs_test_level && n >= min_filtration_points && removed != 0; ++j) {
        Series w;
        for (int i = 1; i <= n; ++i) {
            if (Y[i] == 0) throw ModelError("A cumulative feed intake of 0 cannot weigh a point of the curve fit");
            // The weight makes errors relative: being 0.1 off at a CFI of 10 counts as much as
            // being 1 off at 100.
            w[i] = 1 / (Y[i] * Y[i]);
        }

        FiltrationStep s;
        Series res;
        TtcCurve t;
        switch (form) {
            case TtcForm::LM:
                // The same variables serve as start values and results, so the next step starts
                // from this fit.
                s.fit_failed = ctx.nlsLM_0(Y, x, Z, Y, w, n, q1, q2, xlast, q1, q2);
                res = ResiduumLM(Y, x, Z, Y, w, n, q1, q2, xlast);
                // The fit uses the n remaining points, but the curve is evaluated over the whole
                // record.
                PredLM(cfiM, AgeM, DfiM, cfiM, w, num_dfiM, q1, q2, xlast, s.predCfi, s.predDfi);
                t = TtcCurve::lm(q1, q2, xlast);
                break;
            case TtcForm::QDR:
                s.fit_failed = ctx.nlsLM_1(Y, x, Z, Y, w, n, q1, q2, q3, xlast, q1, q2, q3);
                res = ResiduumQDR(Y, x, Z, Y, w, n, q1, q2, q3, xlast);
                PredQDR(cfiM, AgeM, DfiM, cfiM, w, num_dfiM, q1, q2, q3, xlast, s.predCfi, s.predDfi);
                t = TtcCurve::qdr(q1, q2, q3, xlast);
                break;
            case TtcForm::QLM: {
                double s1 = 0, s2 = 0, s3 = 0, s4 = 0;
                if (ctx.nls2_weight_brute_force(Y, x, Z, Y, w, n, s1, s2, s3, s4)) {
                    s.fit_failed = ctx.nlsLM_2(Y, x, Z, Y, w, n, s1, s2, s3, s4, q1, q2, q3, q4);
                } else {
                    // No start candidate: the fit fails and the step keeps
                    // the previous QLM curve.
                    s.fit_failed = true;
                    // nlsLM_2 stores these values after each fit, converged or not.
                    q1 = ctx.par_initQLM1;
                    q2 = ctx.par_initQLM2;
                    q3 = ctx.par_initQLM3;
                    q4 = ctx.par_initQLM4;
                }
                if (s.fit_failed && on_qlm_failure) on_qlm_failure();
                Series curveCfi, curveDfi;
                res = ResiduumQLM(Y, x, Z, Y, w, n, q1, q2, q3, q4, curveCfi, curveDfi);
                PredQLM(cfiM, AgeM, DfiM, cfiM, w, num_dfiM, q1, q2, q3, q4, s.predCfi, s.predDfi);
                t = TtcCurve::qlm(q1, q2, q3, q4);
                break;
            }
        }
        // Tested before the removal, so p describes all n points that were fitted.
        p = runs_test(res, n);

        CurveRecord& col = s.column;
        col[1] = q1;
        col[2] = q2;
        col[3] = form == TtcForm::LM ? 0 : q3;
        col[4] = form == TtcForm::QLM ? q4 : xlast;
        col[5] = t.a;
        col[6] = t.b;
        col[7] = t.c;
        col[8] = n;
        col[9] = p;
        // A c of exactly 0 is recorded as 1.
        col[10] = form == TtcForm::LM ? 0 : (t.c < 0 ? -1 : 1);
        col[11] = xlast;

        // Keep the points on or above the curve.
        int kept = 0;
        for (int i = 1; i <= n; ++i) {
            // Residuals -2, 0, 3 keep the last two points. Compacting in place works because kept
            // never exceeds i, so no unread entry is overwritten.
            if (res[i] < 0) continue;
            ++kept;
            x[kept] = x[i];
            Y[kept] = Y[i];
            Z[kept] = Z[i];
        }
        // A step that removes nothing ends the loop, since the next one would fit the same points.
        removed = n - kept;
        s.step = j - 1;
        s.total = n;
        s.removed = removed;
        s.remaining = kept;
        for (int i = 1; i <= kept; ++i) {
            s.x.push_back(x[i]);
            s.Y.push_back(Y[i]);
            s.Z.push_back(Z[i]);
        }
        n = kept;
        run.steps.push_back(std::move(s));
    }
    const FiltrationStep& last = run.steps.back();
    run.record = last.column;
    run.ITC = last.predCfi;
    run.ITD = last.predDfi;
    return run;
}

}  // namespace kv::perturbation
