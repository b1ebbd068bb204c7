#pragma once
// The state and the work of the fatty-acid window, without the window: the
// window owns one session, binds its controls to it and calls it from its
// event handlers. Tests and benchmarks drive it the same way.
//
// First activation (Refresh does it all again, through refresh()):
//   FattyAcidSession s(store, store.Animal_fname, folder);
//   s.initialise();                     // plans, sheets, feeds, fitted pigs, remembered plan
//   combo.addItems(s.loadCombobox());   // item 0 "Select a feed sequence plan", item k plan k
//   combo.setCurrentIndex(s.FeedSequence());
//   grid rows 1..s.pig_count() from s.grid_cells(r)
//   if (s.biphase()) s.select(1); else show s.plan_refusal()
//   show s.switch_note() when it is not empty
//
// Events:
//   plan chosen            s.choose_plan(index); then as a selection of the current row,
//                          and s.switch_note() shown when it is not empty
//   grid row clicked       if (s.biphase()) s.select(r)    (else no_run_note() says why)
//   "Reset"                if (s.biphase()) s.reset()
//   slider k moved         s.move_slider(k, position)   (runs when a pig is selected)
//   "Save the simulated values"  s.anything_to_save(); biphase check; switch_note()
//                          asked about; s.Simulwrite(path)
// After every call that runs (runs() counts them), redraw from s.charts(),
// show s.sliders(), the warning s.too_much() and the note no_run_note().
//
// The plan: the combo item index is the plan index; 0 (the prompt) is no
// plan: nothing runs and the charts are empty. A plan without a switch
// condition is refused (biphase() false): nothing runs, the charts are
// emptied and no_run_note() says why; saving is refused too. A plan whose
// switch no listed pig reaches runs, with empty charts: switch_note() says
// so. The lysine of every diet is that of the chosen plan's first feed, set
// at every plan choice. The choice is remembered per data set in vdemo.ini
// ("BiPhase" + data-set name, default 2) and taken at the first
// initialisation; a remembered index that is not a plan gives the prompt.
// Refresh keeps the plan chosen in the window, also when it takes up another
// data set.
//
// The pigs: every fitted row of the store (ParIDT not empty), copied at
// initialisation, listed as rows 1.. without gaps. Fits cleared in the store
// take their pigs off the list at once (drop_cleared_pigs).
//
// The file: every listed pig simulated under the current plan with the
// second feed's table values on the sliders (whatever the sliders show; the
// session's sliders, result and charts do not change), written atomically.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/plan.h"
#include "app/store.h"
#include "fattyacid/diet_sliders.h"
#include "fattyacid/fatty_acid_charts.h"
#include "fattyacid/fatty_acid_model.h"
#include "feeds/feed_editing.h"
#include "feeds/feed_file.h"
#include "feeds/plan_editing.h"
#include "growthfit/engine/animal_records.h"
#include "growthfit/engine/limit_marks.h"

namespace kv::fattyacid {

inline constexpr const char* biphase_message = "Please select a feed sequence plan with a diet switch";
inline constexpr const char* too_much_text = "Crude fat < SumFA";
inline constexpr int default_biphase_plan = 2;

// "BiPhase" + the data-set name.
std::string biphase_key(const std::string& data_set);
// The remembered plan index of a data set (default 2), as stored; a
// vdemo.ini that cannot be decoded gives the default, and `unread` (when
// given) what to say of it (fitting::read_settings).
int LoadFromIniFeedSq(const std::filesystem::path& folder, const std::string& data_set,
                      std::string* unread = nullptr);
// Returns what the save says of the file's encoding (fitting::change_settings).
// Throws FileError when vdemo.ini cannot be written.
std::string SaveToIniFeedSq(const std::filesystem::path& folder, const std::string& data_set, int index);

struct FittedPig {
    int par_row = 0;  // row of the store's ParT
    std::string id;
    ParRow par;       // Precocity, meanPD, FI50, FI100, BW_init, RSS, plan, first age, length
    LimitSides limits;  // the limits its fit ended on (the store's ParLimitT)
    MadeUnder made_under;  // the limits its fit was made under (the store's ParMadeUnderT)
    LimitSides outside;    // the parameters the limits in use exclude (judge_limits)
};

class FattyAcidSession {
public:
    // folder: the working folder (feed.csv, feedsequenceplans.csv, vdemo.ini)
    // and the base of a relative data-file path.
    FattyAcidSession(Store& store, std::string Animal_fname, std::filesystem::path folder = {});
    ~FattyAcidSession();

    // The loaders, the fitted pigs and the remembered plan. A loader error
    // (feed.csv missing or bad, a plan file that cannot be read) throws; the
    // session is then not usable until an initialise() succeeds.
    void initialise();
    bool initialised() const { return initialised_; }
    // "Refresh": initialise() again, on the store's current data set, once
    // its pigs have been fitted. Before that (another data set chosen, none
    // of its pigs fitted yet) nothing changes and the returned text says that
    // the window still shows the pigs of its own data set; empty otherwise.
    std::string refresh();

