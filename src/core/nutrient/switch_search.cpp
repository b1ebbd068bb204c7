// The search of the diet switch points of least nitrogen surplus.
#include "nutrient/switch_search.h"

#include <algorithm>
#include <cmath>

#include "app/errors.h"

namespace kv::nutrient {

namespace {

struct Cancelled {};
struct Refused {};

class Search {
public:
    Search(SwitchSearchHost& h, const SwitchSearchSpecies& s, const SearchProgress& p)
        : h_(h), s_(s), progress_(p) {}

    SwitchSearchResult run() {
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
    // The first value above the reference day's and the last below the last day's.
    struct Range {
        int lo = 0, up = -1;
        int width() const { return up >= lo ? up - lo + 1 : 0; }
    };
    double at(int kind, int day) const {
        return kind == 2 ? h_.BW(day) : static_cast<double>(h_.Agemm(day));
    }
    int lower(int kind, int ref_day) const { return static_cast<int>(std::trunc(at(kind, ref_day))) + 1; }
    // The first day of diet 2 in the latest run. A switch the animal never
    // reaches feeds no diet 2: its last day then, above which no third diet
    // can start (its range is empty).
    int diet2_start() const {
        const int day = h_.napk2();
        return day > 0 ? day : h_.duration();
    }
    Range range(int kind, int ref_day) const {
        if (kind != 1 && kind != 2) return {};
        return {lower(kind, ref_day), static_cast<int>(std::trunc(at(kind, h_.duration()))) - 1};
    }

    // The forcing, switched on or run again, must have held.
    void force_on() {
        h_.set_forcing(true);
        if (!h_.forced()) throw Refused{};
    }
    // The setting as the panel holds it, forced from the diets before any
    // forcing: never from diets forced for another setting.
    void force_setting() {
        h_.unforce();
        h_.simulate();
        h_.force();
        if (!h_.forced()) throw Refused{};
    }

    double evaluate(int diet, int value) {
        if (progress_ && !progress_(r_.evaluations, estimate_)) throw Cancelled{};
        h_.set_condition_value(diet, value);
        force_setting();
        ++r_.evaluations;
        return h_.CalcNSurplus();
    }

    void body() {
        const int kind_before = h_.condition_kind(2);
        if (h_.condition_blank(2) && (kind_before == 1 || kind_before == 2))
            h_.set_condition_value(2, lower(kind_before, 1));
        h_.set_diet(2, true);
        h_.set_diet(3, false);
        force_on();
        // Switching diet 2 on may have chosen its kind (a one-diet plan gets body weight).
        const int kind2 = h_.condition_kind(2);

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
};

}  // namespace

SwitchSearchResult search_switch_points(SwitchSearchHost& host, const SwitchSearchSpecies& s,
                                        const SearchProgress& progress) {
    return Search(host, s, progress).run();
}

}  // namespace kv::nutrient
