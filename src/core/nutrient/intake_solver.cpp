// The NE intake of one day under climate limits.
#include "nutrient/intake_solver.h"

#include <cmath>
#include <string>

#include "app/errors.h"
#include "numlib/bfgs.h"
#include "numlib/marquardt.h"
#include "numlib/numeric_derivatives.h"
#include "numlib/types.h"

namespace kv::nutrient {

namespace {

constexpr double kMaxIntake = 1e12;
constexpr double kOutOfRange = 1e20;
constexpr int kMaxIter = 1500;
constexpr double kTol = 1e-6;

std::string numbered(int n, const char* text) { return std::to_string(n) + text; }

// The bracketing search of a limited day. The minimum of the objective is
// where the excess g(X) = X - margin - allowed(X) falls to 0 from above: the
// least intake that still exceeds what the climate allows by the margin
// (below it the objective jumps to the far side). The search starts with the
// minimisers' own first probes, the curve's intake X0 (g > 0 on a limited
// day) and X0 -+ their gradient step; steps down along the secant of the
// excess until an intake with g <= 0 closes a bracket; and narrows the
// bracket by Brent's method until it is far narrower than the resolution of
// the minimisers (their gradient step). The answer is the bracket's upper
// end, on the side of the objective's minimum, also where g jumps across 0.
//
// It gives up (found = false) whenever it cannot vouch for its answer: a
// probe that fails or is not finite, a probe outside the objective's range,
// an excess that does not fall while stepping down, or no convergence. The
// caller then runs the minimisers as they always ran.
struct BracketSearch {
    bool found = false;
    double x = 0;     // the answer
    double last = 0;  // the last intake evaluated
    int evaluations = 0;
};

constexpr double kBracketTol = 1e-10;  // relative width of the closed bracket
constexpr int kDescentSteps = 8;
constexpr int kBrentSteps = 100;

BracketSearch bracket_limited_day(double x0, double allowed0, DayFunction day, double margin) {
    BracketSearch out;
    double g = 0;
    auto excess = [&](double x) {
        if (!(x >= 0 && x <= kMaxIntake)) return false;
        ++out.evaluations;
        out.last = x;
        try {
            g = x - margin - day(x).allowed;
        } catch (const kv::Error&) {
            return false;
        }
        return std::isfinite(g);
    };
    const double g0 = x0 - margin - allowed0;
    if (!(g0 > 0) || !std::isfinite(g0)) return out;

    // The minimisers stop at once where the objective g^2 is flat around the
    // start (their first central difference is 0): the day then stays at the
    // curve's intake. The same two probes decide it here.
    const double delta = x0 * numlib::EtaGradient;
    if (!excess(x0 - delta)) return out;
    const double g_minus = g;
    if (!excess(x0 + delta)) return out;
    if (g_minus > 0 && g > 0 && std::fabs(g * g - g_minus * g_minus) / (2 * delta) < numlib::MachEp) {
        out.found = true;
        out.x = x0;
        return out;
    }

    // Down along the secant of the two lowest intakes with g > 0 (b below p)
    // until an intake a with g <= 0.
    double b = x0, gb = g0, p = x0 + delta, gp = g, a = 0, ga = 0;
    if (!(gp > 0)) p = b, gp = gb;  // the probe above is no upper point: use the secant through X0 - step
    if (g_minus > 0) {
        p = b, gp = gb;
        b = x0 - delta, gb = g_minus;
    }
    bool bracketed = !(g_minus > 0);
    if (bracketed) a = x0 - delta, ga = g_minus;
    for (int step = 0; !bracketed; ++step) {
        if (step == kDescentSteps || !(gp > gb) || !(p > b)) return out;  // the excess does not fall
        // The first step aims a little above the secant's root, for a second
        // point near the answer; later ones a little below, to close the
        // bracket on the smooth side of g, where the climate still limits.
        const double root = b - gb * (b - p) / (gb - gp);
        const double x = root + (step == 0 ? 0.05 : -0.01) * (b - root);
        if (!(x < b) || !excess(x)) return out;
        if (g > 0) {
            p = b, gp = gb;
            b = x, gb = g;
        } else {
            a = x, ga = g;
            bracketed = true;
        }
    }

    // Brent's method on [a, b]; "positive" means g > 0, so that g = 0 counts
    // with the lower side, as in the objective.
    double c = a, gc = ga, d = b - a, e = d;
    for (int step = 0; step < kBrentSteps; ++step) {
        if ((gb > 0) == (gc > 0)) {
            c = a, gc = ga;
            d = e = b - a;
        }
        if (std::fabs(gc) < std::fabs(gb)) {
            a = b, b = c, c = a;
            ga = gb, gb = gc, gc = ga;
        }
        const double tol = 2 * numlib::MachEp * std::fabs(b) + 0.5 * kBracketTol * std::fabs(b);
        const double xm = 0.5 * (c - b);
        if (std::fabs(xm) <= tol) {
            out.found = true;
            out.x = gb > 0 ? b : c;
            return out;
        }
        if (std::fabs(e) >= tol && std::fabs(ga) > std::fabs(gb)) {
            // Secant or inverse quadratic interpolation, taken while it
            // stays well inside the bracket and keeps shrinking.
            double s = gb / ga, P, Q;
            if (a == c) {
                P = 2 * xm * s;
                Q = 1 - s;
            } else {
                const double q = ga / gc, r = gb / gc;
                P = s * (2 * xm * q * (q - r) - (b - a) * (r - 1));
                Q = (q - 1) * (r - 1) * (s - 1);
            }
            if (P > 0)
                Q = -Q;
            else
                P = -P;
            s = e;
            e = d;
            if (2 * P < 3 * xm * Q - std::fabs(tol * Q) && P < std::fabs(0.5 * s * Q)) {
                d = P / Q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b, ga = gb;
        b += std::fabs(d) > tol ? d : (xm > 0 ? tol : -tol);
        if (!excess(b)) return out;
        gb = g;
    }
    return out;
}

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

namespace {

// The minimisers' search of a limited day, with its restart: the intake it
// settles on. Throws ModelError when no candidate evaluated cleanly.
double minimise_limited_day(double curve_NE, DayFunction day, const SolverDay& d, const IntakeSolverSpecies& s,
                            SolverLog& log, ClimateDay& out) {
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
    if (!search.Marquardt_error) return search.x;
    out.failed_twice = true;
    if (!best.found)
        throw ModelError("The intake allowed by the climate could not be found on day " + std::to_string(d.i));
    return best.x;
}

// Settles day d. With the bracketing search, a day it cannot vouch for goes
// to the minimisers at once, unless gave_up is given: then the day is left
// unsettled and *gave_up set, for the caller to run again without it.
ClimateDay settle(double curve_NE, DayFunction day, const SolverDay& d, const IntakeSolverSpecies& s, SolverLog& log,
                  bool with_bracket, bool* gave_up) {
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
    double x = 0;
    BracketSearch bracket;
    if (with_bracket) {
        bracket = bracket_limited_day(curve_NE, first.allowed, day, s.margin);
        out.evaluations += bracket.evaluations;
    }
    if (bracket.found) {
        x = bracket.x;
        // The day was left by the last probe: settle it at the answer unless
        // that probe was the answer.
        if (bracket.last == x) {
            out.NE = x;
            return out;
        }
    } else if (with_bracket && gave_up) {
        *gave_up = true;
        return out;
    } else {
        x = minimise_limited_day(curve_NE, day, d, s, log, out);
    }
    // The searches leave the day as their last probe wrote it: settle it at the answer.
    day(x);
    ++out.evaluations;
    out.NE = x;
    return out;
}

}  // namespace

ClimateDay settle_climate_day(double curve_NE, DayFunction day, const SolverDay& d, const IntakeSolverSpecies& s,
                              SolverLog& log) {
    return settle(curve_NE, day, d, s, log, true, nullptr);
}

ClimateDay settle_climate_day(double curve_NE, DayFunction day, const SolverDay& d, const IntakeSolverSpecies& s,
                              SolverLog& log, ClimateRun& run) {
    return settle(curve_NE, day, d, s, log, run.bracket, &run.gave_up);
}

}  // namespace kv::nutrient
