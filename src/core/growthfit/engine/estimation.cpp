/*
 * Fits the five growth parameters of one animal by least squares and then tests whether the
 * records really fix the point found. Each step of a minimiser asks the objective for a value,
 * which runs the pig or broiler model into a caller-owned result buffer and sums squared
 * differences from the records. A fit tries Marquardt first and BFGS when that fails. A successful
 * fit that ends where a parameter acts on nothing is planned for restarts, each restart is fitted
 * and checked, and the results are merged by position in the plan. The buffer holds only the
 * latest run, so the chosen point is run again at the end.
 */
#include "growthfit/engine/estimation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "app/errors.h"
#include "app/format.h"
#include "growthfit/engine/animal_records.h"
#include "growthfit/engine/limit_marks.h"
#include "numlib/bfgs.h"
#include "numlib/marquardt.h"
#include "numlib/numeric_derivatives.h"

namespace kv::fitting {

using numlib::MathErr;
using numlib::TMatrix;
using numlib::TVector;

// Parameters sit at indices 1 to 5 in both the vector and the limits; index 0 is unused. One
// parameter beyond its side is enough. The overload below applies the same rule to a ParamVector,
// so the two must change together.
bool Outbound(const TVector& X, const Limits& limits) {
    for (int k = 1; k <= 5; ++k)
        if (outside_side(X[k], limits.lower[static_cast<std::size_t>(k)], limits.upper[static_cast<std::size_t>(k)]) != 0)
            return true;
    return false;
}

bool Outbound(const ParamVector& X, const Limits& limits) {
    for (std::size_t k = 1; k <= 5; ++k)
        if (outside_side(X[k], limits.lower[k], limits.upper[k]) != 0) return true;
    return false;
}

// Exactly one of the two results is allocated, according to the species. The common() accessors
// rely on this: they test only the pig pointer and otherwise dereference the broiler one.
RunBuffer::RunBuffer(Species species) : species_(species) {
    if (species == Species::broiler)
        broiler_ = std::make_unique<BroilerGrowthResult>();
    else
        pig_ = std::make_unique<PigGrowthResult>();
}

GrowthRunCommon& RunBuffer::common() {
    if (pig_) return *pig_;
    return *broiler_;
}

const GrowthRunCommon& RunBuffer::common() const {
    if (pig_) return *pig_;
    return *broiler_;
}

// Builds the one model of the species; run() uses the pig pointer to tell which it is. The sex is
// handed to the broiler model only.
GrowthRunner::GrowthRunner(Species species, const FeedTable& feeds, int feed_size, const PlanTable& plans,
                           int FeedSequence, int sex)
    : species_(species) {
    // Checked before the view is made, because a negative count cast to size_t would become a huge
    // length and one that is too large would reach past the table.
    if (feed_size < 0 || feed_size > max_feed_size) throw RangeError("Feed count outside 0..100");
    const FeedTableView view(feeds.begin(), static_cast<std::size_t>(feed_size));
    if (species == Species::broiler)
        broiler_ = std::make_unique<BroilerGrowthModel>(BroilerSheets::builtin(), view, plans, FeedSequence, sex);
    else
        pig_ = std::make_unique<PigGrowthModel>(PigSheets::builtin(), view, plans, FeedSequence);
}

// The buffer must have been made for the same species, otherwise a ModelError is thrown.
// Parameters are read from X[1] to X[5].
void GrowthRunner::run(const ParamVector& X, const AnimalRecords& records, RunBuffer& out) const {
    const GrowthParameters p{X[1], X[2], X[3], X[4], X[5]};
    if (pig_) {
        if (!out.pig()) throw ModelError("A pig model run needs a pig result");
        pig_->FuncBase(p, RunSpan::of(records.Age_init, records.duration), *out.pig());
    } else {
        if (!out.broiler()) throw ModelError("A broiler model run needs a broiler result");
        // A broiler run is started at 1 whatever the age of the first record, while a pig run
        // starts at the recorded age. Both span `duration` days, and the objective counts days
        // from the first record.
        broiler_->FuncBase(p, RunSpan::of(1, records.duration), *out.broiler());
    }
}

Objective::Objective(const GrowthRunner& runner, const AnimalRecords& records, const Limits& limits,
                     RunBuffer& buffer, const std::atomic<bool>* cancel)
    : runner_(runner), records_(records), limits_(limits), buffer_(buffer), cancel_(cancel) {}

// Returns the residual sum of squares at X: cumulative feed intake plus weighted body weight.
// Impossible states throw ModelError, while a point outside the limits gets a finite penalty so
// that a minimiser can step back from it.
double Objective::operator()(TVector& X) {
    if (cancel_ && cancel_->load(std::memory_order_relaxed)) throw FitCancelled{};
    // Leaves before the counters, the buffer and the remembered point are touched, so these still
    // describe the last point that ran.
    if (Outbound(X, limits_)) return penalty_value;
    if (records_.data_length < 1) throw ModelError("The animal has no records");
    if (records_.duration < 1) throw ModelError("The animal's records have no days");
    const ParamVector p{0, X[1], X[2], X[3], X[4], X[5]};
    // Counts every request within the limits, including those answered from the remembered value;
    // model_runs counts only real runs.
    ++evaluations;
    // The minimisers often ask again for the point they asked for last (a
    // line search ends where the next gradient starts). The model gives the
    // same run for the same point, so the value of that run stands, and the
    // buffer and the parts above still hold it.
    std::array<std::uint64_t, 6> bits{};
    // Comparing bit patterns makes "the same point" exact: 0.0 and -0.0 count as different, and a
    // NaN matches itself. Index 0 stays 0 on both sides.
    for (std::size_t k = 1; k <= 5; ++k) bits[k] = std::bit_cast<std::uint64_t>(p[k]);
    if (has_last_ && bits == last_X_) return last_value_;
    // Cleared before the run, because a run that throws may leave the buffer partly overwritten.
    // The value is remembered again only after the whole sum has succeeded.
    has_last_ = false;
    ++model_runs;
    runner_.run(p, records_, buffer_);
    const GrowthRunCommon& r = buffer_.common();
    const int simlength = r.simlength;
    const double* BW = r.BW.begin();
    const double* FI_tot = r.FI_tot.begin();
    // Balances the few weighings against the many intakes. With 40 readable intakes and 8 weights
    // the factor is 40 / 8 = 5, so the 8 weight terms count as much as 40 terms. Without weighings
    // it is 0, which avoids a division by zero.
    const double bw_weight = records_.countBWm > 0 ? static_cast<double>(records_.countFIm) / records_.countBWm : 0.0;
    double sBW = 0, sFI = 0;
    const int first_age = records_.Agemm[1];
    for (int i = 1; i <= records_.data_length; ++i) {
        // Turns an age into a day of the run, so a missing day shifts nothing. With a first age of
        // 20, age 22 gives d = 3 and is compared with element 2, as the pointers start at the
        // first day.
        const int d = records_.Agemm[i] - first_age + 1;
        if (d < 1 || d > simlength)
            throw ModelError("Record " + std::to_string(i) + " lies outside the " + std::to_string(simlength) +
                             " simulated days");
        const double bwm = records_.BWm[i];
        const double fim = records_.FIm[i];
        // A measurement of 0 stands for one that is missing or unreadable, so it adds no residual.
        // Body weight and intake are tested separately, since a record may have just one of them.
        if (bwm > 0) sBW += bw_weight * (bwm - BW[d - 1]) * (bwm - BW[d - 1]);
        if (fim > 0) sFI += (fim - FI_tot[d - 1]) * (fim - FI_tot[d - 1]);
    }
    const double result = sFI + sBW;
    if (!std::isfinite(result)) throw ModelError("The objective is not finite");
    // The two parts are published together with the total, after the finite check, so they belong
    // to the same point as the remembered value.
    ssFuncFIBw = result;
    ssFuncFI = sFI;
    ssfuncBw = sBW;
    has_last_ = true;
    last_X_ = bits;
    last_value_ = result;
    return result;
}

namespace {

// Joins the five parameters for a log line. Only the first takes the given format; the others keep
// four decimals, so the more precise format of the end point applies to Precocity alone.
std::string five(const char* first_format, const ParamVector& v, char sep) {
    std::string s = format_float(first_format, v[1], sep);
    for (std::size_t k = 2; k <= 5; ++k) s += ", " + format_float("%8.4f", v[k], sep);
    return s;
}

ParamVector to_params(const TVector& X) { return {0, X[1], X[2], X[3], X[4], X[5]}; }

// Overwrites elements 1 to 5 only; the rest of the vector keeps what it held.
void load(TVector& X, const ParamVector& v) {
    for (int k = 1; k <= 5; ++k) X[k] = v[static_cast<std::size_t>(k)];
}

// Runs one minimiser; a model error inside it is logged and reported as
// true, a cancel goes through to the caller.
template <class Minimise>
bool run_minimiser(std::vector<std::string>& log, Minimise&& minimise) {
    try {
        minimise();
        return false;
    } catch (const FitCancelled&) {
        // This handler stands ahead of the general one so that a cancel is not logged and treated
        // as a failed minimiser, which would start the next method instead of stopping.
        throw;
    } catch (const std::exception&) {
        log.push_back("");
        log.push_back(">>>>>> Floating point error in Suvenda");
        return true;
    }
}

}  // namespace

// Runs Marquardt from `start`, falls back on BFGS when that fails, and reports the end point
// either way. `success` is set only if the point passes the checks and the model runs there once
// more; otherwise IC holds the last attempt.
FitResult fit_animal(const GrowthRunner& runner, const AnimalRecords& records, const std::string& sID,
                     const ParamVector& start, const Limits& limits, RunBuffer& buffer, char sep,
                     const std::atomic<bool>* cancel) {
    FitResult out;
    auto& log = out.log;
    log.push_back("----------------");
    log.push_back("Animal ID: " + sID);
    log.push_back("");
    log.push_back("Initial values of the parameters");
    log.push_back("   Prec       meanPD       FI50         FI100       BW_init");
    log.push_back(five("%8.4f", start, sep));

    Objective Func(runner, records, limits, buffer, cancel);
    numlib::NumericHessGrad hess_grad{Func, NvarHG};
    numlib::NumericGradient gradient{Func, NvarHG};
    TVector IC(7), ICS(7), G(7);
    TMatrix H_inv(7, 7);
    double F_min = 0, Det = 0, Hessian_F_min = 0;
    bool Marquardt_error = false, Hessian_error = false;

    load(IC, start);
    // The error code tells a minimiser's outcome only when the minimiser
    // returned: after an exception it holds whatever was set last (a model's
    // Log or Power, or an earlier fit on this thread), which must neither
    // save a "singular" point nor clear the failure.
    bool threw = run_minimiser(log, [&] {
        numlib::Marquardt(Func, hess_grad, IC, 1, NvarHG, fit_max_iterations, fit_tolerance, F_min, G, H_inv, Det);
    });
    if (threw) Marquardt_error = true;
    out.marquardt_code = threw ? numlib::OptOk : MathErr();
    switch (out.marquardt_code) {
        case numlib::OptBigLambda:
            log.push_back(">>>>>> Too high Marquardt parameter!");
            Marquardt_error = true;
            break;
        // A singular Hessian still leaves a usable point, so its coordinates and value are saved
        // for comparison with what BFGS finds.
        case numlib::OptSing:
            log.push_back(">>>>>> Singular Hessian matrix!");
            Hessian_error = true;
            Hessian_F_min = F_min;
            for (int k = 1; k <= 5; ++k) ICS[k] = IC[k];
            Marquardt_error = true;
            break;
        // Running out of iterations is only logged here: the point reached goes on to the limit
        // and penalty checks and can still be accepted without BFGS.
        case numlib::OptNonConv:
            log.push_back(">>>>>> Non-convergence!");
            break;
        default:
            break;
    }
    // Tested even after an exception, when IC holds wherever the minimiser had got to.
    if (Outbound(IC, limits)) {
        Marquardt_error = true;
        log.push_back(">>>>>> Outside upper or lower limit!");
    }

    if (Marquardt_error) {
        out.bfgs_used = true;
        log.push_back(">>>>>> BFGS method intitiated! ");
        log.push_back("Initial values of the parameters");
        // BFGS begins at the original start point, not where Marquardt stopped, as that point may
        // be outside the limits.
        load(IC, start);
        Marquardt_error = false;
        threw = run_minimiser(log, [&] {
            numlib::BFGS(Func, gradient, IC, 1, NvarHG, fit_max_iterations, fit_tolerance, F_min, G, H_inv);
        });
        if (threw) Marquardt_error = true;
        out.bfgs_code = threw ? numlib::OptOk : MathErr();
        // Stricter than for Marquardt: BFGS is the last method, so non-convergence is a failure
        // here. A singular code is accepted, subject to the checks below.
        if (out.bfgs_code == numlib::OptBigLambda || out.bfgs_code == numlib::OptNonConv) Marquardt_error = true;
        if (out.bfgs_code == numlib::OptSing) Marquardt_error = false;
        // The lower value wins. If Marquardt stopped singular at 12.4 and BFGS ended at 15.1, the
        // saved point comes back. The failure flag stays as BFGS left it, so after a failed BFGS
        // the saved point is reported as the last attempt.
        if (Hessian_error && Hessian_F_min < F_min) {
            for (int k = 1; k <= 5; ++k) IC[k] = ICS[k];
            F_min = Hessian_F_min;
        }
        // A point outside the limits or at the penalty value is no fit.
        if (!Marquardt_error && Outbound(IC, limits)) {
            Marquardt_error = true;
            log.push_back(">>>>>> Outside upper or lower limit!");
        }
    }
    // Covers the Marquardt result as well, which has not been tested against the penalty yet. A
    // NaN or infinite value fails through isfinite.
    if (!Marquardt_error && !(std::isfinite(F_min) && F_min < penalty_value)) Marquardt_error = true;

    out.IC = to_params(IC);
    out.F_min = F_min;
    out.start = start;
    out.on_limit = limit_sides(out.IC, limits);
    log.push_back("");
    log.push_back(Marquardt_error ? "Coordinates of last attempt:" : "Coordinates of minimum:");
    log.push_back("   Prec         meanPD       FI50         FI100       BW_init");
    log.push_back(five("%8.6f", out.IC, sep));
    log.push_back("");
    log.push_back("Function value:");
    log.push_back(format_float("Fmin  = %12.6f", F_min, sep));

    if (!Marquardt_error) {
        // Leave the fitted animal's day series in the buffer.
        try {
            // The minimiser's last evaluation may have been a trial step, so the buffer need not
            // hold the end point. This run goes past the objective and is not counted in the
            // evaluations.
            runner.run(out.IC, records, buffer);
            out.success = true;
        } catch (const std::exception&) {
            out.success = false;
        }
    }
    out.evaluations = Func.evaluations;
    return out;
}

// ---- Degenerate end points ------------------------------------------------

namespace {

constexpr const char* parameter_names[6] = {"", "Precocity", "meanPD", "FI50", "FI100", "BW_init"};

// "A", "A and B", "A, B and C"
std::string name_list(const std::array<bool, 6>& which) {
    std::vector<std::string> names;
    for (std::size_t k = 1; k <= 5; ++k)
        if (which[k]) names.emplace_back(parameter_names[k]);
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) s += i + 1 == names.size() ? " and " : ", ";
        s += names[i];
    }
    return s;
}

