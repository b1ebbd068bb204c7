/*
 * Simulates a table of fitted pigs with the growth model and keeps per pig the days that were
 * really computed. ElozetesSim5 first takes the common age window from the table, then lets worker
 * threads pull row numbers from a shared counter. Each row goes through simulation5Elozetes, which
 * fills one PigRun and turns a model error into a mark on that run. The failed rows are collected
 * after the threads have ended. When pigs leave the table later, keep_runs filters the stored runs
 * and derives window and failed rows anew, without simulating again.
 */
#include "stochastic/population.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace kv::stochastic {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Leading entries 1..limit of a day series that the run wrote (finite).
int leading_finite(const DaySeries& s, int limit) {
    int n = 0;
    while (n < limit && std::isfinite(s.begin()[n])) ++n;
    return n;
}

// The table rows whose run stopped on an error, in order.
std::vector<int> failed_rows_of(const std::vector<PigRun>& runs) {
    std::vector<int> rows;
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (runs[i].failed) rows.push_back(static_cast<int>(i) + 1);
    return rows;
}

}  // namespace

// A run of 410 days with fitted length 100 gives 100 days and 99 gains. A run that stopped after
// 40 days gives 40, and a fitted length of 0 would give -1 gains, which is raised to 0.
FittedPeriod fitted_period(const PigRun& run) {
    FittedPeriod f;
    f.days = std::min(run.fitted_length, run.days);
    f.gain_days = std::min(run.fitted_length - 1, run.gain_days);
    if (f.days < 0) f.days = 0;
    if (f.gain_days < 0) f.gain_days = 0;
    return f;
}

int AgeWindow::first_age() const { return static_cast<int>(std::ceil(age_init_max)); }
int AgeWindow::last_age() const { return static_cast<int>(std::floor(age_last_max)); }
int AgeWindow::N() const { return std::max(0, last_age() - first_age() + 1); }

// Column 8 is the first age and column 9 the fitted length. Pigs with ages 70 and 75 and lengths
// 100 and 90 end at 169 and 164, so the window is 75..169; the second pig covers it because its
// run goes on past its own fitted period.
AgeWindow common_age_window(const FittedPigs& pigs) {
    AgeWindow w;
    if (pigs.ParT_size() == 0) return w;
    w.age_init_max = pigs.ParT(1)[8];
    w.age_last_max = pigs.ParT(1)[8] + pigs.ParT(1)[9] - 1;
    for (int r = 2; r <= pigs.ParT_size(); ++r) {
        w.age_init_max = std::max(w.age_init_max, pigs.ParT(r)[8]);
        w.age_last_max = std::max(w.age_last_max, pigs.ParT(r)[8] + pigs.ParT(r)[9] - 1);
    }
    if (w.age_last_max > end_age - 1) {
        w.age_last_max = end_age - 1;
        w.cut = true;
    }
    return w;
}

// For a run from age 70 with 410 days and a window of 75..169 this gives days 6..100. If the run
// stopped after 3 days, d2 is 3, below d1, and count() is 0.
WindowDays window_days(const PigRun& run, const AgeWindow& w) {
    WindowDays d;
    d.d1 = std::max(1, w.first_age() - run.first_age + 1);
    d.d2 = std::min(run.days, w.last_age() - run.first_age + 1);
    return d;
}

const PigRun& Population::run(int r) const {
    if (r < 1 || r > static_cast<int>(runs.size()))
        throw RangeError("Pig row " + std::to_string(r) + " outside 1.." + std::to_string(runs.size()));
    return runs[static_cast<std::size_t>(r - 1)];
}

