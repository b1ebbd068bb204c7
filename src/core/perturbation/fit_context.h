#pragma once
// The state of the curve fits of one perturbation analysis: the data of the
// fit in progress, the objective selector, the memory that one fit leaves
// for the next (the last QLM fit, the record before filtration, the size of
// the QLM start grid) and the one fit procedure that all seven fits share.
//
// The minimisers of the numerical library take the objective as a function
// of the parameter vector only, so each fit copies its data here, selects its
// objective and minimises Func:
//
//   FitContext ctx;                       // owned by the analysis
//   double X0, ylast;
//   bool failed = ctx.nlsLM_0(Y, x, Z, Y, w, n, x[1], Y[n], x[n], X0, ylast);
//
// The TTC fits (n = 2, 3, 4 parameters) use Marquardt with the central-
// difference Hessian, the gap and response fits (n = 4) BFGS with the
// central-difference gradient; 150 iterations, tolerance 1e-8. A fit fails
// when the minimiser reports non-convergence (-1) or a too large damping
// (-5), or when anything throws while it runs (an objective meets a zero
// divisor or a non-finite value); a singular system (-2) counts as success.
// Every fit returns the minimiser's last point, failed or not. Only one fit
// runs at a time on a context; objectives never start another fit.
#include <array>
#include <optional>

#include "numlib/types.h"
#include "perturbation/series.h"

namespace kv::perturbation {

// Objective selector; the values are the codes the fits are known by.
enum class Objective : int {
    none = 0,
    ttc_qlm = 1,
    ttc_qdr = 2,
    ttc_lm = 3,
    response_qdr = 4,
    response_lm = 5,
    response_qlm = 6,
    gap = 7,
};

inline constexpr int fit_max_iterations = 150;
inline constexpr double fit_tolerance = 1e-8;
// Score of a QLM trial whose switch age leaves the admissible range.
inline constexpr double qlm_out_of_range_score = 1e10;

// One candidate QLM curve of the start grid.
struct QlmRow {
    double X0 = 0, Xs = 0, DFIs = 0, CFIs = 0;
    bool operator==(const QlmRow&) const = default;
};

// Rows 1..grid_size; a candidate whose switch age is not in the searched
// series has no row.
struct QlmGrid {
    FixedSeries<std::optional<QlmRow>, 30> rows;
    int grid_size = 0;
};

class FitContext {
public:
    // ---- fit data --------------------------------------------------------
    Series upX, upY, upW;  // ages, observed CFI, weights of the points fitted
    int upNumDfi = 0;      // points of a TTC fit
    double upxlast = 0;    // fixed last age of the LM and QDR curves
    Series upd;            // gap model: 0 before the gap, 1 after it
    int uplengthA = 0;     // gap model: missing days of the gap
    // Response model: start age and CFI, TTC coefficients, step, points.
    double uT0 = 0, uY0 = 0, ua = 0, ub = 0, uc = 0, uXs = 0, udt = 0;
    int unsteps = 0;

    // ---- fit in progress -------------------------------------------------
    double ICLbP2 = 0, ICUbP2 = 0;  // admissible switch ages of the QLM fit
    int NvarHG = 0;
    bool Marquardt_error = false;
    Objective lm_func_type = Objective::none;
    double F_min = 0, Det = 0;
    // Outcome of the last fit: the library's code (when the minimiser
    // returned) and whether it threw.
    int last_math_err = 0;
    bool last_threw = false;

    // ---- memory between fits ---------------------------------------------
    double par_initQLM1 = 0, par_initQLM2 = 0, par_initQLM3 = 0, par_initQLM4 = 0;
    Series orig_X, orig_DFI, orig_CFI;  // the record before filtration
    int orig_count = 0;
    int grid_size = 0;

    // Iteration limit of every fit (tests lower it to reach the limit).
    int max_iterations = fit_max_iterations;

    // The selected objective at X[1..NvarHG]; 0 when none is selected.
    double Func(numlib::TVector& X);

    // The fit procedure: minimises the objective `code` over x[0..n-1] from
    // the values in x, leaves the last point in x and returns true when the
    // fit failed.
    bool minimise(Objective code, int n, double* x);

