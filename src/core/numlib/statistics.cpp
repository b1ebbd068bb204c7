/*
 * The routines reduce X[Lb..Ub], both bounds included, to one number, and return a quiet NaN for a
 * range that is too short before reading any element. Correl takes its centres from Mean, while
 * StDev is handed its centre by the caller. Only Median may write to its vector, through QSort.
 */
#include "numlib/statistics.h"

#include <cmath>
#include <limits>

#include "numlib/sort.h"

namespace kv::numlib {

namespace {
constexpr Float NaN = std::numeric_limits<Float>::quiet_NaN();
}

Float Median(TVector& X, int Lb, int Ub, bool Sorted) {
    if (Ub < Lb) return NaN;
    const int N = Ub - Lb + 1, N2 = N / 2;
    if (!Sorted) QSort(X, Lb, Ub);
    // With Lb = 1, five values give N2 = 2 and the middle X[3]; four values also give N2 = 2 and
    // the average of X[2] and X[3].
    if (N % 2 == 1) return X[Lb + N2];
    return (X[Lb + N2 - 1] + X[Lb + N2]) / 2.0;
}

Float Min(const TVector& X, int Lb, int Ub) {
    if (Ub < Lb) return NaN;
    // Comparisons with NaN are false, so a NaN in X[Lb] stays the result while a later one is
    // skipped; Max behaves alike.
    Float m = X[Lb];
    for (int I = Lb + 1; I <= Ub; ++I)
        if (X[I] < m) m = X[I];
    return m;
}

Float Max(const TVector& X, int Lb, int Ub) {
    if (Ub < Lb) return NaN;
    Float m = X[Lb];
    for (int I = Lb + 1; I <= Ub; ++I)
        if (X[I] > m) m = X[I];
    return m;
}

Float Mean(const TVector& X, int Lb, int Ub) {
    if (Ub < Lb) return NaN;
    Float S = 0.0;
    for (int I = Lb; I <= Ub; ++I) S += X[I];
    return S / (Ub - Lb + 1);
}

Float StDev(const TVector& X, int Lb, int Ub, Float M) {
    const int N = Ub - Lb + 1;
    if (N < 2) return NaN;
    Float SD = 0.0, SD2 = 0.0;
    for (int I = Lb; I <= Ub; ++I) {
        const Float D = X[I] - M;
        SD += D;
        SD2 += D * D;
    }
    // The SD term takes out the shift when M is not the mean: 1, 2, 3 around M = 0 give SD2 = 14,
    // SD = 6 and V = (14 - 12) / 2 = 1.
    Float V = (SD2 - SD * SD / N) / (N - 1);
    if (V < 0.0) V = 0.0;  // rounding on (nearly) constant data
    return std::sqrt(V);
}

Float Correl(const TVector& X, const TVector& Y, int Lb, int Ub) {
    const int N = Ub - Lb + 1;
    if (N < 2) return NaN;
    // A constant series has no correlation; its computed mean may differ
    // from the values by rounding, so test the values themselves.
    bool x_const = true, y_const = true;
    for (int I = Lb + 1; I <= Ub; ++I) {
        if (X[I] != X[Lb]) x_const = false;
        if (Y[I] != Y[Lb]) y_const = false;
    }
    if (x_const || y_const) return NaN;

    const Float Xbar = Mean(X, Lb, Ub), Ybar = Mean(Y, Lb, Ub);
    Float SP = 0.0, SSX = 0.0, SSY = 0.0;
    for (int I = Lb; I <= Ub; ++I) {
        const Float DX = X[I] - Xbar, DY = Y[I] - Ybar;
        SP += DX * DY;
        SSX += DX * DX;
        SSY += DY * DY;
    }
    // The sums stay undivided because a common factor would cancel: X = 1, 2, 3 and Y = 2, 4, 6
    // give 4 / sqrt(2 * 8) = 1.
    return SP / std::sqrt(SSX * SSY);
}

}  // namespace kv::numlib
