#pragma once
// Editing rules of the feed sequence plan editor, free of any window:
//
//   PlanForm                the plan panel: name, diets, conditions, values
//   plan_form               a stored plan loaded into the panel
//   CompleteFeedSequence    whether the panel holds a plan that may be saved
//   plan_value_key_accepts  the digit-only filter of the two value edits
//   plan_row                the panel as a stored plan (normalised)
//   plan_list_columns       the eleven columns of the plan list
//   AddnewFeedSequenceToList, ModifyFeedSequenceToList, delete_plan
//                           the table operations, with their refusals
//   PlanChange              what the editor wrote: a plan added, changed or
//                           deleted, and where each plan index then points
//   follow_plan_change      the remembered plan indexes of the store after
//                           such a change (follow_fit_plans)
//
// Plans 1 to builtin_plan_count are the built-in ones and read-only. A plan
// names its diets by their position in the feed table; 0 is no diet. A
// condition is 0 (none), 1 (age, in days) or 2 (body weight, in kg).
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/plan.h"
#include "app/store.h"

namespace kv {

inline constexpr int builtin_plan_count = 6;

inline constexpr std::string_view plan_exists_message = "Feed sequence plan already exists.";
inline constexpr std::string_view plan_read_only_message =
    "The feed sequence plans in the range of #1 - #6 are read only.";
inline constexpr std::string_view plan_limit_message = "The number of feed sequence plans is limited to 1000.";
inline constexpr std::string_view no_plan_caption = " There is no available feed sequence plan";

struct PlanForm {
    std::string name;
    int feed1 = 0, feed2 = 0, feed3 = 0;  // positions in the feed table, 0 or below: none
    int condition = 0, condition3 = 0;    // 0 none, 1 age, 2 body weight
    std::string value, value3;            // switch values as typed

    bool operator==(const PlanForm&) const = default;
};

// " ", "age", "body weight" for conditions 0, 1, 2.
std::string_view condition_name(int condition);
// "", "day", "kg" for conditions 0, 1, 2.
std::string_view unit_label(int condition);

// Fields 2, 3, 4, 15, 5, 16, 6 and 13 of the plan. A number that does not
// read as a whole number gives -1 (nothing chosen).
PlanForm plan_form(const PlanRow& plan);

// A complete plan has a name, a first diet, a condition and a non-zero
// value for a second diet, and for a third diet (after a second) both
// conditions and both values. Empty values read as 0.
bool CompleteFeedSequence(const PlanForm& form);

// Why a plan is not complete, for the line beside the editor's Save button:
// the first missing piece in words and the control that lacks it
// ("EditName", "ComboBoxFeed1", "ComboBoxCondition", "EditValue",
// "ComboBoxCondition3", "EditValue3"). An empty reason for a complete plan.
struct PlanRefusal {
    std::string reason, control;
};
PlanRefusal plan_refusal(const PlanForm& form);

// Value edits take digits only and hold a whole number of up to 3 digits.
bool plan_value_key_accepts(char typed, std::string_view proposed);

// The name as stored: trimmed, every character kept (";" and quotes too,
// which the plans file quotes); a line break becomes a space.
std::string plan_name_for_storage(std::string_view typed);

// The plan as stored under identifier `id`. Without a second diet the first
// condition and value are cleared and a third diet is dropped; without a
// third diet the second condition and value are cleared. Units follow the
// conditions; diet names come from the feed table. A diet outside the
// feed table throws RangeError.
PlanRow plan_row(int id, const PlanForm& form, const Store& store);

// Plan fields 1, 2, 8, 9, 10, 6, 7, 11, 12, 13, 14; a unit (7, 14) only
// where its condition (5, 16) is set.
std::array<std::string, 11> plan_list_columns(const PlanRow& plan);

enum class PlanEdit { done, duplicate, full, read_only, nothing_selected };

// Appends the plan as plan sequence_size + 1, unless a plan of the same
// stored name exists (exact, case-sensitive) or the table is full.
PlanEdit AddnewFeedSequenceToList(PlanTable& plans, int& sequence_size, const PlanForm& form, const Store& store);

// Rewrites plan selectedSeq (its name, every character of it, the fields
// after the 16th and its line as read stay, so a plan saved unchanged keeps
// its line),
// unless it is a built-in plan.
PlanEdit ModifyFeedSequenceToList(PlanTable& plans, int sequence_size, int selectedSeq, const PlanForm& form,
                                  const Store& store);

// The fitted animals of the store (rows with an identifier, pigs and
// broilers) whose fit was made under plan k (column 7 of ParT and
// ParT_Broiler).
struct FitsUnderPlan {
    int pigs = 0;
    int broilers = 0;
};
FitsUnderPlan fits_under_plan(const Store& store, int k);

// What "Delete plan" asks before it deletes plan k, naming the plan and how
// many fits were made under it: 'Delete the feed sequence plan "Late"? 12
// pigs were fitted under it: their fits stand under no plan once it is
// deleted.', or '... No animal was fitted under it.'.
std::string plan_delete_question(const Store& store, const PlanTable& plans, int k);

// Removes plan k: later plans move up one place, with all their fields,
// and take the numbers 1..sequence_size - 1 in order.
PlanEdit delete_plan(PlanTable& plans, int& sequence_size, int k);

// A change the plan editor wrote to the plans file, for the tables and
// windows that name plans by their index. Plans are numbered by their
// place: a delete moves every later plan up one place.
struct PlanChange {
    enum class Kind { added, changed, deleted };
    Kind kind = Kind::added;
    int plan = 0;      // the plan added, changed or deleted (for a delete, its place before)
    std::string name;  // its name
    // The change was found in the plans file when the plan editor read it
    // on opening (another program wrote it), not made in the editor.
    bool outside_editor = false;

