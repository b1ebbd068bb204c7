#pragma once
// The state and the work of one fitting window (pig or broiler), without the
// window: a window object owns one FitEngine, binds its controls to the
// public fields below and calls the methods from its event handlers. Tests
// and tools drive it the same way.
//
// First activation, in this order:
//   FitEngine e(store, Species::pig, store.Animal_fname, folder);
//   e.import(); e.readFeedSequenceFile();
//   combo.addItems(e.loadCombobox());       // item 0 "Select a feed sequence plan", item k plan k
//   e.build_grid();                         // rebuild from the store if fitted, else list the data set
//   e.LoadFromIni();                        // edits: initial values and limits
//   int plan = e.LoadFromIniFeedSq();       // remembered plan; select it if it is a list item
//   e.FeedSequence = <the selected index, 0 when none>;
//   e.current_row = 0; e.SliderSetupInit(); // then position the sliders
//
// Events:
//   plan choice            e.choose_plan(index)       (selects row 1, resets, remembers the plan)
//   grid selection         e.select_row(r)            (reads records, simulates row r)
//   slider moved           e.slider[k] = text; e.TrackSim();
//   "Reset"                e.ButtonResetClick();
//   limit edit left        note = e.check_limits(k, 'I' | 'L' | 'U'); e.ButtonResetClick();
//                          (show a non-empty note: the texts were corrected)
//   "Estimation (Initial values)"  auto r = e.ButtonPEstimClick(ask);
//   "Estimation (Slider values)"   auto r = e.Button1Click(ask);
//        r is nullopt when nothing was fitted: no animal selected, or too few
//        records (show too_few_records_message()); r->success false: show
//        not_converged_message (the slider texts hold the last attempt);
//        r->row_fit_kept: the row held a better fit, which `ask` (asked
//        replace_question) chose to keep.
//   "Estimate all"         FitSession (fit_session.h)
//   save menus             e.anything_to_save(); e.Paramwrite(path) / e.Simulwrite(path) /
//                          e.write_parameter_archive(path)
// After every call that simulates, redraw the charts from e.series() and show
// the residual texts EditFunctionValue*; after a reset or a fit, position the
// sliders from e.slider and the limit edits.
//
// Numbers are read from the edit texts with strtofloatSajat ("." or ","); a
// text that does not convert throws kv::ConversionError from the method
// that needed it. The broiler's BW_init is typed, shown and stored in grams
// and fitted in kilograms.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/one_based.h"
#include "app/plan.h"
#include "app/store.h"
#include "feeds/feed_editing.h"
#include "feeds/feed_file.h"
#include "growthfit/engine/animal_records.h"
#include "growthfit/engine/estimation.h"
#include "growthfit/engine/estimation_grid.h"
#include "growthfit/engine/fit_ini.h"
#include "growthfit/engine/limit_marks.h"
#include "growthfit/engine/species.h"

namespace kv::fitting {

inline constexpr const char* select_plan_item = "Select a feed sequence plan";
// Its lines end with "\r\n" (a "\n\r" shows as two line ends), and its
// sentences are not broken.
inline constexpr const char* not_converged_message =
    "The parameter estimation has not converged.\r\n\r\nTry to fit the curves manually, then use the Estimation "
    "(Slider values) option.";
inline constexpr const char* nothing_to_save_message =
    "There is nothing to be saved. Execute the parameter estimation first.";
inline constexpr const char* nothing_to_save_title = "Empty parameter list";
inline constexpr const char* save_error_title = "Error saving a file";
inline constexpr int min_records_for_estimation = 8;
// Why a fit that ended at its start values is no fit (after
// not_converged_message, and in the notices of "Estimate all").
inline constexpr const char* never_left_start_sentence =
    "the fit never left its start values: the minimisers found no step down from there (a start on a limit, or "
    "where no parameter changes the residual sum). Widen the limits or try other initial values.";
// Why the row of a single estimation that did not converge is empty now
// (after not_converged_message): its fit lay outside the limits.
inline constexpr const char* row_fit_cleared_sentence =
    "the fit its row held lay outside the limits as they now stand (it was made under other limits): it is "
    "cleared, and the row is empty.";
// "Number of datarecords: <n>\r\n\r\nParameter estimation is not possible."
std::string too_few_records_message(int data_length);

class FitEngine {
public:
    // folder: the working folder of feed.csv, feedsequenceplans.csv and
    // vdemo.ini (empty: the current directory); also the base of a relative
    // user data-file path.
    FitEngine(Store& store, Species species, std::string Animal_fname, std::filesystem::path folder = {});

