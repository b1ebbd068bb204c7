// The stochastic window's two long computations over the 119 pigs of the
// built-in data set "sample_data_set_2" (fitted once, under the plan "Single
// standard (pig)", before the measurements):
//  - the population run of the table build (every pig from its first age to
//    age 479), serially and on worker threads, with a counter telling
//    whether the threaded runs equal the serial ones;
//  - one resampling of 10^7 draws with its quantile walk over the window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "app/resources.h"
#include "app/store.h"
#include "app/text_file.h"
#include "growthfit/engine/fit_engine.h"
#include "growthfit/engine/fit_session.h"
#include "stochastic/stoch_session.h"

namespace {

using namespace kv;
using namespace kv::stochastic;

struct Fixture {
    std::filesystem::path folder;
    Store store;
    Fixture() {
        folder = std::filesystem::temp_directory_path() / "kv_bench_stochastic";
        std::filesystem::create_directories(folder);
        write_file_atomic(folder / "feed.csv", resources::get("feed"));
        write_file_atomic(folder / "feedsequenceplans.csv", resources::get("feedsequenceplans"));
        fitting::FitEngine e(store, Species::pig, "sample_data_set_2", folder);
        e.import();
        e.readFeedSequenceFile();
        e.build_grid();
        e.LoadFromIni();
        e.FeedSequence = 3;
        fitting::FitSession(e, fitting::EstimateAllAnswer::Overwrite, 0).run();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

bool same_runs(const Population& a, const Population& b) {
    if (a.runs.size() != b.runs.size() || a.failed_rows != b.failed_rows) return false;
    for (std::size_t i = 0; i < a.runs.size(); ++i) {
        const PigRun &x = a.runs[i], &y = b.runs[i];
        if (x.days != y.days || x.BW != y.BW || x.FI_tot != y.FI_tot || x.FI_actual != y.FI_actual || x.gBW != y.gBW)
            return false;
    }
    return true;
}

const Population& serial_reference() {
    static const Population pop = [] {
        StochSession s(fixture().store, fixture().folder);
        s.threads = 1;
        s.read_inputs();
        s.DataInit();
        return s.population;
    }();
    return pop;
}

void BM_TableBuildPopulationRun(benchmark::State& state) {
    StochSession s(fixture().store, fixture().folder);
    s.threads = static_cast<int>(state.range(0));
    s.read_inputs();
    for (auto _ : state) {
        s.DataInit();
        benchmark::DoNotOptimize(s.population.runs.data());
    }
    state.counters["pigs"] = s.pigs.ParT_size();
    state.counters["failed"] = static_cast<double>(s.population.failed_rows.size());
    state.counters["window_days"] = s.population.window.N();
    state.counters["same_as_serial"] = same_runs(s.population, serial_reference()) ? 1 : 0;
}
BENCHMARK(BM_TableBuildPopulationRun)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Resampling1e7(benchmark::State& state) {
    StochSession s(fixture().store, fixture().folder);
    s.read_inputs();
    s.DataInit();
    s.make_generator = [] { return RandomEngine(20261212); };
    for (auto _ : state) {
        s.BitBtnSaveClick(5);
        benchmark::DoNotOptimize(s.bands->value.data());
    }
    state.counters["included"] = s.pigs.ParT_sizeU();
    state.counters["window_days"] = s.bands->N();
    state.counters["draws_per_s"] =
        benchmark::Counter(static_cast<double>(run_counts[5]), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Resampling1e7)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
