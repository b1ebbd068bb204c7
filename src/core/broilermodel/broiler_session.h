#pragma once
// The state and operations of the fitted broiler window, without the window:
// the fitted birds of the store, the window's own tables (plans, feeds,
// sheets, climate), the diet panel (texts and full-precision store), the five
// parameters with their slider limits, the simulation length, the options,
// the bird's measured records and the last complete run with a bounded log.
// Each operation mirrors a handler of the window; the cascades between
// handlers (a check box set from code runs its handler) are explicit calls
// here, so what a click costs can be counted.
//
// How to call it:
//   BroilerSession s(store, folder);
//   s.hooks.message = [](const SessionMessage& m) { show(m); };
//   s.hooks.redraw = [] { draw the chosen chart page; };
//   s.startup();                 // reads everything, selects the first bird
//   s.move_parameter(2, 150);    // the meanPD slider to step 150 of 317
//   s.choose_plan(6);            // fills the diet panel and simulates
//   const BroilerRun* r = s.run();   // the last complete run
//
// A run commits only when it completes: a failed run leaves the previous
// run current and is reported once per operation through hooks.message.
// An empty simulation length runs nothing.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/store.h"
#include "feeds/feed_editing.h"
#include "feeds/plan_editing.h"
#include "broilermodel/driver.h"
#include "broilermodel/input_tables.h"
#include "broilermodel/simulated_values_file.h"
#include "growthfit/engine/animal_records.h"
#include "nutrient/climate_table.h"
#include "nutrient/diet_panel.h"
#include "nutrient/fit_plan.h"
#include "nutrient/parameter_limits.h"
#include "nutrient/solver_log.h"
#include "nutrient/switch_search.h"
#include "nutrient/unforced_diets.h"

namespace kv::broiler {

struct SessionMessage {
    enum Kind { Warning, Error, Information } kind = Warning;
    std::string text, title;
};

struct SessionHooks {
    std::function<void()> ran;     // after each complete run
    std::function<void()> redraw;  // the chosen chart page should be drawn again
    std::function<void(const SessionMessage&)> message;
};

// A fitted bird of the store, as the animal grid lists it.
struct FittedBird {
    int table_row = 0;  // its row of the store's broiler tables (ParT_index)
    std::string id;
    std::array<double, 10> par{};  // columns 1..9 of ParT_Broiler
    LimitSides limits;             // the limits its fit ended on (ParLimitT_Broiler)
    MadeUnder made_under;          // the limits its fit was made under (ParMadeUnderT_Broiler)
    LimitSides outside;            // the parameters the limits in use exclude
};

// The texts of the messages the window shows.
inline constexpr const char* kNoPlanMessage = "Please select a feed sequence plan";
inline constexpr const char* kNegativeResidue =
    "Forcing the AA and P contents to meet the required values\r\nwould result in negative residue. No change happened.";
inline constexpr const char* kSearchFailed =
    "The N surplus minimization process failed.\r\nPlease re-estimate the parameters with a higher CP content.";
using nutrient::kSearchRefused;

// The designed width of the composition slider, in steps.
inline constexpr int composition_track_width = 381;

class BroilerSession : private nutrient::SwitchSearchHost {
public:
    // The store is read at start-up and refresh (fitted birds, data set, sex,
    // plan of the last broiler fit) and its plan count is rewritten by the
    // plan reader; files are read from and written to `folder`.
    BroilerSession(Store& store, std::filesystem::path folder);

    SessionHooks hooks;
    nutrient::DietPanel panel{nutrient::broiler_panel};
    nutrient::ClimateTable climate;
    nutrient::SliderLimits limits;  // spans of the composition slider
    BroilerDayOptions options;      // CheckBoxP, CheckBoxTemp
    bool CheckBoxForcedReq = false;
    // Shown as every diet's P digestibility: the constant of the model's P
    // balance (the phosphorus sheet's value is not what a run uses).
    double P_dig = pconst::P_dig;

