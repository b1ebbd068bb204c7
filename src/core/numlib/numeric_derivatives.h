#pragma once
// Gradient and Hessian of an objective by central differences
// (namespace kv::numlib). Both work on the elements 1..NvarHG of their
// vectors, give X back bit for bit, and do not touch the error code
// (the objective may).
//
// How to call it:
//   auto obj = [&](TVector& x) { return model.rss(x); };
//   HessGrad(obj, 5, X, G, H);        // 1 + 2n + n(n-1)/2 evaluations
//   Gradient(obj, 5, X, G);           // 2n evaluations
//   // As the derivative argument of a minimiser:
//   NumericHessGrad hg{obj, 5};   Marquardt(obj, hg, X, 1, 5, ...);
//   NumericGradient gr{obj, 5};   BFGS(obj, gr, X, 1, 5, ...);
// NumericHessGrad and NumericGradient only refer to the objective: keep
// the objective (a named lambda or object) alive while they are used.
#include "numlib/types.h"

namespace kv::numlib {

// Relative steps: Delta[k] = |X[k]| * Eta, or Eta itself when X[k] = 0.
inline constexpr Float EtaHessGrad = 1e-6;
inline constexpr Float EtaGradient = 1e-4;

// Gradient into G[1..n] and Hessian into H[1..n][1..n]. Evaluation order:
// Func(X); then for each k the lower and the upper point; then the mixed
// points (i, j), i < j, with both coordinates stepped up.
void HessGrad(TFuncNVar Func, int NvarHG, TVector& X, TVector& G, TMatrix& H);

// Gradient into G[1..n]; for each k the lower point first.
void Gradient(TFuncNVar Func, int NvarHG, TVector& X, TVector& G);

// HessGrad bound to an objective and a count: usable as a THessGrad.
struct NumericHessGrad {
    TFuncNVar Func;
    int NvarHG;
    void operator()(TVector& X, TVector& G, TMatrix& H) const { HessGrad(Func, NvarHG, X, G, H); }
};

// Gradient bound to an objective and a count: usable as a TGradient.
struct NumericGradient {
    TFuncNVar Func;
    int NvarHG;
    void operator()(TVector& X, TVector& G) const { Gradient(Func, NvarHG, X, G); }
};

}  // namespace kv::numlib
