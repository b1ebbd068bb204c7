// The growing-pig nutrient model: one 150-day run of a pig from 25 kg on a
// two-diet plan switched at 60 kg, plain, with the P option and under a
// warm climate that limits intake; one step of the composition slider (the
// lysine of diet 1, and the diet-2 switch weight with forcing on); forcing the
// two diets; and the switch-point search over body weights of a run from
// about 25 to 115 kg, plain and with the climate. Counters give the time of
// one simulated day and the day steps per run and, for the slider, the
// forcing and the search, the runs; the search also gives where it ended.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "pigmodel/pig_model_session.h"

namespace {

using namespace kv;
using namespace kv::pigmodel;

feed_type feed(double cp, double lys) {
    feed_type f;
    f.DMT = 880, f.AshT = 50, f.FatT = 40, f.CPT = cp, f.StarchT = 420, f.SugarsT = 40;
    f.OM_GT = 85, f.Fat_GT = 60, f.CP_GT = 88, f.CaT = 8, f.PT = 5;
    f.LysT = lys, f.MetT = 3.2, f.CysT = 3.3, f.TrpT = 2.2, f.ThrT = 7, f.PheT = 8, f.TyrT = 6, f.LeuT = 14;
    f.IleT = 7, f.ValT = 9, f.HisT = 4.5, f.ArgT = 11;
    f.Dig_Lys = f.Dig_Met = f.Dig_Cys = f.Dig_Trp = f.Dig_Thr = f.Dig_Phe = f.Dig_Tyr = f.Dig_Leu = f.Dig_Ile =
        f.Dig_Val = f.Dig_His = f.Dig_Arg = 88;
    return f;
}

std::unique_ptr<PigModelSession> session(int length, bool P, bool warm) {
    PlanTable plans;
    plans[1][3] = "1", plans[1][4] = "2", plans[1][5] = "2", plans[1][6] = "60";
    auto s = std::make_unique<PigModelSession>(PigModelInputs::builtin({feed(180, 11), feed(150, 9)}, plans, 1));
    if (warm)
        for (int k = 1; k <= max_days; ++k) s->climate.T_ambient_194[k] = 30;
    s->options = {P, warm};
    s->select_animal({"B1", {0.012, 140, 24, 36, 25}, 70, length});
    s->choose_plan(1);
    return s;
}

void run(benchmark::State& state, bool P, bool warm) {
    auto s = session(150, P, warm);
    for (auto _ : state) s->simulation5();
    // The time of one simulated day (seconds): the run's time over its days.
    state.counters["time_per_day"] = benchmark::Counter(
        s->result()->duration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["day_steps"] = s->result()->day_steps;
    state.counters["final_BW"] = s->result()->BW[151];
}
void BM_PigRunPlain(benchmark::State& st) { run(st, false, false); }
void BM_PigRunP(benchmark::State& st) { run(st, true, false); }
void BM_PigRunClimateLimited(benchmark::State& st) { run(st, false, true); }
BENCHMARK(BM_PigRunPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PigRunP)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PigRunClimateLimited)->Unit(benchmark::kMicrosecond);

// One move of the composition slider, back and forth between a quarter and
// three quarters of the picked edit's span. A move of a switch value with
// forcing on forces the diets again.
void slider(benchmark::State& state, int tag, bool forcing) {
    auto s = session(150, false, false);
    std::string message;
    s->hooks.message = [&](const SessionMessage& m) { message = m.text; };
    if (forcing) s->set_forcing(true);
    const auto setup = s->pick(tag);
    if (!setup) {
        state.SkipWithError("the edit cannot be picked");
        return;
    }
    const double a = setup->L + 0.25 * (setup->U - setup->L), b = setup->L + 0.75 * (setup->U - setup->L);
    bool up = false;
    const int before = s->runs();
    for (auto _ : state) {
        s->move_slider((up = !up) ? b : a);
    }
    if (!message.empty()) state.SkipWithError(message.c_str());
    state.counters["runs_per_step"] = static_cast<double>(s->runs() - before) / static_cast<double>(state.iterations());
}
void BM_PigSliderStepLysine(benchmark::State& st) { slider(st, nutrient::content_tag(1, nutrient::rLys), false); }
void BM_PigSliderStepSwitchForced(benchmark::State& st) { slider(st, nutrient::tag_cond2, true); }
BENCHMARK(BM_PigSliderStepLysine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PigSliderStepSwitchForced)->Unit(benchmark::kMicrosecond);

// Forcing the two diets to the requirements (the box's click) from the plan's
// diets.
void BM_PigForcing(benchmark::State& state) {
    auto s = session(150, false, false);
    std::string message;
    s->hooks.message = [&](const SessionMessage& m) { message = m.text; };
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s->reset_feeds();
        const int before = s->runs();
        state.ResumeTiming();
        s->set_forcing(true);
        runs = s->runs() - before;
    }
    if (!message.empty()) state.SkipWithError(message.c_str());
    state.counters["runs"] = runs;
}
BENCHMARK(BM_PigForcing)->Unit(benchmark::kMicrosecond);

void search(benchmark::State& state, bool warm) {
    int runs = 0;
    nutrient::SwitchSearchResult found;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = session(150, false, warm);
        const int before = s->runs();
        state.ResumeTiming();
        found = s->minimize_N();
        runs = s->runs() - before;
    }
    state.counters["runs"] = runs;
    // Where the search ended: the switch values of diets 2 and 3 (0 when the
    // third diet stays off) and the N surplus there.
    state.counters["switch2"] = found.final2;
    state.counters["switch3"] = found.diet3 ? found.final3 : 0;
    state.counters["N_surplus"] = found.surplus;
}
void BM_SwitchSearch(benchmark::State& st) { search(st, false); }
void BM_SwitchSearchClimate(benchmark::State& st) { search(st, true); }
BENCHMARK(BM_SwitchSearch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SwitchSearchClimate)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