    const std::string& Animal_fname() const { return Animal_fname_; }
    std::vector<std::string> loadCombobox() const;
    int sequence_size() const { return sequence_size_; }
    const PlanTable& PlanT() const { return PlanT_; }
    const FeedTable& feedT() const { return feedT_; }
    int feed_count() const { return feed_count_; }

    // ---- plan ---------------------------------------------------------------
    int FeedSequence() const { return FeedSequence_; }
    // Diet1, Diet2, diet3 and the switch conditions of the chosen plan.
    const PreparedPlan& plan() const { return plan_; }
    double used_Lys() const { return used_Lys_; }
    // A plan chosen in the combo box: the plan, its lysine and the INI key.
    // The charts are emptied: they show a run of this plan once a pig is
    // selected under it, and nothing under the prompt (or any index that is
    // not a plan) or a plan without a switch.
    // ConversionError when the plan's feed or condition fields are not
    // integers (the plan is then refused), FileError when vdemo.ini cannot
    // be written.
    // A plan that needs a feed whose line of feed.csv does not read
    // (plan_unread_feed) is refused with ModelError, and not remembered; a
    // remembered one runs nothing, and no_run_note() says why.
    void choose_plan(int index);
    // What the window says of feed lines that do not read (each an unread
    // feed: unread_feeds_message), after initialise(); "" when every line
    // reads. follow_feed_change appends it to what it says.
    const std::string& unread_feed_lines() const { return unread_lines_; }
    // What the window says of a vdemo.ini that cannot be decoded (the
    // remembered plan is then the default), after initialise(); "" when it
    // reads.
    const std::string& settings_unread() const { return settings_unread_; }
    // The chosen plan has a switch condition (the selection may run).
    bool biphase() const;
    // Why nothing can run under the chosen plan, as the window says it when
    // a pig is to be simulated or saved: the refusal of a plan that needs a
    // feed whose line of feed.csv does not read, or biphase_message for the
    // prompt and a plan without a switch; empty when biphase().
    std::string plan_refusal() const;
    // Why the charts show nothing, for the window to show beside them: the
    // prompt or a plan without a switch (nothing is simulated), or a
    // selected pig that never reaches the second diet (its age and weight
    // at the end of its run); empty when the charts show a run.
    std::string no_run_note() const;
    // When no listed pig reaches the second diet of the chosen plan (a
    // switch at an age or a weight beyond every pig's run): what the window
    // says once when the plan is chosen and before a file is saved; empty
    // otherwise.
    std::string switch_note() const;
    int pigs_reaching_switch() const { return pigs_reaching_switch_; }
    // The plan editor wrote `plans` (`size` of them) after `change`: the
    // session takes them, and the chosen plan keeps its place
    // (PlanChange::plan_after). When the change touched the chosen plan,
    // nothing of the plan as it was stays (charts and sliders are emptied):
    // a deleted plan leaves the prompt (nothing runs), a changed one is
    // taken with its new diets and the selected pig runs under them.
    // Returns what the window says of it, besides no_run_note(); empty when
    // the chosen plan was not touched (nothing runs then).
    std::string follow_plan_change(const PlanChange& change, const PlanTable& plans, int size);
    // The feed editor wrote feed.csv (and, for a delete, the plans with the
    // feed numbers that follow) after `change`: the session reads its feeds
    // again, and after a delete its plans, as a window opened now reads
    // them; the chosen plan keeps its diets under their new numbers. When
    // the change changed the chosen plan's diets (FeedChange::changes_diets),
    // nothing of them as they were stays: the sliders take the new values of
    // the second diet and the selected pig runs under them. Returns what the
    // window says of it; empty when the chosen plan was not touched. When
    // the files cannot be read nothing runs any more, and no_run_note() says
    // why until a Refresh reads them.
    std::string follow_feed_change(const FeedChange& change);

