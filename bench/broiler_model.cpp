// The broiler nutrient model: a 99-day run of a fitted male broiler on the
// built-in three-phase plan, plain, with the P option and under a hot climate
// (34 degC) that limits intake through the intake solver; one forcing of the
// three diets; and the switch-point search on a 42-day three-diet age plan.
// Counters give the day steps per day of a run and, for the search, the runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/startup/first_run.h"
#include "broilermodel/broiler_session.h"

namespace {

using namespace kv;
using namespace kv::broiler;

// A working folder with the program's files and a store with bird M1 of the
// built-in male set as the fitting leaves it under plan 6.
struct Fixture {
    std::filesystem::path dir;
    Store store;
    std::unique_ptr<BroilerSession> session;

    Fixture(const std::string& days, bool P, bool hot) {
        dir = std::filesystem::temp_directory_path() / ("kv_bench_broiler_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Store scratch;
        sequence_write_resource(dir);
        load_feed_table_at_start(scratch, dir);
        store.Broiler_fname = "BroilerMale";
        store.BroilerSex = 1;
        store.ParIDT_Broiler[1] = "M1";
        const double fit[9] = {0.04958236963, 10.38042703, 1.328718426, 1.640738463, 73.34376674, 0.0046, 6, 1, 31};
        for (int c = 1; c <= 9; ++c) store.ParT_Broiler[1][c] = fit[c - 1];
        store.ParT_size_Broiler = 2;
        store.FeedSequence_itemindex_Broiler = 6;
        session = std::make_unique<BroilerSession>(store, dir);
        session->startup();
        session->set_duration_text(days);
        if (hot)
            for (int d = 1; d <= max_days; ++d) session->climate.T_ambient_194[d] = 34;
        if (P) session->set_P(true);
        if (hot) session->set_temperature_effect(true);
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void run(benchmark::State& state, bool P, bool hot) {
    Fixture f("99", P, hot);
    for (auto _ : state) f.session->simulation5();
    const BroilerRun& r = *f.session->run();
    state.counters["day_steps_per_day"] = static_cast<double>(r.day_step_calls) / r.duration;
    state.counters["limited_days"] = r.solved_days;
    state.counters["final_BW_g"] = 1000 * r.s.BW[100];
}
void BM_BroilerRun99Plain(benchmark::State& st) { run(st, false, false); }
void BM_BroilerRun99P(benchmark::State& st) { run(st, true, false); }
void BM_BroilerRun99HotClimate(benchmark::State& st) { run(st, false, true); }
BENCHMARK(BM_BroilerRun99Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BroilerRun99P)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BroilerRun99HotClimate)->Unit(benchmark::kMicrosecond);

// Forcing the three diets of a 42-day run: three runs and the requirements.
void BM_BroilerForcingThreeDiets(benchmark::State& state) {
    Fixture f("42", false, false);
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.session->reset_feeds();
        const int before = f.session->runs();
        state.ResumeTiming();
        f.session->set_forcing(true);
        runs = f.session->runs() - before;
    }
    state.counters["runs"] = runs;
}
BENCHMARK(BM_BroilerForcingThreeDiets)->Unit(benchmark::kMicrosecond);

void BM_BroilerSwitchSearch42Days(benchmark::State& state) {
    int runs = 0, evaluations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f("42", false, false);
        const int before = f.session->runs();
        state.ResumeTiming();
        const nutrient::SwitchSearchResult r = f.session->minimize_N();
        state.PauseTiming();
        runs = f.session->runs() - before;
        evaluations = r.evaluations;
        state.ResumeTiming();
    }
    state.counters["runs"] = runs;
    state.counters["evaluations"] = evaluations;
}
BENCHMARK(BM_BroilerSwitchSearch42Days)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
