// Contracts of a run that the fitting relies on: a run either fails with a
// model error or leaves only finite values, and a run into a reused result
// allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "app/errors.h"
#include "growthfit/growth_model.h"

namespace {
// Raised by each call of the replaced operator new below. A test reads it before and after the
// code it measures and uses the difference, so allocations made earlier do not count.
std::atomic<long> allocations{0};
}  // namespace

// Counting replacement of the global allocation functions (malloc-backed).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be reported here as exhausted memory, so a request
    // for 0 bytes asks for 1.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the malloc above has to go back through free. The sized form below is replaced as
// well, because the compiler may call either one.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace kv {
namespace {

feed_type diet_feed(double cp, double lys) {
    feed_type f;
    f.DMT = 875, f.AshT = 55, f.FatT = 30, f.CPT = cp, f.StarchT = 430, f.SugarsT = 40;
    f.OM_GT = 87, f.Fat_GT = 50, f.CP_GT = 84;
    f.LysT = lys, f.MetT = 3, f.CysT = 3, f.TrpT = 2, f.ThrT = 6.5, f.PheT = 8.5, f.TyrT = 6, f.LeuT = 14;
    f.IleT = 7, f.ValT = 8.5, f.HisT = 4.5, f.ArgT = 11;
    f.Dig_N = 85, f.Dig_Lys = 88, f.Dig_Met = 89, f.Dig_Cys = 82, f.Dig_Trp = 85, f.Dig_Thr = 84;
    f.Dig_Phe = 87, f.Dig_Tyr = 87, f.Dig_Leu = 88, f.Dig_Ile = 86, f.Dig_Val = 84, f.Dig_His = 88;
    f.Dig_Arg = 90;
    return f;
}

// Feed 1 is fed until the start-of-day weight reaches the given value, then feed 2; condition 2
// selects weight as the trigger.
PlanRow weight_switch_plan(int weight) {
    PlanRow p;
    p[3] = "1", p[4] = "2", p[5] = "2", p[6] = std::to_string(weight);
    return p;
}

template <class Result>
bool all_finite_days(const Result& r) {
    // Days count from 1. BW and eBW are also read at i + 1, so the state after the last day is
    // covered and the run must have stored it. A length of 0 returns true.
    const int n = r.simlength;
    for (int i = 1; i <= n; ++i) {
        for (double v : {r.BW[i], r.BW[i + 1], r.eBW[i + 1], r.FI_tot[i], r.NEint_al[i], r.FI_al[i], r.PD[i],
                         r.LD[i], r.x_AL[i], r.F[i], r.PDE_Actual[i], r.EnergyLD[i], r.UrinE[i], r.gBW[i]})
            if (!std::isfinite(v)) return false;
        for (int j = 1; j <= 13; ++j)
            if (!std::isfinite(r.PD_KAa[j][i]) || !std::isfinite(r.AA_m[j][i])) return false;
    }
    return true;
}

// Parameter sets far outside any fitting limits, as a minimiser may try them.
TEST(GrowthModelRobustness, RunsFailCleanlyOrStayFinite) {
    const std::vector<feed_type> feeds{diet_feed(190, 11), diet_feed(150, 7)};
    const PigGrowthModel pig(PigSheets::builtin(), feeds, weight_switch_plan(60));
    const BroilerGrowthModel broiler(BroilerSheets::builtin(), feeds, weight_switch_plan(1), 1);
    auto p = std::make_unique<PigGrowthResult>();
    auto b = std::make_unique<BroilerGrowthResult>();
    // The fixed seed repeats the same draws from run to run with a given standard library, so a
    // failing set can be met again.
    std::mt19937_64 rng(20261212);
    auto wide = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    int pig_ok = 0, pig_failed = 0, broiler_ok = 0, broiler_failed = 0;
    for (int n = 0; n < 400; ++n) {
        // Values in a braced list are evaluated left to right, so the draws go to the fields in a
        // fixed order. The ranges take in zero and negative values.
        const GrowthParameters X{wide(-0.05, 0.2), wide(-200, 1500), wide(-10, 80), wide(-10, 120), wide(-5, 150)};
        try {
            pig.FuncBase(X, RunSpan::of(60, 120), *p);
            ASSERT_TRUE(all_finite_days(*p)) << X.Precocity << " " << X.meanPD << " " << X.FI50 << " " << X.FI100
                                             << " " << X.BW_init;
            ++pig_ok;
        } catch (const ModelError&) {
            ++pig_failed;
        }
        const GrowthParameters Y{wide(-0.05, 0.3), wide(-50, 200), wide(-1, 4), wide(-1, 6), wide(-0.1, 0.5)};
        try {
            broiler.FuncBase(Y, RunSpan::of(1, 50), *b);
            ASSERT_TRUE(all_finite_days(*b)) << Y.Precocity << " " << Y.meanPD << " " << Y.FI50 << " " << Y.FI100
                                             << " " << Y.BW_init;
            ++broiler_ok;
        } catch (const ModelError&) {
            ++broiler_failed;
        }
    }
    // Both outcomes occur, so both paths were exercised.
    EXPECT_GT(pig_ok, 0);
    EXPECT_GT(pig_failed, 0);
    EXPECT_GT(broiler_ok, 0);
    EXPECT_GT(broiler_failed, 0);
}

TEST(GrowthModelRobustness, ARunIntoAReusedResultAllocatesNothing) {
    const std::vector<feed_type> feeds{diet_feed(190, 11), diet_feed(150, 7)};
    const PigGrowthModel pig(PigSheets::builtin(), feeds, weight_switch_plan(60));
    const BroilerGrowthModel broiler(BroilerSheets::builtin(), feeds, weight_switch_plan(1), 0);
    auto p = std::make_unique<PigGrowthResult>();
    auto b = std::make_unique<BroilerGrowthResult>();
    // Read after the feeds, models and results are built, so only the two runs are measured.
    const long before = allocations.load();
    pig.FuncBase({0.012, 140, 24, 36, 25}, RunSpan::of(70, 150), *p);
    broiler.FuncBase({0.04, 12, 0.95, 1.6, 0.045}, RunSpan::of(1, 45), *b);
    EXPECT_EQ(allocations.load() - before, 0);
    // Feed 2 on the last day shows that both runs passed their weight switch, at 60 kg and 1 kg,
    // so a change of diet lies inside the measured stretch.
    EXPECT_EQ(p->Diet[150], 2);
    EXPECT_EQ(b->Diet[45], 2);
}

}  // namespace
}  // namespace kv