int count_of(const std::array<bool, 6>& which) {
    int n = 0;
    for (std::size_t k = 1; k <= 5; ++k) n += which[k] ? 1 : 0;
    return n;
}
bool any_of(const std::array<bool, 6>& which) { return count_of(which) > 0; }

// One objective value; false when the model cannot run there.
bool evaluate(Objective& Func, TVector& X, double& value) {
    // True means only that a value came back: a point outside the limits also gives true, with the
    // penalty value. On false, `value` is left as it was.
    try {
        value = Func(X);
        return true;
    } catch (const FitCancelled&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool every_day_amino_acid_limited(const GrowthRunCommon& r) {
    // An empty run counts as not limited; otherwise the loop would find no contrary day and report
    // it as degenerate.
    if (r.simlength < 1) return false;
    const int* row = r.PD_AA_limited_row.begin();
    for (int i = 0; i < r.simlength; ++i)
        if (row[i] == 0) return false;
    return true;
}

bool EndPointCheck::degenerate() const { return every_day_amino_acid_limited || any_of(no_effect); }

// With both findings the text reads "Precocity and meanPD have no effect on the residual sum:
// protein deposition is limited by amino acids on every day"; with one, only its own half appears.
std::string EndPointCheck::reason() const {
    std::string s;
    if (any_of(no_effect))
        s = name_list(no_effect) + (count_of(no_effect) == 1 ? " has" : " have") + " no effect on the residual sum";
    if (every_day_amino_acid_limited) {
        if (!s.empty()) s += ": ";
        s += "protein deposition is limited by amino acids on every day";
    }
    return s;
}

// Probes around X with small steps and marks the parameters whose first, second and mixed
// differences are all exactly 0. If the value at X itself cannot be computed, none is marked. The
// evaluations made are added to the caller's count.
EndPointCheck check_end_point(const GrowthRunner& runner, const AnimalRecords& records, const Limits& limits,
                              const ParamVector& X, RunBuffer& buffer, long& evaluations,
                              const std::atomic<bool>* cancel) {
    EndPointCheck check;
    Objective Func(runner, records, limits, buffer, cancel);
    TVector P(7);
    load(P, X);
    double F = 0;
    if (evaluate(Func, P, F)) {
        // The steps and differences of the minimisers' numerical Hessian, so
        // that "exactly 0" means what it means to them.
        double Delta[6] = {}, Xplus[6] = {}, Xminus[6] = {}, Fplus[6] = {}, Fminus[6] = {};
        bool up[6] = {}, down[6] = {};
        for (int k = 1; k <= NvarHG; ++k) {
            // The step is relative to the parameter's size; a parameter of 0 takes the bare
            // factor, since a step of 0 would divide by zero below.
            Delta[k] = P[k] == 0.0 ? numlib::EtaHessGrad : std::fabs(P[k]) * numlib::EtaHessGrad;
            Xplus[k] = P[k] + Delta[k];
            Xminus[k] = P[k] - Delta[k];
        }
        // Every single step is evaluated before any test, because the mixed differences of one
        // parameter need the upward values of all the others.
        for (int k = 1; k <= NvarHG; ++k) {
            const double saved = P[k];
            P[k] = Xminus[k];
            down[k] = evaluate(Func, P, Fminus[k]);
            P[k] = Xplus[k];
            up[k] = evaluate(Func, P, Fplus[k]);
            P[k] = saved;
        }
        for (int k = 1; k <= NvarHG; ++k) {
            // Without both sides nothing can be concluded, so the parameter stays unmarked.
            if (!up[k] || !down[k]) continue;
            const double G = (Fplus[k] - Fminus[k]) / (2.0 * Delta[k]);
            const double Hkk = (Fplus[k] + Fminus[k] - 2.0 * F) / (Delta[k] * Delta[k]);
            // With F = 8 and 8 on both sides, slope and curvature are 0. Values of 9 on both sides
            // also give slope 0 but a curvature above 0, which is why both are tested.
            bool zero = G == 0 && Hkk == 0;
            for (int j = 1; j <= NvarHG && zero; ++j) {
                if (j == k) continue;
                if (!up[j]) {
                    zero = false;
                    break;
                }
                // Ordering the pair gives the same order of subtraction whichever of the two is
                // being tested, so rounding cannot make the result differ between them.
                const int a = std::min(j, k), b = std::max(j, k);
                const double saved_a = P[a], saved_b = P[b];
                P[a] = Xplus[a];
                P[b] = Xplus[b];
                double F2plus = 0;
                const bool ok = evaluate(Func, P, F2plus);
                P[a] = saved_a;
                P[b] = saved_b;
                // Checks that k does nothing in company either. With F = 8, Fplus[k] = 8 and
                // Fplus[j] = 9, a joint value of 9 gives 0; 9.5 leaves 0.5, so k acts through j
                // and is not marked. A joint step that cannot run also clears the mark.
                zero = ok && (F2plus - Fplus[a] - Fplus[b] + F) / (Delta[a] * Delta[b]) == 0;
            }
            check.no_effect[static_cast<std::size_t>(k)] = zero;
        }
    }
    evaluations += Func.evaluations;
    // Last, so that the buffer holds the run of X.
    try {
        runner.run(X, records, buffer);
        ++evaluations;
        check.every_day_amino_acid_limited = every_day_amino_acid_limited(buffer.common());
    } catch (const std::exception&) {
        check.every_day_amino_acid_limited = false;
    }
    return check;
}

// Gives four starts: the initial precocity and its double, each with the initial meanPD and the
// midpoint between that and its lower limit. With 120 and a lower limit of 60, the meanPD values
// are 120 and 90. Clamping can make two starts equal.
std::vector<ParamVector> restart_points(const ParamVector& initial, const Limits& limits,
                                        const AnimalRecords& records) {
    // The first recorded weight replaces the initial BW_init in each start; an animal never
    // weighed keeps the initial value.
    double first_weighing = initial[5];
    const int n = std::min(records.data_length, max_record_days);
    for (int d = 1; d <= n; ++d)
        if (records.BWm[d] > 0) {
            first_weighing = records.BWm[d];
            break;
        }
    const auto within = [&](std::size_t k, double v) {
        return v < limits.lower[k] ? limits.lower[k] : v > limits.upper[k] ? limits.upper[k] : v;
    };
    const double precocity[2] = {initial[1], 2 * initial[1]};
    const double mean_pd[2] = {initial[2], (limits.lower[2] + initial[2]) / 2};
    std::vector<ParamVector> starts;
    for (double p : precocity)
        for (double m : mean_pd) {
            ParamVector s = initial;
            s[1] = p;
            s[2] = m;
            s[5] = first_weighing;
            for (std::size_t k = 1; k <= 5; ++k) s[k] = within(k, s[k]);
            starts.push_back(s);
        }
    return starts;
}

// Decides whether restarts are needed. An empty `starts` tells finish_refit to return the kept fit
// unchanged, which is also the outcome for a fit that had already failed.
RefitPlan plan_refit(const GrowthRunner& runner, const AnimalRecords& records, FitResult kept,
                     const ParamVector& initial, const Limits& limits, RunBuffer& buffer,
                     const std::atomic<bool>* cancel) {
    RefitPlan plan;
    if (!kept.success) {
        plan.kept = std::move(kept);
        return plan;
    }
    // The check needs kept.IC and adds to the count, so both are dealt with before `kept` is moved
    // into the plan.
    long evaluations = kept.evaluations;
    plan.end = check_end_point(runner, records, limits, kept.IC, buffer, evaluations, cancel);
    kept.evaluations = evaluations;
    plan.kept = std::move(kept);
    if (plan.end.degenerate()) plan.starts = restart_points(initial, limits, records);
    return plan;
}

// The total in r.evaluations includes the end-point check, while r.fit.evaluations keeps the count
// of the fit alone. A failed fit is not checked, and its check stays at the default.
RestartFit fit_restart(const GrowthRunner& runner, const AnimalRecords& records, const std::string& sID,
                       const ParamVector& start, const Limits& limits, RunBuffer& buffer, char sep,
                       const std::atomic<bool>* cancel) {
    RestartFit r;
    r.fit = fit_animal(runner, records, sID, start, limits, buffer, sep, cancel);
    r.evaluations = r.fit.evaluations;
    if (r.fit.success) r.check = check_end_point(runner, records, limits, r.fit.IC, buffer, r.evaluations, cancel);
    return r;
}

// Merges the restarts into one result. They must be in the order of plan.starts, since position is
// the only link between a restart and its start point.
FitResult finish_refit(RefitPlan plan, std::vector<RestartFit> restarts, const GrowthRunner& runner,
                       const AnimalRecords& records, RunBuffer& buffer, char sep) {
    FitResult kept = std::move(plan.kept);
    if (plan.starts.empty()) return kept;
    const std::vector<ParamVector>& starts = plan.starts;
    if (restarts.size() != starts.size()) throw ModelError("A restart of the fit is missing");
    long evaluations = kept.evaluations;

    std::vector<std::string> log = std::move(kept.log);
    kept.log.clear();
    log.push_back("");
    log.push_back(">>>>>> Degenerate end point: " + plan.end.reason() + ".");
    log.push_back(">>>>>> Fitting again from " + std::to_string(starts.size()) + " other start points.");

    std::optional<FitResult> best;  // the best fit that is not degenerate
    std::size_t best_start = 0;
    // The first fit is the one to beat among the degenerate ones, so a restart replaces it only
    // with a strictly lower value.
    FitResult best_degenerate = std::move(kept);
    EndPointCheck best_degenerate_check = plan.end;
    for (std::size_t n = 0; n < starts.size(); ++n) {
        log.push_back("");
        log.push_back(">>>>>> Start point " + std::to_string(n + 1) + " of " + std::to_string(starts.size()));
        FitResult& fit = restarts[n].fit;
        log.insert(log.end(), fit.log.begin(), fit.log.end());
        fit.log.clear();
        evaluations += restarts[n].evaluations;
        // A failed restart still adds its log and evaluations but cannot be chosen.
        if (!fit.success) continue;
        const EndPointCheck& c = restarts[n].check;
        // Degenerate and determined fits compete separately, and a determined one wins whatever
        // its value: 4.6 with every parameter acting is kept over a degenerate 4.1.
        if (c.degenerate()) {
            log.push_back(">>>>>> Degenerate end point: " + c.reason() + ".");
            if (fit.F_min < best_degenerate.F_min) {
                best_degenerate = std::move(fit);
                best_degenerate_check = c;
            }
        } else if (!best || fit.F_min < best->F_min) {
            best = std::move(fit);
            best_start = n + 1;
        }
    }

    FitResult out = best ? std::move(*best) : std::move(best_degenerate);
    log.push_back("");
    if (best) {
        log.push_back(">>>>>> Kept the fit from start point " + std::to_string(best_start) + ":");
    } else {
        // Every start ends on the plateau: the residual sum is lowest where
        // these parameters act on nothing, so the records do not fix them
        // and the end point is only where the minimiser stopped. That is no
        // fit; the best end point is the last attempt.
        std::array<bool, 6> undetermined = best_degenerate_check.no_effect;
        // A limit by amino acids on every day counts Precocity and meanPD as undetermined even if
        // the step test did not mark them. With only FI50 marked, the message then names
        // Precocity, meanPD and FI50.
        if (best_degenerate_check.every_day_amino_acid_limited) undetermined[1] = undetermined[2] = true;
        const bool one = count_of(undetermined) == 1;
        out.not_determined = name_list(undetermined) + (one ? " is" : " are") +
                             " not determined by the records: every start point ends where " +
                             (one ? "it has" : "they have") + " no effect";
        if (best_degenerate_check.every_day_amino_acid_limited)
            out.not_determined += " (protein deposition is limited by amino acids on every day)";
        out.not_determined += ".";
        out.success = false;
        log.push_back(">>>>>> " + out.not_determined + " Not converged; the best of these fits is the last attempt:");
    }
    log.push_back("   Prec         meanPD       FI50         FI100       BW_init");
    log.push_back(five("%8.6f", out.IC, sep));
    log.push_back(format_float("Fmin  = %12.6f", out.F_min, sep));
    // The merged log and total evaluations replace those of the chosen fit, which cover only its
    // own start.
    out.log = std::move(log);
    out.restarts = static_cast<int>(starts.size());
    out.degenerate = !best;
    out.evaluations = evaluations;
    // The buffer still holds the run of whichever restart came last. The chosen point belongs to a
    // successful fit, so the model has already run there once.
    runner.run(out.IC, records, buffer);
    return out;
}

// Does plan, restarts and merge in sequence with one buffer, which is possible because
// finish_refit runs the chosen point again. Without a degenerate end point the loop has nothing to
// do and the fit comes back with only its evaluation count raised.
FitResult refit_if_degenerate(const GrowthRunner& runner, const AnimalRecords& records, const std::string& sID,
                              FitResult kept, const ParamVector& initial, const Limits& limits, RunBuffer& buffer,
                              char sep, const std::atomic<bool>* cancel) {
    RefitPlan plan = plan_refit(runner, records, std::move(kept), initial, limits, buffer, cancel);
    std::vector<RestartFit> restarts;
    for (const ParamVector& start : plan.starts)
        restarts.push_back(fit_restart(runner, records, sID, start, limits, buffer, sep, cancel));
    return finish_refit(std::move(plan), std::move(restarts), runner, records, buffer, sep);
}

}  // namespace kv::fitting
