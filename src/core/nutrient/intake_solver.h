#pragma once
// The NE intake of one day under climate limits, shared by the pig and the
// broiler nutrient models.
//
// The day step of a nutrient model takes an NE intake X (MJ/d) and returns
// the NE intake r(X) that the day's climate allows. When the climate allows
// less than the intake curve, the day's intake is the X at which
// X - margin = r(X): it is found by minimising
//   (X - margin - r(X))^2  where X - margin > r(X),
//   (1000 - X)^2           elsewhere,
// with BFGS and, after a BFGS non-convergence, with Marquardt. Candidates
// outside [0, 1e12] cost 1e20 and are never passed to the day step.
//
// settle_climate_day first brackets that minimum directly: where
// g(X) = X - margin - r(X) falls to 0 from above, found by secant steps down
// from the curve's intake and Brent's method, about seven calls of the day
// step instead of some seventy. It lands where the minimisers land, to within
// their gradient step (1e-4 of the intake) and on the lower side, since they
// stop above the minimum; where their first gradient is 0 it stays at the
// curve's intake as they do. Whenever it cannot vouch for an answer (a day
// step that fails, an excess that does not fall, no bracket) the minimisers
// run as described, with their restart and log lines: on that day alone, or,
// within a run (climate_run), on every day of the run made again.
//
// How to call it:
//   nutrient::SolverLog log;
//   auto day = [&](double XX) { return nutrient::DayOutcome{model.SuvendaModDay(r, i, XX), r.NE_int_useful_253[i]}; };
//   nutrient::ClimateDay d = nutrient::settle_climate_day(curve_NE, day, {i, age}, nutrient::pig_solver, log);
//
// settle_climate_day always ends with one call of the day step at the intake
// it settles on (but for a day a run leaves unsettled, below), so the day's
// series and the next morning belong to that intake. When both searches fail it takes the best candidate any
// evaluation reached; when no candidate evaluated cleanly it throws
// kv::ModelError naming the day. Errors of the day step outside the
// searches (the first evaluation, the settling call) pass through.
#include <string>

#include "nutrient/solver_log.h"
#include "numlib/types.h"

namespace kv::nutrient {

// What the day step reports for one NE intake.
struct DayOutcome {
    double allowed = 0;  // the NE intake the climate allows, MJ/d
    double useful = 0;   // the useful NE intake, used when the climate allows more than offered
};
using DayFunction = numlib::FunctionRef<DayOutcome(double XX)>;

// What differs between the species: the margin of the objective, the marker
// texts of the log lines and the restart factors.
struct IntakeSolverSpecies {
    double margin = 0.005;
    const char* range = ">>>>>> BFGS Floating point error in Suvenda";
    const char* bfgs_exception = ">>>>>> BFGS Floating point error in Suvenda";
    const char* bfgs_big_lambda = ">>>>>> BFGS Too high Marquardt parameter!";
    const char* bfgs_singular = ">>>>>> BFGS Singular Hessian matrix!";
    const char* bfgs_nonconv = ">>>>>> BFGS Non-convergence!";
    const char* marquardt_exception = ">>>>>> Marquardt Floating point error in Suvenda";
    const char* marquardt_big_lambda = ">>>>>> Marquardt Too high Marquardt parameter!";
    const char* marquardt_singular = ">>>>>> Marquardt Singular Hessian matrix!";
    const char* marquardt_nonconv = ">>>>>> Marquardt Non-convergence!";
    const char* restart = "...restart";
    double restart_first_day = 0.95;  // restart point on day 1, times the curve intake
    double restart_later = 1.3;       // on later days
};
inline constexpr IntakeSolverSpecies pig_solver{};
inline constexpr IntakeSolverSpecies broiler_solver{0.0001,
                                                    ">A>>>>> BFGS Floating point error in Suvenda",
                                                    ">1>>>>> BFGS Floating point error in Suvenda",
                                                    ">8>>>>> BFGS Too high Marquardt parameter!",
                                                    ">7>>>>> BFGS Singular Hessian matrix!",
                                                    ">2>>>>> BFGS Non-convergence!",
                                                    ">3>>>>> Marquardt Floating point error in Suvenda",
                                                    ">6>>>>> Marquardt Too high Marquardt parameter!",
                                                    ">5>>>>> Marquardt Singular Hessian matrix!",
                                                    ">4>>>>> Marquardt Non-convergence!",
                                                    "...restart",
                                                    0.95,
                                                    1.3};

// The day being settled, as the log lines number it.
struct SolverDay {
    int i = 1;             // day index
    int code_number = 1;   // the number of the BFGS big-lambda and singular lines
                           // (pig: the age of the day)
};

// The best clean candidate of the searches of one day.
struct BestCandidate {
    bool found = false;
    double x = 0, objective = 0;
};

// Outcome of one search.
struct IntakeSearch {
    bool Marquardt_error = false;
    bool Hessian_error = false;
    double Hessian_F_min = 0;
    double x = 0;      // the point the minimisers returned
    double F_min = 0;
    int evaluations = 0;  // calls of the day step
};

// One search from pX (MJ/d). Leaves the day as its last evaluation wrote it.
IntakeSearch NE_optim(double pX, DayFunction day, const SolverDay& d, const IntakeSolverSpecies& s, SolverLog& log,
                      BestCandidate& best);

// How a day was settled.
enum class ClimateMode { Thermoneutral, AllowsMore, Limited };
struct ClimateDay {
    ClimateMode mode = ClimateMode::Thermoneutral;
    int evaluations = 0;   // calls of the day step, the settling call included
    bool restarted = false;
    bool failed_twice = false;  // both searches failed: the best candidate was taken
    double NE = 0;              // the intake the day was settled at, MJ/d
};

// The climate branch of a run for the day d whose intake curve gives curve_NE.
// A day the bracketing search cannot vouch for goes to the minimisers.
ClimateDay settle_climate_day(double curve_NE, DayFunction day, const SolverDay& d, const IntakeSolverSpecies& s,
                              SolverLog& log);

// How the days of one run are settled. Where the bracketing search cannot
// vouch for a day, the minimisers' answer hangs on the last bits of the day's
// state (a flat stretch of the excess, a jump of what the climate allows): a
// run whose days were settled partly one way, partly the other, would then
// follow neither. Such a run is made again from its first day with the
// minimisers alone, so that it is, bit for bit, the run they make.
struct ClimateRun {
    bool bracket = true;   // settle limited days by the bracketing search
    bool gave_up = false;  // it could not vouch for a day: the run is to be made again
};

// As above within a run: with run.bracket, a day the bracketing search cannot
// vouch for is left unsettled and run.gave_up set; the run stops there.
ClimateDay settle_climate_day(double curve_NE, DayFunction day, const SolverDay& d, const IntakeSolverSpecies& s,
                              SolverLog& log, ClimateRun& run);

// Makes a run: run_days(ClimateRun&) starts the run afresh, settles its days
// with the ClimateRun it is given and stops after a day that sets gave_up.
// When one did, the run is made again with the minimisers alone.
template <class RunDays>
void climate_run(RunDays&& run_days) {
    ClimateRun run;
    run_days(run);
    if (!run.gave_up) return;
    ClimateRun minimisers{false, false};
    run_days(minimisers);
}

}  // namespace kv::nutrient
