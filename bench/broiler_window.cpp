// The fitted broiler window offscreen, on bird M1 of the built-in male set
// fitted under the three-phase broiler plan, simulated for 99 days: the run
// with the page data alone (core), and one parameter-slider step as the user
// makes it (run, page data, chart points and axes, and the chart painted)
// on page 10 ("BW FI") and on page 11 stacked with "Show system".
// Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include "broilermodel/chart_pages.h"
#include "broilermodel/chick_window.h"
#include "fitted_broiler.h"

namespace {

using kv::gui::broilermodel::TChick;

QApplication& app() {
    static int argc = 1;
    static char name[] = "bench_broiler_window";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the window below is never destroyed either, and a
    // QApplication torn down at exit before it crashes the program.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

TChick& window() {
    static kv::bench::FittedBroiler setup("kv_bench_broiler_window");
    static TChick* w = [] {
        app();
        auto* c = new TChick(nullptr, setup.store, setup.dir, {});
        c->activateOnce();
        c->session().set_duration_text("99");
        c->show();
        QApplication::processEvents();
        return c;
    }();
    return *w;
}

// The session's run and the page data of page 11, stacked with the systems.
void BM_RunAndPageData(benchmark::State& state) {
    TChick& w = window();
    kv::nutrient::PageSelection sel;
    sel.GrOutput(1);
    sel.NRStacked = sel.ShowSystem = true;
    for (auto _ : state) {
        w.session().simulation5();
        const kv::broiler::BroilerPageInputs in{*w.session().run(), w.session().measured(),
                                               w.session().records().data_length, sel};
        auto page = kv::broiler::broiler_page(11, in);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_RunAndPageData)->Unit(benchmark::kMicrosecond);

// One step of the meanPD slider through to the repainted chart.
void step(benchmark::State& state, int family, bool stacked) {
    TChick& w = window();
    w.RadioGroupGrOutputClick(family);
    if (stacked) {
        w.Output->CheckBoxNRStacked->setChecked(true);
        w.Output->CheckBoxES->setChecked(true);
        w.OptionClick(kv::nutrient::Family::Energy);
    }
    auto* slider = w.TrackBar[2];
    const int base = slider->value();
    int p = base;
    for (auto _ : state) {
        p = p == base ? base + 1 : base;
        slider->setValue(p);  // as a user's move: one run and one redraw
        QApplication::processEvents();  // the chart fits its axes
        w.Chart1->viewport()->repaint();
    }
    state.counters["runs"] = static_cast<double>(w.session().runs());
    state.counters["page"] = w.renderer().drawn();
    w.RadioGroupGrOutputClick(6);
}
void BM_SliderStepPage10(benchmark::State& state) { step(state, 6, false); }
void BM_SliderStepPage11Stacked(benchmark::State& state) { step(state, 1, true); }
BENCHMARK(BM_SliderStepPage10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliderStepPage11Stacked)->Unit(benchmark::kMillisecond);

}  // namespace
