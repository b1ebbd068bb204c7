// The search of the diet switch points of least nitrogen surplus.
#include "nutrient/switch_search.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

#include "app/errors.h"
#include "app/format.h"
#include "app/text_file.h"

namespace kv::nutrient {

namespace {

struct Cancelled {};
struct Refused {};

class Search {
public:
    Search(SwitchSearchHost& h, const SwitchSearchSpecies& s, const SearchProgress& p)
        : h_(h), s_(s), progress_(p) {}

    SwitchSearchResult run() {
        r_.shown_before = h_.CalcNSurplus();
        r_.forced_before = h_.forced();
        try {
            body();
            r_.outcome = SearchOutcome::Done;
            r_.surplus = h_.CalcNSurplus();
        } catch (const Cancelled&) {
            r_.outcome = SearchOutcome::Cancelled;
        } catch (const Refused&) {
            r_.outcome = SearchOutcome::Refused;
        } catch (const kv::Error& e) {
            r_.outcome = SearchOutcome::Failed;
            r_.error = e.what();
        }
        return r_;
    }

private:
    // A setting of the switches: diet 2 from c2, diet 3 from c3 when it is on
    // (c3 is 0 without it).
    struct Setting {
        bool diet3 = false;
        int c2 = 0, c3 = 0;
        auto key() const { return std::tie(diet3, c2, c3); }
        bool operator<(const Setting& o) const { return key() < o.key(); }
        bool operator==(const Setting& o) const { return key() == o.key(); }
    };

    // The first value above the reference day's and the last below the last day's.
    struct Range {
        int lo = 0, up = -1;
        int width() const { return up >= lo ? up - lo + 1 : 0; }
    };
    double at(int kind, int day) const {
        return kind == 2 ? h_.BW(day) : static_cast<double>(h_.Agemm(day));
    }
    int lower(int kind, int ref_day) const { return static_cast<int>(std::trunc(at(kind, ref_day))) + 1; }
    // The last value below the last day's state.
    int upper(int kind) const { return static_cast<int>(std::trunc(at(kind, h_.duration()))) - 1; }
    // The first day of diet 2 in the latest run. A switch the animal never
    // reaches feeds no diet 2: its last day then, above which no third diet
    // can start (its range is empty).
    int diet2_start() const {
        const int day = h_.napk2();
        return day > 0 ? day : h_.duration();
    }
    Range range(int kind, int ref_day) const {
        if (kind != 1 && kind != 2) return {};
        return {lower(kind, ref_day), upper(kind)};
    }

    // The forcing, switched on or run again, must have held.
    void force_on() {
        h_.set_forcing(true);
        if (!h_.forced()) throw Refused{};
    }
    // The setting as the panel holds it, forced from the diets before any
    // forcing: never from diets forced for another setting.
    void force_setting() {
        last_.reset();
        h_.unforce();
        h_.simulate();
        h_.force();
        if (!h_.forced()) throw Refused{};
    }

    // Evaluates the setting the panel holds and keeps its surplus.
    double evaluate_panel() {
        if (progress_ && !progress_(r_.evaluations, estimate_)) throw Cancelled{};
        force_setting();
        ++r_.evaluations;
        note(setting_in_panel());
        return h_.CalcNSurplus();
    }

    double evaluate(int diet, int value) {
        h_.set_condition_value(diet, value);
        return evaluate_panel();
    }

    // The setting the panel holds, when its switches read as whole numbers.
    std::optional<Setting> setting_in_panel() const {
        try {
            Setting s;
            s.diet3 = h_.diet_on(3);
            s.c2 = h_.condition_value(2);
            if (s.diet3) s.c3 = h_.condition_value(3);
            return s;
        } catch (const ConversionError&) {
            return std::nullopt;
        }
    }

