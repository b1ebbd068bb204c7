/*
 * Solves the coefficients of a curve from its parameters and evaluates it over an age series. Each
 * abcd_* routine refuses a zero divisor, fills its outputs, then checks that they are finite. The
 * TtcCurve factories call one of them and record the form, which decides the expression used at
 * each age. The nls_func_* routines build such a curve once per call and run it over the whole
 * series, so a bad parameter set throws before any age is evaluated.
 */
#include "perturbation/curve_forms.h"

#include <cmath>

#include "app/errors.h"

namespace kv::perturbation {
namespace {

[[noreturn]] void degenerate(const char* form) {
    throw ModelError(std::string("Degenerate ") + form + " curve: its defining ages coincide");
}

// Catches what the exact zero tests let through: NaN parameters, or a divisor so small that the
// division overflows. The caller's outputs are already overwritten when this throws.
void check_finite(const char* form, double a, double b, double c = 0) {
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c))
        throw ModelError(std::string("The ") + form + " curve has no finite coefficients");
}

Series evaluate_cfi(const TtcCurve& t, const Series& x) {
    Series out;
    curve_cfi(t, x, Series::size(), out);
    return out;
}

Series evaluate_dfi(const TtcCurve& t, const Series& x) {
    Series out;
    curve_dfi(t, x, Series::size(), out);
    return out;
}

}  // namespace

void abcd_0(double pX0, double pylast, double pxlast, double& pa, double& pb) {
    const double d = pX0 - pxlast;
    if (d == 0) degenerate("LM");
    pb = -pylast / d;
    pa = pylast * pX0 / d;
    check_finite("LM", pa, pb);
}

// Example: X0 = 10, y2 = 20, ylast = 60, xlast = 30 gives D = 400, a = 0, b = -1, c = 0.1, which
// is 0 at 10, 20 at 20 and 60 at 30. When ylast is twice y2, c is 0 and the curve is straight.
void abcd_1(double pX0, double py2, double pylast, double pxlast, double& pa, double& pb, double& pc) {
    const double D = pxlast * pxlast - 2 * pX0 * pxlast + pX0 * pX0;
    const double span2 = (pxlast - pX0) * (pxlast - pX0);
    // D and span2 are the same square, expanded and factored, but rounding can make them differ.
    // Each divides some coefficient, so both are tested.
    if (D == 0 || span2 == 0) degenerate("QDR");
    pa = pX0 * (pxlast * pylast - 4 * py2 * pxlast + pX0 * pylast) / D;
    pb = -(pxlast * pylast - 4 * py2 * pxlast + 3 * pX0 * pylast - 4 * py2 * pX0) / span2;
    pc = 2 * (pylast - 2 * py2) / D;
    check_finite("QDR", pa, pb, pc);
}

// Example: X0 = 10, Xs = 20, DFIs = 3, CFIs = 20 gives D = 100, a = 0, b = -1, c = 0.1; at 20 the
// value is -20 + 40 = 20 and the slope -1 + 4 = 3.
void abcd_2(double X0, double Xs, double DFIs, double CFIs, double& a, double& b, double& c) {
    const double D = Xs * Xs - 2 * X0 * Xs + X0 * X0;
    if (D == 0) degenerate("QLM");
    a = -X0 * (2 * CFIs * Xs - CFIs * X0 - DFIs * Xs * Xs + DFIs * Xs * X0) / D;
    b = (2 * CFIs * Xs - DFIs * Xs * Xs + DFIs * X0 * X0) / D;
    c = -(CFIs - Xs * DFIs + X0 * DFIs) / D;
    check_finite("QLM", a, b, c);
}

TtcCurve TtcCurve::lm(double X0, double ylast, double xlast) {
    TtcCurve t;
    t.form = TtcForm::LM;
    abcd_0(X0, ylast, xlast, t.a, t.b);
    return t;
}

TtcCurve TtcCurve::qdr(double X0, double y2, double ylast, double xlast) {
    TtcCurve t;
    t.form = TtcForm::QDR;
    abcd_1(X0, y2, ylast, xlast, t.a, t.b, t.c);
    return t;
}

TtcCurve TtcCurve::qlm(double X0, double Xs, double DFIs, double CFIs) {
    TtcCurve t;
    t.form = TtcForm::QLM;
    abcd_2(X0, Xs, DFIs, CFIs, t.a, t.b, t.c);
    // The evaluation needs Xs besides the coefficients: left at 0, every age from 0 up would fall
    // on the straight part.
    t.Xs = Xs;
    return t;
}

void curve_cfi(const TtcCurve& t, const Series& x, int count, Series& out) {
    // Checked before the loop, so a count that throws here leaves out unchanged.
    check_count(count);
    for (int i = 1; i <= count; ++i) out[i] = t.cfi(x[i]);
}

void curve_dfi(const TtcCurve& t, const Series& x, int count, Series& out) {
    check_count(count);
    for (int i = 1; i <= count; ++i) out[i] = t.dfi(x[i]);
}

Series nls_func_0(const Series& x, double pX0, double pylast, double pxlast) {
    return evaluate_cfi(TtcCurve::lm(pX0, pylast, pxlast), x);
}
Series nls_func_0_Dfi(const Series& x, double pX0, double pylast, double pxlast) {
    return evaluate_dfi(TtcCurve::lm(pX0, pylast, pxlast), x);
}
Series nls_func_1(const Series& x, double pX0, double py2, double pylast, double pxlast) {
    return evaluate_cfi(TtcCurve::qdr(pX0, py2, pylast, pxlast), x);
}
Series nls_func_1_Dfi(const Series& x, double pX0, double py2, double pylast, double pxlast) {
    return evaluate_dfi(TtcCurve::qdr(pX0, py2, pylast, pxlast), x);
}
Series nls_func_2(const Series& x, double X0, double Xs, double DFIs, double CFIs) {
    return evaluate_cfi(TtcCurve::qlm(X0, Xs, DFIs, CFIs), x);
}
Series nls_func_2_Dfi(const Series& x, double X0, double Xs, double DFIs, double CFIs) {
    return evaluate_dfi(TtcCurve::qlm(X0, Xs, DFIs, CFIs), x);
}

std::string_view form_code(TtcForm form) {
    switch (form) {
        case TtcForm::LM: return "LM";
        case TtcForm::QDR: return "QDR";
        case TtcForm::QLM: return "QLM";
    }
    // Reached only by a value outside the three enumerators.
    return "LM";
}

// The match is exact and case-sensitive: "lm" throws.
TtcForm form_from_code(std::string_view code) {
    if (code == "LM") return TtcForm::LM;
    if (code == "QDR") return TtcForm::QDR;
    if (code == "QLM") return TtcForm::QLM;
    throw Error("Unknown curve form '" + std::string(code) + "'");
}

}  // namespace kv::perturbation