    Species species() const { return species_; }
    const std::string& Animal_fname() const { return Animal_fname_; }
    Store& store() { return store_; }
    const std::filesystem::path& folder() const { return folder_; }
    // The separator of written numbers (the store's locale choice).
    char decimal_separator() const { return store_.separator_dot ? '.' : ','; }

    // ---- First activation --------------------------------------------------
    // The window's own feed table from feed.csv (at most 100 feeds; the table
    // is cleared first; fatty-acid columns are not read). Returns what the
    // window says of feed lines that do not read (unread_feeds_message: each
    // is an unread feed, which a plan that needs it is refused for), "" when
    // every line reads. Throws FileError when the file cannot be read.
    std::string import();
    // The plans from feedsequenceplans.csv into PlanT and store.sequence_size
    // (0 plans when the file is missing).
    void readFeedSequenceFile();
    // The plan list: "Select a feed sequence plan", then every plan's name.
    std::vector<std::string> loadCombobox() const;
    // Why plan `index` cannot be chosen: a phase of it takes a feed whose
    // line of feed.csv could not be read (plan_unread_feed); "" otherwise.
    std::string plan_refusal(int index) const;
    // Param_list when the species is fitted in the store, else Animal_list.
    void build_grid();
    // List building from the data set (reads it; FileError when it cannot).
    void Animal_list();
    // Rebuilding from the store. The data set is listed as well (listing),
    // so that what it holds besides the rows of the table (the animals the
    // listing leaves out, and why) is known as at a first opening; a data
    // set that cannot be read then leaves the listing empty.
    void Param_list();
    // Reads the parameter texts; a parameter with a text that is no value
    // its edits take (not a number, outside what it can take, or written as
    // no edit takes it: parameter_bounds.h), or whose lower limit lies above
    // its upper one, takes its defaults. Returns the warning that says so,
    // "" when every text stands. A vdemo.ini that cannot be decoded gives
    // every default, and `unread` (when given) what to say of it
    // (read_settings).
    std::string LoadFromIni(std::string* unread = nullptr);
    // The edits a window opens with: those the estimation window of the
    // species took last in this run (the store's held edits), whatever
    // vdemo.ini holds now; at the first opening, LoadFromIni (whose warning
    // and `unread` are returned). The edits are held from then on.
    std::string load_edits(std::string* unread = nullptr);
    // The edits as the window takes them become the limits in use: the
    // store holds them (HeldEdits), every window judges the fits of the
    // species by their limits, and an estimation window opened again starts
    // from them.
    void hold_edits();
    // Holds the edits and writes them to vdemo.ini, where a value the
    // window did not change since LoadFromIni leaves a value another program
    // wrote since as it is (fitting::SaveToIni). What the saves say of the
    // file's encoding goes to the main window's notices (Store::notices).
    void SaveToIni();
    int LoadFromIniFeedSq() const;
    void SaveToIniFeedSq() const;

