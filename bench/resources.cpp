// Looking up a built-in resource by name (case-insensitive scan).
#include <benchmark/benchmark.h>

#include "app/resources.h"

static void BM_ResourceLookup(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(kv::resources::get("FEEDSEQUENCEPLANS"));
}
BENCHMARK(BM_ResourceLookup);
