#pragma once
// The state and operations of one pig model window, without the window:
// the model inputs, the diet panel (texts and full-precision store), the
// climate, the animal's parameters, the options, the last complete run and
// a bounded log. Each operation mirrors a handler of the window; the cascades
// between handlers (a check box set from code runs its handler) are explicit
// calls here, so what a click costs can be counted.
//
// How to call it:
//   PigModelSession s(PigModelInputs::builtin(feeds, plans));
//   s.hooks.message = [](const SessionMessage& m) { show(m); };
//   s.select_animal({"P17", {0.012, 140, 24, 36, 25}, 70, 150});
//   s.choose_plan(3);            // fills the panel and simulates
//   s.set_temperature_effect(true);
//   const PigNutrientResult* r = s.result();   // the last complete run
//
// A run commits its result only when it completes; a failed run leaves the
// previous result current and reports its failure once through hooks.message.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/plan.h"
#include "feeds/energy.h"
#include "nutrient/climate_table.h"
#include "nutrient/diet_panel.h"
#include "nutrient/fit_plan.h"
#include "nutrient/solver_log.h"
#include "nutrient/switch_search.h"
#include "nutrient/unforced_diets.h"
#include "pigmodel/pig_nutrient_model.h"

namespace kv::pigmodel {

struct PigModelInputs {
    PigSheets sheets;
    PhosphorusSheet phosphorus;
    std::vector<feed_type> feeds;  // feed n is feeds[n - 1]
    PlanTable plans;
    int plan_count = 0;
    static PigModelInputs builtin(std::vector<feed_type> feeds, const PlanTable& plans, int plan_count);
};

struct FittedPig {
    std::string id;
    GrowthParameters X;
    int first_age = 0, length = 0;
    int plan = 0;  // the plan the fit was made under
    // How the notes name the pig, as the list does (kv::AnimalNames); the
    // identifier when empty.
    std::string name;
};

// Growth parameter k of X: 1 Precocity, 2 meanPD, 3 FI50, 4 FI100, 5 BW_init
// (kv::RangeError for another k).
double& parameter(GrowthParameters& X, int k);
double parameter(const GrowthParameters& X, int k);

struct SessionMessage {
    enum Kind { Warning, Error, Information } kind = Warning;
    std::string text, title;
};

struct SessionHooks {
    std::function<void()> ran;      // after each complete run
    std::function<void()> redraw;   // the chosen chart page should be drawn again
    std::function<void(const SessionMessage&)> message;
};

class PigModelSession : private nutrient::SwitchSearchHost {
public:
    explicit PigModelSession(PigModelInputs inputs);

    SessionHooks hooks;
    nutrient::DietPanel panel{nutrient::pig_panel};
    nutrient::ClimateTable climate;
    nutrient::SliderLimits limits;
    PigOptions options;
    bool CheckBoxForcedReq = false;
    double P_dig = 0;

    // The last complete run and its report (nullptr before the first).
    const PigNutrientResult* result() const { return have_run_ ? current_.get() : nullptr; }
    const RunReport& report() const { return report_; }
    const FittedPig& animal() const { return animal_; }
    const nutrient::SolverLog& log() const { return log_; }
    const PigNutrientModel& model() const { return model_; }
    const PigModelInputs& inputs() const { return in_; }
    const nutrient::EnergySystems& energy_systems() const { return systems_; }
    int runs() const { return runs_; }
    bool searching() const { return in_MinN_; }

    // "Refresh": this session, on tables read anew, takes over what the user
    // set in `old`: the climate, the two options, the energy system, and the
    // plan with its diets and the forcing box. Each part of the diets the
    // user has not changed since the plan filled it (a diet, the switches,
    // the kAA multiplier) is filled again from the new tables, and
    // diets_kept says what stayed (nutrient::refill_unchanged). A plan the
    // user did not choose follows the plan of the last fit, and one the new
    // plans no longer hold gives way to it (nutrient::plan_after_refresh);
    // the message says so. place_now: where the old plan stands in the new
    // plans when the plan editor said so (-1: found by its name). Nothing
    // runs; while the box is ticked the diets are forced when an animal is
    // selected.
    nutrient::RefreshPlan take_settings(const PigModelSession& old, int last_fit_plan, int place_now = -1);
    // The diets as the user set them: the panel, with the diets as they
    // stood before the forcing while the box is ticked.
    nutrient::DietPanel user_diets() const;
    // Whether the user changed the diets of the plan in use (its switches
    // included): they are no longer what the plan fills from the tables.
    bool diets_changed() const;
    // The animal of the window, if any; forget_animal lets go of it and of
    // its run (its fit was cleared).
    bool has_animal() const { return have_animal_; }
    void forget_animal();
    // The animal of the window while no plan is chosen (the plan in use was
    // deleted elsewhere): nothing runs now, and choosing a plan simulates it.
    void keep_animal(const FittedPig& pig);

