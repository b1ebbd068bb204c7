// The diets of a fitted-animal window when the tables are read anew.
#include "nutrient/diet_refill.h"

#include <vector>

#include "app/errors.h"
#include "app/text_file.h"
#include "nutrient/climate_table.h"

namespace kv::nutrient {

namespace {

// Compares the same eight fields that take_switches copies. A field added to one must go into the
// other, or a user's change to it is either missed here or lost on the copy.
bool same_switches(const DietPanel& a, const DietPanel& b) {
    return a.CheckBoxDiet2 == b.CheckBoxDiet2 && a.CheckBoxDiet3 == b.CheckBoxDiet3 &&
           a.ComboBoxCondition2 == b.ComboBoxCondition2 && a.ComboBoxCondition3 == b.ComboBoxCondition3 &&
           a.EditCond2 == b.EditCond2 && a.EditCond3 == b.EditCond3 && a.labelUnit2 == b.labelUnit2 &&
           a.labelUnit3 == b.labelUnit3;
}

void take_switches(DietPanel& to, const DietPanel& from) {
    to.CheckBoxDiet2 = from.CheckBoxDiet2;
    to.CheckBoxDiet3 = from.CheckBoxDiet3;
    to.ComboBoxCondition2 = from.ComboBoxCondition2;
    to.ComboBoxCondition3 = from.ComboBoxCondition3;
    to.EditCond2 = from.EditCond2;
    to.EditCond3 = from.EditCond3;
    to.labelUnit2 = from.labelUnit2;
    to.labelUnit3 = from.labelUnit3;
}

// As the windows tell a diet column without values: its dry matter edit is blank.
bool column_empty(const DietColumn& c) { return blank(c.content[rDM]); }

}  // namespace

DietRefill refill_unchanged(const DietPanel& user, const DietPanel& before, const DietPanel& after) {
    // Start from the new fill and lay the user's changes over it. Initially every kept flag is
    // false.
    DietRefill r{after, {}, false, false, false};
    // Compares the two fills only, never the user's panel, so it tells whether the tables changed
    // the diets and not whether the user did.
    r.refilled = !(before.diet == after.diet) || !same_switches(before, after) || before.mult_kAA != after.mult_kAA;
    DietPanel& p = r.panel;
    // These three come from the user unconditionally, and no kept flag reports them.
    p.ComboBoxNE = user.ComboBoxNE;
    p.FeedSequence = user.FeedSequence;
    p.cur_val_e = user.cur_val_e;
    // Slot 0 is not used. A changed column is kept whole, so one edited value holds back the new
    // table values for the entire diet.
    for (std::size_t d = 1; d <= 3; ++d)
        if (!(user.diet[d] == before.diet[d])) {
            p.diet[d] = user.diet[d];
            r.kept_diet[d] = true;
        }
    // The switches are kept as one group: changing a single condition keeps all eight fields.
    if (!same_switches(user, before)) {
        take_switches(p, user);
        r.kept_switches = true;
        // Diet 3 counts only while diet 2 is on too: with box 2 off and box 3 on, on[3] is false.
        const bool on[4] = {false, true, p.CheckBoxDiet2, p.CheckBoxDiet2 && p.CheckBoxDiet3};
        // A column the user left alone was taken from the new fill above, which may be blank. If
        // the kept switches still use that diet, the user's column goes back in.
        for (std::size_t d = 2; d <= 3; ++d)
            if (on[d] && column_empty(p.diet[d]) && !column_empty(user.diet[d])) {
                p.diet[d] = user.diet[d];
                r.kept_diet[d] = true;
            }
    }
    // The multiplier and EditKA1 travel together: a difference in either one keeps both.
    if (user.mult_kAA != before.mult_kAA || user.EditKA1 != before.EditKA1) {
        p.mult_kAA = user.mult_kAA;
        p.EditKA1 = user.EditKA1;
        r.kept_multiplier = true;
    }
    return r;
}

DietRefill refill_from_tables(const DietPanel& user, const PlanFill& before, const PlanFill& after) {
    try {
        DietPanel b(user.species()), a(user.species());
        // Both panels get the user's energy system before they are filled, so a difference between
        // them comes from the plan and feeds and not from that choice.
        b.ComboBoxNE = a.ComboBoxNE = user.ComboBoxNE;
        b.fill(before.plan, before.feeds, before.P_dig, before.systems);
        a.fill(after.plan, after.feeds, after.P_dig, after.systems);
        return refill_unchanged(user, b, a);
    } catch (const Error&) {
        // Reached when either fill throws. With refilled and the kept flags all false,
        // kept_diets_sentence returns an empty text.
        return DietRefill{user, {}, false, false, false};
    }
}

std::string fill_refusal(const DietPanel& like, const PlanFill& fill) {
    try {
        // The fill goes into a scratch panel, so like is only read.
        DietPanel p(like.species());
        p.ComboBoxNE = like.ComboBoxNE;
        p.fill(fill.plan, fill.feeds, fill.P_dig, fill.systems);
        return {};
    } catch (const Error& e) {
        return e.what();
    }
}

std::string kept_diets_sentence(const DietRefill& r) {
    if (!r.kept_any() || !r.refilled) return {};
    std::vector<std::string> parts;
    std::vector<int> diets;
    for (int d = 1; d <= 3; ++d)
        if (r.kept_diet[static_cast<std::size_t>(d)]) diets.push_back(d);
    if (!diets.empty()) {
        // Diets 1, 2 and 3 give "diets 1, 2 and 3"; however many there are, they form one entry of
        // parts.
        std::string s = diets.size() == 1 ? "diet " : "diets ";
        for (std::size_t i = 0; i < diets.size(); ++i)
            s += (i == 0 ? "" : i + 1 == diets.size() ? " and " : ", ") + std::to_string(diets[i]);
        parts.push_back(s);
    }
    if (r.kept_switches) parts.push_back("the diet switches");
    if (r.kept_multiplier) parts.push_back("the kAA multiplier");
    std::string list;
    for (std::size_t i = 0; i < parts.size(); ++i)
        list += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    list = sentence_start(std::move(list));
    // Counting parts is not enough: two diets are a single part yet need the plural, as do the
    // switches alone. The multiplier alone, or one diet alone, takes "stays" and "it".
    const bool one = parts.size() == 1 && diets.size() <= 1 && !r.kept_switches;
    return list + (one ? " stays" : " stay") +
           " as you changed " + (one ? "it" : "them") +
           "; everything else of the diets was filled again from the feed table and the plans as read now.";
}

bool feed_change_touches(const FeedChange& change, const DietPanel& panel) {
    // The FeedSequence test comes first so that feed numbers are not matched when no plan is in
    // use.
    return change.kind != FeedChange::Kind::added && panel.FeedSequence >= 1 &&
           (change.feed == panel.Diet1 || change.feed == panel.Diet2 || change.feed == panel.Diet3);
}

}  // namespace kv::nutrient
