#pragma once
// The perturbation analysis of one pig of a pig data set, step by step as
// the perturbation window's tabs run it:
//
//   PerturbationAnalysis a("sample_data_set_2", folder, [](const std::string& m) { show(m); });
//   a.rfi_jrp_by_id("52100")        // "Data": the record
//   && a.MissingDataSubstituion()   // "Missing": gap-filled series, AgeM/DfiM/cfiM
//   && a.TTCtypeProc() && a.TTCFiltration()             // "TTC filtration"
//   && a.FinalTTCtypeProc() && a.FinalTTCFiltration()   // "Final TTC"
//   && a.PerturbationsProc();                           // "Perturbations"
//   if (int k = a.ResponsProc()) a.ResponseCalculation(k);   // "Response"
//
// Each step tells whether the later steps may run. A step that refuses the
// pig sends its reason to the message sink and changes nothing; a step that
// throws (kv::ModelError: a zero divisor or a non-finite value outside a
// fit; kv::FileError: a data set that cannot be read) changes nothing either.
// A step runs only after the steps before it have run for the current pig
// (else kv::Error): going back to a step drops the results after it.
//
// The fields keep the names and the 1-based series of the window they serve;
// the window reads them and the plain results below, and writes none.
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "perturbation/fit_context.h"
#include "perturbation/perturbation_detection.h"
#include "perturbation/pig_record.h"
#include "perturbation/response.h"
#include "perturbation/series.h"
#include "perturbation/ttc_filtration.h"

namespace kv::perturbation {

// Texts of the messages the analysis sends.
inline constexpr const char* msg_qlm_fit_failed =
    "The fit of the QLM target trajectory curve did not converge in a filtration step; the filtration goes on with "
    "the curve that fit reached.";
inline constexpr const char* msg_no_perturbation = "There is no detected perturbation";

class PerturbationAnalysis {
public:
    using MessageSink = std::function<void(const std::string&)>;

    // How far the analysis of the current pig has come.
    enum class Stage { none, data, missing, ttc_type, ttc, final_type, final_ttc, perturbations };

    // Animal_fname: one of the five built-in pig data sets, or the path of a
    // data file (relative paths against folder). decimal_separator: of the
    // numbers in the lists.
    explicit PerturbationAnalysis(std::string Animal_fname, std::filesystem::path folder = {}, MessageSink sink = {},
                                  char decimal_separator = '.');

    // ---- the steps ---------------------------------------------------------
    // Reads the pig's record; the working series becomes a copy of it.
    bool rfi_jrp_by_id(const std::string& sID);
    // Fills the missing days of the working series (in place) and copies the
    // result, without its last day, to AgeM, DfiM, cfiM.
    bool MissingDataSubstituion();
    // Form of the first TTC (refuses fewer than 20 days).
    bool TTCtypeProc();
    // Filtration with the first form: param_2_TTC, ITC, ITD.
    bool TTCFiltration();
    bool FinalTTCtypeProc();
    // Filtration with the final form: param_2_TTC_Final, ITC, ITD.
    bool FinalTTCFiltration();
    // Deviation from the final TTC and the perturbations in it.
    bool PerturbationsProc();
    // The number of the longest perturbation; 0, with a message, when none.
    int ResponsProc();
    // Fits the response to perturbation k (1-based).
    bool ResponseCalculation(int k);

    Stage stage() const { return stage_; }

    // The order of every pig's record in the data set (record_orders):
    // pigs whose days repeat or whose rows go back. kv::FileError when the
    // data set cannot be read.
    std::map<std::string, RecordOrder, std::less<>> record_orders() const;

    // How often each step has run (for tests and the window's checks).
    struct RunCounts {
        int read = 0, missing = 0, ttc_type = 0, ttc = 0, final_type = 0, final_ttc = 0, perturbations = 0,
            respons = 0, response = 0;
    };
    const RunCounts& runs() const { return runs_; }

    // The state of the curve fits (tests lower its iteration limit).
    FitContext& fit_context() { return ctx_; }

