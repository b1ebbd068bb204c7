// The digestion model as the window uses it: one ten-day run per species
// (with the size of the series store and the peak resident size of the
// process), the four runs of a sensitivity analysis over the chicken's
// protein hydrolysis rates, and the time-series file of each species.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "digestion/engine.h"
#include "digestion/sensitivity.h"
#include "digestion/timeseries_file.h"

namespace {

using namespace kv::digestion;

double max_resident_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void run(benchmark::State& state, int config) {
    DigestionEngine engine;
    for (auto _ : state) {
        engine.model_main(config, 1.0, Marks{});
        benchmark::DoNotOptimize(engine.series().data(S::TTTDT));
    }
    state.counters["store_MB"] = static_cast<double>(SeriesStore::bytes()) / (1024.0 * 1024.0);
    state.counters["max_rss_MB"] = max_resident_mb();
}

void BM_RunChicken(benchmark::State& state) { run(state, chicken_config); }
void BM_RunPig(benchmark::State& state) { run(state, pig_config); }

void BM_HydrolysisAnalysis(benchmark::State& state) {
    DigestionEngine engine;
    AnalysisSettings a;
    for (int n : {2, 3, 4}) a.marks[n] = true;
    for (auto _ : state) {
        const AnalysisResult r = SzamolRajzol_uj(engine, a);
        benchmark::DoNotOptimize(r.runs[3].tables);
    }
}

void write(benchmark::State& state, int config) {
    DigestionEngine engine;
    engine.model_main(config, 1.0, Marks{});
    const auto file = std::filesystem::temp_directory_path() / "kv_bench_digestion.csv";
    for (auto _ : state) write_timeseries(file, engine.series(), engine.run_values(), config == chicken_config, '.');
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}

void BM_WriteTimeSeriesChicken(benchmark::State& state) { write(state, chicken_config); }
void BM_WriteTimeSeriesPig(benchmark::State& state) { write(state, pig_config); }

}  // namespace

BENCHMARK(BM_RunChicken)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunPig)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HydrolysisAnalysis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTimeSeriesChicken)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTimeSeriesPig)->Unit(benchmark::kMillisecond);
