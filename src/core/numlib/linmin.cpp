#include "numlib/linmin.h"

#include <cmath>

namespace kv::numlib {

namespace {

// The trial point X + t * DeltaX. Computed the same way everywhere (and
// without fused multiply-add) so that the final move of X reproduces the
// objective value of the chosen trial point exactly.
void trial_point(TVector& P, const TVector& X, const TVector& DeltaX, int Lb, int Ub, Float t) {
    for (int i = Lb; i <= Ub; ++i) P[i] = t * DeltaX[i] + X[i];
}

}  // namespace

void LinMin(TFuncNVar Func, TVector& X, const TVector& DeltaX, int Lb, int Ub, Float& R,
            int MaxIter, Float Tol, Float& F_min) {
    TVector P(Ub);
    auto f = [&](Float t) {
        trial_point(P, X, DeltaX, Lb, Ub, t);
        return Func(P);
    };

    const Float MinTol = std::sqrt(MachEp);
    if (Tol < MinTol) Tol = MinTol;
    if (R < 0.0) R = 1.0;

    Float Norm = 0.0;
    for (int i = Lb; i <= Ub; ++i) Norm += DeltaX[i] * DeltaX[i];
    Norm = std::sqrt(Norm);

    // Bracketing: walk downhill by golden-ratio steps until the objective
    // rises again.
    Float A = 0.0, B = R * Norm;
    Float Fa = f(A), Fb = f(B);
    if (Fb > Fa) {
        FSwap(A, B);
        FSwap(Fa, Fb);
    }
    Float C = B + Gold * (B - A);
    Float Fc = f(C);
    while (Fc < Fb) {
        A = B;
        B = C;
        Fa = Fb;
        Fb = Fc;
        C = B + Gold * (B - A);
        Fc = f(C);
    }
    if (C < A) {
        FSwap(A, C);
        FSwap(Fa, Fc);
    }

    // Golden section on [R0, R3] with inner points R1 < R2.
    Float R0 = A, R1, R2, R3 = C, F1, F2;
    if (B - A >= C - B) {
        R1 = B - CGold * (B - A);
        R2 = B;
        F1 = f(R1);
        F2 = Fb;
    } else {
        R1 = B;
        R2 = B + CGold * (C - B);
        F1 = Fb;
        F2 = f(R2);
    }

    int Iter = 0;
    while (Iter <= MaxIter && std::fabs(R3 - R0) > Tol * (std::fabs(R1) + std::fabs(R2))) {
        if (F2 < F1) {
            R0 = R1;
            R1 = R2;
            F1 = F2;
            R2 = R2 + CGold * (R3 - R2);
            F2 = f(R2);
        } else {
            R3 = R2;
            R2 = R1;
            F2 = F1;
            R1 = R1 - CGold * (R1 - R0);
            F1 = f(R1);
        }
        ++Iter;
    }

    if (F1 < F2) {
        R = R1;
        F_min = F1;
    } else {
        R = R2;
        F_min = F2;
    }

    trial_point(P, X, DeltaX, Lb, Ub, R);
    for (int i = Lb; i <= Ub; ++i) X[i] = P[i];

    SetErrCode(Iter > MaxIter ? OptNonConv : OptOk);
}

bool CompVec(const TVector& X, const TVector& Xref, int Lb, int Ub, Float Tol) {
    int I = Lb;
    for (;;) {
        Float ITol = Tol * std::fabs(Xref[I]);
        if (ITol < MachEp) ITol = MachEp;
        if (!(std::fabs(X[I] - Xref[I]) < ITol)) return false;
        ++I;
        if (I > Ub) return true;
    }
}

}  // namespace kv::numlib
