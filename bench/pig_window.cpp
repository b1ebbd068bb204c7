// The pig model window from a slider step to the redrawn chart: the FI50
// slider moves one step, the pig is simulated again and the chart page on
// show is built and drawn (the event loop then lays out and paints the
// chart). Pages 11 (energy, stacked, with the intake line) and 21 (lysine),
// without and with the temperature effect (the built-in climate). Counters
// split each step into the run with the page drawn into the series
// (run_draw_ms) and the chart's layout and painting (layout_paint_ms). Run
// with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/data_sets.h"
#include "app/resources.h"
#include "app/startup/first_run.h"
#include "growthfit/engine/animal_records.h"
#include "pigmodel/temp_pig.h"

namespace {

using namespace kv;

QApplication& app() {
    static int argc = 1;
    static char name[] = "bench_pig_window";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: the windows' statics may outlive it otherwise.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// A working folder and a store with the first pig of the default data set
// fitted (typical parameters) under the two-diet standard plan.
struct Setup {
    QTemporaryDir dir;
    Store store;
    std::unique_ptr<gui::pigmodel::TTempPig> w;
    Setup() {
        const std::filesystem::path folder = dir.path().toStdString();
        load_feed_table_at_start(store, folder);
        sequence_write_resource(folder);
        choose_builtin_data_set(store, "sample_data_set_2");
        const auto data = fitting::parse_data_records(resources::get("sample_data_set_2"));
        const std::string id = fitting::list_animals(data).ids.front();
        const auto rec = fitting::read_animal_records(data, id, fitting::Species::pig);
        store.ParIDT[1] = store.ParID1T[1] = id;
        const double p[9] = {0.0125, 120, 19, 28, rec.BW_init, 1, 2, double(rec.Age_init), double(rec.duration)};
        for (int k = 1; k <= 9; ++k) store.ParT[1][k] = p[k - 1];
        store.ParT_size = 1;
        store.estimation_NO = 1;
        store.FeedSequence_itemindex = 2;
        w = std::make_unique<gui::pigmodel::TTempPig>(nullptr, store, folder, gui::OpenerSet{});
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(1500, 920);
        w->show();
        w->activateOnce();
        QApplication::processEvents();
    }
};

void sliderToRedraw(benchmark::State& state, int group, bool temperature) {
    app();
    Setup s;
    gui::pigmodel::TTempPig& w = *s.w;
    if (temperature) w.PanelTemperature->CheckBoxTemp->click();
    w.GrOutput(group);
    if (group == 1) {
        w.Output->CheckBoxNRStacked->click();
        w.Output->CheckBoxES->click();
    }
    QApplication::processEvents();
    const int runs = w.session()->runs(), drawn = w.pagesDrawn();
    int step = 0;
    double tSet = 0, tEv = 0;
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        w.TrackBar[3]->setPosition(100 + (step++ % 2));
        auto b = std::chrono::steady_clock::now();
        QApplication::processEvents();
        auto c = std::chrono::steady_clock::now();
        tSet += std::chrono::duration<double>(b - a).count();
        tEv += std::chrono::duration<double>(c - b).count();
    }
    state.counters["run_draw_ms"] = 1000 * tSet / state.iterations();
    state.counters["layout_paint_ms"] = 1000 * tEv / state.iterations();
    state.counters["runs"] = w.session()->runs() - runs;
    state.counters["pages"] = w.pagesDrawn() - drawn;
    state.counters["day_steps"] = w.session()->result()->day_steps;
}

void BM_SliderToPage11Stacked(benchmark::State& st) { sliderToRedraw(st, 1, false); }
void BM_SliderToPage21(benchmark::State& st) { sliderToRedraw(st, 2, false); }
void BM_SliderToPage11StackedTemperature(benchmark::State& st) { sliderToRedraw(st, 1, true); }
void BM_SliderToPage21Temperature(benchmark::State& st) { sliderToRedraw(st, 2, true); }
BENCHMARK(BM_SliderToPage11Stacked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliderToPage21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliderToPage11StackedTemperature)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliderToPage21Temperature)->Unit(benchmark::kMillisecond);

}  // namespace