    // Whether the latest run, of setting s, is one the search could leave:
    // diet 2 switched within its range and fed, a third diet starting above
    // the state of the first day of diet 2 and reached. Ages end below the
    // last day's age; a weight ends where the animal no longer reaches it.
    bool valid(const Setting& s) const {
        const int kind = kind_;
        if ((kind != 1 && kind != 2) || !h_.diet_on(2)) return false;
        if (s.diet3 && h_.condition_kind(3) != kind) return false;
        const int up = upper(kind);
        if (s.c2 < lower(kind, 1) || h_.napk2() == 0 || (kind == 1 && s.c2 > up)) return false;
        if (!s.diet3) return true;
        return s.c3 >= lower(kind, h_.napk2()) && (kind == 2 ? h_.napk3() > 0 : s.c3 <= up);
    }

    // Keeps the surplus of the setting just run; the least so far (the
    // earlier on ties) is where the search ends.
    void note(const std::optional<Setting>& s) {
        if (!s) return;
        last_ = s;
        const bool ok = valid(*s);
        const double v = h_.CalcNSurplus();
        seen_.emplace(*s, ok ? std::optional<double>(v) : std::nullopt);
        if (!ok) return;
        // The first day of diet 2 does not depend on a third diet that starts after it.
        diet3_from_.emplace(s->c2, lower(kind_, h_.napk2()));
        if (!best_ || v < best_surplus_) {
            best_ = s;
            best_surplus_ = v;
        }
    }

    // The surplus of a setting: evaluated now, or kept from before.
    // nullopt for a setting the search cannot leave.
    std::optional<double> value_of(const Setting& s) {
        if (const auto it = seen_.find(s); it != seen_.end()) return it->second;
        put(s);
        evaluate_panel();
        return seen_.at(s);
    }

    // Writes a setting into the panel (the third diet's box last, so that its
    // own handler runs on the values written); runs nothing else.
    void put(const Setting& s) {
        h_.set_condition_value(2, s.c2);
        if (s.diet3) h_.set_condition_value(3, s.c3);
        h_.set_diet(3, s.diet3);
    }

    // The setting the user had, evaluated first when the search could set it.
    void evaluate_start() {
        const int kind = h_.condition_kind(2);
        if (!h_.diet_on(2) || (kind != 1 && kind != 2)) return;
        const std::optional<Setting> s = setting_in_panel();
        if (!s || (s->diet3 && h_.condition_kind(3) != kind)) return;
        kind_ = kind;
        try {
            if (!h_.forced()) h_.set_forcing(true);
            if (h_.forced()) evaluate_panel();
        } catch (const Refused&) {
        } catch (const kv::Error&) {
        }
        if (!h_.forced() || !best_) {
            // Its diets cannot be forced, or it does not run: it is no
            // setting to compare, and the search goes on from the diets
            // before any forcing, as it would without it.
            h_.unforce();
            seen_.clear();
            best_.reset();
            return;
        }
        r_.start_evaluated = true;
        r_.start_surplus = best_surplus_;
    }