    // --- Start-up ------------------------------------------------------
    // The first activation (and "Refresh"): settings, tables, fitted birds,
    // the plan of the last broiler fit, the diet panel, the first bird. A
    // table that cannot be read throws kv::FileError naming file and line and
    // leaves the session as it was.
    void startup();
    // "Refresh": the tables and the fitted birds read again like the
    // start-up, keeping what the user set: the climate, the options, the
    // simulation length, the energy system, the plan and the diets changed
    // since it filled them (unchanged diets are filled again from the new
    // tables), the forcing box, and the bird simulated while it is listed.
    // A plan the user did not choose follows the plan of the last fit, and
    // one the plans no longer hold gives way to it; a message says so
    // (nutrient::plan_after_refresh).
    // While the store's data set has no fit yet, nothing changes: false,
    // with a message that says why.
    bool refresh();
    // The feed table and the plans as an editor wrote them, read again and
    // taken as "Refresh" takes them (the plan kept, its parts the user did
    // not change filled again, diets_kept saying what stayed), keeping the
    // bird, its parameters as they are and everything else the user set;
    // the bird is simulated again (and, while the box is ticked, forced).
    // place_now: where the plan in use stands in the plans now (-1: found
    // by its name). A table that cannot be read throws kv::FileError and
    // leaves the session without a run, doing nothing until "Refresh".
    nutrient::RefreshPlan take_tables(int place_now);
    // After the plan editor's change: the plan each listed bird was fitted
    // under, as it stands now.
    void follow_plan_change(const PlanChange& change);
    // After the feed editor's change: a bird fitted under a plan whose diets
    // the change changed stands under no plan, as in the store.
    void follow_feed_change(const FeedChange& change);
    // Fits of birds were cleared in the store (`why`: by what): the birds
    // whose fit the store no longer holds leave the list (and, when the bird
    // simulated is one of them, the run, the chart and the save go with it);
    // the others stay with their fits, the bird simulated with its run as it
    // was. Returns what the window says (nutrient::still_fitted_animals);
    // empty when every bird stays. "Refresh" says why while none is fitted.
    // When no bird stays, data_set() is the store's data set, whose birds
    // "Refresh" lists.
    std::string drop_cleared_birds(const std::string& why);
    // What the window says of the listed birds that were fitted again in the
    // parameter estimation since they were listed (fitting::refitted_note);
    // empty for none.
    std::string refitted_note() const;
    // The diets as the user set them: the panel, with the diets as they
    // stood before the forcing while the box is ticked.
    nutrient::DietPanel user_diets() const;
    // Whether the user changed the diets of the plan in use (its switches
    // included): they are no longer what the plan fills from the tables.
    bool diets_changed() const;
    bool started() const { return started_; }
    const std::string& data_set() const { return Animal_fname_; }

    // --- Fitted birds --------------------------------------------------
    const std::vector<FittedBird>& birds() const { return birds_; }
    // Grid text: row 0 the headers, row r (1..birds) bird r; columns 0..6,
    // the identifier as kv::AnimalNames names it.
    std::string grid_cell(int col, int row) const;
    // The note of a cell of the grid: for a parameter that its fit left on
    // a limit, what that means (limit_cell_note); else empty.
    std::string grid_cell_note(int col, int row) const;
    // Why a cell of the grid is framed in red: a parameter that the limits
    // in use exclude (fitting::outside_cell_note); else empty. The grid
    // shows a parameter as every list of fits shows it (fitting::fit_cell).
    std::string grid_cell_warning(int col, int row) const;
    int selected_row() const { return selected_row_; }
    // AnimalSelect on grid row r: reads the bird's records, takes its fitted
    // parameters and simulates it. Without a plan it warns and stops. While
    // the forcing box is ticked the diets are then forced for the bird,
    // starting from the diets as they stood before the forcing, as a window
    // opened on this bird and plan would force them.
    bool select_animal(int row);
    // "Reset": the selected bird's fitted parameters again (and its forcing,
    // as a selection).
    void reset_parameters();
    const FittedBird* bird() const { return bird_ ? &*bird_ : nullptr; }
    const fitting::AnimalRecords& records() const { return records_; }
    const MeasuredDays& measured() const { return measured_; }
    int sex() const { return sex_; }

    // --- Plans ---------------------------------------------------------
    int plan_count() const { return tables_->sequence_size; }
    const std::string& plan_name(int k) const { return tables_->plans[k][2]; }
    int plan() const { return panel.FeedSequence; }
    // Plan k (1..plan_count) fills the diet panel and simulates the selected
    // bird; the prompt item (0) changes nothing. False when the plan was not
    // taken (the prompt item, or a plan the panel refuses, with a message).
    // A plan the user chose stays at "Refresh" while the plans hold it.
    // While the forcing box is ticked the plan's diets are then forced for
    // the bird with the parameters it is simulated with (the sliders').
    bool choose_plan(int k);
    // What the window says of the plan the bird was fitted under.
    std::string fit_plan_note() const;

