#pragma once
// The choice of the target trajectory curve (TTC) and its iterative
// filtration: the curve of the chosen form is fitted to the CFI (weights
// 1/CFI^2), the points below it are removed, and the fit is repeated until
// the signs of the residuals look random (runs test p > 0.05), fewer than 20
// points are left, or a step removes no point.
//
//   FuncType = ttc_form_by_grid(AgeM, DfiM, cfiM, num_dfiM, ctx);
//   FiltrationRun run = run_filtration(form_from_code(FuncType), AgeM, DfiM, cfiM, num_dfiM, ctx, on_qlm_failure);
//   // run.steps: one entry per step; run.record = last step's column;
//   // run.ITC, run.ITD: the last curve at every age of AgeM
#include <functional>
#include <string>
#include <vector>

#include "perturbation/curve_forms.h"
#include "perturbation/fit_context.h"
#include "perturbation/series.h"

namespace kv::perturbation {

// Fewer points than this are too few to fit and test a curve on.
inline constexpr int min_filtration_points = 20;
inline constexpr double runs_test_level = 0.05;

// A column of the step table and the stored curve record, rows 1..11:
//   row  LM      QDR      QLM
//   1    X0      X0       X0
//   2    ylast   y2       Xs
//   3    -       ylast    DFIs
//   4    xlast   xlast    CFIs
//   5..7 a, b, c of the curve (LM: no c)
//   8    points fitted in the step
//   9    p-value of the runs test
//   10   LM 0; else 1, or -1 when c < 0
//   11   xlast, the last age of the unfiltered series
using CurveRecord = FixedSeries<double, 11>;

struct FiltrationStep {
    int step = 0;                           // 1, 2, ...
    int total = 0, removed = 0, remaining = 0;
    bool fit_failed = false;
    CurveRecord column;
    std::vector<double> x, Y, Z;            // points kept after the step: age, CFI, DFI
    Series predCfi, predDfi;                // the step's curve at every entry of AgeM
};

struct FiltrationRun {
    std::vector<FiltrationStep> steps;
    CurveRecord record;
    Series ITC, ITD;
};

// Form of the first TTC from the quadratic part (coefficient c, switch age
// Xs) of the best start curve over ages first..last.
std::string ttc_form_for(double c, double Xs, double first_age, double last_age);

// Form of the first TTC from the unweighted QLM grid on the whole series:
// "LM" when its quadratic bends down (c < 0), "QLM" when it bends up and its
// switch age is not in the first fifth of the age span, "QDR" otherwise.
// Throws kv::ModelError when the grid has no candidate.
std::string ttc_form_by_grid(const Series& AgeM, const Series& DfiM, const Series& cfiM, int num_dfiM,
                             FitContext& ctx);

// Form of the final TTC: a "QLM" whose fitted switch age lies in the last
// tenth of the span becomes "QDR", else one whose quadratic bends down "LM".
std::string final_ttc_form(const std::string& FuncType, const CurveRecord& param_2_TTC);

// One filtration run on at least 20 points (fewer throw kv::ModelError: the
// caller refuses such a pig first). on_qlm_failure is called once per QLM
// step whose fit failed; that step goes on with the parameters returned.
FiltrationRun run_filtration(TtcForm form, const Series& AgeM, const Series& DfiM, const Series& cfiM, int num_dfiM,
                             FitContext& ctx, const std::function<void()>& on_qlm_failure);

}  // namespace kv::perturbation