    void body() {
        evaluate_start();
        const int kind_before = h_.condition_kind(2);
        if (h_.condition_blank(2) && (kind_before == 1 || kind_before == 2))
            h_.set_condition_value(2, lower(kind_before, 1));
        h_.set_diet(2, true);
        h_.set_diet(3, false);
        force_on();
        // Switching diet 2 on may have chosen its kind (a one-diet plan gets body weight).
        const int kind2 = h_.condition_kind(2);
        kind_ = kind2;

        // The diet-2 values run from just above the state of the first day.
        // Ages end below the last day's age, which every run shares. The
        // weight a run ends at depends on its diets: the weights run on while
        // the animal reaches them, up to the first it does not reach under
        // diet 1 (no diet 2 is fed there: no two-diet setting), so that they
        // end where they end whatever setting the search started from.
        double best = 1e15;
        const Range r2 = range(kind2, 1);
        estimate_ = 2 * r2.width() + 4;
        for (int x = r2.lo; kind2 == 2 || x <= r2.up; ++x) {
            const double v = evaluate(2, x);
            if (kind2 == 2 && h_.napk2() == 0) break;
            if (v < best) {
                best = v;
                r_.best2 = x;
                r_.found2 = true;
            }
        }
        if (r_.found2 || !s_.keep_value_without_best) h_.set_condition_value(2, r_.best2);
        force_setting();

        // The third diet starts just above the pig's state on the first day of diet 2.
        const int kind3 = kind2;
        if (kind2 == 1 || kind2 == 2) {
            h_.set_condition_kind(3, kind3);
            h_.set_condition_value(3, lower(kind3, diet2_start()));
        }
        h_.set_diet(2, true);
        h_.set_diet(3, true);
        force_setting();
        h_.set_diet(2, true);
        const int kind3_now = h_.condition_kind(3);
        const Range r3 = range(kind3_now, diet2_start());
        h_.set_diet(3, true);
        force_on();
        estimate_ = r_.evaluations + r3.width() + 4;
        for (int x = r3.lo; x <= r3.up; ++x) {
            const double v = evaluate(3, x);
            if (v < best) {
                best = v;
                r_.best3 = x;
                r_.found3 = true;
            }
        }
        const bool diet3 = r_.found3;
        if (diet3) {
            h_.set_condition_value(3, r_.best3);
        } else {
            // Three diets never beat two: refine the two-diet plan alone. A
            // species that writes the best value whatever it is shows 0 for
            // the third switch, with the third diet off.
            if (!s_.keep_value_without_best) h_.set_condition_value(3, 0);
            h_.set_diet(3, false);
            h_.set_condition_value(2, current2());
        }
        force_setting();

        refine(diet3, std::max(r2.width(), r3.width()));
        r_.diet3 = diet3;
        if (kind2 != 1 && kind2 != 2) return;
        // The third switch a two-diet end shows: the value the passes left
        // (a species that writes the best value whatever it is shows 0).
        const int passes3 = s_.keep_value_without_best ? value3_in_panel() : 0;
        improve(r2.width() + r3.width());
        leave_at_best(passes3);
    }

    int value3_in_panel() const {
        try {
            return h_.condition_value(3);
        } catch (const ConversionError&) {
            return 0;
        }
    }

    // Full passes from the least surplus so far, diet 2 with the third diet
    // held, then diet 3 (or none) with diet 2 held, until a round changes
    // neither; then the steps of both switches together from there. From a
    // lower one the search goes on down through the settings one unit away
    // on either switch or both while one is lower, and the passes run again
    // from where that ends, until nothing is lower.
    void improve(int width) {
        if (!best_) return;
        for (;;) {
            estimate_ = r_.evaluations + width + 6;
            const Setting from = *best_;
            pass2(from);
            pass3(*best_);
            if (*best_ != from) continue;
            if (!lower_step(from, true)) return;
            while (lower_step(*best_, false)) {
            }
        }
    }

    // The passes move one switch at a time: from a three-diet setting, the
    // four settings one unit away on both switches (a valley across the
    // switches) are tried here, and unless `both_only` the four one unit
    // away on either switch too. Two diets have one switch, and every
    // two-diet setting was run by the diet-2 pass. True when one is below s
    // (taken by value: the least moves while the steps are tried).
    bool lower_step(const Setting s, bool both_only) {
        if (!s.diet3) return false;
        for (int a = -1; a <= 1; ++a)
            for (int b = -1; b <= 1; ++b) {
                if ((a == 0 && b == 0) || (both_only && (a == 0 || b == 0))) continue;
                if (can_step(s, a, b)) value_of({true, s.c2 + a, s.c3 + b});
            }
        return *best_ != s;
    }

    // Whether the three-diet setting a unit away from s on diet 2 and b on
    // diet 3 may be one the search can leave.
    bool can_step(const Setting& s, int a, int b) const {
        const int up = upper(kind_);
        const int c2 = s.c2 + a, c3 = s.c3 + b;
        if (c2 < lower(kind_, 1) || (kind_ == 1 && c2 > up)) return false;
        // A third diet starts above the state of the first day of diet 2.
        const auto from = diet3_from_.find(c2);
        return c3 > c2 && (kind_ != 1 || c3 <= up) && (from == diet3_from_.end() || c3 >= from->second);
    }

    void pass2(const Setting& held) {
        const int up = upper(kind_);
        for (int c2 = lower(kind_, 1); kind_ == 2 || c2 <= up; ++c2) {
            // A third diet starts above the state of the first day of diet 2.
            if (held.diet3 && c2 >= held.c3) return;
            // A weight not reached, or a third diet that no longer starts
            // after diet 2, ends the pass: so do all values above it.
            if (!value_of({held.diet3, c2, held.diet3 ? held.c3 : 0})) return;
        }
    }

