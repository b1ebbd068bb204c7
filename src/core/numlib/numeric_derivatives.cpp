/*
 * Estimates first and second derivatives by evaluating the objective at points stepped along the
 * coordinates. X itself serves as the work point, with a Restore guard around each stepped
 * element, so one coordinate is back in place before the next is moved. HessGrad keeps the
 * single-step values and reuses them for the mixed terms.
 */
#include "numlib/numeric_derivatives.h"

#include <cmath>

namespace kv::numlib {

namespace {
// Puts a stepped element back when it leaves scope, also when the
// objective throws, so X is always returned bit for bit.
struct Restore {
    // A reference into the caller's vector, which must therefore outlive the guard.
    Float& slot;
    Float saved;
    explicit Restore(Float& s) : slot(s), saved(s) {}
    ~Restore() { slot = saved; }
    // A copy would write the element back a second time.
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;
};
}  // namespace

void HessGrad(TFuncNVar Func, int NvarHG, TVector& X, TVector& G, TMatrix& H) {
    const int n = NvarHG;
    TVector Delta(n), Xplus(n), Xminus(n), Fplus(n), Fminus(n);

    const Float F = Func(X);

    for (int k = 1; k <= n; ++k) {
        // The step follows the size of the element: 200 gives 0.0002, while 0 falls back to
        // EtaHessGrad to avoid a zero divisor.
        Delta[k] = X[k] == 0.0 ? EtaHessGrad : std::fabs(X[k]) * EtaHessGrad;
        Xplus[k] = X[k] + Delta[k];
        Xminus[k] = X[k] - Delta[k];
    }

    for (int k = 1; k <= n; ++k) {
        Restore keep(X[k]);
        X[k] = Xminus[k];
        Fminus[k] = Func(X);
        X[k] = Xplus[k];
        Fplus[k] = Func(X);
    }

    for (int k = 1; k <= n; ++k) {
        // For x squared at 3 with a step of 1, the values 16, 4 and 9 give a slope of 12 / 2 = 6
        // and a curvature of 16 + 4 - 18 = 2.
        G[k] = (Fplus[k] - Fminus[k]) / (2.0 * Delta[k]);
        H[k][k] = (Fplus[k] + Fminus[k] - 2.0 * F) / (Delta[k] * Delta[k]);
    }

    // Mixed terms by the one-sided four-point form.
    for (int i = 1; i <= n - 1; ++i) {
        Restore keep_i(X[i]);
        X[i] = Xplus[i];
        for (int j = i + 1; j <= n; ++j) {
            Restore keep_j(X[j]);
            X[j] = Xplus[j];
            const Float F2plus = Func(X);
            // For x * y the numerator reduces to Delta[i] * Delta[j], so the quotient is 1.
            H[i][j] = (F2plus - Fplus[i] - Fplus[j] + F) / (Delta[i] * Delta[j]);
            H[j][i] = H[i][j];
        }
    }
}

void Gradient(TFuncNVar Func, int NvarHG, TVector& X, TVector& G) {
    for (int k = 1; k <= NvarHG; ++k) {
        Restore keep(X[k]);
        const Float Temp = keep.saved;
        const Float Delta = Temp == 0.0 ? EtaGradient : std::fabs(Temp) * EtaGradient;
        X[k] = Temp - Delta;
        const Float Fm = Func(X);
        X[k] = Temp + Delta;
        const Float Fp = Func(X);
        G[k] = (Fp - Fm) / (2.0 * Delta);
    }
}

}  // namespace kv::numlib
