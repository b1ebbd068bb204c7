/*
 * Chooses start values for the QLM curve fit by trying a small table of candidate switch ages. A
 * record without gaps gets 30 candidates spread over its own days; otherwise the candidates depend
 * on the previous fit and are looked up in the series stored by orig_data, which must therefore be
 * set first. The search then computes each candidate's curve and returns the row with the smallest
 * sum of squares.
 */
#include "perturbation/qlm_grid.h"

#include <cmath>

#include "app/errors.h"
#include "perturbation/curve_forms.h"
#include "perturbation/fit_context.h"

namespace kv::perturbation {

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where std::round would give 3 and 4.
double round_half_even(double v) {
    const double f = std::floor(v);
    const double d = v - f;
    if (d > 0.5) return f + 1;
    if (d < 0.5) return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// Needs exact equality and returns the first match; 0 can mean "absent" because the series start
// at 1.
int find_age(const Series& s, int count, double value) {
    check_count(count);
    for (int k = 1; k <= count; ++k)
        if (s[k] == value) return k;
    return 0;
}

void FitContext::orig_data(const Series& pX, const Series& pDFI, const Series& pCFI, int pNumDfi) {
    check_count(pNumDfi);
    orig_X = pX;
    orig_DFI = pDFI;
    orig_CFI = pCFI;
    orig_count = pNumDfi;
}

QlmGrid FitContext::prepare30grid(const Series& pX, const Series& pDFI, const Series& pCFI, int pNumDfi) {
    check_count(pNumDfi);
    QlmGrid g;
    const double x1 = pX[1], xn = pX[pNumDfi];
    grid_size = g.grid_size = 30;
    for (int i = 1; i <= 30; ++i) {
        // Candidates run evenly from the second to the second-to-last age.
        const double j = round_half_even((xn - x1 - 2) / 29 * (i - 1) + (1 + x1));
        // In a short record neighbouring rows can repeat a day: for ages 1 to 20, rows 2 and 3
        // (2.59 and 3.17) both become 3. An age not found leaves its row empty.
        if (const int k = find_age(pX, pNumDfi, j)) g.rows[i] = QlmRow{x1, pX[k], pDFI[k], pCFI[k]};
    }
    return g;
}

QlmGrid FitContext::prepare3006grid(const Series& pX, const Series&, const Series&, int pNumDfi) {
    check_count(pNumDfi);
    QlmGrid g;
    const double x1 = pX[1], xn = pX[pNumDfi];
    const double prev = par_initQLM2;
    auto candidate = [&](int i, double age) {
        const double j = round_half_even(age);
        // Candidates are looked up in the record before filtration, so a
        // removed day can still be a switch age.
        if (const int k = find_age(orig_X, orig_count, j)) g.rows[i] = QlmRow{x1, orig_X[k], orig_DFI[k], orig_CFI[k]};
    };
    // The previous switch age is less than 15 days after the start, so the whole record is
    // searched again, from x1 + 5 to xn - 5.
    if (prev - 15 < x1) {
        g.grid_size = 30;
        for (int i = 1; i <= 30; ++i) candidate(i, (xn - x1 - 10) / 29 * (i - 1) + (x1 + 5));
    } else if (prev + 5 >= xn) {
        g.grid_size = 6;
        // Near the end of the record the candidates stay below the previous age: 100 gives 90, 92,
        // 94, 95, 97, 99.
        for (int i = 1; i <= 6; ++i) candidate(i, 1.8 * (i - 1) + (prev - 10));
    } else {
        g.grid_size = 6;
        // Elsewhere they surround it in steps of two days: 100 gives 95, 97, 99, 101, 103, 105.
        for (int i = 1; i <= 6; ++i) candidate(i, 2.0 * (i - 1) + (prev - 5));
    }
    // The previous fit is always a candidate: it replaces the last of 30
    // rows, or becomes row 7.
    if (x1 <= prev) {
        if (g.grid_size < 30) ++g.grid_size;
        // The fitted values go in unrounded and without a lookup, so this switch age need not be a
        // day of the record.
        g.rows[g.grid_size] = QlmRow{par_initQLM1, par_initQLM2, par_initQLM3, par_initQLM4};
    }
    grid_size = g.grid_size;
    return g;
}

QlmGrid FitContext::grid_for(const Series& pX, const Series& pDFI, const Series& pCFI, int pNumDfi) {
    check_count(pNumDfi);
    // Ages 100 to 119 with 20 entries pass, as 119 - 100 + 1 = 20. Removing an inner day fails the
    // test, while removing only the first or last day still passes.
    if (pNumDfi >= 1 && pNumDfi == pX[pNumDfi] - pX[1] + 1) return prepare30grid(pX, pDFI, pCFI, pNumDfi);
    return prepare3006grid(pX, pDFI, pCFI, pNumDfi);
}

bool FitContext::nls2_brute_force(const Series& pY, const Series& pX, const Series& pDFI, const Series& pCFI,
                                  int pNumDfi, double& pX0, double& pXs, double& pDFIs, double& pCFIs) {
    const QlmGrid g = grid_for(pX, pDFI, pCFI, pNumDfi);
    double ssmin = 1e99;
    int imin = 0;
    for (int i = 1; i <= g.grid_size; ++i) {
        if (!g.rows[i]) continue;
        const QlmRow& r = *g.rows[i];
        const TtcCurve t = TtcCurve::qlm(r.X0, r.Xs, r.DFIs, r.CFIs);
        double ss = 0;
        for (int j = 1; j <= pNumDfi; ++j) {
            const double d = pY[j] - t.cfi(pX[j]);
            ss += d * d;
        }
        // NaN compares false with everything, so it would otherwise slip through the comparison
        // below unnoticed.
        if (std::isnan(ss)) throw ModelError("The sum of squares of a QLM start candidate is not a number");
        // A later row must be strictly better: the first of equal rows wins.
        if (imin == 0 || ss < ssmin) {
            ssmin = ss;
            imin = i;
        }
    }
    // With no filled row the four outputs keep the caller's values.
    if (imin == 0) return false;
    const QlmRow& best = *g.rows[imin];
    pX0 = best.X0;
    pXs = best.Xs;
    pDFIs = best.DFIs;
    pCFIs = best.CFIs;
    return true;
}

// The weight series is ignored, so the choice equals that of the unweighted search.
bool FitContext::nls2_weight_brute_force(const Series& pY, const Series& pX, const Series& pDFI, const Series& pCFI,
                                         const Series&, int pNumDfi, double& pX0, double& pXs, double& pDFIs,
                                         double& pCFIs) {
    return nls2_brute_force(pY, pX, pDFI, pCFI, pNumDfi, pX0, pXs, pDFIs, pCFIs);
}

}  // namespace kv::perturbation
