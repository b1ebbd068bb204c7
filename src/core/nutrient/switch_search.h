#pragma once
// The search of the diet switch points that give the least cumulative
// nitrogen surplus, shared by the pig and the broiler nutrient models.
//
// The controller knows nothing of a model: it drives a host (the model
// session of a window) through the operations a user has on the diet panel:
// set a switch value, switch diets and the forcing on or off, simulate,
// force, and read the surplus and the day series of the latest run.
//
// How to call it:
//   struct MyHost : nutrient::SwitchSearchHost { ... };
//   nutrient::SwitchSearchResult r = nutrient::search_switch_points(host, nutrient::pig_switch_search, progress);
//   r.outcome: Done, Cancelled or Refused (the host restores its panel), or
//   Failed (r.error)
//   if (r.outcome == nutrient::SearchOutcome::Done) show(nutrient::search_line(r, sep));
//
// Switch values are whole numbers: days of age (kind 1) or kg of body
// weight (kind 2). One evaluation of a value writes it, puts the diets
// before any forcing back, simulates, forces the diets and reads the
// surplus: every setting the search runs is forced from the same diets, as
// a window opened on it would force them, so its surplus depends on the
// setting alone and not on the settings tried before it.
//
// The setting in the panel when the search starts is evaluated first, when
// it is one the search could set itself: diet 2 on with an age or weight
// switch, both switches whole numbers of the same kind, diet 2 fed and a
// third diet starting above the first day of diet 2 and reached. Then the
// grid passes: one tries every value of the diet-2 range with two diets and
// keeps the first strictly least surplus; the diet-3 pass keeps a value only
// where three diets beat the best two-diet surplus. The diet-2 range runs
// from just above the first day's state to the last age below the last
// day's, or to the last weight the animal reaches (a weight it never
// reaches feeds no diet 2), so it does not depend on the setting the search
// starts from. Then both values walk downwards one unit at a time while the
// surplus does not rise, round after round, until a round changes neither.
//
// The passes and walks alone may end above a setting they passed by, or
// above the setting the user had: the diet-2 pass runs with two diets only,
// the diet-3 pass keeps diet 2 where that pass left it, and the walks only
// go down. So, from the least surplus evaluated so far, full passes follow
// over each switch's range with the other held, in turn (diet 2 with the
// third diet as it is; diet 3 with "no third diet" among its values), until
// a round changes neither; a setting evaluated before is not run again.
// Then, from a three-diet setting, the four settings one unit away on both
// switches (a lower surplus across the switches, which passes over one
// switch at a time never try). From a lower one the search goes on down
// through the settings one unit away on either switch or both while one is
// lower, and the passes run again from where that ends (stepping first
// spares whole passes at each step of a long valley), until neither the
// passes nor the steps find a lower surplus. So no setting one unit
// away on either switch or on both, nor the same diet-2 switch without a
// third diet, is below the end. The search ends on the least surplus of
// everything it evaluated, the earlier on ties: never above the setting it
// started from, and a search from where another ended changes nothing. It
// is no exhaustive search: a lower setting further away may exist.
//
// Every evaluation compares forced diets, so a forcing the host refuses
// (its box unticked by the refusal) ends the search at once as Refused:
// surpluses with and without forcing are not comparable. A refusal of the
// setting the search starts from does not end it: that setting is left out,
// and the search goes on with the grid passes.
//
// The progress callback is asked between evaluations; it never changes
// the result, only whether the search goes on.
#include <functional>
#include <string>

namespace kv::nutrient {

class SwitchSearchHost {
public:
    virtual ~SwitchSearchHost() = default;
    // Kind of a switch: 0 none, 1 age, 2 body weight.
    virtual int condition_kind(int diet) const = 0;
    virtual void set_condition_kind(int diet, int kind) = 0;
    // Whether the switch-value edit of a diet (2 or 3) is blank.
    virtual bool condition_blank(int diet) const = 0;
    // The whole number in the switch-value edit (kv::ConversionError otherwise).
    virtual int condition_value(int diet) const = 0;
    // Writes a switch value; runs no simulation.
    virtual void set_condition_value(int diet, int value) = 0;
    // Switch a diet (2, 3) or the forcing on or off, with the cascade of the
    // check box's own handler when the state changes.
    virtual void set_diet(int diet, bool on) = 0;
    // Whether diet 2 or 3 is switched on.
    virtual bool diet_on(int diet) const = 0;
    virtual void set_forcing(bool on) = 0;
    // The diets before any forcing (the plan's diets with the values the
    // user moved) back in the panel; runs nothing.
    virtual void unforce() = 0;
    virtual void simulate() = 0;
    virtual void force() = 0;  // the forcing handler, as after a change of the diets
    // Whether the forcing box is ticked; a refused forcing unticks it.
    virtual bool forced() const = 0;
    // Of the latest run.
    virtual double CalcNSurplus() const = 0;
    virtual double BW(int day) const = 0;
    virtual int Agemm(int day) const = 0;
    virtual int duration() const = 0;
    virtual int napk2() const = 0;  // the first day of diet 2; 0 when it never started
    virtual int napk3() const = 0;  // the first day of diet 3; 0 when it never started
};

// What differs between the species.
struct SwitchSearchSpecies {
    // A downward walk that stops at its lower limit still takes the step back up.
    bool step_up_at_limit = true;
    // Without a best value (empty range, no three-diet value beating two
    // diets) keep the current value; otherwise write 0. The third diet ends
    // unchecked either way when two diets give the least surplus.
    bool keep_value_without_best = true;
};
inline constexpr SwitchSearchSpecies pig_switch_search{};
// The broiler: a walk steps back up only after a rise, and a scan without a
// best value writes 0.
inline constexpr SwitchSearchSpecies broiler_switch_search{false, false};

enum class SearchOutcome { Done, Cancelled, Refused, Failed };
// The message of a Refused search, followed by the forcing's own refusal.
inline constexpr const char* kSearchRefused = "The N surplus minimization process cannot run with forced diets.\r\n";

struct SwitchSearchResult {
    SearchOutcome outcome = SearchOutcome::Done;
    std::string error;     // the failure's own text
    int evaluations = 0;   // switch values evaluated
    int best2 = 0, best3 = 0;
    bool found2 = false, found3 = false;
    int final2 = 0, final3 = 0;
    bool diet3 = false;    // the third diet ended switched on
    double surplus = 0;    // CalcNSurplus of the final setting
    // What the panel showed when the search started: the surplus of its
    // latest run and whether its diets were forced.
    double shown_before = 0;
    bool forced_before = false;
    // The setting the search started from was evaluated (forced), with this surplus.
    bool start_evaluated = false;
    double start_surplus = 0;
};

// Called before each evaluation with the evaluations done so far and an
// estimate of the total; returns false to cancel.
using SearchProgress = std::function<bool(int done, int estimate)>;

SwitchSearchResult search_switch_points(SwitchSearchHost& host, const SwitchSearchSpecies& s,
                                        const SearchProgress& progress = {});

// The line a window shows after a search that ended (Done): the cumulative N
// surplus before and after it, with `sep` as the decimal separator.
std::string search_line(const SwitchSearchResult& r, char sep);

}  // namespace kv::nutrient
