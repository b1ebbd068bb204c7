// The fatty-acid model over the fitted pigs of "sample_data_set_2" under
// "Biphase standard (pig)": one run of the longest pig, one slider step of
// the window's session (run and chart data), and the simulated-values file
// text of every fitted pig (counters: pigs, lines, megabytes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "fattyacid/fatty_acid_session.h"
#include "fitted_pigs.h"

namespace {

using namespace kv;
using namespace kv::fattyacid;

FattyAcidSession& session() {
    static Store store = kv::bench::fitted_pigs().store;
    static const std::unique_ptr<FattyAcidSession> s = [] {
        auto x = std::make_unique<FattyAcidSession>(store, store.Animal_fname, kv::bench::fitted_pigs().folder);
        x->initialise();
        x->choose_plan(2);
        return x;
    }();
    return *s;
}

int longest_grid_row() {
    const int row = kv::bench::fitted_pigs().longest_row;
    for (int r = 1; r <= session().pig_count(); ++r)
        if (session().pigs()[static_cast<std::size_t>(r - 1)].par_row == row) return r;
    return 1;
}

void BM_FattyAcidRun(benchmark::State& state) {
    FattyAcidSession& s = session();
    const FittedPig& pig = s.pigs()[static_cast<std::size_t>(longest_grid_row() - 1)];
    const FattyAcidModel model(PigSheets::builtin(),
                               FeedTableView(s.feedT().begin(), static_cast<std::size_t>(s.feed_count())), s.PlanT(),
                               s.FeedSequence());
    DietSliders sliders;
    sliders.SliderInit(s.feedT()[s.plan().Diet2]);
    auto r = std::make_unique<FattyAcidResult>();
    const GrowthParameters X{pig.par[1], pig.par[2], pig.par[3], pig.par[4], pig.par[5]};
    const RunSpan span = RunSpan::of(static_cast<int>(pig.par[8]), static_cast<int>(pig.par[9]));
    for (auto _ : state) {
        model.FuncBase(X, span, sliders.inputs(s.used_Lys()), *r);
        benchmark::DoNotOptimize(r->FA_BODY[C181][span.simlength]);
    }
    state.counters["days"] = span.simlength;
    state.counters["fa_days"] = [&] {
        int n = 0;
        for (int d = 1; d <= span.simlength; ++d) n += r->FA_LINE[d];
        return n;
    }();
}
BENCHMARK(BM_FattyAcidRun)->Unit(benchmark::kMicrosecond);

// What one move of a slider costs the session: the sliders follow, the
// model runs and the chart data are rebuilt.
void BM_SliderStep(benchmark::State& state) {
    FattyAcidSession& s = session();
    s.select(longest_grid_row());
    int p = 0;
    for (auto _ : state) {
        s.move_slider(FatSlider, p);
        p = (p + 37) % (s.sliders().width + 1);
        benchmark::DoNotOptimize(s.charts().lines[0].data());
    }
}
BENCHMARK(BM_SliderStep)->Unit(benchmark::kMicrosecond);

void BM_FileText(benchmark::State& state) {
    FattyAcidSession& s = session();
    std::size_t bytes = 0, lines = 0;
    for (auto _ : state) {
        const std::string text = s.simulated_values_text();
        bytes = text.size();
        lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["pigs"] = s.pig_count();
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_FileText)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
