#pragma once
// The pig's response to one perturbation: the response model is fitted to
// the whole CFI record from the perturbation found (start values by the form
// of the final TTC), then integrated once more with the fitted parameters.
//
//   int k = longest_perturbation(detection.perturbations);
//   ResponseResult r = respond_to_perturbation(perts[k - 1], form, param_2_TTC_Final,
//                                              AgeM, cfiM, res, ITC, num_dfiM, ctx);
#include <string>
#include <vector>

#include "perturbation/curve_forms.h"
#include "perturbation/fit_context.h"
#include "perturbation/perturbation_detection.h"
#include "perturbation/response_model.h"
#include "perturbation/ttc_filtration.h"

namespace kv::perturbation {

// Start values of p1 and max_compFI1 by the form of the final TTC.
ResponseParams response_start(TtcForm form, double tbeg1, double tstop1);

struct ResponseResult {
    ResponseParams start;            // start values of the fit
    ResponseParams fitted;           // p1LM, max_compFI1LM, tbeg1LM, tstop1LM
    bool fit_failed = false;         // the minimiser stopped without converging
    // The fitted values lie where no response can (response_out_of_range);
    // such a fit counts as not converged.
    bool out_of_range = false;
    bool converged() const { return !fit_failed && !out_of_range; }
    double magnitude = 0, magnitude_age = 0;  // deepest CFI - TTC in the perturbation and its age
    int n = 0;                       // days: num_dfiM
    Series elso;                     // model CFI at AgeM[1], AgeM[1] + 1, ...
    Series onoff, CompFI, resist;    // per day: inside the fitted perturbation, compensation, resistance (%)
};

// Largest share of the TTC's intake that a pig can keep eating during a
// perturbation and still be called perturbed, as a fraction.
inline constexpr double max_intake_left = 2;

// Where fitted response values lie outside any possible range, in words
// ("its end (34.10) lies before its start (72.29)", parts joined by "; "):
// an end before the start, a start or an end outside the record's ages
// first_age..last_age, an intake left (p1) below 0 or above
// max_intake_left. Empty when the values can be a response. Numbers as the
// response list shows them.
std::string response_out_of_range(const ResponseParams& f, double first_age, double last_age, char decimal_separator);

// The number (1-based) of the longest perturbation, the first of equal
// durations; 0 when there is none.
int longest_perturbation(const std::vector<Perturbation>& perts);

// Fits and integrates the response model for one perturbation. The fit's
// failure is returned in fit_failed, and fitted values outside any possible
// range (over AgeM[1]..AgeM[num_dfiM]) in out_of_range, with the parameters
// it reached. A TTC of 0 or a model CFI of 0 throws kv::ModelError.
ResponseResult respond_to_perturbation(const Perturbation& pert, TtcForm form, const CurveRecord& param_2_TTC_Final,
                                       const Series& AgeM, const Series& cfiM, const Series& res, const Series& ITC,
                                       int num_dfiM, FitContext& ctx);

}  // namespace kv::perturbation
