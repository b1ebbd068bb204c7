#pragma once
// The state and the work of the stochastic window, without the window: the
// window owns one StochSession, binds its controls to it and calls these
// methods from its event handlers. Tests and benchmarks drive it the same way.
//
// First activation and Refresh, in this order (each step may throw; the
// window then shows the error and closes; Refresh first asks
// refresh_refusal() and changes nothing when it gives a text):
//   s.read_inputs();                  // plans (store.sequence_size), sheets, feed table
//   combo.addItems(s.loadCombobox()); // "Select a feed sequence plan", plan names
//   BuildOutcome b = s.DataInit();    // table of fitted pigs; population run
//   if (!b.enough_pigs) warn too_few_pigs_message, close
//   if (!b.warning.empty()) warn b.warning (title failure_title)
//
// Events:
//   grid click on row r        s.toggle(r); then s.alapstat()
//   scatter / line click       s.toggle(r) (or set_included); then s.korrelacio()
//   "Start resampling"         ResampleOutcome o = s.BitBtnSaveClick(run_item);
//
// Charts and lists are drawn from the results: pigs, population, bands,
// and the point lists of chart_points.h.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/plan.h"
#include "app/store.h"
#include "feeds/feed_editing.h"
#include "feeds/feed_file.h"
#include "feeds/plan_editing.h"
#include "growthfit/growth_model.h"
#include "stochastic/chart_points.h"
#include "stochastic/fitted_pigs.h"
#include "stochastic/pig_statistics.h"
#include "stochastic/population.h"
#include "stochastic/resampling.h"

namespace kv::stochastic {

inline constexpr const char* window_name = "Stochasticity Module";
inline constexpr const char* too_few_pigs_message = "At least 4 fitted pigs are required; 15 or more are suggested.";
inline constexpr const char* nothing_to_do_message = "There is nothing to do.";
inline constexpr const char* nothing_to_do_title = "Empty animal list";
inline constexpr const char* empty_window_message =
    "The common age window holds no day before age 480, so there is nothing to resample.";
inline constexpr const char* empty_window_title = "Empty age window";
inline constexpr const char* quantile_label = "Quantile values after resampling";
inline constexpr const char* too_few_to_resample_title = "Too few pigs";

// Why a resampling is refused with fewer than min_pigs included pigs that
// can be drawn (included: the included pigs; drawable: those of them whose
// runs did not fail; listed: the pigs of the table). With every listed pig
// included, more pigs must be fitted; otherwise more can be included.
std::string too_few_to_resample_message(int included, int drawable, int listed);
// Why there is nothing to resample (nothing_to_do_message first): no pig
// listed (their fits were cleared), none included, or none of the included
// ones simulated; and how many pigs a resampling needs.
std::string nothing_to_resample_message(int listed, int included);
// What stands in place of the quantile list when the included pigs have
// changed since the resampling (drawn: the pigs it drew from; now: the pigs
// included now).
std::string changed_sample_message(int drawn, int now);

// A random engine seeded from the clock (the program's draws).
RandomEngine clock_seeded_engine();

struct BuildOutcome {
    bool enough_pigs = false;  // at least 4 fitted pigs: the population was simulated
    std::string warning;       // the failed pigs (table rows), or empty
};

struct ResampleOutcome {
    enum class Status { done, nothing_to_do, empty_window, too_few };
    Status status = Status::done;
    // Included pigs whose runs failed, by their position among the included
    // pigs (shown before the result); empty when none.
    std::string warning;
    std::string refusal;  // why nothing_to_do or too_few refused
};

class StochSession {
public:
    // folder: where feed.csv and feedsequenceplans.csv are (empty: the
    // current directory).
    StochSession(Store& store, std::filesystem::path folder = {});

    // ---- Inputs ----------------------------------------------------------
    // The plans (ten-field lines completed; store.sequence_size rewritten),
    // the built-in pig sheets and a fresh feed table from feed.csv. Throws
    // FileError, ConversionError or RangeError of the readers. Returns what
    // the window says of feed lines that do not read (unread_feeds_message;
    // the table build refuses a plan that needs such a feed), "" when every
    // line reads.
    std::string read_inputs();
    std::vector<std::string> loadCombobox() const;

    // ---- Table build -------------------------------------------------------
    // Copies the fitted pigs (every pig included), clears the quantile bands,
    // and with at least 4 pigs sets up the model under the store's pig plan
    // and simulates every pig. Throws ModelError or ConversionError when the
    // plan cannot be used (nothing is simulated then; fitted_plan_gone() is
    // the ModelError's text when the plan is not in the file).
    BuildOutcome DataInit();

    // "Refresh" rebuilds the table from the store only once at least
    // min_pigs pigs of its current data set have been fitted under a plan
    // of the plans file (fitted_plan_gone). Before that
    // (another data set chosen and none of its pigs fitted yet, or fewer
    // than min_pigs fitted pigs) the window keeps its table and shows this
    // text; empty when Refresh may go on (also before the first build).
    std::string refresh_refusal() const;

    // The store's pigs were fitted under a plan the plans file no longer
    // holds as it was (deleted, or its diets changed since, in the plan
    // editor: the plan of the last fit is then 0): why nothing can be
    // simulated for them; empty when their plan is one of the file.
    std::string fitted_plan_gone() const;

