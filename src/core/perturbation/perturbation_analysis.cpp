/*
 * Drives the analysis of one pig as a chain of steps: read the record, fill missing days, choose
 * and filter the target curve, choose and filter the final one, find perturbations, and compute a
 * response. The steps pass their results on through member series and one shared fit context, and
 * stage_ records how far the chain has come. A step from the filling to the perturbation search
 * first sets stage_ back to its precondition and raises it only on success, so rerunning an early
 * step makes the later ones run again. Problems with the data go to the message sink with a false
 * result, and calls out of order throw.
 */
#include "perturbation/perturbation_analysis.h"

#include "app/data_sets.h"
#include "app/errors.h"
#include "app/text_file.h"
#include "perturbation/missing_days.h"
#include "perturbation/pig_record.h"
#include "perturbation/result_text.h"

namespace kv::perturbation {
namespace {

// The five built-in pig data sets are resources; any other name is a file.
DataFileText read_pig_data_set(const std::string& name, const std::filesystem::path& folder) {
    // The name must match and the species must be pig; a built-in set of another species with the
    // same name is treated as a file name.
    for (const auto& s : builtin_data_sets)
        if (s.species == Species::pig && s.name == name) return read_data_set_text(name, folder);
    // An absolute path, or an empty folder, leaves the name as it stands.
    std::filesystem::path p{name};
    if (p.is_relative() && !folder.empty()) p = folder / p;
    return read_data_file_text(p);
}

}  // namespace

PerturbationAnalysis::PerturbationAnalysis(std::string fname, std::filesystem::path folder, MessageSink sink,
                                           char decimal_separator)
    : Animal_fname(std::move(fname)), folder_(std::move(folder)), sink_(std::move(sink)), sep_(decimal_separator) {}

// Without a sink, messages are dropped and the caller has just the return value to go by.
void PerturbationAnalysis::say(const std::string& message) const {
    if (sink_) sink_(message);
}

// The comparison relies on the Stage values being ordered as the steps run.
void PerturbationAnalysis::require(Stage s, const char* step) const {
    if (stage_ < s) throw Error(std::string(step) + ": the steps before it have not run for this pig");
}

std::map<std::string, RecordOrder, std::less<>> PerturbationAnalysis::record_orders() const {
    const DataFileText data = read_pig_data_set(Animal_fname, folder_);
    // The qualification is needed: inside the class the plain name finds this member function,
    // which hides the free function.
    return perturbation::record_orders(data.text, data.encodings);
}

bool PerturbationAnalysis::rfi_jrp_by_id(const std::string& sID) {
    ++runs_.read;
    const DataFileText data = read_pig_data_set(Animal_fname, folder_);
    const PigRecordRead r = read_pig_record(data.text, sID, data.encodings);
    // Returns before a series or stage_ is touched, so a refused read leaves the pig read earlier
    // in place.
    if (!r.record) {
        say(r.refusal);
        return false;
    }
    const PigRecord& rec = *r.record;
    selectedID = sID;
    selectedName_ = r.name;
    oAge = rec.oAge;
    oDfi = rec.oDfi;
    oDfis = rec.oDfis;
    num_odfi = rec.num_odfi;
    num_odfiMissing = rec.num_odfiMissing;
    record_fault = rec.order_fault;
    // The working series start as copies; filling the gaps later replaces Age and Dfi, while oAge
    // and oDfi keep the record as read.
    for (int i = 1; i <= num_odfi; ++i) {
        Age[i] = oAge[i];
        Dfi[i] = oDfi[i];
        Dfis[i] = oDfis[i];
    }
    num_dfi = num_odfi;
    cumulate(Dfi, num_dfi, cfi);
    // A record as read has no filled day.
    num_dfiEstimated = 0;
    stage_ = Stage::data;
    return true;
}

std::string PerturbationAnalysis::missing_days_text() const {
    return record_fault.empty() ? std::to_string(num_odfiMissing) : "not counted: " + record_fault;
}

bool PerturbationAnalysis::MissingDataSubstituion() {
    require(Stage::data, "Missing data substitution");
    // Lowered before the work starts, so a refusal or an exception below leaves the later steps
    // blocked instead of running on old results.
    stage_ = Stage::data;
    ++runs_.missing;
    const GapFill g = fill_missing_days(Age, Dfi, num_dfi, ctx_, selectedName_);
    // Set before the refusal check, so the count of repeated ages is available for a refused pig
    // too.
    NumDupl = g.NumDupl;
    if (!g.refusal.empty()) {
        // A repeated day or ages going back: the record says where and what
        // to change.
        say(record_fault.empty() ? g.refusal : g.refusal + " In the data file, " + record_fault + ".");
        return false;
    }
    Age = g.Age;
    Dfi = g.Dfi;
    cfi = g.cfi;
    num_dfi = g.n;
    // A run that finds no gap leaves the count of the days filled before.
    if (g.gaps_found) num_dfiEstimated = g.num_dfiEstimated;
    gap_fit_failures = g.failed_fits;
    AgeMDS = Age;
    DfiMDS = Dfi;
    cfiMDS = cfi;
    num_dfiMDS = num_dfi;
    // The curve is fitted to the series without its last day.
    num_dfiM = num_dfiMDS - 1;
    // The copies still contain the last day; it is left out through num_dfiM alone. A filled
    // series of 100 days is fitted on entries 1 to 99, so code using these series must take
    // num_dfiM as their length.
    AgeM = AgeMDS;
    DfiM = DfiMDS;
    cfiM = cfiMDS;
    stage_ = Stage::missing;
    return true;
}

bool PerturbationAnalysis::TTCtypeProc() {
    require(Stage::missing, "Choice of the target trajectory curve");
    stage_ = Stage::missing;
    ++runs_.ttc_type;
    // Tests the count without the last day, so that day does not help a short record to pass.
    if (num_dfiM < min_filtration_points) {
        say("Pig " + selectedName_ +
            " has fewer than 20 days to fit the target trajectory curve to; the pig cannot be analysed.");
        return false;
    }
    FuncType = ttc_form_by_grid(AgeM, DfiM, cfiM, num_dfiM, ctx_);
    stage_ = Stage::ttc_type;
    return true;
}

bool PerturbationAnalysis::TTCFiltration() {
    require(Stage::ttc_type, "Filtration of the target trajectory curve");
    stage_ = Stage::ttc_type;
    ++runs_.ttc;
    filtrate(FuncType, filtration1, param_2_TTC);
    stage_ = Stage::ttc;
    return true;
}

// Shared by the first and the final filtration. Both write ITC and ITD, so after the final run
// these hold the final curve, which the perturbation search and the response then use. The result
// is built in a local first, so an exception from run_filtration leaves the earlier run and record
// unchanged.
void PerturbationAnalysis::filtrate(const std::string& form, FiltrationRun& run, CurveRecord& record) {
    FiltrationRun r = run_filtration(form_from_code(form), AgeM, DfiM, cfiM, num_dfiM, ctx_,
                                     [this] { say(msg_qlm_fit_failed); });
    record = r.record;
    ITC = r.ITC;
    ITD = r.ITD;
    // Must come last: the record, ITC and ITD are copied out of r before it is moved from.
    run = std::move(r);
}

bool PerturbationAnalysis::FinalTTCtypeProc() {
    require(Stage::ttc, "Choice of the final target trajectory curve");
    stage_ = Stage::ttc;
    ++runs_.final_type;
    // Needs the parameters of the first filtration as well as its form, hence the required stage.
    FinalFuncType = final_ttc_form(FuncType, param_2_TTC);
    stage_ = Stage::final_type;
    return true;
}

bool PerturbationAnalysis::FinalTTCFiltration() {
    require(Stage::final_type, "Filtration of the final target trajectory curve");
    stage_ = Stage::final_type;
    ++runs_.final_ttc;
    filtrate(FinalFuncType, filtration2, param_2_TTC_Final);
    stage_ = Stage::final_ttc;
    return true;
}

bool PerturbationAnalysis::PerturbationsProc() {
    require(Stage::final_ttc, "Perturbation detection");
    stage_ = Stage::final_ttc;
    ++runs_.perturbations;
    // Uses the ITC left by the final filtration; the stage check above makes sure that it is no
    // longer that of the first.
    const DeviationSamples s = sample_deviation(AgeM, cfiM, ITC, num_dfiM);
    Detection d = find_perturbations(s);
    res = s.res;
    percent = s.percent;
    eval_day = d.eval_day;
    dif_cfi = d.dif_cfi;
    dif_dcfi = d.dif_dcfi;
    spli = d.spli;
    crit2 = d.crit2;
    param_2_pert = std::move(d.perturbations);
    param_2_pert_size = static_cast<int>(param_2_pert.size());
    // One blank row for each new perturbation. Responses computed earlier are discarded with it,
    // since their numbers referred to the previous list.
    responseCells_.assign(param_2_pert.size(), {});
    response = ResponseResult{};
    responseK = 0;
    stage_ = Stage::perturbations;
    return true;
}

int PerturbationAnalysis::ResponsProc() {
    require(Stage::perturbations, "Response");
    ++runs_.respons;
    if (param_2_pert_size == 0) {
        say(msg_no_perturbation);
        // Perturbations are numbered from 1, so 0 cannot be mistaken for one; passing it on to
        // ResponseCalculation would throw.
        return 0;
    }
    return longest_perturbation(param_2_pert);
}

const Perturbation& PerturbationAnalysis::perturbation(int k) const {
    if (k < 1 || k > param_2_pert_size)
        throw RangeError("Perturbation " + std::to_string(k) + " outside 1.." + std::to_string(param_2_pert_size));
    return param_2_pert[static_cast<std::size_t>(k) - 1];
}

// Leaves stage_ alone, so it can be called for one perturbation after another in any order. A bad
// k throws before a stored result changes.
bool PerturbationAnalysis::ResponseCalculation(int k) {
    require(Stage::perturbations, "Response");
    ++runs_.response;
    const Perturbation& p = perturbation(k);
    ResponseResult r = respond_to_perturbation(p, form_from_code(FinalFuncType), param_2_TTC_Final, AgeM, cfiM, res,
                                               ITC, num_dfiM, ctx_);
    // response and responseK describe the latest call, while responseCells_ keeps a row for each
    // perturbation computed so far.
    response = std::move(r);
    responseK = k;
    // Refers to the member, because r has just been moved from.
    const ResponseParams& f = response.fitted;
    // The intake left is shown in per cent, like the resistance curve (its
    // drop below 100 %) beside it.
    responseCells_[static_cast<std::size_t>(k) - 1] = {hash0_00(f.p1 * 100, sep_), hash0_0000(f.max_compFI1, sep_),
                                                       hash0_00(f.tbeg1, sep_), hash0_00(f.tstop1, sep_)};
    // Tested first, so a fit that is both out of range and failed gives one message, the more
    // specific one. Neither case is an error to the caller: the cells are already filled and the
    // result is true.
    if (response.out_of_range)
        say("The fit of the response model did not converge: it ended outside any possible range for perturbation P" +
            std::to_string(k) + " (" + response_out_of_range(f, AgeM[1], AgeM[num_dfiM], sep_) +
            "). The values shown are those it reached.");
    else if (response.fit_failed)
        say("The fit of the response model did not converge; the values shown are those of its last iteration.");
    return true;
}

}  // namespace kv::perturbation