    // --- Parameters ----------------------------------------------------
    // Parameter k (1..5: Precocity, meanPD, Y1, Y2, BW_init in g).
    double parameter(int k) const { return G_[static_cast<std::size_t>(k)]; }
    std::string parameter_text(int k) const;
    double lower(int k) const { return L_[static_cast<std::size_t>(k)]; }
    double upper(int k) const { return U_[static_cast<std::size_t>(k)]; }
    // The slider limits and where they come from: the limits in use in the
    // broiler parameter estimation (nutrient::parameter_limits_in_use).
    const nutrient::ParameterLimits& slider_limits() const { return limits_; }
    // What the readout of parameter k says when its value lies outside the
    // slider limits (nutrient::outside_limits_note, naming the limits the
    // bird's fit was made under while the value is its fit's); "" when it
    // lies within them or no bird is simulated.
    std::string parameter_outside_note(int k) const;
    // The broiler parameter estimation took other limits: they are read
    // again, and the grid judges the birds by them; the bird and its values
    // stay as they are.
    void reload_limits() { load_limits(); }
    int parameter_position(int k) const;  // 0..317 (the control clamps)
    // A slider of the parameters moved to `position` of 317. A value at which
    // the run fails is refused (reported once): the parameter keeps the
    // value of the last run.
    void move_parameter(int k, int position);
    const std::string& duration_text() const { return duration_text_; }
    // EditDuration's text changed: a non-empty text is saved to vdemo.ini and simulated.
    void set_duration_text(const std::string& text);

    // --- Options -------------------------------------------------------
    // The two options are exclusive: a click on either clears the other and runs once.
    void set_P(bool on);
    void set_temperature_effect(bool on);

    // --- Diet panel ----------------------------------------------------
    // While the forcing box is ticked, a switch or a diet switched on or off
    // forces the diets anew from the diets before any forcing, never from
    // the diets forced for the switches before.
    void set_diet2(bool on);
    void set_diet3(bool on);
    void set_condition_kind_of(int diet, int kind);
    void set_condition_text(int diet, const std::string& text);
    void key_in_condition(int diet);  // any key typed into a switch-value edit
    void reset_feeds();
    void set_energy_system(int sys);  // 0 AMEn, 1 NE

    // The composition slider: pick an edit by tag, then move to a step of 381.
    std::optional<nutrient::SliderSetup> pick(int tag);
    const std::optional<nutrient::SliderSetup>& picked() const { return picked_; }
    int picked_position() const;
    // The step of the picked value as the diets hold it now.
    int value_position() const;
    void release_slider() { picked_.reset(); }
    // A value at which the run fails is refused: the diets keep the values
    // of the last run (reported once) and false is returned.
    bool move_slider(int position);

    // --- Forcing and search --------------------------------------------
    // A refused forcing unticks the box, says why and leaves every value as
    // it was before it: the diets to the last digit of their stored values,
    // their texts, the pick with the slider's value, and the run.
    void set_forcing(bool on) override;
    void CheckBoxForcedReqClick();
    // A cancelled search, or one that cannot force the diets (reported
    // once), leaves the diets, the switch values, the forcing and the run as
    // they were.
    nutrient::SwitchSearchResult minimize_N(const nutrient::SearchProgress& progress = {});
    bool searching() const { return in_MinN_; }

    // --- Climate -------------------------------------------------------
    bool set_all_temperatures(const std::string& t);
    nutrient::RangeOutcome set_temperature_range(nutrient::RangeTexts& texts);
    void reset_temperatures();

    // --- Results -------------------------------------------------------
    // The last complete run (nullptr before the first).
    const BroilerRun* run() const { return have_run_ ? current_.get() : nullptr; }
    const std::string& simulated_id() const { return simulated_id_; }
    double CalcNSurplus() const override { return have_run_ ? current_->CalcNSurplus : 0; }
    const nutrient::SolverLog& log() const { return log_; }
    int runs() const { return runs_; }
    // Grid rows with a fit (the save menu's check).
    int fitted_rows() const { return static_cast<int>(birds_.size()); }
    // The simulated-values file of the bird last simulated (FileError on failure).
    void save(const std::filesystem::path& file, char decimal_separator = '.') const;
    const nutrient::EnergySystems& energy_systems() const { return systems_; }