    void pass3(const Setting& held) {
        const int up = upper(kind_);
        if (!value_of({false, held.c2, 0})) return;
        for (int c3 = diet3_from_.at(held.c2); kind_ == 2 || c3 <= up; ++c3)
            if (!value_of({true, held.c2, c3})) return;
    }

    // The panel and the run at the least surplus evaluated.
    void leave_at_best(int passes3) {
        if (!best_) return;
        const Setting b = *best_;
        if (!(last_ && *last_ == b)) {
            h_.set_condition_value(2, b.c2);
            h_.set_condition_value(3, b.diet3 ? b.c3 : passes3);
            h_.set_diet(3, b.diet3);
            force_setting();
            last_ = b;
        } else if (!b.diet3) {
            h_.set_condition_value(3, passes3);
        }
        r_.final2 = b.c2;
        r_.final3 = b.diet3 ? b.c3 : 0;
        r_.diet3 = b.diet3;
    }

    int current2() const { return r_.found2 || !s_.keep_value_without_best ? r_.best2 : h_.condition_value(2); }

    // One downward walk; returns the value it ends on.
    int walk(int diet, int cur, int kind) {
        bool raised = false;
        while (!raised && cur > lower(kind, diet == 2 ? 1 : diet2_start())) {
            const double before = h_.CalcNSurplus();
            --cur;
            raised = before < evaluate(diet, cur);
        }
        if (raised || s_.step_up_at_limit) {
            ++cur;
            evaluate(diet, cur);
        }
        return cur;
    }

    void refine(bool diet3, int width) {
        const int kind2 = h_.condition_kind(2), kind3 = h_.condition_kind(3);
        int cur2 = current2();
        r_.final2 = cur2;
        r_.final3 = diet3 ? r_.best3 : 0;
        if (kind2 != 1 && kind2 != 2) return;
        int cur3 = r_.best3;
        const int rounds = std::max(width, 1);
        estimate_ = r_.evaluations + 2 * rounds;
        for (int round = 0; round < rounds; ++round) {
            const int start2 = cur2, start3 = cur3;
            cur2 = walk(2, cur2, kind2);
            if (diet3 && (kind3 == 1 || kind3 == 2)) cur3 = walk(3, cur3, kind3);
            if (cur2 == start2 && cur3 == start3) break;
        }
        r_.final2 = cur2;
        r_.final3 = diet3 ? cur3 : 0;
    }

    SwitchSearchHost& h_;
    const SwitchSearchSpecies& s_;
    const SearchProgress& progress_;
    SwitchSearchResult r_;
    int estimate_ = 0;
    int kind_ = 0;  // the switch kind of the settings compared
    // Every setting evaluated, with its surplus (none: one the search cannot leave).
    std::map<Setting, std::optional<double>> seen_;
    // The first diet-3 value after diet 2 from c2 (by c2).
    std::map<int, int> diet3_from_;
    std::optional<Setting> best_;
    double best_surplus_ = 0;
    std::optional<Setting> last_;  // the setting of the latest run, when it was evaluated
};

}  // namespace

SwitchSearchResult search_switch_points(SwitchSearchHost& host, const SwitchSearchSpecies& s,
                                        const SearchProgress& progress) {
    return Search(host, s, progress).run();
}

std::string search_line(const SwitchSearchResult& r, char sep) {
    const auto n = [sep](double v) { return std::string(trim_blanks(format_shown("%8.2f", v, sep))); };
    // What the window showed, and the start forced anew when that is another
    // surplus (diets not forced, or forced for other parameters).
    std::string before = n(r.shown_before);
    const bool other = r.start_evaluated && r.start_surplus != r.shown_before;
    if (!r.forced_before)
        before += " (diets not forced" + (other ? "; " + n(r.start_surplus) + " forced" : std::string()) + ")";
    else if (other)
        before += " (" + n(r.start_surplus) + " forced anew)";
    return "Cumulative N surplus before the search: " + before + "; after it: " + n(r.surplus) + ".";
}

}  // namespace kv::nutrient
