// The fatty-acid window offscreen, on the fitted pigs of "sample_data_set_2"
// under "Biphase standard (pig)" with the longest pig selected: the redraw of
// the six charts from the session's data (points and axes, then also
// painted), and one slider step as the user makes it (run, sliders, redraw
// and the paint of the window).
// Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include "fattyacid/model_play.h"
#include "fitted_pigs.h"

namespace {

using kv::gui::fattyacid::TModelPlay;

QApplication& app() {
    static int argc = 1;
    static char name[] = "bench_fatty_acid_window";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the window below is never destroyed either, and a
    // QApplication torn down at exit before it crashes the program.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

TModelPlay& window() {
    static kv::Store store = kv::bench::fitted_pigs().store;
    static TModelPlay* w = [] {
        app();
        auto* m = new TModelPlay(nullptr, store, kv::bench::fitted_pigs().folder, {});
        m->activateOnce();
        for (int r = 1; r <= m->session().pig_count(); ++r)
            if (m->session().pigs()[static_cast<std::size_t>(r - 1)].par_row == kv::bench::fitted_pigs().longest_row) {
                m->ID_Grid->setRow(r);
                m->ID_GridMouseUp();
            }
        m->show();
        QApplication::processEvents();
        return m;
    }();
    return *w;
}

// The charts take the new points and fit their axes; nothing is painted
// (the window is hidden meanwhile).
void BM_ChartRedraw(benchmark::State& state) {
    TModelPlay& w = window();
    w.hide();
    for (auto _ : state) {
        w.Button1Click();
        QApplication::processEvents();  // the charts refit their axes
    }
    w.show();
    QApplication::processEvents();
    state.counters["points"] = static_cast<double>(w.session().charts().lines[0].size() * 7 * 2 + 4 * w.session().charts().lines[0].size());
}
BENCHMARK(BM_ChartRedraw)->Unit(benchmark::kMillisecond);

void BM_ChartRedrawPainted(benchmark::State& state) {
    TModelPlay& w = window();
    for (auto _ : state) {
        w.Button1Click();
        QApplication::processEvents();
        QPixmap p = w.grab();  // paints every chart
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_ChartRedrawPainted)->Unit(benchmark::kMillisecond);

void BM_SliderStepInTheWindow(benchmark::State& state) {
    TModelPlay& w = window();
    auto* fat = w.TrackBar[kv::fattyacid::FatSlider];
    int p = 0;
    for (auto _ : state) {
        p = (p + 37) % (fat->Max() + 1);
        fat->setValue(p);  // as a user's move: one run and one redraw
        QApplication::processEvents();
    }
    state.counters["runs"] = static_cast<double>(w.session().runs());
}
BENCHMARK(BM_SliderStepInTheWindow)->Unit(benchmark::kMillisecond);

}  // namespace