void simulation5Elozetes(const PigGrowthModel& model, const PigRow& row, PigGrowthResult& work, PigRun& out) {
    // The slot is reset first, so an error text or series of an earlier use cannot survive in it.
    out = PigRun{};
    out.first_age = static_cast<int>(std::trunc(row[8]));
    out.fitted_length = static_cast<int>(std::trunc(row[9]));
    const GrowthParameters X{row[1], row[2], row[3], row[4], row[5]};
    // To age 479; a fitted period that reaches further is simulated whole.
    const int days = std::max(end_age - out.first_age, out.fitted_length);
    const RunSpan span{out.first_age, out.fitted_length, days, false};

    // The model writes nothing for a failing day and nothing after it: with
    // the series cleared first, the finite entries are the days this run
    // computed (never values left by the previous pig).
    work.FI_tot.fill(NaN);
    work.gBW.fill(NaN);
    try {
        model.FuncBase(X, span, work);
    } catch (const std::exception& e) {
        out.failed = true;
        out.error = e.what();
    }
    // n bounds the search for finite entries to the capacity of the series, whatever length was
    // asked for.
    const int n = std::clamp(days, 0, max_days);
    // BW and FI_actual are not cleared before the run, so their entries count as this pig's only
    // up to the length found in FI_tot.
    out.days = leading_finite(work.FI_tot, n);
    // The last simulated day has no gain, hence n - 1. With n at 0 the limit is -1 and
    // leading_finite returns 0.
    out.gain_days = leading_finite(work.gBW, std::min(out.days, n - 1));
    const auto take = [](const DaySeries& s, int count) {
        return std::vector<double>(s.begin(), s.begin() + count);
    };
    out.BW = take(work.BW, out.days);
    out.FI_tot = take(work.FI_tot, out.days);
    out.FI_actual = take(work.FI_actual, out.days);
    out.gBW = take(work.gBW, out.gain_days);
}

Population ElozetesSim5(const PigGrowthModel& model, const FittedPigs& pigs, int threads) {
    Population pop;
    pop.window = common_age_window(pigs);
    const int n = pigs.ParT_size();
    pop.runs.resize(static_cast<std::size_t>(n));

    // hardware_concurrency may return 0 when the number is unknown, so at least one worker is
    // used. The next line caps it by the table: 3 pigs on 8 cores get 3 workers.
    unsigned workers = threads > 0 ? static_cast<unsigned>(threads) : std::max(1u, std::thread::hardware_concurrency());
    workers = std::min(workers, static_cast<unsigned>(std::max(n, 1)));
    std::atomic<int> next{1};
    std::mutex mutex;
    std::exception_ptr error;  // anything but a model error (no memory, ...)
    // Each worker takes the next row and writes only that row's slot; the
    // slots are read after every worker has been joined.
    auto work = [&] {
        try {
            auto result = std::make_unique<PigGrowthResult>();
            for (int r; (r = next.fetch_add(1)) <= n;)
                simulation5Elozetes(model, pigs.ParT(r), *result, pop.runs[static_cast<std::size_t>(r - 1)]);
        } catch (...) {
            // Moves the counter past the last row so that the other workers take no further pig;
            // runs already started are finished. Of several errors the first one stored is kept.
            next.store(n + 1);
            std::lock_guard<std::mutex> lock(mutex);
            if (!error) error = std::current_exception();
        }
    };
    if (workers <= 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        pool.reserve(workers);
        for (unsigned w = 0; w < workers; ++w) pool.emplace_back(work);
        for (auto& t : pool) t.join();
    }
    // An exception that leaves a thread function ends the program, so it is carried over here and
    // thrown on the calling thread once the workers are joined.
    if (error) std::rethrow_exception(error);
    pop.failed_rows = failed_rows_of(pop.runs);
    return pop;
}

// The table must have been filtered before this call, since the window is taken from it. A
// population without runs is accepted and stays without runs.
void keep_runs(Population& pop, const std::vector<bool>& keep, const FittedPigs& pigs) {
    std::vector<PigRun> runs;
    for (std::size_t i = 0; i < keep.size() && i < pop.runs.size(); ++i)
        if (keep[i]) runs.push_back(std::move(pop.runs[i]));
    pop.runs = std::move(runs);
    pop.window = common_age_window(pigs);
    // Row numbers shift when rows go: with rows 1 and 3 kept, a failure in row 3 becomes row 2.
    pop.failed_rows = failed_rows_of(pop.runs);
}

// The numbers are printed as given: table rows after a build, positions among the included pigs
// before a resampling.
std::string failure_message(const std::vector<int>& numbers) {
    if (numbers.empty()) return {};
    std::string text = "Try to improve the parameter estimation of these animals:\r\n\r\n";
    for (int k : numbers) text += std::to_string(k) + "\r\n";
    return text;
}

}  // namespace kv::stochastic
