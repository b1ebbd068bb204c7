// The broiler nutrient model: a 99-day run of a fitted male broiler on the
// built-in three-phase plan, plain, with the P option and under a hot climate
// (34 degC) that limits intake through the intake solver; one forcing of the
// three diets; and the switch-point search on a 42-day three-diet age plan.
// Counters give the time of one simulated day, the day steps per day of a run
// and, for the search, the runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "broilermodel/broiler_session.h"
#include "fitted_broiler.h"

namespace {

using namespace kv;
using namespace kv::broiler;

// The session of bird M1 for `days` days, with the P option or a hot climate.
struct Fixture {
    kv::bench::FittedBroiler fitted{"kv_bench_broiler"};
    std::unique_ptr<BroilerSession> session;

    Fixture(const std::string& days, bool P, bool hot) {
        session = std::make_unique<BroilerSession>(fitted.store, fitted.dir);
        session->startup();
        session->set_duration_text(days);
        if (hot)
            for (int d = 1; d <= max_days; ++d) session->climate.T_ambient_194[d] = 34;
        if (P) session->set_P(true);
        if (hot) session->set_temperature_effect(true);
    }
};

void run(benchmark::State& state, bool P, bool hot) {
    Fixture f("99", P, hot);
    for (auto _ : state) f.session->simulation5();
    const BroilerRun& r = *f.session->run();
    // The time of one simulated day (seconds): the run's time over its days.
    state.counters["time_per_day"] =
        benchmark::Counter(r.duration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
