/*
 * Fits the response model to one chosen perturbation and turns the result into daily series.
 * respond_to_perturbation finds the deepest residual inside the perturbation, takes start values
 * from response_start, and lets the FitContext routine for the TTC form write its results straight
 * into the returned struct. The fitted values are then tested for being finite, judged by
 * response_out_of_range, and integrated once more. That order matters, because the range test
 * cannot detect NaN.
 */
#include "perturbation/response.h"

#include <cmath>

#include "app/errors.h"
#include "perturbation/result_text.h"

namespace kv::perturbation {

// QLM leaves the switch and takes the values after it, so 0.2 and 9 also serve as the fallback.
// The ages pass through unchanged.
ResponseParams response_start(TtcForm form, double tbeg1, double tstop1) {
    switch (form) {
        case TtcForm::LM: return {0.18, 15, tbeg1, tstop1};
        case TtcForm::QDR: return {0.2, 2, tbeg1, tstop1};
        case TtcForm::QLM: break;
    }
    return {0.2, 9, tbeg1, tstop1};
}

// The tests are independent, so one fit can collect several reasons. Comparisons with NaN are
// false, so a NaN parameter would yield no reason; callers test for finite values first.
std::string response_out_of_range(const ResponseParams& f, double first_age, double last_age, char sep) {
    std::vector<std::string> why;
    const auto age = [&](double a) { return "(" + hash0_00(a, sep) + ")"; };
    const std::string record = " lies outside the record (ages " + hash0_00(first_age, sep) + " to " +
                               hash0_00(last_age, sep) + ")";
    if (f.tstop1 < f.tbeg1) why.push_back("its end " + age(f.tstop1) + " lies before its start " + age(f.tbeg1));
    if (f.tbeg1 < first_age || f.tbeg1 > last_age) why.push_back("its start " + age(f.tbeg1) + record);
    if (f.tstop1 < first_age || f.tstop1 > last_age) why.push_back("its end " + age(f.tstop1) + record);
    // p1 is a fraction but is worded in percent: -0.1 reads as -10.00 % and lies below 0 %, while
    // 2.5 reads as 250.00 % and lies above 200.00 %.
    if (f.p1 < 0 || f.p1 > max_intake_left)
        why.push_back("the intake left during it (" + hash0_00(f.p1 * 100, sep) + " %) lies " +
                      (f.p1 < 0 ? "below 0 %" : "above " + hash0_00(max_intake_left * 100, sep) + " %"));
    std::string text;
    for (const std::string& w : why) text += (text.empty() ? "" : "; ") + w;
    return text;
}

int longest_perturbation(const std::vector<Perturbation>& perts) {
    // Starting below zero lets a perturbation of duration 0 be chosen. The strict comparison keeps
    // the first of equals: durations 3, 5, 5 give 2.
    double longest = -1;
    int k = 0;
    for (std::size_t i = 0; i < perts.size(); ++i)
        if (perts[i].duration() > longest) {
            longest = perts[i].duration();
            k = static_cast<int>(i) + 1;
        }
    return k;
}

ResponseResult respond_to_perturbation(const Perturbation& pert, TtcForm form, const CurveRecord& fin,
                                       const Series& AgeM, const Series& cfiM, const Series& res, const Series& ITC,
                                       int num_dfiM, FitContext& ctx) {
    check_count(num_dfiM);
    ResponseResult r;
    r.n = num_dfiM;

    // The deepest day of the perturbation is where the fit starts its end.
    bool any = false;
    for (int i = 1; i <= num_dfiM; ++i) {
        // Both end ages belong to the perturbation. The flag makes its first day count even when
        // that residual is positive, and the strict comparison keeps the earliest of equal minima.
        if (AgeM[i] < pert.start.age || AgeM[i] > pert.end.age) continue;
        if (!any || res[i] < r.magnitude) {
            r.magnitude = res[i];
            r.magnitude_age = AgeM[i];
            any = true;
        }
    }
    if (!any) throw ModelError("The perturbation holds no whole day of the record");

    r.start = response_start(form, pert.start.age, r.magnitude_age);
    // Row 2 holds the switch age only for QLM; for the other forms it is a CFI value, so Xs is
    // used in the QLM case alone.
    const double a = fin[5], b = fin[6], c = fin[7], Xs = fin[2];
    // The model starts from the target curve at the first age, not from the measured CFI.
    const double T0 = AgeM[1], Y0 = ITC[1];
    const ResponseParams& s = r.start;
    ResponseParams& f = r.fitted;
    TtcCurve ttc;
    ttc.form = form;
    ttc.a = a;
    ttc.b = b;
    switch (form) {
        case TtcForm::LM:
            r.fit_failed = ctx.nlsBFGS_ODE_LM(cfiM, T0, Y0, s.p1, s.max_compFI1, s.tbeg1, s.tstop1, a, b, num_dfiM, 1,
                                              f.p1, f.max_compFI1, f.tbeg1, f.tstop1);
            break;
        case TtcForm::QDR:
            ttc.c = c;
            r.fit_failed = ctx.nlsBFGS_ODE_QDR(cfiM, T0, Y0, s.p1, s.max_compFI1, s.tbeg1, s.tstop1, a, b, c,
                                               num_dfiM, 1, f.p1, f.max_compFI1, f.tbeg1, f.tstop1);
            break;
        case TtcForm::QLM:
            ttc.c = c;
            ttc.Xs = Xs;
            r.fit_failed = ctx.nlsBFGS_ODE_QLM(cfiM, T0, Y0, s.p1, s.max_compFI1, s.tbeg1, s.tstop1, a, b, c, Xs,
                                               num_dfiM, 1, f.p1, f.max_compFI1, f.tbeg1, f.tstop1);
            break;
    }

    // This must precede the range test, where a NaN would pass every comparison.
    if (!std::isfinite(f.p1) || !std::isfinite(f.max_compFI1) || !std::isfinite(f.tbeg1) || !std::isfinite(f.tstop1))
        throw ModelError("The fit of the response model gave a non-finite parameter");
    r.out_of_range = !response_out_of_range(f, AgeM[1], AgeM[num_dfiM], '.').empty();
    // Entry i stands for age AgeM[1] + (i - 1), and the loop below pairs it by index with ITC[i]
    // and AgeM[i], which relies on ages one day apart.
    integrate_response(ttc, T0, Y0, f, num_dfiM, 1, r.elso);
    for (int i = 1; i <= num_dfiM; ++i) {
        if (ITC[i] == 0) throw ModelError("The target trajectory curve is 0 at a day of the record");
        // With elso 95, ITC 100 and max_compFI1 2, CompFI is 0.1. With p1 0.4, resist is -60 on a
        // day strictly inside the fitted perturbation and 0 outside it.
        r.onoff[i] = (f.tbeg1 < AgeM[i] && AgeM[i] < f.tstop1) ? 1 : 0;
        r.CompFI[i] = (1 - r.elso[i] / ITC[i]) * f.max_compFI1;
        r.resist[i] = -(1 - f.p1) * r.onoff[i] * 100;
    }
    return r;
}

}  // namespace kv::perturbation
