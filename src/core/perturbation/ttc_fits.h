#pragma once
// The target trajectory curve on the fitted points and on the whole record:
// residuals of a fitted curve, the curve and its DFI at all 500 entries of
// an age series, and the runs test on the signs of the residuals. The fits
// themselves are FitContext::nlsLM_0 (LM), nlsLM_1 (QDR) and nlsLM_2 (QLM).
//
// The routines take the argument list of the fits (observed CFI, ages, DFI,
// CFI again, weights, count) and the fitted parameters; only the observed
// CFI, the ages and the count are read.
#include "perturbation/series.h"

namespace kv::perturbation {

// res[j] = pY[j] - curve(pX[j]) for j = 1..pNumDfi.
Series ResiduumLM(const Series& pY, const Series& pX, const Series& pDFI, const Series& pCFI, const Series& pW,
                  int pNumDfi, double pX0, double pylast, double pxlast);
Series ResiduumQDR(const Series& pY, const Series& pX, const Series& pDFI, const Series& pCFI, const Series& pW,
                   int pNumDfi, double pX0, double py2, double pylast, double pxlast);
// Also gives the CFI and DFI of the curve at all 500 entries of pX.
Series ResiduumQLM(const Series& pY, const Series& pX, const Series& pDFI, const Series& pCFI, const Series& pW,
                   int pNumDfi, double pX0, double pXs, double pDFIs, double pCFIs, Series& predCfi,
                   Series& predDfi);

// CFI and DFI of the curve at all 500 entries of pX.
void PredLM(const Series& pY, const Series& pX, const Series& pDFI, const Series& pCFI, const Series& pW,
            int pNumDfi, double pX0, double pylast, double pxlast, Series& predCfi, Series& predDfi);
void PredQDR(const Series& pY, const Series& pX, const Series& pDFI, const Series& pCFI, const Series& pW,
             int pNumDfi, double pX0, double py2, double pylast, double pxlast, Series& predCfi, Series& predDfi);
void PredQLM(const Series& pY, const Series& pX, const Series& pDFI, const Series& pCFI, const Series& pW,
             int pNumDfi, double pX0, double pXs, double pDFIs, double pCFIs, Series& predCfi, Series& predDfi);

// Two-sided p-value of the Wald-Wolfowitz runs test on the signs of
// res[1..pNumDfi], without continuity correction. A residual of 0 counts with
// the non-negative ones; residuals all in one class give 1e-40. Fewer than
// two residuals throw kv::ModelError.
double runs_test(const Series& res, int pNumDfi);

// The p-value returned when every residual has the same sign.
inline constexpr double runs_test_one_class = 1e-40;

}  // namespace kv::perturbation
