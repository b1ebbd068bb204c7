#pragma once
// Marquardt minimiser (namespace kv::numlib).
//
// How to call it:
//   auto obj = [&](TVector& x) { return model.rss(x); };
//   NumericHessGrad hg{obj, 5};
//   TVector X(5), G(5);  TMatrix H_inv(5, 5);  Float F_min, Det;
//   ... fill X[1..5] with the start ...
//   Marquardt(obj, hg, X, 1, 5, 150, 1e-6, F_min, G, H_inv, Det);
//   switch (MathErr()) { case OptOk: ...; case OptNonConv: ...;
//                        case OptSing: ...; case OptBigLambda: ... }
// Read MathErr() right after the call. Exceptions thrown by the objective
// pass through.
//
// Outcome and results:
//   OptOk        converged; X, F_min = Func(X); G, H_inv and Det belong to the
//                Hessian at the point before the final Newton step.
//   OptNonConv   more than MaxIter iterations; X and F_min: last accepted point.
//   OptSing      a damped solve failed (F_min: at the iteration's start; X: the
//                iteration's start, or the last line-search point when an
//                earlier damped solve of the iteration succeeded), or the final
//                undamped solve failed (X: the converged point, F_min = Func(X);
//                the final step is then not taken).
//   OptBigLambda the damping passed LambdaMax, which happens only when the
//                objective is <= 0 or NaN (a positive objective never fails the
//                progress test); X: the last line-search point, F_min: the
//                value at the iteration's start.
//   MaxIter < 1  one undamped solve at the start: OptOk or OptSing, X unchanged.
#include "numlib/types.h"

namespace kv::numlib {

inline constexpr Float Lambda0 = 0.01;    // first damping factor
inline constexpr Float LambdaMax = 1e6;   // largest damping factor
inline constexpr Float FTol = 1e-10;      // smallest relative decrease that counts

// Minimises Func over X[Lb..Ub]. X, G (at least up to Ub) and H_inv (at
// least Ub by Ub) are allocated by the caller.
void Marquardt(TFuncNVar Func, THessGrad HessGrad, TVector& X, int Lb, int Ub, int MaxIter,
               Float Tol, Float& F_min, TVector& G, TMatrix& H_inv, Float& Det);

}  // namespace kv::numlib
