#pragma once
// The digestion model of one window: its parameter sets (PMA), the series of
// its last run and `model_main`, one run of ten days in one-minute steps for
// one configuration under one multiplier of the marked control parameters.
//
//   DigestionEngine e;                       // reads the built-in table
//   e.model_main(chicken_config, 1.25, marks);
//   e.series()[S::QDMSTO][482] ...           // the run's series, 1..14401
//
// A run works on a copy of the configuration (PM): PMA is bit for bit the
// same after any run, whether it ends normally or throws. Each stage fills
// the arrays it computes with no value first; a failing run leaves the
// arrays as far as it got and last_run_ok() false.
//
// Errors: ModelError for everything that cannot be computed (a zero
// divisor, the logarithm of a number that is not positive, an exponential
// that overflows, a meal off the time grid, ...); RangeError for a
// configuration index outside 1..4.
#include <memory>
#include <vector>

#include "digestion/control_params.h"
#include "digestion/param_species.h"
#include "digestion/series.h"

namespace kv::digestion {

inline constexpr int DAY_DURATION = 1440;

// The named values of one run besides its series.
struct RunValues {
    int N_days = 0;
    int H_stop = 0;
    int H_last_day = 0;
    int PosLD = 0;
    int HalfMRTSTO = 0;
    double DailyDMInt = 0, DailyCPInt = 0, DailyLIPInt = 0, DailyDFInt = 0, DailyUFInt = 0, DailyUDMInt = 0,
           DailyFIBInt = 0, DailyCAInt = 0, DailyPHOInt = 0, DailySTInt = 0, DailySSInt = 0, DailySUGInt = 0,
           DailyOMInt = 0, DailyENInt = 0;
};

class DigestionEngine {
public:
    // Reads the built-in parameter table into PMA.
    DigestionEngine();
    DigestionEngine(const DigestionEngine&) = delete;
    DigestionEngine& operator=(const DigestionEngine&) = delete;

    // The configurations as read and edited: 1 chicken, 2 pig.
    ModelParams PMA;

    // Re-reads the built-in table (a new project): every edit and default is
    // discarded.
    void model_param_resource();

    // One run of configuration pii with multiplier mlp applied to the marked
    // control parameters.
    void model_main(int pii, double mlp, const Marks& ZoldJel);

    // The perturbed configuration of a run with its derived passage rates
    // (steps 1 to 4 of a run, without the stages). Throws as a run does.
    static param_species perturbed(const param_species& p, double mlp, const Marks& ZoldJel);

    SeriesStore& series() { return *store_; }
    const SeriesStore& series() const { return *store_; }
    const param_species& PM() const { return PM_; }
    const RunValues& run_values() const { return values_; }
    bool isMealBeginning(int t) const;
    bool isMealBeginPlusHalfMRTSTO(int t) const;
    // True after a run that ended normally; false before any run and after
    // a run that threw.
    bool last_run_ok() const { return last_run_ok_; }
    // The species of the last run that ended normally (its series are the
    // ones a time-series file writes).
    const std::string& last_run_species() const { return last_species_; }
    // How many runs model_main has started (a window's tests count the
    // runs of one command with it).
    long runs_started() const { return runs_started_; }

    int H_start = 0;
    int TimeStep = 1;

private:
    std::unique_ptr<SeriesStore> store_;
    param_species PM_;
    RunValues values_;
    std::vector<char> meal_begin_, meal_half_;
    bool last_run_ok_ = false;
    std::string last_species_;
    long runs_started_ = 0;
};

}  // namespace kv::digestion
