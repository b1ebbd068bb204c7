#pragma once
// BFGS quasi-Newton minimiser (namespace kv::numlib).
//
// How to call it:
//   auto obj = [&](TVector& x) { return model.rss(x); };
//   NumericGradient gr{obj, 5};
//   TVector X(5), G(5);  TMatrix H_inv(5, 5);  Float F_min;
//   BFGS(obj, gr, X, 1, 5, 150, 1e-6, F_min, G, H_inv);
//   if (MathErr() == OptOk) ...   // else OptNonConv
// Read MathErr() right after the call. On every outcome X, F_min = Func(X)
// and G (the gradient at X) belong together; H_inv is the last estimate of
// the inverse Hessian. Exceptions thrown by the objective pass through.
//
// Outcomes: OptOk when the step became smaller than Tol (relative), when
// the gradient at the start is zero, when MaxIter < 1, or when a line
// search left X in place so that no update is possible; OptNonConv after
// MaxIter iterations, or when the update breaks down (the line search
// moved X but the curvature product is exactly 0).
#include "numlib/types.h"

namespace kv::numlib {

void BFGS(TFuncNVar Func, TGradient Gradient, TVector& X, int Lb, int Ub, int MaxIter, Float Tol,
          Float& F_min, TVector& G, TMatrix& H_inv);

}  // namespace kv::numlib
