#pragma once
// The fitted population simulated with the pig growth model.
//
// Each pig of the table is run once, from its first age a to age 479
// (RunSpan{a, L, 480 - a, false}: the protein curve stays anchored at the
// fitted length L, and no state is computed after the last day). Of a run
// only what the charts and the resampling use is kept: body weight,
// cumulative and daily feed intake and daily gain, per day of the run. The
// run over the pig's fitted period (RunSpan{a, L, L, false}) is the first L
// days of the same run, so it is not repeated: fitted_period() gives it.
//
//   PigGrowthModel model(PigSheets::builtin(), feeds, plans, FeedSequence);
//   Population pop = ElozetesSim5(model, pigs, threads);   // threads 0: one per core
//   pop.window          common age window (ages age_init_max..age_last_max)
//   pop.runs[r - 1]     the run of table row r
//   pop.failed_rows     rows whose run stopped on an error
//
// The pigs run on worker threads, each with its own model result; every run
// depends only on its pig, so the results equal those of a serial run and
// are stored in table order.
#include <string>
#include <vector>

#include "growthfit/growth_model.h"
#include "stochastic/fitted_pigs.h"

namespace kv::stochastic {

// The runs end at this age (the last simulated day is one less).
inline constexpr int end_age = 480;

// What is kept of one pig's run. Day d (1-based) is age first_age + d - 1.
struct PigRun {
    int first_age = 0;      // integer part of column 8
    int fitted_length = 0;  // integer part of column 9
    // Days the run computed: BW, FI_tot and FI_actual hold days 1..days,
    // gBW days 1..gain_days. A run that stopped on an error keeps only the
    // days it computed itself.
    int days = 0;
    int gain_days = 0;
    bool failed = false;
    std::string error;
    std::vector<double> BW, FI_tot, FI_actual, gBW;  // element d - 1 is day d

    int age(int d) const { return first_age + d - 1; }
    // Day d of a series; RangeError outside the days kept.
    double BW_of(int d) const { return at(BW, d); }
    double FI_tot_of(int d) const { return at(FI_tot, d); }
    double FI_actual_of(int d) const { return at(FI_actual, d); }
    double gBW_of(int d) const { return at(gBW, d); }

private:
    static double at(const std::vector<double>& s, int d) {
        if (d < 1 || d > static_cast<int>(s.size()))
            throw RangeError("Day " + std::to_string(d) + " outside 1.." + std::to_string(s.size()));
        return s[static_cast<std::size_t>(d - 1)];
    }
};

// The days of the fitted period as the run over that period alone computes
// them: days 1..min(L, days), gains 1..min(L - 1, gain_days).
struct FittedPeriod {
    int days = 0;
    int gain_days = 0;
};
FittedPeriod fitted_period(const PigRun& run);

// The common age window: from the latest first age to the latest end of a
// fitted period, over every pig of the table. A fitted length counts the
// days of the period, its first included: the period of a pig with first age
// a and length L ends at age a + L - 1, its last record.
// Runs end at age 479, so a window reaching further is cut there (`cut`).
struct AgeWindow {
    double age_init_max = 0;
    double age_last_max = 0;
    bool cut = false;  // the fitted periods reach age 480 or later
    // Whole ages in the window.
    int first_age() const;
    int last_age() const;
    // Days in the window (0 when it is empty).
    int N() const;
    bool empty() const { return N() == 0; }
    bool contains(double age) const { return age_init_max <= age && age <= age_last_max; }
};
AgeWindow common_age_window(const FittedPigs& pigs);
inline constexpr const char* window_cut_note =
    "The runs end at age 479: the common age window is cut there.";

// The days d1..d2 of a run that lie in the window (slot n = d - d1 + 1);
// d2 < d1 when none does.
struct WindowDays {
    int d1 = 1, d2 = 0;
    int count() const { return d2 >= d1 ? d2 - d1 + 1 : 0; }
};
WindowDays window_days(const PigRun& run, const AgeWindow& w);

struct Population {
    AgeWindow window;
    std::vector<PigRun> runs;      // by table row, element r - 1
    std::vector<int> failed_rows;  // table rows whose run stopped on an error
    const PigRun& run(int r) const;
};

// One pig's extended run into `out`, reusing the model result `work`. An
// error of the run is caught and marks the run as failed.
void simulation5Elozetes(const PigGrowthModel& model, const PigRow& row, PigGrowthResult& work, PigRun& out);

// Every pig of the table, in table order, on `threads` worker threads
// (0: one per hardware thread; 1: serially on the calling thread).
Population ElozetesSim5(const PigGrowthModel& model, const FittedPigs& pigs, int threads = 0);

// Keeps the runs of the rows r whose keep[r - 1] is true, in order, for the
// table `pigs` that kept the same rows (FittedPigs::keep_rows): the common
// age window follows the pigs kept, and the failed rows are those of the
// runs kept.
void keep_runs(Population& pop, const std::vector<bool>& keep, const FittedPigs& pigs);

// "Try to improve the parameter estimation of these animals:\r\n\r\n" and one
// number per line ("3\r\n"); empty when `numbers` is empty.
std::string failure_message(const std::vector<int>& numbers);
inline constexpr const char* failure_title = "Warning";

}  // namespace kv::stochastic