    // Plan `index` before the change is plan plan_after(index) after it: the
    // same plan at its place now, 0 for the deleted plan.
    int plan_after(int index) const;
    // A fit made under plan `index` before the change stands under plan
    // fit_plan_after(index) after it: 0 (no plan) when that plan was deleted
    // or its diets or switches changed, for the fit was made under the plan
    // as it was.
    int fit_plan_after(int index) const;
    // Plan `index` (before the change) was deleted or changed.
    bool touches(int index) const { return kind != Kind::added && index == plan; }
};

// Whether two plans feed alike: the same diets (fields 3, 4, 15), switch
// conditions (5, 16) and switch values (6, 13). The names of the diets and
// the units, which only the lists show, are not compared.
bool same_diets(const PlanRow& a, const PlanRow& b);

// "The feed sequence plan "P" was deleted in the plan editor" (or "was
// changed in the plan editor"; "... in the plans file outside the plan
// editor" for a change found in the file), the start of what a window says
// about a change of its plan.
std::string plan_change_sentence(const PlanChange& change);

// What changed between two plan tables (`before`, plans 1..before_size, and
// `after`), plan by plan at each place, as changes the windows follow as
// after a save in the editor (outside_editor): a plan whose diets or
// switches differ (same_diets) is changed, each plan beyond the former
// table added, and each plan beyond the new one deleted, from the last one
// down, so that every plan number stays where it was. A plan that only
// took another name changes no fit and is not named.
std::vector<PlanChange> plan_table_changes(const PlanTable& before, int before_size, const PlanTable& after,
                                           int after_size);

// The remembered plan indexes of the store (the last fit's plan of each
// species, and column 7 of the fitted rows where it holds a whole number)
// each become after(index).
void follow_fit_plans(Store& store, const std::function<int(int)>& after);

// After a change: the remembered plan indexes of the store follow
// fit_plan_after (follow_fit_plans), so a fit never stands under a plan
// other than the one it was made under.
void follow_plan_change(Store& store, const PlanChange& change);

// After feed k was removed from the feed table: a diet above k moves down
// by one, a diet equal to k becomes none.
void renumber_form_feeds(PlanForm& form, int k);

}  // namespace kv
