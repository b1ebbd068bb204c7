// A data file of about 100 MB (24,000 pigs x 200 days, a weighing every
// 7th day), generated in the temporary folder when the program starts and
// removed when it ends. Measured: the main window's scan of the file with
// the filling of the store's animal list, the fitting window's listing, and
// the reading of one animal's records; and filling the store with 160,000
// one-row animals. Counters: the file size and the peak heap memory of the
// operation above what was in use before it (MB), so peak_MB / file_MB is
// the multiple of the file size an operation needs.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/data_sets.h"
#include "app/store.h"
#include "app/text_file.h"
#include "growthfit/engine/fit_engine.h"

// ---- Heap accounting --------------------------------------------------------

namespace {
std::atomic<long long> heap_now{0}, heap_peak{0};

void* counted(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    const long long now = heap_now += static_cast<long long>(malloc_usable_size(p));
    long long peak = heap_peak.load();
    while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void uncounted(void* p) noexcept {
    if (!p) return;
    heap_now -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace {

using namespace kv;
namespace fs = std::filesystem;

constexpr int animals = 24000, days = 200;

struct LargeFile {
    fs::path dir, path;
    double megabytes = 0;
    LargeFile() {
        dir = fs::temp_directory_path() / ("kv_bench_large_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        path = dir / "pigs_100MB.csv";
        std::FILE* f = std::fopen(path.string().c_str(), "wb");
        std::fputs("ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\r\n", f);
        char line[96];
        for (int a = 1; a <= animals; ++a) {
            const int first_age = 60 + a % 20;
            for (int d = 0; d < days; ++d) {
                const double intake = 1.2 + 0.011 * d + 0.001 * (a % 97);
                const double weight = 25 + 0.8 * d;
                if (d % 7 == 0)
                    std::snprintf(line, sizeof line, "P%06d;%d;%.3f;%.1f;%.1f\r\n", a, first_age + d, intake, weight,
                                  weight);
                else
                    std::snprintf(line, sizeof line, "P%06d;%d;%.3f;NA;\r\n", a, first_age + d, intake);
                std::fputs(line, f);
            }
        }
        std::fclose(f);
        megabytes = static_cast<double>(fs::file_size(path)) / 1e6;
    }
    ~LargeFile() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

const LargeFile& large_file() {
    static const LargeFile file;
    return file;
}

// Runs op once per iteration and reports its peak heap above the heap in use before it.
template <class Op>
void measure(benchmark::State& state, Op op) {
    const double file_mb = large_file().megabytes;
    long long peak = 0;
    for (auto _ : state) {
        const long long before = heap_now.load();
        heap_peak = before;
        op();
        peak = std::max(peak, heap_peak.load() - before);
    }
    state.counters["file_MB"] = file_mb;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
}

// The main window's choice of the file: read, scan, fill the store's list.
void BM_ScanAndFillStore(benchmark::State& state) {
    std::size_t listed = 0;
    measure(state, [&] {
        Store store;
        const auto diagnostics = open_user_data_file(store, Species::pig, large_file().path);
        listed = static_cast<std::size_t>(store.ID_List.count());
        benchmark::DoNotOptimize(diagnostics.data());
    });
    state.counters["animals"] = static_cast<double>(listed);
}

// The fitting window's listing: read and parse the file once, list the animals.
void BM_FittingWindowListing(benchmark::State& state) {
    std::size_t listed = 0;
    measure(state, [&] {
        Store store;
        fitting::FitEngine e(store, fitting::Species::pig, large_file().path.string());
        e.Animal_list();
        listed = e.ID_List.size();
    });
    state.counters["animals"] = static_cast<double>(listed);
}

// Selecting an animal after the listing: its records from the parsed file.
void BM_OneAnimalsRecords(benchmark::State& state) {
    Store store;
    fitting::FitEngine e(store, fitting::Species::pig, large_file().path.string());
    e.Animal_list();
    measure(state, [&] {
        e.rfi_jrp_by_id("P012345");
        benchmark::DoNotOptimize(e.records.data_length);
    });
    state.counters["records"] = e.records.data_length;
}

// The store's list filled with 160,000 distinct one-row animals.
void BM_FillStoreWithOneRowAnimals(benchmark::State& state) {
    std::vector<std::string> lines;
    for (int a = 0; a < 160000; ++a) lines.push_back("A" + std::to_string(a) + ";1;1;0");
    for (auto _ : state) {
        StringList list;
        for (const auto& l : lines) list.add(l);
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["lines"] = static_cast<double>(lines.size());
}

BENCHMARK(BM_ScanAndFillStore)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FittingWindowListing)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OneAnimalsRecords)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FillStoreWithOneRowAnimals)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