    // The animal to simulate; runs it when a plan is chosen. While the
    // forcing box is ticked the diets are then forced for it, starting from
    // the diets as they stood before the forcing, as a window opened on this
    // animal and plan would force them.
    bool select_animal(const FittedPig& pig);
    // A parameter slider: growth parameter k of the animal set to v and the
    // animal simulated. A value at which the run fails is refused: the
    // parameter keeps the value of the last run (the failure is reported
    // once) and false is returned.
    bool move_parameter(int k, double v);
    // Plan n (1..plan_count) fills the diets and runs; 0 warns and changes
    // nothing. by_user: the user chose it (a refresh keeps it then). While
    // the forcing box is ticked the plan's diets are then forced for the pig
    // with the parameters it is simulated with (the sliders').
    bool choose_plan(int n, bool by_user = false);
    int plan() const { return panel.FeedSequence; }
    // What the window says of the plan the animal was fitted under.
    std::string fit_plan_note() const;

    // One run of the selected animal; false (reported) when it failed.
    bool simulation5();

    // The two exclusive options: each click runs once.
    void set_P(bool on);
    void set_temperature_effect(bool on);

    // Diet controls. While the forcing box is ticked, a switch or a diet
    // switched on or off forces the diets anew from the diets before any
    // forcing, never from the diets forced for the switches before.
    void set_diet2(bool on);
    void set_diet3(bool on);
    void set_condition_kind_of(int diet, int kind);
    void set_condition_text(int diet, const std::string& text);
    void key_in_condition(int diet);  // any key in a switch edit
    void reset_feeds();
    void set_energy_system(int sys);

    // The composition slider.
    std::optional<nutrient::SliderSetup> pick(int tag);
    const std::optional<nutrient::SliderSetup>& picked() const { return picked_; }
    void release_slider() { picked_.reset(); }
    // Moves the picked value and simulates. A value at which the run fails
    // is refused: the diets keep the values of the last run (panel.cur_val_e
    // is the picked value again; the failure is reported once) and false is
    // returned.
    bool move_slider(double value);

    // Forcing the diets to the requirements (the box's click). A refused
    // forcing unticks the box, says why and leaves every value as it was
    // before it: the diets to the last digit of their stored values, their
    // texts, the pick with the slider's value, and the run.
    void set_forcing(bool on) override;
    void CheckBoxForcedReqClick();

    // The switch-point search; progress may cancel. A cancelled search, or
    // one that cannot force the diets (reported once), leaves the diets, the
    // switch values, the forcing box and the run as they were.
    nutrient::SwitchSearchResult minimize_N(const nutrient::SearchProgress& progress = {});

    // Climate.
    bool set_all_temperatures(const std::string& t);
    nutrient::RangeOutcome set_temperature_range(nutrient::RangeTexts& texts);
    void reset_temperatures();

    // The simulated-values file of the last complete run, named after its animal.
    void save(const std::filesystem::path& file, char decimal_separator = '.') const;

private:
    void relabel_energies();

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
    double CalcNSurplus() const override;
    double BW(int day) const override;
    int Agemm(int day) const override;
    int duration() const override;
    int napk2() const override;
    int napk3() const override { return current_->napk3; }

    bool run_or_report(bool report);
    // The animal with these parameters simulated, the diets as they are.
    bool simulate_animal(const FittedPig& pig);
    PigRunInputs run_inputs(std::vector<std::string>& messages) const;
    void message(const std::string& text, const std::string& title = "", SessionMessage::Kind k = SessionMessage::Warning) const;
    void redraw() const;
    void resimulate(bool with_forcing);
    bool force_diets();
    using BeforeForcing = nutrient::BeforeForcing;
    BeforeForcing before_forcing() const;
    // Forces while the box is ticked; a refusal puts back `before` (nullptr:
    // the state on entry) and says why.
    void force_or_refuse(const BeforeForcing* before);
    void refused(const BeforeForcing* before);

    PigModelInputs in_;
    PigNutrientModel model_;
    nutrient::EnergySystems systems_;
    FittedPig animal_;
    FittedPig simulated_;  // the animal of the last complete run
    bool have_animal_ = false;
    std::unique_ptr<PigNutrientResult> current_, scratch_;
    RunReport report_;
    nutrient::SolverLog log_;
    std::optional<nutrient::SliderSetup> picked_;
    int runs_ = 0;
    bool have_run_ = false;
    bool run_failed_ = false;  // the last run started threw
    bool in_MinN_ = false;
    bool plan_chosen_ = false;  // the user chose the plan in use
    std::string refusal_;  // why the forcing was refused during the search
    // The diets as the user set them, without the forcing: the plan's fill
    // and every value the user moved since. Each forcing (the box ticked,
    // another animal, plan or tables while it is) starts from them.
    nutrient::UnforcedDiets unforced_;
};

}  // namespace kv::pigmodel