    // ---- State bound to the window -----------------------------------------
    ParameterTexts edits;              // EditI*, EditL*, EditU* (Panel1)
    OneBased<std::string, 5> slider;   // EditTr* (slider values)
    int FeedSequence = 0;              // chosen plan index, 0: none
    int current_row = 0;               // the grid's current row, 0: no animal
    int sex = 1;                       // broiler: copied from the store by list building
    EstimationGrid ID_Grid;
    std::vector<std::string> ID_List;
    AnimalListing listing;             // the last listing of the data set
    // The hidden log: the lines of the listing, then those of the last
    // estimate (a single fit or a whole "Estimate all"); each estimate
    // replaces the lines of the one before, so long use does not grow it.
    std::vector<std::string> Memo1;
    // Drops the lines of the earlier estimates (called as an estimate begins).
    void begin_estimate_log() { Memo1 = listing_log_; }
    AnimalRecords records;             // the animal read last
    std::string EditFunctionValue, EditFunctionValueFI, EditFunctionValueBW;
    double ssFuncFI = 0, ssfuncBw = 0, ssFuncFIBw = 0;

    FeedTable feedT;                   // the window's feed table
    int feed_count = 0;                // feeds read by import()
    double used_Ca = 0, used_P = 0, used_Lys = 0;  // Ca, P and lysine of feed 7
    PlanTable PlanT;

    // Day series of the last simulation or fit (for the charts).
    const RunBuffer& series() const { return display_; }

    // ---- Parameters from the edits -----------------------------------------
    ParamVector initial_values() const;   // kg for the broiler's BW_init
    // The slider texts as numbers; a text that a reset copied from a fitted
    // row and that nothing changed since stands for the fitted value itself.
    ParamVector slider_values() const;
    Limits limits() const;
    // The fit of a row as it was found (grid columns 2..6 show it rounded);
    // the texts of those columns for a row that holds no fitted values.
    ParamVector grid_values(int row) const;

    // ---- Animals and simulation ---------------------------------------------
    // Reads the records of the animal into `records` (all runs of sID).
    void rfi_jrp_by_id(const std::string& sID);
    // Grid selection: nothing for row 0; else reads the row's records,
    // simulates it with its fit (fitted row) or the initial values, and sets
    // the slider values from the same source (ButtonResetClick).
    void select_row(int r);
    // One objective evaluation with the slider values (bSlide), the initial
    // values (bForras) or the texts of grid row pRow; writes the residual
    // texts ("%9.3f"; broilers "%9.6f"). A model error is swallowed: the texts keep what they
    // held. Conversion errors of the edits throw.
    void simulation5(int pRow, bool bForras, bool bSlide);
    // Simulates the current row with the slider values; nothing for row 0.
    void TrackSim();
    // Slider texts from the current row's fit (standing for its fitted
    // values, see slider_values), or from the initial values when it is not
    // fitted (row 0 first becomes row 1). Simulates nothing.
    void ButtonResetClick();
    // Slider texts = initial-value texts.
    void SliderSetupInit();
    // Plan choice: nothing for index <= 0; else FeedSequence, row 1 selected,
    // reset, and the plan remembered for the data set.
    void choose_plan(int index);
    // The limit rules when an edit of parameter k loses the focus
    // (kind 'I', 'L' or 'U'): the texts are corrected by copying. Returns
    // what was changed and why, to be told to the user ("The lower limit of
    // meanPD (400) is above its upper limit (300), so it is set to 300. ..."),
    // empty when nothing changed.
    std::string check_limits(int k, char kind);