    // ---- TTC fits (the caller's DFI and CFI series are accepted, unused) --
    bool nlsLM_0(const Series& pY, const Series& pX, const Series& pDFI, const Series& pCFI, const Series& pW,
                 int pNumDfi, double pX0, double pylast, double pxlast, double& pX0LM, double& pylastLM);
    bool nlsLM_1(const Series& pY, const Series& pX, const Series& pDFI, const Series& pCFI, const Series& pW,
                 int pNumDfi, double pX0, double py2, double pylast, double pxlast, double& pX0LM, double& py2LM,
                 double& pylastLM);
    // Also leaves its result in par_initQLM1..4, failed or not.
    bool nlsLM_2(const Series& pY, const Series& pX, const Series& pDFI, const Series& pCFI, const Series& pW,
                 int pNumDfi, double st_pX0, double st_pXs, double st_pDFIs, double st_pCFIs, double& pX0,
                 double& pXs, double& pDFIs, double& pCFIs);

    // ---- start values of the QLM fit ---------------------------------------
    // Keeps the record before filtration for the narrowed grids.
    void orig_data(const Series& pX, const Series& pDFI, const Series& pCFI, int pNumDfi);
    // 30 candidates from the second to the second-to-last age.
    QlmGrid prepare30grid(const Series& pX, const Series& pDFI, const Series& pCFI, int pNumDfi);
    // The grid of a filtered series: 30 candidates, or 6 around the switch
    // age of the previous fit, plus the previous fit itself.
    QlmGrid prepare3006grid(const Series& pX, const Series& pDFI, const Series& pCFI, int pNumDfi);
    // The candidate with the least unweighted sum of squares (the first of
    // equal sums). Returns false, leaving the outputs alone, when the grid
    // has no candidate.
    bool nls2_brute_force(const Series& pY, const Series& pX, const Series& pDFI, const Series& pCFI, int pNumDfi,
                          double& pX0, double& pXs, double& pDFIs, double& pCFIs);
    // The same; the weights do not change the choice.
    bool nls2_weight_brute_force(const Series& pY, const Series& pX, const Series& pDFI, const Series& pCFI,
                                 const Series& pW, int pNumDfi, double& pX0, double& pXs, double& pDFIs,
                                 double& pCFIs);

    // ---- gap model ----------------------------------------------------------
    // Fits the gap model to the 2*(plengthA + 1) points around a gap and
    // returns true when the fit failed. Equal ages among the four points next
    // to the gap throw kv::ModelError.
    bool missingDfiPred(const Series& pX, const Series& pY, const Series& pd, int plengthA, double& pa0,
                        double& pa1, double& pa2, double& pb0);

    // ---- response model -----------------------------------------------------
    // Fit p1, max_compFI1, tbeg1, tstop1 to pY[1..nsteps]; true when failed.
    bool nlsBFGS_ODE_LM(const Series& pY, double T0, double Y0, double p1, double max_compFI1, double tbeg1,
                        double tstop1, double a, double b, int nsteps, double dt, double& p1LM,
                        double& max_compFI1LM, double& tbeg1LM, double& tstop1LM);
    bool nlsBFGS_ODE_QDR(const Series& pY, double T0, double Y0, double p1, double max_compFI1, double tbeg1,
                         double tstop1, double a, double b, double c, int nsteps, double dt, double& p1LM,
                         double& max_compFI1LM, double& tbeg1LM, double& tstop1LM);
    bool nlsBFGS_ODE_QLM(const Series& pY, double T0, double Y0, double p1, double max_compFI1, double tbeg1,
                         double tstop1, double a, double b, double c, double Xs, int nsteps, double dt,
                         double& p1LM, double& max_compFI1LM, double& tbeg1LM, double& tstop1LM);

private:
    void load_ttc_data(const Series& pY, const Series& pX, const Series& pW, int pNumDfi);
    double ttc_objective(const numlib::TVector& X);
    double gap_objective(const numlib::TVector& X);
    double response_objective(const numlib::TVector& X);
    bool fit_response(Objective code, const Series& pY, double T0, double Y0, double p1, double max_compFI1,
                      double tbeg1, double tstop1, double a, double b, double c, double Xs, int nsteps, double dt,
                      double& p1LM, double& max_compFI1LM, double& tbeg1LM, double& tstop1LM);
    QlmGrid grid_for(const Series& pX, const Series& pDFI, const Series& pCFI, int pNumDfi);
    Series pred_;  // curve values of the objective in progress
};

}  // namespace kv::perturbation