    // The plan editor wrote `change`: the plan of the table's runs follows
    // it (PlanChange::plan_after). When it touched that plan, returns what
    // the window says: its runs, curves and quantiles are those of the plan
    // as it was, under which the pigs were fitted; empty otherwise. Nothing
    // is simulated again.
    std::string follow_plan_change(const PlanChange& change);

    // The feed editor wrote `change`: the session reads its plans and feeds
    // again (they are used at the next build). When the change changed the
    // diets of the plan of the table's runs (FeedChange::changes_diets),
    // returns what the window says: its runs, curves and quantiles are those
    // of the former values, under which the pigs were fitted; also when the
    // files could not be read again; empty otherwise. Nothing is simulated
    // again.
    std::string follow_feed_change(const FeedChange& change);

    // The store's pig fits were cleared (`why` says by what, in words): the
    // pigs whose fit the store no longer holds (fitting::still_fitted) leave
    // the table with their runs; the common age window follows the pigs
    // kept and the quantile bands are gone (they drew from the pigs before).
    // When no pig is left, the data set is the store's (the one Refresh
    // lists the pigs of) and the plan is none (FeedSequence 0): no run is
    // shown. Returns what the window says of it; empty when every pig of
    // the table is still fitted, or when the table was empty already and
    // the store's data set is the one it names.
    std::string drop_cleared_pigs(const std::string& why);

    // What the window says of the pigs of the table that were fitted again
    // in the parameter estimation since the build (fitting::refitted_note);
    // empty for none.
    std::string refitted_note() const;

    // The plan of the fitting (the combo index: plan k is item k); 0 while
    // the table lists no pig after its fits were cleared.
    int FeedSequence = 0;
    // The data set of the table's pigs (the store's at the last build).
    const std::string& Animal_fname() const { return Animal_fname_; }
    char decimal_separator() const { return store_.separator_dot ? '.' : ','; }

    // Grid row r (1..ParT_size): number, ID (as FittedPigs::shown_id names
    // it), Precocity "%8.6f", meanPD, FI50, FI100, BW_init "%8.4f", "X" when
    // included. A parameter is shown as every list of fits shows it
    // (FittedPigs::cell): marked with the limit its fit ended on, or framed
    // in red where the limits in use exclude it.
    std::array<std::string, 8> grid_row(int r) const;
    // The note of grid cell (c, r): for a parameter on a limit, what that
    // means (fitting::limit_cell_note); else empty.
    std::string grid_cell_note(int c, int r) const;
    // Why grid cell (c, r) is framed in red: a parameter the limits in use
    // exclude (fitting::outside_cell_note); else empty.
    std::string grid_cell_warning(int c, int r) const;
    // The limits in use (fitting::limits_in_use) judge the table's pigs
    // again: after the parameter estimation took other limits. DataInit
    // judges them too.
    void judge_limits();
    static const std::array<const char*, 8> grid_header;

    // ---- Include flags and statistics -------------------------------------
    bool toggle(int r) { return pigs.toggle(r); }
    StatTable alapstat() const { return stochastic::alapstat(pigs, decimal_separator()); }
    CorrelTable korrelacio() const { return stochastic::korrelacio(pigs, decimal_separator()); }
    std::string on_limit_note() const { return stochastic::on_limit_note(pigs); }
    Histogram histogram(int p) const { return histBelso(pigs, p, decimal_separator()); }

    // ---- Simulation -------------------------------------------------------
    // The run of table row r (the fitted-period lines are its first L days).
    const PigRun& run(int r) const { return population.run(r); }
    // The included pigs' runs, by PartU row (compact first).
    const PigRun& runU(int u) const { return population.run(pigs.table_row_of(u)); }

    // ---- Resampling ---------------------------------------------------------
    // "Start resampling" with run count item 0..5: compacts the included
    // pigs, names the failed ones, draws and fills `bands`. Refuses (status)
    // with no included pig that can be drawn (nothing_to_do), an empty
    // window, or fewer than min_pigs pigs to draw from (too_few, with the
    // text in `refusal`); `bands` then keeps what it held.
    ResampleOutcome BitBtnSaveClick(int run_item);
    // The bands while the included pigs are those the resampling drew from;
    // null without bands or after an include change (until the same pigs
    // are included again).
    const QuantileBands* current_bands() const;
    // The number of included pigs of the last resampling (0 without one).
    int bands_pig_count() const { return bands ? static_cast<int>(bands_rows_.size()) : 0; }

    // ---- State ----------------------------------------------------------------
    FittedPigs pigs;
    Population population;
    std::optional<QuantileBands> bands;  // the last resampling since the table was built
    PlanTable PlanT;
    FeedTable feedT;
    int feed_count = 0;
    PigSheets sheets;
    // Worker threads of the population run (0: one per hardware thread).
    int threads = 0;
    // Makes the engine of each resampling (clock-seeded; tests fix it).
    std::function<RandomEngine()> make_generator = clock_seeded_engine;

private:
    Store& store_;
    std::filesystem::path folder_;
    std::string Animal_fname_;
    bool built_ = false;
    std::vector<int> bands_rows_;  // the table rows included at the resampling
    std::unique_ptr<PigGrowthModel> model_;
};

}  // namespace kv::stochastic
