#pragma once
// The search of "Estimate all" beyond the two fits of every animal. Where a
// diet switch by body weight makes the residual sum step-wise in the
// parameters, the minimisers' numerical derivatives can see no slope and
// stop in a far local minimum, and the second fit, which starts from the
// first one's result, cannot leave it. So each animal is looked at further,
// at a cost of about one more fit where its fit is sound (the steps are
// those of FitSession, fit_session.cpp):
//
//  1. polish: a search without derivatives from the kept fit, in steps of a
//     few per cent down to a tenth of a per cent of each parameter, which
//     steps over what the derivatives do not see;
//  2. screening: one model run at each point of screening_points (the start
//     grid, and a grid over Precocity and meanPD with the kept fit's other
//     parameters), ranked by pick_starts;
//  3. further fits (fit_animal) from the best-ranked point, or from the
//     three best when the animal is suspect: its kept fit is no fit or lies
//     on a limit, or the polish, a screened point or the first further fit
//     found a residual sum more than 0.1 % away from the kept fit's;
//  4. where a further fit ends lower than the kept fit but on a degenerate
//     end point (the plateau where Precocity and meanPD act on nothing, and
//     its edges, which lie lower than the fits around them), the fits off the
//     plateau are looked for from every point of the start grid that is
//     not on the plateau itself;
//  5. a polish of the best further fit, fitted again from where the polish
//     ends when it got lower.
// The lowest residual sum wins, but the kept fit stays, bit for bit, unless
// a candidate lowers its residual sum by more than 0.1 % (replaces()): a
// fit that is already the best is never moved by a rounding's worth. A fit
// of the minimisers is a candidate only if it moved every parameter the
// limits let move and its end point is not degenerate (check_end_point, as
// for the kept fit); a polished point only if protein deposition is not
// limited by amino acids on every day there (on the flat stretches of a
// step-wise sum the slope is 0 without the parameters acting on nothing).
// Every step depends on its animal only, so the results are the same on
// any number of threads.
#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "growthfit/engine/estimation.h"

namespace kv::fitting {

// A candidate replaces the kept fit only when it lowers the residual sum by
// more than this share; a further fit that ends more than this share away
// from the kept fit found another minimum.
inline constexpr double replace_share = 1e-3;
// Further fits from the ranked screened points: as a rule, and for a
// suspect animal.
inline constexpr std::size_t further_fits_plain = 1;
inline constexpr std::size_t further_fits_suspect = 3;
// The points of the start grid (the first ones of screening_points).
inline constexpr std::size_t start_grid_points = 12;
// A start lies at least this share of its parameter's span inside the
// limits: a start on a limit leaves the minimisers no room for their
// numerical derivatives.
inline constexpr double start_margin_share = 0.005;

// True when `candidate` is successful and lowers the residual sum of `kept`
// by more than replace_share, or `kept` is no fit.
bool replaces(const FitResult& candidate, const FitResult& kept);

// True when the fit ended where it started (every parameter bit for bit):
// the minimisers found no step down from there. Such a fit is no fit.
bool never_left_start(const FitResult& fit);

// A successful fit that never left its start becomes no fit: success off,
// never_left_start on, and a line that says so in `log`. Returns whether it
// was refused.
bool refuse_if_never_left_start(FitResult& fit, std::vector<std::string>& log);

// True when a successful fit left a parameter bit for bit at its start value
// although the limits let it move: the minimisers saw no slope along it (a
// start on a limit, or a stretch where the parameter changes the residual
// sum in steps only), so the fit has not fitted it. A further fit that does
// so is no candidate.
bool any_unmoved(const FitResult& fit, const Limits& limits);

// The points screened for an animal, in this order:
//  - the start grid: Precocity 0.005, 0.01, 0.015, 0.02, 0.03, 0.05 by
//    meanPD 120 and 200, with FI50, FI100 and BW_init at their initial
//    values (a broiler: Precocity four times, meanPD a twentieth of these,
//    0.02 .. 0.2 by 6 and 10 g/d, as its initial values 0.04 and 10 stand to
//    the pig's 0.01 and 200);
//  - the same Precocity values by meanPD 80, 120, 160, 200 and 240 (a
//    broiler's 4, 6, 8, 10 and 12) with FI50, FI100 and BW_init of `base`,
//    the kept fit (its other parameters are mostly right where its
//    Precocity and meanPD are not), or of the initial values when there is
//    no fit.
// Every value is moved inside its limits by start_margin_share of the span
// when it lies outside or nearer to a limit; points that fall together are
// listed once.
std::vector<ParamVector> screening_points(Species species, const ParamVector& initial, const ParamVector& base,
                                          const Limits& limits);

// The residual sum at each point (penalty_value where the model cannot
// run), and whether protein deposition is limited by amino acids on every
// day there (a plateau where Precocity and meanPD act on nothing). Throws
// FitCancelled when cancel becomes true.
struct Screened {
    std::vector<double> values;
    std::vector<char> plateau;
};
Screened screen(const GrowthRunner& runner, const AnimalRecords& records, const Limits& limits,
                const std::vector<ParamVector>& points, RunBuffer& buffer, long& evaluations,
                const std::atomic<bool>* cancel = nullptr);

// The points to fit from, at most `count`: the lowest residual sums first,
// points on a plateau after all others, one point of a set of equal sums
// (they lie on one flat stretch; the earlier point), none at the penalty
// value nor within a tenth of the kept fit's Precocity and meanPD (the
// polish looks there); taken from above and from below the kept fit's
// Precocity in turn, so that the first starts look on both sides of it.
std::vector<ParamVector> pick_starts(const std::vector<ParamVector>& points, const Screened& screened,
                                     const FitResult& kept, std::size_t count);

// The search without derivatives from X (its residual sum F): along each
// parameter in turn a step up, else down, by a share of its value that
// starts at 4 % and halves when no step lowers the sum, down to 0.1 %.
// Steps outside the limits are not taken. The result is a successful fit
// at the lowest point found, started from X; improved tells whether it got
// lower than F. Throws FitCancelled when cancel becomes true.
struct Polish {
    FitResult fit;
    bool improved = false;
};
Polish polish(const GrowthRunner& runner, const AnimalRecords& records, const Limits& limits, const ParamVector& X,
              double F, RunBuffer& buffer, const std::atomic<bool>* cancel = nullptr);

}  // namespace kv::fitting
