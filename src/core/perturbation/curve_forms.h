#pragma once
// The three forms of the target trajectory curve (TTC) of cumulative feed
// intake (CFI, kg) over age (days), and the daily feed intake (DFI, kg/day)
// on them, which is the derivative of the CFI:
//
//   "LM"  the line through (X0, 0) and (xlast, ylast);
//   "QDR" the quadratic through (X0, 0), ((X0 + xlast)/2, y2), (xlast, ylast);
//   "QLM" a quadratic with CFI 0 at X0, CFI CFIs and slope DFIs at the
//         switch age Xs, continued as the line of slope DFIs from Xs on.
//
// Each form is given in parameters that can be read off the CFI chart; the
// abcd_* routines turn them into the coefficients of a + b*x + c*x*x (LM has
// no c), and the nls_func_* routines evaluate the curve (and *_Dfi its DFI)
// at all 500 entries of an age series.
//
//   double a, b;
//   abcd_0(30, 200, 130, a, b);          // b = 2, a = -60
//   Series cfi = nls_func_0(ages, 30, 200, 130);
//
// A degenerate parameter set (X0 = xlast, Xs = X0) or one that gives no
// finite coefficients throws kv::ModelError.
#include <string>
#include <string_view>

#include "perturbation/series.h"

namespace kv::perturbation {

void abcd_0(double pX0, double pylast, double pxlast, double& pa, double& pb);
void abcd_1(double pX0, double py2, double pylast, double pxlast, double& pa, double& pb, double& pc);
void abcd_2(double X0, double Xs, double DFIs, double CFIs, double& a, double& b, double& c);

Series nls_func_0(const Series& x, double pX0, double pylast, double pxlast);
Series nls_func_0_Dfi(const Series& x, double pX0, double pylast, double pxlast);
Series nls_func_1(const Series& x, double pX0, double py2, double pylast, double pxlast);
Series nls_func_1_Dfi(const Series& x, double pX0, double py2, double pylast, double pxlast);
Series nls_func_2(const Series& x, double X0, double Xs, double DFIs, double CFIs);
Series nls_func_2_Dfi(const Series& x, double X0, double Xs, double DFIs, double CFIs);

enum class TtcForm { LM, QDR, QLM };

// "LM", "QDR", "QLM"; form_from_code throws kv::Error for any other text.
std::string_view form_code(TtcForm form);
TtcForm form_from_code(std::string_view code);

// A TTC by its coefficients, evaluated at single ages (the same expressions
// as the series routines). For LM c is 0; Xs is read by QLM only.
struct TtcCurve {
    TtcForm form = TtcForm::LM;
    double a = 0, b = 0, c = 0, Xs = 0;

    double cfi(double x) const {
        switch (form) {
            case TtcForm::LM: return a + b * x;
            case TtcForm::QDR: return a + b * x + c * x * x;
            case TtcForm::QLM: break;
        }
        if (x < Xs) return a + b * x + c * x * x;
        return (a + b * Xs + c * Xs * Xs) + (2 * c * Xs + b) * (x - Xs);
    }
    double dfi(double x) const {
        switch (form) {
            case TtcForm::LM: return b;
            case TtcForm::QDR: return b + 2 * c * x;
            case TtcForm::QLM: break;
        }
        return x < Xs ? b + 2 * c * x : 2 * c * Xs + b;
    }

    // The curve of fitted parameters: LM (X0, ylast, -, xlast), QDR (X0, y2,
    // ylast, xlast), QLM (X0, Xs, DFIs, CFIs).
    static TtcCurve lm(double X0, double ylast, double xlast);
    static TtcCurve qdr(double X0, double y2, double ylast, double xlast);
    static TtcCurve qlm(double X0, double Xs, double DFIs, double CFIs);
};

// CFI (or DFI) of the curve at entries 1..count of x into out[1..count];
// the other entries of out are left alone.
void curve_cfi(const TtcCurve& t, const Series& x, int count, Series& out);
void curve_dfi(const TtcCurve& t, const Series& x, int count, Series& out);

}  // namespace kv::perturbation
