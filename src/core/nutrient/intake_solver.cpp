// The NE intake of one day under climate limits.
#include "nutrient/intake_solver.h"

#include <cmath>
#include <string>

#include "app/errors.h"
#include "numlib/bfgs.h"
#include "numlib/marquardt.h"
#include "numlib/numeric_derivatives.h"

namespace kv::nutrient {

namespace {

constexpr double kMaxIntake = 1e12;
constexpr double kOutOfRange = 1e20;
constexpr int kMaxIter = 1500;
constexpr double kTol = 1e-6;

std::string numbered(int n, const char* text) { return std::to_string(n) + text; }

}  // namespace

IntakeSearch NE_optim(double pX, DayFunction day, const SolverDay& d, const IntakeSolverSpecies& s, SolverLog& log,
                      BestCandidate& best) {
    using namespace numlib;
    IntakeSearch out;
    auto Func = [&](TVector& X) -> Float {
        const double x = X[1];
        if (!(x <= kMaxIntake && x >= 0)) {
            log.add(numbered(d.i, s.range));
            return kOutOfRange;
        }
        ++out.evaluations;
        const double r = day(x).allowed;
        const double f = x - s.margin > r ? (x - s.margin - r) * (x - s.margin - r) : (1000 - x) * (1000 - x);
        if (std::isfinite(f) && (!best.found || f < best.objective)) best = {true, x, f};
        return f;
    };
    NumericGradient gradient{Func, 1};
    NumericHessGrad hessgrad{Func, 1};
    TVector IC(1), G(1);
    TMatrix H_inv(1, 1);
    Float F_min = 0, Det = 0;
    IC[1] = pX;

    out.Marquardt_error = false;
    SetErrCode(OptOk);
    try {
        BFGS(Func, gradient, IC, 1, 1, kMaxIter, kTol, F_min, G, H_inv);
    } catch (const kv::Error&) {
        out.Marquardt_error = true;
        log.add("");
        log.add(numbered(d.i, s.bfgs_exception));
    }
    switch (MathErr()) {
        case OptBigLambda:
            log.add(numbered(d.code_number, s.bfgs_big_lambda));
            out.Marquardt_error = true;
            break;
        case OptSing:
            log.add(numbered(d.code_number, s.bfgs_singular));
            out.Hessian_error = true;
            out.Hessian_F_min = F_min;
            out.Marquardt_error = true;
            break;
        case OptNonConv:
            log.add(numbered(d.i, s.bfgs_nonconv));
            out.Marquardt_error = false;
            out.Hessian_error = false;
            SetErrCode(OptOk);
            try {
                Marquardt(Func, hessgrad, IC, 1, 1, kMaxIter, kTol, F_min, G, H_inv, Det);
            } catch (const kv::Error&) {
                out.Marquardt_error = true;
                log.add(numbered(d.i, s.marquardt_exception));
            }
            switch (MathErr()) {
                case OptBigLambda:
                    log.add(numbered(d.i, s.marquardt_big_lambda));
                    out.Marquardt_error = true;
                    break;
                case OptSing:
                    log.add(numbered(d.i, s.marquardt_singular));
                    out.Hessian_error = true;
                    out.Hessian_F_min = F_min;
                    out.Marquardt_error = true;
                    break;
                case OptNonConv:
                    log.add(numbered(d.i, s.marquardt_nonconv));
                    out.Marquardt_error = true;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    out.x = IC[1];
    out.F_min = F_min;
    // A point the objective refuses is no answer, whatever the minimiser said.
    if (!(out.x >= 0 && out.x <= kMaxIntake)) out.Marquardt_error = true;
    return out;
}

ClimateDay settle_climate_day(double curve_NE, DayFunction day, const SolverDay& d, const IntakeSolverSpecies& s,
                              SolverLog& log) {
    ClimateDay out;
    const DayOutcome first = day(curve_NE);
    out.evaluations = 1;
    out.NE = curve_NE;
    if (first.allowed - 1e-10 > curve_NE) {
        // The climate allows more than the curve: the day eats its useful intake.
        out.mode = ClimateMode::AllowsMore;
        out.NE = first.useful;
        day(first.useful);
        ++out.evaluations;
        return out;
    }
    if (!(first.allowed + 1e-10 < curve_NE)) return out;

    out.mode = ClimateMode::Limited;
    BestCandidate best;
    IntakeSearch search = NE_optim(curve_NE, day, d, s, log, best);
    out.evaluations += search.evaluations;
    if (search.Marquardt_error) {
        log.add(numbered(d.i, s.restart));
        out.restarted = true;
        const double start = (d.i > 1 ? s.restart_later : s.restart_first_day) * curve_NE;
        search = NE_optim(start, day, d, s, log, best);
        out.evaluations += search.evaluations;
    }
    double x = search.x;
    if (search.Marquardt_error) {
        out.failed_twice = true;
        if (!best.found)
            throw ModelError("The intake allowed by the climate could not be found on day " + std::to_string(d.i));
        x = best.x;
    }
    // The searches leave the day as their last probe wrote it: settle it at the answer.
    day(x);
    ++out.evaluations;
    out.NE = x;
    return out;
}

}  // namespace kv::nutrient