    // ---- fields --------------------------------------------------------------
    std::string Animal_fname;
    std::string selectedID;
    // The record as read.
    FixedSeries<int, series_capacity> oAge;
    Series oDfi;
    FixedSeries<std::string, series_capacity> oDfis;
    int num_odfi = 0, num_odfiMissing = 0;
    // A day recorded twice or ages that go back in the record as read, with
    // what to change (PigRecord::order_fault); empty when the ages rise.
    std::string record_fault;
    // What the "Data" tab shows for the missing days: num_odfiMissing, or
    // "not counted: " and the record's fault, as no count is true then.
    std::string missing_days_text() const;
    // The working series: the record with its CFI; gap-filled in place.
    Series Age, Dfi, cfi;
    FixedSeries<std::string, series_capacity> Dfis;
    int num_dfi = 0;
    // After gap filling.
    Series AgeMDS, DfiMDS, cfiMDS;
    int num_dfiMDS = 0;
    int num_dfiEstimated = 0, NumDupl = 0;
    int gap_fit_failures = 0;  // gap fits that did not converge in the last filling
    // The series the TTC is fitted to: gap-filled without its last day.
    Series AgeM, DfiM, cfiM;
    int num_dfiM = 0;
    // The TTC of the latest filtration at every entry of AgeM.
    Series ITC, ITD;
    std::string FuncType, FinalFuncType;
    CurveRecord param_2_TTC, param_2_TTC_Final;
    FiltrationRun filtration1, filtration2;
    // Perturbations.
    Series res, percent;
    SampleSeries eval_day, dif_cfi, dif_dcfi;
    int spli = 0;
    double crit2 = 0;
    std::vector<Perturbation> param_2_pert;
    int param_2_pert_size = 0;
    // The last response calculated and its perturbation number (0: none).
    ResponseResult response;
    int responseK = 0;

    // ---- plain results for the window ----------------------------------------
    // Hidden record list: number, identifier, age, intake as written, CFI.
    std::vector<std::array<std::string, 5>> dataRows() const;
    // DFI and CFI points of the working series (positive values only).
    Points measuredDfi() const;
    Points measuredCfi() const;
    // DFI and CFI points of AgeM (positive values only).
    Points afterMissingDfi() const;
    Points afterMissingCfi() const;

    // Filtration run 1 ("TTC filtration") or 2 ("Final TTC").
    const FiltrationRun& filtration(int run) const;
    // List rows: step, total, removed, remaining.
    std::vector<std::array<std::string, 4>> stepRows(int run) const;
    struct StepChart {
        Points dfi, cfi;                    // the working series
        Points remainingDfi, remainingCfi;  // points kept after the step
        Points ttcDfi, ttcCfi;              // the step's curve
    };
    // The chart of step `step` (1-based) of a run.
    StepChart stepChart(int run, int step) const;

    // Rows of the perturbation lists: "Pk", start, end, duration, age of the
    // lowest point, lowest deviation ("#.00").
    std::vector<std::array<std::string, 6>> perturbationRows() const;
    struct DeviationChart {
        Points zero, smoothed;  // zero line and smoothed deviation over the samples
        Points ttcCfi;          // the final TTC
    };
    DeviationChart deviationChart() const;
    struct PerturbChart {
        Points cfi;      // the whole days of the perturbation
        Points samples;  // its samples of the deviation curve
    };
    PerturbChart perturbChart(int k) const;

    // The four fitted values of perturbation k's response row, empty until
    // it is calculated: the DFI left during the perturbation in per cent of
    // the TTC's ("#0.00"), the adaptation ("#0.0000") and the fitted start
    // and end ages ("#0.00").
    std::array<std::string, 4> responseCells(int k) const;
    struct ResponseChart {
        Points dfi, ttcDfi, dfiSim;  // daily intake chart
        Points cfiSim;               // cumulative intake chart
        Points resilience, resistance;
    };
    ResponseChart responseChart() const;

private:
    std::string selectedName_;  // how messages name the selected pig (PigRecordRead::name)
    void say(const std::string& message) const;
    void require(Stage s, const char* step) const;
    const Perturbation& perturbation(int k) const;
    // One filtration run with the form's code; stores the run, its record and the curve.
    void filtrate(const std::string& form, FiltrationRun& run, CurveRecord& record);

    std::filesystem::path folder_;
    MessageSink sink_;
    char sep_;
    Stage stage_ = Stage::none;
    RunCounts runs_;
    FitContext ctx_;
    std::vector<std::array<std::string, 4>> responseCells_;
};

}  // namespace kv::perturbation
