/*
 * Runs one curve fit for the context. minimise stores the objective code and parameter count,
 * wraps Func as the function handed to the library, and sends TTC codes to Marquardt and the other
 * codes to BFGS. Func reads the stored code back to pick the objective, which works on data
 * already copied into the context, so that data must be loaded before minimise is called.
 */
#include "perturbation/fit_context.h"

#include <exception>

#include "numlib/bfgs.h"
#include "numlib/marquardt.h"
#include "numlib/numeric_derivatives.h"

namespace kv::perturbation {

using numlib::TMatrix;
using numlib::TVector;

double FitContext::Func(TVector& X) {
    switch (lm_func_type) {
        case Objective::ttc_qlm:
        case Objective::ttc_qdr:
        case Objective::ttc_lm: return ttc_objective(X);
        case Objective::response_qdr:
        case Objective::response_lm:
        case Objective::response_qlm: return response_objective(X);
        case Objective::gap: return gap_objective(X);
        case Objective::none: break;
    }
    return 0;
}

bool FitContext::minimise(Objective code, int n, double* x) {
    // Workspace of the minimiser, elements 1..n used.
    TVector IC(7), G(7);
    TMatrix H_inv(7, 7);
    // The caller's array counts from 0 and the library's vectors from 1, so x[0] travels as IC[1]
    // and returns the same way at the end.
    for (int i = 1; i <= n; ++i) IC[i] = x[i - 1];

    NvarHG = n;
    Marquardt_error = false;
    lm_func_type = code;
    auto func = [this](TVector& X) { return Func(X); };

    const bool ttc = code == Objective::ttc_lm || code == Objective::ttc_qdr || code == Objective::ttc_qlm;
    last_threw = false;
    try {
        if (ttc) {
            numlib::NumericHessGrad hess_grad{func, n};
            numlib::Marquardt(func, hess_grad, IC, 1, n, max_iterations, fit_tolerance, F_min, G, H_inv, Det);
        } else {
            numlib::NumericGradient gradient{func, n};
            numlib::BFGS(func, gradient, IC, 1, n, max_iterations, fit_tolerance, F_min, G, H_inv);
        }
    } catch (const std::exception&) {
        last_threw = true;
    }

    if (last_threw) {
        // The library's code was not set by the interrupted minimiser: it
        // may hold any earlier outcome, which must not decide this fit.
        Marquardt_error = true;
        last_math_err = 0;
    } else {
        last_math_err = numlib::MathErr();
        if (last_math_err == numlib::OptNonConv || last_math_err == numlib::OptBigLambda) Marquardt_error = true;
        if (last_math_err == numlib::OptSing) Marquardt_error = false;
    }

    // Runs after an exception too, so the caller then gets whatever point IC held when the
    // minimiser was interrupted.
    for (int i = 1; i <= n; ++i) x[i - 1] = IC[i];
    return Marquardt_error;
}

}  // namespace kv::perturbation