    // ---- pigs ---------------------------------------------------------------
    const std::vector<FittedPig>& pigs() const { return pigs_; }
    // The store's pig fits were cleared (`why` says by what, in words): the
    // pigs whose fit the store no longer holds (still_fitted) leave the list,
    // and nothing of them is drawn or saved; the selected pig, when it
    // left, leaves empty charts; when no pig is left, the data set is the
    // store's (the one Refresh lists the pigs of). Returns what the window
    // says of it; empty when every listed pig is still fitted, or when the
    // list was empty already and the store's data set is the one it names.
    std::string drop_cleared_pigs(const std::string& why);
    // What the window says of the listed pigs that were fitted again in the
    // parameter estimation since they were listed (fitting::refitted_note);
    // empty for none.
    std::string refitted_note() const;
    int pig_count() const { return static_cast<int>(pigs_.size()); }
    // Grid row r (1..pig_count): row number, identifier (as kv::AnimalNames
    // names it), Precocity "%8.6f", meanPD, FI50, FI100, BW_init "%8.4f"; a
    // parameter is shown as every list of fits shows it (fitting::fit_cell):
    // marked with the limit its fit ended on, or framed in red where the
    // limits in use exclude it.
    std::array<std::string, 7> grid_cells(int r) const;
    // The note of grid cell (c, r): for a parameter on a limit, what that
    // means (fitting::limit_cell_note); else empty.
    std::string grid_cell_note(int c, int r) const;
    // Why grid cell (c, r) is framed in red: a parameter the limits in use
    // exclude (fitting::outside_cell_note); else empty.
    std::string grid_cell_warning(int c, int r) const;
    // The limits in use (fitting::limits_in_use) judge the listed pigs again:
    // after the pig parameter estimation took other limits. initialise()
    // judges them too.
    void judge_limits();
    int current_row() const { return current_row_; }

    // ---- runs -----------------------------------------------------------------
    // Each of these takes effect only with a run that completes: one that
    // fails (kv::Error) leaves every value as it was (the selected row, the
    // sliders, the run and the charts).
    // Selection of row r: the sliders from the second feed, a run, the charts.
    // ModelError with plan_refusal() when the plan is refused.
    void select(int r);
    // The sliders back to the second feed's values and a run of the current row.
    void reset();
    // The user moved slider k (SliderId) to a position: the sliders follow
    // and, with a pig selected and a two-diet plan, the model runs. Returns
    // whether it ran.
    bool move_slider(int k, int position);

    const DietSliders& sliders() const { return sliders_; }
    // The sliders hold the second feed of the chosen plan: a pig has been
    // selected (or reset) under it. Choosing a plan clears them, so nothing
    // of the plan before stays on them.
    bool sliders_set() const { return sliders_set_; }
    const FattyAcidResult& result() const { return *result_; }
    const FattyAcidCharts& charts() const { return charts_; }
    // The fatty acids exceeded the crude fat on some day of the last run.
    bool too_much() const { return too_much_; }
    long runs() const { return runs_; }
    // The records of the selected pig (read only when the store's measured
    // flag is set: only the measured columns of the file use them).
    const fitting::AnimalRecords& records() const { return records_; }

    // ---- file ---------------------------------------------------------------
    bool anything_to_save() const { return !pigs_.empty(); }
    std::string simulated_values_text() const;
    // Nothing is written when any pig fails; the old file stays whole.
    void Simulwrite(const std::filesystem::path& file) const;

    char decimal_separator() const { return store_.separator_dot ? '.' : ','; }

private:
    // Nothing of the last run stays: no charts, and the sliders wait for
    // their values.
    void forget_run();
    void use_plan(int index);
    int count_pigs_reaching_switch() const;
    void require_biphase() const;
    const feed_type& second_feed() const;
    void run(const DietSliders& sliders, const FittedPig& pig, FattyAcidResult& r) const;
    // Runs the pig of `row` with `sliders`; once the run completes, they are
    // the selection and the sliders, with its result and charts.
    void run_and_take(int row, const DietSliders& sliders);
    // How the grid shows parameter k of row r (fitting::fit_cell).
    fitting::FitCell cell(int r, int k) const;

    Store& store_;
    std::string Animal_fname_;
    std::filesystem::path folder_;
    bool initialised_ = false;
    std::string feeds_unread_;  // why nothing runs: the feeds could not be read again
    std::string unread_lines_;  // what is said of feed lines that do not read (unread_feeds_message)
    std::string settings_unread_;  // what is said of a vdemo.ini that cannot be decoded
    std::string plan_unread_;   // why the chosen plan runs nothing: it needs such a feed

    PlanTable PlanT_;
    int sequence_size_ = 0;
    FeedTable feedT_;
    int feed_count_ = 0;
    PigSheets sheets_;

    int FeedSequence_ = 0;
    PreparedPlan plan_;
    bool plan_ok_ = false;
    double used_Lys_ = 0;
    int pigs_reaching_switch_ = 0;

    std::vector<FittedPig> pigs_;
    LimitTexts limits_now_;  // the limits in use, by which judge_limits judged the pigs
    AnimalNames names_;  // of the store's pig list, as the grid names the pigs
    int current_row_ = 0;
    fitting::AnimalRecords records_;

    DietSliders sliders_;
    bool sliders_set_ = false;
    std::unique_ptr<FattyAcidResult> result_;
    std::unique_ptr<FattyAcidResult> scratch_;  // where a run is made before it is taken
    FattyAcidCharts charts_;
    bool too_much_ = false;
    long runs_ = 0;
};

}  // namespace kv::fattyacid
