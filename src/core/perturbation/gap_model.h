#pragma once
// The local model of the CFI around a gap of missing days: one quadratic in
// age shared by both sides of the gap, with its own intercept on each side,
//   CFI = a2*x^2 + a1*x + (1 - d)*a0 + d*b0   (d = 0 before the gap, 1 after).
// The slope of the shared quadratic, 2*a2*x + a1, is the DFI of a missing
// day. The fit is FitContext::missingDfiPred; the window of points around a
// gap of L days holds L + 1 points on each side.
#include "perturbation/series.h"

namespace kv::perturbation {

// Model CFI at entries 1..2*(plengthA + 1) of pX (side indicator pd); the
// other entries are 0.
Series Miss_Estim_func(double pa2, double pa1, double pa0, double pb0, const Series& pd, const Series& pX,
                       int plengthA);

// Slope between the mean point of the L + 1 points before the gap and the
// mean point of the L + 1 points after it. Equal mean ages throw
// kv::ModelError.
double missingDfiPredLin(const Series& pX, const Series& pY, const Series& pd, int plengthA);

// Points of the window around a gap of plengthA days (checked: at least one
// missing day, and the window fits the series).
int gap_window_points(int plengthA);

}  // namespace kv::perturbation
