// "Estimate all" over every animal of the built-in data set
// "sample_data_set_2" under each built-in pig plan, serially and on worker
// threads; then over each built-in data set under every built-in plan of its
// species (pigs: plans 1..5, broilers: plan 6 with the set's sex), serially
// and on one thread per hardware thread. Counters: animals fitted,
// successful fits, objective evaluations per animal, animals fitted again
// after a degenerate end point, fits from further starts per animal, animals
// whose fit came from a further start, fits on a limit, and whether the
// parallel results equal the serial ones.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/resources.h"
#include "app/store.h"
#include "app/text_file.h"
#include "growthfit/engine/fit_engine.h"
#include "growthfit/engine/fit_session.h"

namespace {

using namespace kv;
using namespace kv::fitting;

const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "kv_bench_fit_all";
        std::filesystem::create_directories(d);
        write_file_atomic(d / "feed.csv", resources::get("feed"));
        write_file_atomic(d / "feedsequenceplans.csv", resources::get("feedsequenceplans"));
        return d;
    }();
    return dir;
}

struct Run {
    SessionSummary summary;
    std::vector<std::string> rows;  // grid texts and table entries per row
};

struct DataSet {
    const char* name;
    Species species;
    int plan;
    int sex;  // broilers: as the store's BroilerSex, 1 male, 0 female
};

const DataSet data_sets[] = {
    {"sample_data_set_1", Species::pig, 3, 0},
    {"sample_data_set_2", Species::pig, 3, 0},
    {"Qel_dataHalvorn_Morvelle_RepA1", Species::pig, 3, 0},
    {"Qel_dataHalvorn_Morvelle_RepA2", Species::pig, 3, 0},
    {"Qel_dataHalvorn_Morvelle_RepA3", Species::pig, 3, 0},
    {"BroilerMale", Species::broiler, 6, 1},
    {"BroilerFemale", Species::broiler, 6, 0},
};

// The data set under another plan.
DataSet under_plan(DataSet set, int plan) {
    set.plan = plan;
    return set;
}

Run fit_all(const DataSet& set, int threads) {
    Store store;
    store.BroilerSex = set.sex;
    FitEngine e(store, set.species, set.name, folder());
    e.import();
    e.readFeedSequenceFile();
    e.build_grid();
    e.LoadFromIni();
    e.FeedSequence = set.plan;
    FitSession session(e, EstimateAllAnswer::Overwrite, threads);
    Run run{session.run(), {}};
    for (int r = 1; r < e.ID_Grid.RowCount(); ++r) {
        std::string line;
        for (int c = 1; c <= 7; ++c) line += e.ID_Grid.cell(c, r) + ";";
        for (int c = 1; c <= 9; ++c) line += std::to_string(e.ID_Grid.matrix(r, c)) + ";";
        run.rows.push_back(line);
    }
    return run;
}

// The serial run of sample_data_set_2 under a plan, once per plan.
const Run& serial_reference(int plan) {
    static std::map<int, Run> runs;
    auto it = runs.find(plan);
    if (it == runs.end()) it = runs.emplace(plan, fit_all(under_plan(data_sets[1], plan), 1)).first;
    return it->second;
}

void count(benchmark::State& state, const SessionSummary& s) {
    state.counters["animals"] = s.stored;
    state.counters["fitted"] = s.succeeded;
    state.counters["refitted"] = s.refitted;
    state.counters["evals_per_animal"] = s.stored ? static_cast<double>(s.evaluations) / s.stored : 0;
    state.counters["further_fits_per_animal"] = s.stored ? static_cast<double>(s.further_fits) / s.stored : 0;
    state.counters["further_kept"] = s.further_kept;
    state.counters["on_limit"] = s.on_limit;
    state.counters["animals_per_s"] = benchmark::Counter(s.stored, benchmark::Counter::kIsIterationInvariantRate);
}

const int hardware_threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

// Args: the plan (1..5) and the threads.
void BM_FitAll(benchmark::State& state) {
    const int plan = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    Run run;
    for (auto _ : state) {
        run = fit_all(under_plan(data_sets[1], plan), threads);
        benchmark::DoNotOptimize(run.rows.data());
    }
    count(state, run.summary);
    if (threads != 1) state.counters["same_as_serial"] = run.rows == serial_reference(plan).rows ? 1 : 0;
}

BENCHMARK(BM_FitAll)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 5, 1), {1, 2, 4, hardware_threads}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Args: the data set (index into data_sets), the plan and the threads.
void BM_FitAllSets(benchmark::State& state) {
    const DataSet set = under_plan(data_sets[state.range(0)], static_cast<int>(state.range(1)));
    const int threads = static_cast<int>(state.range(2));
    state.SetLabel(set.name);
    Run run;
    for (auto _ : state) {
        run = fit_all(set, threads);
        benchmark::DoNotOptimize(run.rows.data());
    }
    count(state, run.summary);
}

void every_set_and_plan(benchmark::internal::Benchmark* b) {
    for (int set = 0; set < static_cast<int>(std::size(data_sets)); ++set)
        for (int plan = 1; plan <= 6; ++plan) {
            if ((plan == 6) != (data_sets[set].species == Species::broiler)) continue;
            for (int threads : {1, hardware_threads}) b->Args({set, plan, threads});
        }
}

BENCHMARK(BM_FitAllSets)
    ->Apply(every_set_and_plan)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
