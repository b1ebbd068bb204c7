/*
 * Turns the panel's form into a stored plan and back, and keeps remembered plan numbers right when
 * the table changes. Saving goes through plan_row, which clears whatever depends on a missing diet
 * and fills in the texts the list shows; add and modify then place that row in the table. Adding
 * does not check completeness, so the caller asks plan_refusal or CompleteFeedSequence beforehand.
 * Plans are known by their place alone, so after a change follow_plan_change must run on the
 * store, once per change and in the order plan_table_changes gives them.
 */
#include "feeds/plan_editing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "app/errors.h"

namespace kv {

namespace {

// Control characters such as tabs and line ends count as blanks too. The casts to unsigned char
// keep UTF-8 bytes above 127 from comparing as negative and being cut off a name.
std::string trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(b, e - b));
}

// A whole number, or `fallback` when the text is not one.
int whole_number(std::string_view text, int fallback) {
    const std::string t = trimmed(text);
    int n = 0;
    // The number must fill the whole trimmed text: " 12 " gives 12, while "12a", "1.5", "+5" and a
    // number too large for int give the fallback.
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return fallback;
    return n;
}

// Switch values: an empty text (or one that is not a number) reads as 0.
int switch_value(std::string_view text) { return whole_number(text, 0); }

bool has(int index) { return index > 0; }

std::string feed_name(const Store& store, int n) {
    if (n <= 0) return {};
    // The throw comes while plan_row is still building its own row, before the plan table is
    // touched.
    if (n > store.feed_size) throw RangeError("There is no feed composition #" + std::to_string(n));
    return store.feedT[n].FoodNameT;
}

}  // namespace

std::string_view condition_name(int condition) {
    switch (condition) {
        case 1: return "age";
        case 2: return "body weight";
        default: return " ";
    }
}

std::string_view unit_label(int condition) {
    switch (condition) {
        case 1: return "day";
        case 2: return "kg";
        default: return "";
    }
}

PlanForm plan_form(const PlanRow& plan) {
    PlanForm f;
    f.name = plan[2];
    // The fallback -1 keeps an unreadable number apart from a stored 0; has() treats both as no
    // diet or condition.
    f.feed1 = whole_number(plan[3], -1);
    f.feed2 = whole_number(plan[4], -1);
    f.feed3 = whole_number(plan[15], -1);
    f.condition = whole_number(plan[5], -1);
    f.condition3 = whole_number(plan[16], -1);
    f.value = plan[6];
    f.value3 = plan[13];
    return f;
}

// Checks run in the order the panel is filled in and stop at the first gap. The third diet is
// looked at only inside the second diet's branch, so without a second diet a leftover third one
// does not block saving; plan_row drops it.
PlanRefusal plan_refusal(const PlanForm& f) {
    const auto needs_condition = [](int diet) {
        return "Diet " + std::to_string(diet) + " needs a condition: the age or the body weight at which it starts.";
    };
    const auto needs_value = [](int diet) {
        return "Diet " + std::to_string(diet) + " needs the value of its condition (a whole number above 0).";
    };
    if (trimmed(f.name).empty()) return {"The plan needs a name.", "EditName"};
    if (!has(f.feed1)) return {"Choose the first diet.", "ComboBoxFeed1"};
    if (has(f.feed2)) {
        if (!has(f.condition)) return {needs_condition(2), "ComboBoxCondition"};
        if (switch_value(f.value) == 0) return {needs_value(2), "EditValue"};
        if (has(f.feed3)) {
            if (!has(f.condition3)) return {needs_condition(3), "ComboBoxCondition3"};
            if (switch_value(f.value3) == 0) return {needs_value(3), "EditValue3"};
        }
    }
    return {};
}

bool CompleteFeedSequence(const PlanForm& f) { return plan_refusal(f).reason.empty(); }

