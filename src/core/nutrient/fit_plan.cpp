// The feed sequence plan of the fitted-animal windows against the plans the
// fits were made under.
#include "nutrient/fit_plan.h"

namespace kv::nutrient {

namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// A sentence of a refusal, ended with a full stop.
std::string with_period(std::string s) {
    if (!s.empty() && s.back() != '.') s += '.';
    return s;
}

int plan_named(const std::string& name, const PlanTable& plans, int plan_count) {
    if (name.empty()) return 0;
    for (int n = 1; n <= plan_count && n <= max_plan_count; ++n)
        if (plans[n][2] == name) return n;
    return 0;
}

}  // namespace

std::string plan_name(const PlanTable& plans, int plan_count, int n) {
    if (n < 1 || n > plan_count || n > max_plan_count) return {};
    return plans[n][2];
}

std::string fit_plan_note(const std::string& id, int fit_plan, int plan_in_use, const PlanTable& plans,
                          int plan_count, bool chosen, bool changed) {
    const std::string name = plan_name(plans, plan_count, fit_plan);
    std::string note = id + " was fitted under " +
                       (name.empty() ? std::string("a plan the plans file does not hold") : quoted(name));
    if (name.empty() || fit_plan != plan_in_use) {
        const std::string in_use = plan_name(plans, plan_count, plan_in_use);
        if (in_use.empty())
            note += "; choose a plan to simulate it";
        else if (chosen)
            note += "; it is simulated under the plan chosen above";
        else
            // A plan the window took from the fits: it is named, as the user
            // never chose it.
            note += "; it is simulated under " + quoted(in_use) + (changed ? " as you changed it" : "");
    }
    return note + ".";
}

RefreshPlan plan_after_refresh(const std::string& old_name, bool chosen, bool changed, int last_fit_plan,
                               const PlanTable& plans, int plan_count, const std::string& animals, int place_now,
                               const std::function<std::string(int)>& refusal) {
    RefreshPlan r;
    const std::string fit_name = plan_name(plans, plan_count, last_fit_plan);
    const int fits = fit_name.empty() ? 0 : last_fit_plan;
    if (old_name.empty()) {
        // No plan yet: the plan of the last fit, as at opening.
        r.plan = fits;
        return r;
    }
    const int found = place_now < 0 ? plan_named(old_name, plans, plan_count)
                                    : place_now <= plan_count && place_now <= max_plan_count ? place_now
                                                                                             : 0;
    // An editor's change (place_now known) reads no fits: the plan stays
    // where the change left it.
    if (found >= 1 && (chosen || place_now >= 0 || fits == 0 || fits == found)) {
        r.plan = found;
        r.kept = true;
        return r;
    }
    if (found >= 1 && changed) {
        // The plan taken from the fits, changed by the user: the changes
        // stay with it, and the window says that it does not follow the fits.
        r.plan = found;
        r.kept = true;
        r.message = "The last " + animals + " were fitted under " + quoted(fit_name) + ": the window keeps " +
                    quoted(old_name) + ", which you changed.";
        return r;
    }
    // Why the plan of the fits cannot be used ("" when it can, or there is none).
    const std::string why_not_fits = fits >= 1 && refusal ? with_period(refusal(fits)) : std::string();
    if (found >= 1 && !why_not_fits.empty()) {
        // The plan of the fits cannot be used: the window keeps its own.
        r.plan = found;
        r.kept = true;
        r.message = "The last " + animals + " were fitted under " + quoted(fit_name) +
                    ", which cannot be simulated now: " + why_not_fits + " The window keeps " + quoted(old_name) + ".";
        return r;
    }
    if (found >= 1) {
        // The window had taken the plan of the fits: it follows the fits.
        r.plan = fits;
        r.message = "The last " + animals + " were fitted under " + quoted(fit_name) + ": the window, which had taken " +
                    quoted(old_name) + " from the fits before, now simulates under " + quoted(fit_name) + ".";
        return r;
    }
    r.message = "The plan " + quoted(old_name) + " is no longer in the plans file";
    if (fits >= 1 && why_not_fits.empty()) {
        r.plan = fits;
        r.message += ": the window now simulates under " + quoted(fit_name) + ", the plan of the last fit.";
    } else if (fits >= 1) {
        r.message += ", and the plan of the last fit, " + quoted(fit_name) + ", cannot be simulated now: " +
                     why_not_fits + " Please select a feed sequence plan.";
    } else {
        r.message += ": please select a feed sequence plan.";
    }
    return r;
}

std::string nothing_to_save_note(bool tables_read, bool plan_chosen, const std::string& animal) {
    if (!tables_read)
        return "Nothing is simulated: the feed table or the plans could not be read after a change made elsewhere. "
               "Press \"Refresh\" to read them again.";
    if (plan_chosen) return "No " + animal + " is simulated now. Please click a " + animal + " in the list to simulate it.";
    return "Nothing has been simulated yet. Please select a feed sequence plan.";
}

std::string RefreshPlan::said() const {
    return message + (message.empty() || diets_kept.empty() ? "" : "\r\n") + diets_kept;
}

std::string tables_taken_note(const std::string& lead, const RefreshPlan& p) {
    if (lead.empty()) return {};
    std::string note = lead + ".";
    for (const std::string& more : {p.message, p.diets_kept})
        if (!more.empty()) note += " " + more;
    return note;
}

std::string tables_unread_note(const std::string& lead, const std::string& why) {
    return (lead.empty() ? std::string() : lead + ". ") + "The feed table or the plans cannot be read: " + why +
           " Nothing is simulated until \"Refresh\" reads them.";
}

}  // namespace kv::nutrient
