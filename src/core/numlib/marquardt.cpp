#include "numlib/marquardt.h"

#include "numlib/gauss_jordan.h"
#include "numlib/linmin.h"

namespace kv::numlib {

void Marquardt(TFuncNVar Func, THessGrad HessGrad, TVector& X, int Lb, int Ub, int MaxIter,
               Float Tol, Float& F_min, TVector& G, TMatrix& H_inv, Float& Det) {
    const int Ub1 = Ub + 1;
    TVector OldX(Ub), DeltaX(Ub);
    TMatrix A(Ub, Ub1), H(Ub, Ub);

    // Gradient and Hessian at the current X.
    auto set_up = [&] { HessGrad(X, G, H); };

    // Solves H' d = -G where H' is H with its diagonal scaled by
    // (1 + Lambda); on success the inverse goes to H_inv and the direction
    // is column Ub1 of A.
    auto solve = [&](Float Lambda) {
        for (int I = Lb; I <= Ub; ++I) {
            for (int J = Lb; J <= Ub; ++J) A[I][J] = H[I][J];
            if (Lambda > 0.0) A[I][I] = (1.0 + Lambda) * H[I][I];
            A[I][Ub1] = -G[I];
        }
        GaussJordan(A, Lb, Ub, Ub1, Det);
        if (MathErr() != MatOk) return false;
        for (int I = Lb; I <= Ub; ++I)
            for (int J = Lb; J <= Ub; ++J) H_inv[I][J] = A[I][J];
        return true;
    };

    Float Lambda = Lambda0;
    F_min = Func(X);
    int Iter = 0;
    int outcome = OptOk;

    for (;;) {
        for (int I = Lb; I <= Ub; ++I) OldX[I] = X[I];
        set_up();

        if (MaxIter < 1) {
            outcome = solve(0.0) ? OptOk : OptSing;
            break;
        }

        if (++Iter > MaxIter) {
            outcome = OptNonConv;
            break;
        }

        // Damped search: raise the damping until the line search along the
        // damped Newton direction makes progress.
        Float F1 = F_min;
        bool LambdaOk = false;
        bool stop = false;
        do {
            if (!solve(Lambda)) {
                outcome = OptSing;
                stop = true;
                break;
            }
            for (int I = Lb; I <= Ub; ++I) {
                X[I] = OldX[I];
                DeltaX[I] = A[I][Ub1];
            }
            Float R = 0.1;
            LinMin(Func, X, DeltaX, Lb, Ub, R, 100, 0.01, F1);
            LambdaOk = (F1 - F_min) < F_min * FTol;
            if (!LambdaOk) Lambda = 10.0 * Lambda;
            if (Lambda > LambdaMax) {
                outcome = OptBigLambda;
                stop = true;
                break;
            }
        } while (!LambdaOk);
        if (stop) break;

        Lambda = 0.1 * Lambda;
        F_min = F1;

        if (CompVec(X, OldX, Lb, Ub, Tol)) {
            // Final undamped Newton step from the converged point. It is
            // taken only when the solve succeeds; the outcome comes from the
            // solve alone, whatever the objective does to the error code.
            set_up();
            if (solve(0.0)) {
                for (int I = Lb; I <= Ub; ++I) X[I] = X[I] + A[I][Ub1];
                F_min = Func(X);
                outcome = OptOk;
            } else {
                outcome = OptSing;  // X and F_min stay at the converged point
            }
            break;
        }
    }

    SetErrCode(outcome);
}

}  // namespace kv::numlib
