// Timing of the perturbation analysis: each step for one pig of
// sample_data_set_2 (the window runs each inside the event of its tab), one
// pig from record to response, and every pig of the set, with counts of
// curve forms, perturbations, failed fits and refused pigs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/data_sets.h"
#include "app/store.h"
#include "perturbation/perturbation_analysis.h"

using kv::perturbation::PerturbationAnalysis;

namespace {

const char* const data_set = "sample_data_set_2";
// A pig with missing days to fill and two perturbations.
const char* const pig = "52391";

std::vector<std::string> pig_ids() {
    kv::Store store;
    kv::choose_builtin_data_set(store, data_set);
    std::vector<std::string> ids;
    for (const auto& line : store.ID_List.lines()) ids.push_back(line.substr(0, line.find(';')));
    return ids;
}

struct Outcome {
    bool analysed = false;
    int perturbations = 0;
    bool responded = false;
};

Outcome analyse(PerturbationAnalysis& a, const std::string& id) {
    Outcome o;
    o.analysed = a.rfi_jrp_by_id(id) && a.MissingDataSubstituion() && a.TTCtypeProc() && a.TTCFiltration() &&
                 a.FinalTTCtypeProc() && a.FinalTTCFiltration() && a.PerturbationsProc();
    if (!o.analysed) return o;
    o.perturbations = a.param_2_pert_size;
    if (const int k = a.ResponsProc()) o.responded = a.ResponseCalculation(k);
    return o;
}

// The analysis of the pig with every step up to `upto` done.
enum Step { read, missing, ttc, final_ttc, perturbations, response };

void run_up_to(PerturbationAnalysis& a, Step upto) {
    a.rfi_jrp_by_id(pig);
    if (upto > read) a.MissingDataSubstituion();
    if (upto > missing) a.TTCtypeProc(), a.TTCFiltration();
    if (upto > ttc) a.FinalTTCtypeProc(), a.FinalTTCFiltration();
    if (upto > final_ttc) a.PerturbationsProc();
}

void BM_Step(benchmark::State& state) {
    const Step step = static_cast<Step>(state.range(0));
    PerturbationAnalysis a(data_set);
    run_up_to(a, step);
    const int k = step == response ? a.ResponsProc() : 0;
    // The gap filling needs the series as read each time (a second run would
    // find no gap): the pig is read once more here and the series it fills
    // in place are put back before each run.
    if (step == missing) a.rfi_jrp_by_id(pig);
    const kv::perturbation::Series age = a.Age, dfi = a.Dfi;
    const int num_dfi = a.num_dfi;
    for (auto _ : state) {
        switch (step) {
            case read: a.rfi_jrp_by_id(pig); break;
            case missing:
                state.PauseTiming();
                a.Age = age;
                a.Dfi = dfi;
                a.num_dfi = num_dfi;
                a.num_dfiEstimated = 0;
                state.ResumeTiming();
                a.MissingDataSubstituion();
                break;
            case ttc: a.TTCtypeProc(), a.TTCFiltration(); break;
            case final_ttc: a.FinalTTCtypeProc(), a.FinalTTCFiltration(); break;
            case perturbations: a.PerturbationsProc(); break;
            case response: a.ResponseCalculation(k); break;
        }
    }
    if (step == missing) state.counters["days_filled"] = a.num_dfiEstimated;  // by the last run
    state.SetLabel(std::vector<const char*>{"Data (read)", "Missing", "TTC filtration", "Final TTC", "Perturbations",
                                            "Response"}[static_cast<std::size_t>(step)]);
}
BENCHMARK(BM_Step)->DenseRange(read, response)->Unit(benchmark::kMillisecond);

void BM_OnePigEndToEnd(benchmark::State& state) {
    Outcome o;
    for (auto _ : state) {
        PerturbationAnalysis a(data_set);
        o = analyse(a, pig);
        benchmark::DoNotOptimize(o);
    }
    state.counters["perturbations"] = o.perturbations;
    state.counters["responded"] = o.responded;
}
BENCHMARK(BM_OnePigEndToEnd)->Unit(benchmark::kMillisecond);

void BM_AllPigs(benchmark::State& state) {
    const std::vector<std::string> ids = pig_ids();
    int analysed = 0, refused = 0, perts = 0, responses = 0, failed_fits = 0, lm = 0, qdr = 0, qlm = 0;
    for (auto _ : state) {
        analysed = refused = perts = responses = failed_fits = lm = qdr = qlm = 0;
        std::vector<std::string> messages;
        PerturbationAnalysis a(data_set, {}, [&](const std::string& m) { messages.push_back(m); });
        for (const auto& id : ids) {
            messages.clear();
            const Outcome o = analyse(a, id);
            failed_fits += a.gap_fit_failures;
            for (const auto& m : messages)
                if (m == kv::perturbation::msg_qlm_fit_failed || m.find("did not converge") != std::string::npos)
                    ++failed_fits;
            if (!o.analysed) {
                ++refused;
                continue;
            }
            ++analysed;
            perts += o.perturbations;
            responses += o.responded;
            (a.FinalFuncType == "LM" ? lm : a.FinalFuncType == "QDR" ? qdr : qlm) += 1;
        }
    }
    state.counters["pigs"] = static_cast<double>(ids.size());
    state.counters["s_per_pig"] = benchmark::Counter(static_cast<double>(ids.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    state.counters["analysed"] = analysed;
    state.counters["refused"] = refused;
    state.counters["final_LM"] = lm;
    state.counters["final_QDR"] = qdr;
    state.counters["final_QLM"] = qlm;
    state.counters["perturbations"] = perts;
    state.counters["responses"] = responses;
    state.counters["failed_fits"] = failed_fits;
}
BENCHMARK(BM_AllPigs)->Unit(benchmark::kMillisecond);

}  // namespace
