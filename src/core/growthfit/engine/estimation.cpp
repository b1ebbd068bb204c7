#include "growthfit/engine/estimation.h"

#include <cmath>

#include "app/errors.h"
#include "app/format.h"
#include "growthfit/engine/animal_records.h"
#include "numlib/bfgs.h"
#include "numlib/marquardt.h"
#include "numlib/numeric_derivatives.h"

namespace kv::fitting {

using numlib::MathErr;
using numlib::TMatrix;
using numlib::TVector;

bool Outbound(const TVector& X, const Limits& limits) {
    for (int k = 1; k <= 5; ++k)
        if (X[k] > limits.upper[k] || X[k] < limits.lower[k]) return true;
    return false;
}

bool Outbound(const ParamVector& X, const Limits& limits) {
    for (std::size_t k = 1; k <= 5; ++k)
        if (X[k] > limits.upper[k] || X[k] < limits.lower[k]) return true;
    return false;
}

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

GrowthRunner::GrowthRunner(Species species, const FeedTable& feeds, int feed_size, const PlanTable& plans,
                           int FeedSequence, int sex)
    : species_(species) {
    if (feed_size < 0 || feed_size > max_feed_size) throw RangeError("Feed count outside 0..100");
    const FeedTableView view(feeds.begin(), static_cast<std::size_t>(feed_size));
    if (species == Species::broiler)
        broiler_ = std::make_unique<BroilerGrowthModel>(BroilerSheets::builtin(), view, plans, FeedSequence, sex);
    else
        pig_ = std::make_unique<PigGrowthModel>(PigSheets::builtin(), view, plans, FeedSequence);
}

void GrowthRunner::run(const ParamVector& X, const AnimalRecords& records, RunBuffer& out) const {
    const GrowthParameters p{X[1], X[2], X[3], X[4], X[5]};
    if (pig_) {
        if (!out.pig()) throw ModelError("A pig model run needs a pig result");
        pig_->FuncBase(p, RunSpan::of(records.Age_init, records.duration), *out.pig());
    } else {
        if (!out.broiler()) throw ModelError("A broiler model run needs a broiler result");
        broiler_->FuncBase(p, RunSpan::of(1, records.duration), *out.broiler());
    }
}

Objective::Objective(const GrowthRunner& runner, const AnimalRecords& records, const Limits& limits,
                     RunBuffer& buffer, const std::atomic<bool>* cancel)
    : runner_(runner), records_(records), limits_(limits), buffer_(buffer), cancel_(cancel) {}

double Objective::operator()(TVector& X) {
    if (cancel_ && cancel_->load(std::memory_order_relaxed)) throw FitCancelled{};
    if (Outbound(X, limits_)) return penalty_value;
    if (records_.data_length < 1) throw ModelError("The animal has no records");
    if (records_.duration < 1) throw ModelError("The animal's records have no days");
    const ParamVector p{0, X[1], X[2], X[3], X[4], X[5]};
    ++evaluations;
    runner_.run(p, records_, buffer_);
    const GrowthRunCommon& r = buffer_.common();
    const int simlength = r.simlength;
    const double* BW = r.BW.begin();
    const double* FI_tot = r.FI_tot.begin();
    const double bw_weight = records_.countBWm > 0 ? static_cast<double>(records_.countFIm) / records_.countBWm : 0.0;
    double sBW = 0, sFI = 0;
    const int first_age = records_.Agemm[1];
    for (int i = 1; i <= records_.data_length; ++i) {
        const int d = records_.Agemm[i] - first_age + 1;
        if (d < 1 || d > simlength)
            throw ModelError("Record " + std::to_string(i) + " lies outside the " + std::to_string(simlength) +
                             " simulated days");
        const double bwm = records_.BWm[i];
        const double fim = records_.FIm[i];
        if (bwm > 0) sBW += bw_weight * (bwm - BW[d - 1]) * (bwm - BW[d - 1]);
        if (fim > 0) sFI += (fim - FI_tot[d - 1]) * (fim - FI_tot[d - 1]);
    }
    const double result = sFI + sBW;
    if (!std::isfinite(result)) throw ModelError("The objective is not finite");
    ssFuncFIBw = result;
    ssFuncFI = sFI;
    ssfuncBw = sBW;
    return result;
}

namespace {

std::string five(const char* first_format, const ParamVector& v, char sep) {
    std::string s = format_float(first_format, v[1], sep);
    for (std::size_t k = 2; k <= 5; ++k) s += ", " + format_float("%8.4f", v[k], sep);
    return s;
}

ParamVector to_params(const TVector& X) { return {0, X[1], X[2], X[3], X[4], X[5]}; }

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
        throw;
    } catch (const std::exception&) {
        log.push_back("");
        log.push_back(">>>>>> Floating point error in Suvenda");
        return true;
    }
}

}  // namespace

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
        case numlib::OptSing:
            log.push_back(">>>>>> Singular Hessian matrix!");
            Hessian_error = true;
            Hessian_F_min = F_min;
            for (int k = 1; k <= 5; ++k) ICS[k] = IC[k];
            Marquardt_error = true;
            break;
        case numlib::OptNonConv:
            log.push_back(">>>>>> Non-convergence!");
            break;
        default:
            break;
    }
    if (Outbound(IC, limits)) {
        Marquardt_error = true;
        log.push_back(">>>>>> Outside upper or lower limit!");
    }

    if (Marquardt_error) {
        out.bfgs_used = true;
        log.push_back(">>>>>> BFGS method intitiated! ");
        log.push_back("Initial values of the parameters");
        load(IC, start);
        Marquardt_error = false;
        threw = run_minimiser(log, [&] {
            numlib::BFGS(Func, gradient, IC, 1, NvarHG, fit_max_iterations, fit_tolerance, F_min, G, H_inv);
        });
        if (threw) Marquardt_error = true;
        out.bfgs_code = threw ? numlib::OptOk : MathErr();
        if (out.bfgs_code == numlib::OptBigLambda || out.bfgs_code == numlib::OptNonConv) Marquardt_error = true;
        if (out.bfgs_code == numlib::OptSing) Marquardt_error = false;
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
    if (!Marquardt_error && !(std::isfinite(F_min) && F_min < penalty_value)) Marquardt_error = true;

    out.IC = to_params(IC);
    out.F_min = F_min;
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
            runner.run(out.IC, records, buffer);
            out.success = true;
        } catch (const std::exception&) {
            out.success = false;
        }
    }
    out.evaluations = Func.evaluations;
    return out;
}

}  // namespace kv::fitting