    // One run of the selected bird; false when nothing ran.
    bool simulation5();

private:
    // The host of the switch-point search.
    int condition_kind(int diet) const override;
    void set_condition_kind(int diet, int kind) override;
    bool condition_blank(int diet) const override;
    int condition_value(int diet) const override;
    void set_condition_value(int diet, int value) override;
    void set_diet(int diet, bool on) override;
    bool diet_on(int diet) const override { return diet == 2 ? panel.CheckBoxDiet2 : panel.CheckBoxDiet3; }
    void unforce() override { unforced_.restore(panel); }
    void simulate() override;
    void force() override { CheckBoxForcedReqClick(); }
    bool forced() const override { return CheckBoxForcedReq; }
    double BW(int day) const override;
    int Agemm(int day) const override;
    int duration() const override;
    int napk2() const override;
    int napk3() const override { return current_->napk[3]; }

    // The scope of one user operation: a failing run is reported once in it.
    class Operation;
    friend class Operation;

    void message(const std::string& text, const std::string& title = "",
                 SessionMessage::Kind k = SessionMessage::Warning) const;
    void report_failure(const std::string& text);
    void redraw() const;
    void resimulate(bool with_forcing);
    bool run_or_report(bool report);
    bool run_inputs(BroilerRunInputs& in);
    void start(bool refresh);
    // The plan and the user's diets on tables read anew (`kept`: the diets
    // to use when the user had changed some; none: the plan's fill).
    nutrient::RefreshPlan plan_on(const BroilerTables& tables, int place_now,
                                  std::optional<nutrient::DietPanel>& kept) const;
    // The panel of plan `plan` of the tables in use, or the kept diets.
    void take_diets(int plan, const std::optional<nutrient::DietPanel>& kept, int energy);
    // The slider limits in use (nutrient::parameter_limits_in_use), their
    // warning said once, with `duration_note` (a duration that gave way);
    // the birds are judged by them.
    void load_limits(const std::string& duration_note = {});
    // How the grid shows parameter k of bird `row` (fitting::fit_cell).
    fitting::FitCell cell(int row, int k) const;
    void take_bird_parameters();
    bool force_diets();
    using BeforeForcing = nutrient::BeforeForcing;
    BeforeForcing before_forcing() const;
    // Forces while the box is ticked; a refusal puts back `before` (nullptr:
    // the state on entry) and says why.
    void force_or_refuse(const BeforeForcing* before);
    void refused(const BeforeForcing* before);
    void force_for_the_bird(bool simulated);
    int plan_field(int k, int column) const;

    Store& store_;
    std::filesystem::path folder_;
    std::unique_ptr<BroilerTables> tables_;
    nutrient::EnergySystems systems_;
    std::string Animal_fname_;
    int sex_ = 1;
    std::vector<FittedBird> birds_;
    AnimalNames names_;  // of the store's broiler list, as the grid names the birds
    int selected_row_ = 0;
    std::optional<FittedBird> bird_;
    fitting::AnimalRecords records_;
    MeasuredDays measured_;

    std::string refusal_;  // why the forcing was refused during the search
    // The diets as the user set them, without the forcing: the plan's fill
    // and every value the user moved since. Each forcing (the box ticked,
    // another bird, plan or tables while it is) starts from them.
    nutrient::UnforcedDiets unforced_;
    std::optional<std::string> cleared_;  // why the birds' fits were cleared
    std::array<double, 6> G_{}, L_{}, U_{};  // 1..5
    nutrient::ParameterLimits limits_;       // what L_ and U_ were read with
    std::string duration_text_ = "42";

    std::unique_ptr<BroilerRun> current_, scratch_;
    std::unique_ptr<BroilerRunInputs> inputs_;
    std::string simulated_id_;
    nutrient::SolverLog log_;
    std::optional<nutrient::SliderSetup> picked_;
    int runs_ = 0;
    bool have_run_ = false;
    bool run_failed_ = false;  // the last run started threw
    bool started_ = false;
    // The feed table or the plans could not be read after a change made
    // elsewhere: nothing runs until "Refresh", which keeps what the user set.
    bool halted_ = false;
    bool in_MinN_ = false;
    bool plan_chosen_ = false;  // the user chose the plan in use
    int operation_depth_ = 0;
    bool failure_reported_ = false;
    bool limits_warned_ = false;
};

}  // namespace kv::broiler