    // ---- Fits and plans -----------------------------------------------------
    // A fit holds only under the plan it was made under (column 7 of its row
    // of fit results, kept in the store's ParT): the table never shows fits
    // of two plans, nor fits of another plan than the chosen one.
    //
    // The plan the fit of a fitted row was made under (-1 when column 7
    // holds no plan index).
    int fit_plan(int row) const;
    // The fitted rows made under another plan than `plan`.
    std::vector<int> rows_fitted_under_other_plan(int plan) const;
    // The plan every fitted row was made under: nullopt when no row is
    // fitted, -1 when they were made under different plans.
    std::optional<int> plan_of_fits() const;
    // The name of plan `index` in the list, or what stands for a plan the
    // list does not hold.
    std::string plan_name(int index) const;
    // What the user is asked before choosing `plan` clears the fits made
    // under other plans; empty when there are none.
    std::string plan_change_question(int plan) const;
    // Empties the rows fitted under another plan than `plan`: grid cells,
    // row of fit results, store row. With no fitted row left the species has
    // no accepted fit any more (estimation_NO 0).
    void clear_fits_of_other_plans(int plan);
    // The plan editor wrote `plans` (`size` of them) after `change`: the
    // engine takes them (PlanT, the plan list); the fits of the table follow
    // PlanChange::fit_plan_after (a fit made under a plan deleted or changed
    // since stands under no plan, like a fit of another plan); the plan in
    // use keeps its place, and no plan is in use any more when it was
    // deleted, or changed while the table holds fits made under it. Returns
    // what the window says of it; empty when the plan in use was not touched.
    std::string follow_plan_change(const PlanChange& change, const PlanTable& plans, int size);
    // The feed editor wrote feed.csv (and, for a delete, the plans with the
    // feed numbers that follow) after `change`: the engine reads its feed
    // table again, and after a delete its plans, as a window opened now
    // reads them. The fits of the table follow FeedChange::fit_plan_after (a
    // fit made under a plan whose diets changed stands under no plan); the
    // plan in use is kept when its diets did not change, or changed while
    // the table holds no fit made under it, and given up otherwise. Returns
    // what the window says of it, followed by what import() says of feed
    // lines that do not read; empty when the plan in use was not touched and
    // every line reads. When the files cannot be read the engine simulates
    // and fits nothing any more (feeds_unread() says why, and make_runner
    // throws it).
    std::string follow_feed_change(const FeedChange& change);
    // Why the engine fits and simulates nothing: its feeds could not be read
    // again after a change in the feed editor; empty while it can.
    const std::string& feeds_unread() const { return feeds_unread_; }

    // ---- Estimation ---------------------------------------------------------
    bool enough_records() const { return records.data_length >= min_records_for_estimation; }
    // "Number of datarecords: <n>\r\n\r\nParameter estimation is not possible."
    std::string too_few_records_message() const;
    // "<id>(<row>)", the identifier as animal_name names it.
    std::string row_label(int row) const;
    // How the window and its notes name animal `id` of the data set
    // (DataRows::names); the identifier itself when the data set cannot be
    // read.
    std::string animal_name(const std::string& id) const;
    // Whether a single estimation's fit replaces the better fit its row
    // holds: gets replace_question, returns true to replace. Without one the
    // row keeps its fit, as the question's default answer does.
    using ReplaceAnswer = std::function<bool(const std::string& question)>;
    // What to ask before `fit` replaces the fit row `row` holds: when that
    // fit was made under the plan in use, lies within the current limits
    // and has a lower residual sum than `fit` as the grid shows them (a fit
    // the same to the grid's last decimal is no better), a question that
    // names both residual sums; "" when the fit is taken without a question
    // (a row without a fit, a fit the limits exclude, a fit no better).
    std::string replace_question(int row, const FitResult& fit) const;
    // Fits the loaded animal for grid row pRow from the initial values (or the
    // slider values when bTrack). Saves the edits to vdemo.ini first (FileError
    // stops the fit). Success stores the fit (GetValues), resets the slider
    // values and simulates them (TrackSim), unless the row holds a better
    // fit that `replace` keeps (row_fit_kept: the row, the table and the
    // store stay as they were, and the sliders are reset to the row's fit
    // and simulated); failure puts the last attempt into the slider
    // texts (getFailureValues). A fit that ends at a degenerate end point is
    // fitted again from the restart points of the initial values
    // (refit_if_degenerate). A fit that ends at its start values is no fit
    // (never_left_start set), unless it started from the row's own fit,
    // which it then confirms. A fit that does not converge leaves the row
    // as it was when its fit lies within the current limits; a fit the row
    // holds that the limits exclude was made under other limits, and is
    // cleared (row_fit_cleared): the row is empty, as a row whose animal was
    // never fitted. The log goes to Memo1.
    FitResult estimation5(const std::string& sID, int pRow, bool bTrack, const ReplaceAnswer& replace = {});
    std::optional<FitResult> ButtonPEstimClick(const ReplaceAnswer& replace = {});
    std::optional<FitResult> Button1Click(const ReplaceAnswer& replace = {});
    // Whether row `row` holds a fit that lies within the current limits.
    bool fit_within_limits(int row) const;
    // The limits as the edits now hold them, to judge and name fits by;
    // nullopt while a limit text does not read.
    std::optional<LimitsNow> limits_now() const;
    // The parameters of the fit of row `row` that the limits as they now
    // stand exclude (outside_sides of the fit as it was found): a fit made
    // under other limits. None for a row without a fit, or while a limit
    // text does not read.
    LimitSides outside_limits(int row) const;
    // The limits the fit of row `row` was made under (the store's
    // ParMadeUnderT); null for a row without a fit, or one this run did not
    // fit.
    const LimitTexts* made_under(int row) const;
    // Grid row, table of fit results and store row of an accepted fit, with
    // the limits it was made under (those of the edits).
    void GetValues(int pRow, const FitResult& fit);
    void getFailureValues(const FitResult& fit);