// `proposed` is the whole text as it would stand after the key, so its length and every character
// are checked, not just the typed one.
bool plan_value_key_accepts(char typed, std::string_view proposed) {
    if (typed < '0' || typed > '9') return false;
    if (proposed.empty() || proposed.size() > 3) return false;
    for (char c : proposed)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string plan_name_for_storage(std::string_view typed) {
    // Every character stays, ";" and quotes too: the plans file quotes the
    // name. A line break, which no line of the file can hold, is a space.
    std::string s(typed);
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    // Trimming comes after the replacement, so a line break at either end disappears instead of
    // leaving a blank.
    return trimmed(s);
}

PlanRow plan_row(int id, const PlanForm& form, const Store& store) {
    PlanForm f = form;
    if (!has(f.feed2)) {
        f.feed2 = 0;
        f.condition = 0;
        f.value.clear();
        // A third diet follows the second; without one it is not reached.
        f.feed3 = 0;
    }
    if (!has(f.feed3)) {
        f.feed3 = 0;
        f.condition3 = 0;
        f.value3.clear();
    }
    // A condition of -1, as plan_form gives for unreadable text, is stored as 0.
    if (f.condition < 0) f.condition = 0;
    if (f.condition3 < 0) f.condition3 = 0;
    PlanRow r;
    r[1] = std::to_string(id);
    r[2] = plan_name_for_storage(f.name);
    r[3] = std::to_string(f.feed1);
    r[4] = std::to_string(f.feed2);
    r[5] = std::to_string(f.condition);
    r[6] = trimmed(f.value);
    r[7] = std::string(unit_label(f.condition));
    r[8] = feed_name(store, f.feed1);
    r[9] = feed_name(store, f.feed2);
    r[10] = std::string(condition_name(f.condition));
    r[11] = feed_name(store, f.feed3);
    r[12] = std::string(condition_name(f.condition3));
    r[13] = trimmed(f.value3);
    r[14] = std::string(unit_label(f.condition3));
    r[15] = std::to_string(f.feed3);
    r[16] = std::to_string(f.condition3);
    return r;
}

std::array<std::string, 11> plan_list_columns(const PlanRow& p) {
    // A unit belongs to its condition: a plan stored with a unit but without
    // a switch (the built-in single-diet plans carry "kg") shows none.
    const auto unit = [](const std::string& condition, const std::string& text) {
        return has(whole_number(condition, 0)) ? text : std::string();
    };
    return {p[1], p[2], p[8], p[9], p[10], p[6], unit(p[5], p[7]), p[11], p[12], p[13], unit(p[16], p[14])};
}

PlanEdit AddnewFeedSequenceToList(PlanTable& plans, int& sequence_size, const PlanForm& form, const Store& store) {
    // Names are compared in their stored form, so " Late " typed in the panel is a duplicate of
    // "Late".
    const std::string name = plan_name_for_storage(form.name);
    for (int i = 1; i <= sequence_size; ++i)
        if (plans[i][2] == name) return PlanEdit::duplicate;
    if (sequence_size >= max_plan_count) return PlanEdit::full;
    // Built before the count goes up: if plan_row throws for a diet outside the feed table, the
    // table and its size stay as they were.
    PlanRow row = plan_row(sequence_size + 1, form, store);
    plans[++sequence_size] = std::move(row);
    return PlanEdit::done;
}

PlanEdit ModifyFeedSequenceToList(PlanTable& plans, int sequence_size, int selectedSeq, const PlanForm& form,
                                  const Store& store) {
    if (selectedSeq <= builtin_plan_count) return PlanEdit::read_only;
    if (selectedSeq > sequence_size) return PlanEdit::nothing_selected;
    PlanForm f = form;
    f.name = plans[selectedSeq][2];
    PlanRow row = plan_row(selectedSeq, f, store);
    // The name is not edited here: it stays as the plan holds it, blanks at
    // its ends and every other character (plan_row trims a typed name).
    row[2] = plans[selectedSeq][2];
    // Moved out of the old row only after plan_row has returned, so a throw leaves the stored plan
    // whole.
    row.further_fields = std::move(plans[selectedSeq].further_fields);
    row.line_read = std::move(plans[selectedSeq].line_read);  // written back as it was when nothing changed
    plans[selectedSeq] = std::move(row);
    return PlanEdit::done;
}

PlanEdit delete_plan(PlanTable& plans, int& sequence_size, int k) {
    if (k == -1 || k > sequence_size) return PlanEdit::nothing_selected;
    if (k <= builtin_plan_count) return PlanEdit::read_only;
    // Later plans move up; each position keeps its identifier (field 1).
    for (int i = k; i < sequence_size; ++i) {
        // Starts at field 2 so the identifier stays with its place. Deleting plan 8 of 10 copies 9
        // into 8 and 10 into 9, then clears 10 and leaves 9 plans.
        for (int field = 2; field <= 16; ++field) plans[i][field] = plans[i + 1][field];
        plans[i].further_fields = plans[i + 1].further_fields;
        plans[i].line_read = plans[i + 1].line_read;
    }
    plans[sequence_size] = PlanRow();
    --sequence_size;
    return PlanEdit::done;
}

int PlanChange::plan_after(int index) const {
    if (kind != Kind::deleted) return index;
    // With plan 8 deleted, 7 stays 7, 8 becomes 0 and 9 becomes 8.
    return index == plan ? 0 : index > plan ? index - 1 : index;
}

int PlanChange::fit_plan_after(int index) const { return touches(index) ? 0 : plan_after(index); }

bool same_diets(const PlanRow& a, const PlanRow& b) {
    // Compared as trimmed text, not as numbers: "7" and " 7" are alike, "7" and "07" differ.
    for (int field : {3, 4, 5, 6, 13, 15, 16})
        if (trimmed(a[field]) != trimmed(b[field])) return false;
    return true;
}

std::string plan_change_sentence(const PlanChange& change) {
    const char* what = change.kind == PlanChange::Kind::deleted   ? "deleted"
                       : change.kind == PlanChange::Kind::changed ? "changed"
                                                                  : "added";
    return "The feed sequence plan \"" + change.name + "\" was " + what +
           (change.outside_editor ? " in the plans file outside the plan editor" : " in the plan editor");
}

std::vector<PlanChange> plan_table_changes(const PlanTable& before, int before_size, const PlanTable& after,
                                           int after_size) {
    // The clamp keeps the loops below inside both tables whatever sizes are passed.
    before_size = std::clamp(before_size, 0, max_plan_count);
    after_size = std::clamp(after_size, 0, max_plan_count);
    std::vector<PlanChange> changes;
    const auto change = [&](PlanChange::Kind kind, int plan, const std::string& name) {
        changes.push_back({.kind = kind, .plan = plan, .name = name, .outside_editor = true});
    };
    // Plans are matched by place, not by name. If plan 7 of 9 was removed from the file, places 7
    // and 8 normally show as changed and 9 as deleted, so fits under all three end under no plan.
    for (int i = 1; i <= std::min(before_size, after_size); ++i)
        if (!same_diets(before[i], after[i])) change(PlanChange::Kind::changed, i, after[i][2]);
    for (int i = before_size + 1; i <= after_size; ++i) change(PlanChange::Kind::added, i, after[i][2]);
    // Going down matters because each deletion is followed on its own. With 8 and 7 gone, a fit
    // under 8 becomes 0 at the first step; taking 7 first would move it to 7, where the deletion
    // of 8 no longer reaches it.
    for (int i = before_size; i > after_size; --i) change(PlanChange::Kind::deleted, i, before[i][2]);
    return changes;
}

FitsUnderPlan fits_under_plan(const Store& store, int k) {
    const auto count = [k](const ParTable& par, const IdTable& ids, int size) {
        int n = 0;
        // Rows without an identifier hold no fitted animal and are skipped even if column 7 equals
        // k.
        for (int l = 1; l <= std::min(size, max_animal_no); ++l)
            if (!ids[l].empty() && par[l][7] == k) ++n;
        return n;
    };
    return {count(store.ParT, store.ParIDT, store.ParT_size),
            count(store.ParT_Broiler, store.ParIDT_Broiler, store.ParT_size_Broiler)};
}

std::string plan_delete_question(const Store& store, const PlanTable& plans, int k) {
    const FitsUnderPlan fits = fits_under_plan(store, k);
    std::string q = "Delete the feed sequence plan \"" + plans[k][2] + "\"? ";
    const auto animals = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::string who;
    if (fits.pigs > 0) who = animals(fits.pigs, "pig", "pigs");
    if (fits.broilers > 0) who += (who.empty() ? "" : " and ") + animals(fits.broilers, "broiler", "broilers");
    if (who.empty()) return q + "No animal was fitted under it.";
    // Singular only when both species together make one fit; one pig and one broiler take "were"
    // and "their fits stand".
    const bool one = fits.pigs + fits.broilers == 1;
    return q + who + (one ? " was" : " were") + " fitted under it: " + (one ? "its fit stands" : "their fits stand") +
           " under no plan once it is deleted.";
}

void follow_fit_plans(Store& store, const std::function<int(int)>& after) {
    store.FeedSequence_itemindex = after(store.FeedSequence_itemindex);
    store.FeedSequence_itemindex_Broiler = after(store.FeedSequence_itemindex_Broiler);
    for (ParTable* table : {&store.ParT, &store.ParT_Broiler})
        for (ParRow& row : *table) {
            const double v = row[7];
            // The size limit comes first so that the cast to int is always defined. A fraction, an
            // infinity or a NaN fails the test and stays in the row untouched.
            if (std::fabs(v) < 1e6 && v == std::round(v)) row[7] = after(static_cast<int>(v));
        }
}

void follow_plan_change(Store& store, const PlanChange& change) {
    // Uses fit_plan_after, not plan_after: a changed plan keeps its place, but the fits made under
    // its former diets must let go of it.
    follow_fit_plans(store, [&](int index) { return change.fit_plan_after(index); });
}

void renumber_form_feeds(PlanForm& form, int k) {
    // Each diet is adjusted at most once. With feed 3 removed, diets 2, 3 and 5 become 2, 0 and 4;
    // a diet of 0 or below stays as it is, since k is a feed's position from 1 up.
    for (int* n : {&form.feed1, &form.feed2, &form.feed3}) {
        if (*n == k) *n = 0;
        else if (*n > k) --*n;
    }
}

}  // namespace kv
