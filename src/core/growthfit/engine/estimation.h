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
#include <memory>
#include <string>
#include <vector>

#include "app/plan.h"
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

// True when any of X[1..5] lies above its upper or below its lower limit;
// a value equal to a limit is inside.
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
    long evaluations = 0;  // model runs

private:
    const GrowthRunner& runner_;
    const AnimalRecords& records_;
    const Limits& limits_;
    RunBuffer& buffer_;
    const std::atomic<bool>* cancel_;
};

struct FitResult {
    bool success = false;
    ParamVector IC{};     // the minimum, or the last attempt of a failed fit
    double F_min = 0;
    int marquardt_code = 0;  // MathErr() after Marquardt; OptOk when it threw
    bool bfgs_used = false;
    int bfgs_code = 0;       // likewise after BFGS
    long evaluations = 0;
    std::vector<std::string> log;  // the lines for the window's log
};

// estimation5 without the window: logs, Marquardt from start, BFGS from
// start when Marquardt failed, the better of BFGS and a singular-Hessian
// point, the final checks. On success the buffer holds the run of IC.
// sID labels the animal in the log; numbers in the log use decimal_separator.
// Throws FitCancelled when cancel becomes true.
FitResult fit_animal(const GrowthRunner& runner, const AnimalRecords& records, const std::string& sID,
                     const ParamVector& start, const Limits& limits, RunBuffer& buffer, char decimal_separator,
                     const std::atomic<bool>* cancel = nullptr);

}  // namespace kv::fitting
