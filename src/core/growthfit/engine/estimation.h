#pragma once
// The fit of one animal: the objective Func with its limit test Outbound,
// and estimation5's minimisation (Marquardt, falling back on BFGS) with its
// log lines. Everything here is free of window state, so any number of
// animals can be fitted at once, each with its own RunBuffer.
//
//   GrowthRunner runner(Species::pig, feeds, feed_size, plans, FeedSequence, sex);
//   RunBuffer buffer(Species::pig);
//   FitResult fit = fit_animal(runner, records, "1022(3)", start, limits, buffer, '.');
//   if (fit.success) ... fit.IC[1..5], fit.F_min; buffer holds the fitted run
//
// A fit succeeds only with a finite objective below the penalty value at a
// point inside the limits; a model error (or no records) fails it.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/plan.h"
#include "app/store.h"
#include "feeds/feed_file.h"
#include "growthfit/engine/animal_records.h"
#include "growthfit/engine/species.h"
#include "growthfit/growth_model.h"
#include "numlib/types.h"

namespace kv::fitting {

// The objective's value outside the limits.
inline constexpr double penalty_value = 1e20;
inline constexpr int fit_max_iterations = 150;
inline constexpr double fit_tolerance = 1e-6;
inline constexpr int NvarHG = 5;

// Five parameters in elements 1..5 (element 0 unused): Precocity, meanPD,
// FI50 (broiler Y1), FI100 (Y2), BW_init (kg, also for the broiler).
using ParamVector = std::array<double, 6>;

struct Limits {
    ParamVector lower{}, upper{};
};

// Where value v lies against the limits lower..upper: -1 below the lower,
// +1 above the upper, 0 within them (a value equal to a limit is inside).
// The one test of a value against its limits: the fits, the marks of fits
// the limits exclude and the fitted models' sliders all judge by it.
inline int outside_side(double v, double lower, double upper) {
    if (v < lower) return -1;
    if (v > upper) return 1;
    return 0;
}

// True when any of X[1..5] lies above its upper or below its lower limit
// (outside_side); a value equal to a limit is inside.
bool Outbound(const numlib::TVector& X, const Limits& limits);
bool Outbound(const ParamVector& X, const Limits& limits);

// Thrown by the objective when a session is cancelled; never a fit failure.
struct FitCancelled : std::exception {
    const char* what() const noexcept override { return "The fit was cancelled"; }
};

// The result of one model run of either species.
class RunBuffer {
public:
    explicit RunBuffer(Species species);
    Species species() const { return species_; }
    GrowthRunCommon& common();
    const GrowthRunCommon& common() const;
    const PigGrowthResult* pig() const { return pig_.get(); }
    const BroilerGrowthResult* broiler() const { return broiler_.get(); }
    PigGrowthResult* pig() { return pig_.get(); }
    BroilerGrowthResult* broiler() { return broiler_.get(); }

private:
    Species species_;
    std::unique_ptr<PigGrowthResult> pig_;
    std::unique_ptr<BroilerGrowthResult> broiler_;
};

// The growth model of a species under one plan, feed table and the built-in
// sheets, decoded once; const and shareable between threads.
class GrowthRunner {
public:
    // Throws what the model throws for a plan it cannot decode.
    GrowthRunner(Species species, const FeedTable& feeds, int feed_size, const PlanTable& plans, int FeedSequence,
                 int sex);
    Species species() const { return species_; }
    // FuncBase over the animal's span (pig: its first age; broiler: day 1).
    void run(const ParamVector& X, const AnimalRecords& records, RunBuffer& out) const;

private:
    Species species_;
    std::unique_ptr<PigGrowthModel> pig_;
    std::unique_ptr<BroilerGrowthModel> broiler_;
};

// The objective: squared differences between the measured and simulated
// cumulative intake and body weight, each weighing counting
// countFIm / countBWm. Never returns NaN or infinity: a model error, a
// record outside the simulated days, an animal without records or a
// non-finite sum throws kv::ModelError.
class Objective {
public:
    Objective(const GrowthRunner& runner, const AnimalRecords& records, const Limits& limits, RunBuffer& buffer,
              const std::atomic<bool>* cancel = nullptr);
    double operator()(numlib::TVector& X);  // Func
    // The parts of the last value for which the model ran.
    double ssFuncFI = 0, ssfuncBw = 0, ssFuncFIBw = 0;
    long evaluations = 0;  // evaluations within the limits
    long model_runs = 0;   // of them, those that ran the model

private:
    const GrowthRunner& runner_;
    const AnimalRecords& records_;
    const Limits& limits_;
    RunBuffer& buffer_;
    const std::atomic<bool>* cancel_;
    // The point of the last run that gave a value, bit for bit, and that value.
    bool has_last_ = false;
    std::array<std::uint64_t, 6> last_X_{};
    double last_value_ = 0;
};

struct FitResult {
    bool success = false;
    ParamVector IC{};     // the minimum, or the last attempt of a failed fit
    double F_min = 0;
    ParamVector start{};  // where the fit started
    LimitSides on_limit;  // the limits IC ended on (limit_marks.h)
    int marquardt_code = 0;  // MathErr() after Marquardt; OptOk when it threw
    bool bfgs_used = false;
    int bfgs_code = 0;       // likewise after BFGS
    long evaluations = 0;
    std::vector<std::string> log;  // the lines for the window's log
    // Set by refit_if_degenerate: start points tried after a degenerate end
    // point (0: none), and whether every start point ended degenerate; such
    // a fit fails, and not_determined says which parameters the records do
    // not determine and why (one sentence).
    int restarts = 0;
    bool degenerate = false;
    std::string not_determined;
    // Set where a fit that ended at its start values (further_starts.h,
    // never_left_start) was refused: no fit.
    bool never_left_start = false;
    // Set by a single estimation whose fit its row did not take: the row
    // held a better fit, and the user kept it (FitEngine::replace_question).
    bool row_fit_kept = false;
    // Set by a single estimation that did not converge while its row held a
    // fit the current limits exclude: that fit, made under other limits, was
    // cleared, so the row is empty (FitEngine::estimation5).
    bool row_fit_cleared = false;
};

// estimation5 without the window: logs, Marquardt from start, BFGS from
// start when Marquardt failed, the better of BFGS and a singular-Hessian
// point, the final checks. On success the buffer holds the run of IC.
// sID labels the animal in the log; numbers in the log use decimal_separator.
// Throws FitCancelled when cancel becomes true.
FitResult fit_animal(const GrowthRunner& runner, const AnimalRecords& records, const std::string& sID,
                     const ParamVector& start, const Limits& limits, RunBuffer& buffer, char decimal_separator,
                     const std::atomic<bool>* cancel = nullptr);

// ---- Degenerate end points ------------------------------------------------
//
// Where protein deposition is limited by amino acids on every simulated day,
// Precocity and meanPD act on nothing: the objective is flat along them, the
// minimisers stop there (Marquardt on a singular Hessian, BFGS on the flat
// gradient) and the point says nothing about a minimum. Such an end point is
// recognised after an animal's kept fit and the animal is fitted again from
// a few other start points.

// True when protein deposition is limited by amino acids on every day of
// the run: there Precocity and meanPD act on nothing.
bool every_day_amino_acid_limited(const GrowthRunCommon& run);

struct EndPointCheck {
    // Parameters 1..5 whose numerical gradient component and Hessian row
    // (the central differences of the minimisers) are exactly 0.
    std::array<bool, 6> no_effect{};
    bool every_day_amino_acid_limited = false;
    bool degenerate() const;
    // What makes it degenerate, for the log ("" when it is not).
    std::string reason() const;
};

// Checks the end point X of a fit: one run of the model, the objective at X
// and one step down and up along each parameter; the mixed steps of a
// parameter's Hessian row only when its gradient and diagonal are 0. A model
// error at a stepped point counts as an effect. The buffer is left with the
// run of X. Throws FitCancelled when cancel becomes true.
EndPointCheck check_end_point(const GrowthRunner& runner, const AnimalRecords& records, const Limits& limits,
                              const ParamVector& X, RunBuffer& buffer, long& evaluations,
                              const std::atomic<bool>* cancel = nullptr);

// The other start points, the same for every run: the initial values with
// BW_init at the animal's first weighing, with Precocity at its initial value
// and at twice that, and meanPD at its initial value and half-way down to its
// lower limit; every value kept within its limits.
std::vector<ParamVector> restart_points(const ParamVector& initial, const Limits& limits,
                                        const AnimalRecords& records);

// After an animal's kept fit: when it succeeded at a degenerate end point,
// fits the animal again from every restart point (each with fit_animal) and
// keeps the best successful fit that is not degenerate; when every one is
// degenerate, the fit has not converged: the best of them and the kept fit
// (on equal values the kept fit) is its last attempt, and the log says that
// Precocity and meanPD are not determined by the records. A fit that failed
// or is not degenerate comes back unchanged. The log lines of the restarts
// follow the kept fit's; evaluations add up. The buffer holds the run of the
// returned point.
FitResult refit_if_degenerate(const GrowthRunner& runner, const AnimalRecords& records, const std::string& sID,
                              FitResult kept, const ParamVector& initial, const Limits& limits, RunBuffer& buffer,
                              char decimal_separator, const std::atomic<bool>* cancel = nullptr);

// refit_if_degenerate in three steps, for a caller that fits the restarts
// of an animal apart (on other threads): plan_refit checks the kept fit's end
// point; fit_restart fits from one start point of the plan and checks where
// that fit ends; finish_refit takes the restarts in the order of the start
// points. refit_if_degenerate is plan_refit, fit_restart for each start
// point in turn, then finish_refit.
struct RefitPlan {
    FitResult kept;                   // its evaluations count the end point check
    EndPointCheck end;                // of the kept fit (only when it succeeded)
    std::vector<ParamVector> starts;  // the restart points; empty when no refit is needed
};
RefitPlan plan_refit(const GrowthRunner& runner, const AnimalRecords& records, FitResult kept,
                     const ParamVector& initial, const Limits& limits, RunBuffer& buffer,
                     const std::atomic<bool>* cancel = nullptr);
struct RestartFit {
    FitResult fit;
    EndPointCheck check;    // of a successful fit's end point
    long evaluations = 0;   // of the fit and the check
};
RestartFit fit_restart(const GrowthRunner& runner, const AnimalRecords& records, const std::string& sID,
                       const ParamVector& start, const Limits& limits, RunBuffer& buffer, char decimal_separator,
                       const std::atomic<bool>* cancel = nullptr);
// restarts[n] is the restart from plan.starts[n]. Without restart points the
// kept fit comes back as it is.
FitResult finish_refit(RefitPlan plan, std::vector<RestartFit> restarts, const GrowthRunner& runner,
                       const AnimalRecords& records, RunBuffer& buffer, char decimal_separator);

}  // namespace kv::fitting
