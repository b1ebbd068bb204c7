// One run of the growth models as the fitting calls them: a 100-day pig run
// on a two-diet plan switched by body weight, and a 31-day broiler run on the
// three-phase plan, both over the built-in feed table and sheets. The model
// object (decoded plan, diets and sheets) is built once per animal; each
// objective evaluation is one FuncBase call into a reused result.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/resources.h"
#include "feeds/feed_file.h"
#include "feeds/plan_file.h"
#include "growthfit/growth_model.h"

namespace {

struct Inputs {
    std::unique_ptr<kv::FeedTable> feeds = std::make_unique<kv::FeedTable>();
    int feed_size = 0;
    std::unique_ptr<kv::PlanTable> plans = std::make_unique<kv::PlanTable>();
    int plan_count = 0;
    kv::PigSheets pig = kv::PigSheets::builtin();
    kv::BroilerSheets broiler = kv::BroilerSheets::builtin();

    Inputs() {
        feed_size = kv::read_feed_table(kv::resources::get("feed"), *feeds);
        kv::read_plans(kv::resources::get("feedsequenceplans"), *plans, plan_count);
    }
    kv::FeedTableView view() const { return {feeds->begin(), static_cast<std::size_t>(feed_size)}; }
};

const Inputs& inputs() {
    static const Inputs in;
    return in;
}

void BM_PigRun100Days(benchmark::State& state) {
    const Inputs& in = inputs();
    const kv::PigGrowthModel model(in.pig, in.view(), *in.plans, 1);  // switch at 65 kg
    auto r = std::make_unique<kv::PigGrowthResult>();
    const kv::GrowthParameters X{0.012, 130, 24, 36, 30};
    for (auto _ : state) {
        model.FuncBase(X, kv::RunSpan::of(80, 100), *r);
        benchmark::DoNotOptimize(r->BW[101]);
    }
    state.counters["ns/day"] = benchmark::Counter(100.0 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["BW_end"] = r->BW[101];
}
BENCHMARK(BM_PigRun100Days);

void BM_BroilerRun31Days(benchmark::State& state) {
    const Inputs& in = inputs();
    const kv::BroilerGrowthModel model(in.broiler, in.view(), *in.plans, 6, 1);  // three phases by age
    auto r = std::make_unique<kv::BroilerGrowthResult>();
    const kv::GrowthParameters X{0.04, 12, 0.95, 1.6, 0.045};
    for (auto _ : state) {
        model.FuncBase(X, kv::RunSpan::of(1, 31), *r);
        benchmark::DoNotOptimize(r->BW[32]);
    }
    state.counters["ns/day"] = benchmark::Counter(31.0 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["BW_end"] = r->BW[32];
}
BENCHMARK(BM_BroilerRun31Days);

// Building the model for one animal: plan decoding and diet records.
void BM_PigModelSetup(benchmark::State& state) {
    const Inputs& in = inputs();
    for (auto _ : state) {
        const kv::PigGrowthModel model(in.pig, in.view(), *in.plans, 1);
        benchmark::DoNotOptimize(model.plan().Diet1);
    }
}
BENCHMARK(BM_PigModelSetup);

}  // namespace