    // ---- Output files -------------------------------------------------------
    bool anything_to_save() const { return ID_Grid.fitted_count() > 0; }
    void Paramwrite(const std::filesystem::path& file) const;
    // Every fitted animal simulated with its fitted values (grid_values) under the
    // current plan, whatever the limits. Any error leaves the old file whole.
    void Simulwrite(const std::filesystem::path& file) const;
    void write_parameter_archive(const std::filesystem::path& file) const;

    // The data set, parsed once per listing: Animal_list reads it afresh and
    // keeps it; after a rebuild from the store it is read at the first need
    // and kept. Throws FileError when it cannot be read.
    std::shared_ptr<const DataRows> data_rows() const;
    // The model under the current plan (throws when the plan cannot be used,
    // and ModelError with feeds_unread() while that is not empty).
    GrowthRunner make_runner() const;
    // Converts the internal kilograms of BW_init to the shown unit.
    double shown_BW_init(double fitted) const { return species_ == Species::broiler ? fitted * 1000 : fitted; }

private:
    // Empties the fit of row r: grid cells, row of fit results, store row;
    // with no fitted row left the species has no accepted fit any more.
    void clear_fit(int r);
    ParamVector parse_five(const OneBased<std::string, 5>& texts) const;
    // The fits of the table follow a change of the plans or the feeds: a fit
    // made under plan p stands under plan after(p) (0: under no plan).
    // Returns how many fits made under the plan in use stand under no plan
    // now.
    int follow_fit_plans(const std::function<int(int)>& after);
    void set_residual_texts(double value);
    // The limits of the edits, shared by the fits made under them.
    MadeUnder current_made_under();

    Store& store_;
    Species species_;
    std::string Animal_fname_;
    std::filesystem::path folder_;
    // The parameter texts as vdemo.ini held them when LoadFromIni read them
    // (or as last written).
    std::optional<ParameterTexts> edits_as_read_;
    MadeUnder made_under_;  // the limits of the last fit stored
    RunBuffer display_;
    mutable std::shared_ptr<const DataRows> data_;
    std::vector<std::string> listing_log_;  // the log lines of the listing
    std::string feeds_unread_;
    // The fitted values behind the slider texts of the last reset from a
    // fitted row, and those texts.
    std::optional<ParamVector> slider_fit_;
    OneBased<std::string, 5> slider_fit_texts_;
};

}  // namespace kv::fitting
