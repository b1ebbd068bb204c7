#pragma once
// Line minimisation and the convergence test of the minimisers
// (namespace kv::numlib).
//
// How to call it:
//   Float R = 1.0, Fmin;
//   LinMin(func, X, DeltaX, 1, n, R, 100, 0.01, Fmin);
//   // X has moved to X + R * DeltaX and func(X) == Fmin exactly;
//   // MathErr() is OptOk, or OptNonConv when the golden-section search
//   // used up MaxIter iterations (X, R and Fmin are still the best point).
//   CompVec(X, Xref, 1, n, 1e-6)   // every element within the relative tolerance
#include "numlib/types.h"

namespace kv::numlib {

// Minimises Func(X + t * DeltaX) over t by bracketing and golden-section
// search. R in: the first trial step (in units of |DeltaX|; a negative R
// means 1); out: the t found. DeltaX is read only.
void LinMin(TFuncNVar Func, TVector& X, const TVector& DeltaX, int Lb, int Ub, Float& R,
            int MaxIter, Float Tol, Float& F_min);

// True when |X[i] - Xref[i]| < max(Tol * |Xref[i]|, MachEp) for every i
// of Lb..Ub. Element Lb is always tested, even when Ub < Lb.
bool CompVec(const TVector& X, const TVector& Xref, int Lb, int Ub, Float Tol);

}  // namespace kv::numlib
