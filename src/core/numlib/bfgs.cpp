/*
 * Minimises a function of several variables by quasi-Newton steps. Each pass searches along
 * DeltaX, then folds the observed changes in X and in the gradient into H_inv, whose product with
 * the new gradient gives the next direction. LinMin moves X and sets F_min, so Gradient has to run
 * after it for G to match. Each exit sets the error code last, because LinMin and the callbacks
 * may write it too.
 */
#include "numlib/bfgs.h"

#include <cmath>

#include "numlib/linmin.h"

namespace kv::numlib {

void BFGS(TFuncNVar Func, TGradient Gradient, TVector& X, int Lb, int Ub, int MaxIter, Float Tol,
          Float& F_min, TVector& G, TMatrix& H_inv) {
    TVector OldX(Ub), DeltaX(Ub), dX(Ub), OldG(Ub), dG(Ub), HdG(Ub), R1dX(Ub), R2HdG(Ub), U(Ub),
        P2U(Ub);

    F_min = Func(X);
    Gradient(X, G);
    for (int I = Lb; I <= Ub; ++I)
        for (int J = Lb; J <= Ub; ++J) H_inv[I][J] = I == J ? 1.0 : 0.0;

    // Tested after the evaluations above, so F_min, G and an identity H_inv are filled in even
    // when no iteration is allowed.
    if (MaxIter < 1) {
        SetErrCode(OptOk);
        return;
    }

    Float Gmax = 0.0;
    for (int I = Lb; I <= Ub; ++I)
        if (std::fabs(G[I]) > Gmax) Gmax = std::fabs(G[I]);
    if (Gmax < MachEp) {  // the start point is taken as the minimum
        SetErrCode(OptOk);
        return;
    }

    for (int I = Lb; I <= Ub; ++I) DeltaX[I] = -G[I];
    int Iter = 0;

    for (;;) {
        if (++Iter > MaxIter) {
            SetErrCode(OptNonConv);
            return;
        }

        // No component of the direction larger than 1.
        Float DeltaXmax = 0.0;
        for (int I = Lb; I <= Ub; ++I)
            if (std::fabs(DeltaX[I]) > DeltaXmax) DeltaXmax = std::fabs(DeltaX[I]);
        // One common divisor keeps the direction: (3, -4) becomes (0.75, -1).
        if (DeltaXmax > 1.0)
            for (int I = Lb; I <= Ub; ++I) DeltaX[I] = DeltaX[I] / DeltaXmax;

        for (int I = Lb; I <= Ub; ++I) {
            OldX[I] = X[I];
            OldG[I] = G[I];
        }

        // LinMin overwrites R with the step it found, so the trial step is reset on every pass.
        Float R = 1.0;
        LinMin(Func, X, DeltaX, Lb, Ub, R, 10, 0.01, F_min);  // its own outcome is not used

        Gradient(X, G);

        for (int I = Lb; I <= Ub; ++I) {
            dX[I] = X[I] - OldX[I];
            dG[I] = G[I] - OldG[I];
        }
        // HdG needs the old H_inv, so it is completed before the update below changes the matrix.
        for (int I = Lb; I <= Ub; ++I) {
            Float s = 0.0;
            for (int J = Lb; J <= Ub; ++J) s += H_inv[I][J] * dG[J];
            HdG[I] = s;
        }
        Float P1 = 0.0, P2 = 0.0;
        for (int I = Lb; I <= Ub; ++I) {
            P1 += dX[I] * dG[I];
            P2 += dG[I] * HdG[I];
        }

        if (P1 == 0.0 || P2 == 0.0) {
            // No update possible. A search that left X in place has found
            // the minimum along the best direction known; one that moved X
            // without changing the curvature product has not converged.
            SetErrCode(CompVec(X, OldX, Lb, Ub, Tol) ? OptOk : OptNonConv);
            return;
        }

        const Float R1 = 1.0 / P1, R2 = 1.0 / P2;
        for (int I = Lb; I <= Ub; ++I) {
            R1dX[I] = R1 * dX[I];
            R2HdG[I] = R2 * HdG[I];
            U[I] = R1dX[I] - R2HdG[I];
            P2U[I] = P2 * U[I];
        }
        // Rank-two update, after which H_inv * dG equals dX up to rounding. In one dimension with
        // H_inv = 1, dX = 0.5 and dG = 2, U is 0 and the result is 1 + 0.25 - 1 = 0.25, which is
        // dX / dG.
        for (int I = Lb; I <= Ub; ++I)
            for (int J = Lb; J <= Ub; ++J)
                H_inv[I][J] = H_inv[I][J] + R1dX[I] * dX[J] - R2HdG[I] * HdG[J] + P2U[I] * U[J];

        for (int I = Lb; I <= Ub; ++I) {
            Float s = 0.0;
            for (int J = Lb; J <= Ub; ++J) s += H_inv[I][J] * G[J];
            DeltaX[I] = -s;
        }

        if (CompVec(X, OldX, Lb, Ub, Tol)) {
            SetErrCode(OptOk);
            return;
        }
    }
}

}  // namespace kv::numlib
