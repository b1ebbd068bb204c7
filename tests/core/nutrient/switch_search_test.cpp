#include "nutrient/switch_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "app/errors.h"

namespace kv::nutrient {
namespace {

// A synthetic animal: body weight 20.5 + 0.6 (day - 1) kg over 150 days; the
// surplus of a setting is a function of the switch values and the diets on.
// Diets forced once and not put back before the next run carry `drift`
// into its surplus, as diets forced again from forced diets do.
class Host : public SwitchSearchHost {
public:
    std::function<double(int c2, int c3, bool diet3)> surplus;
    int kind2 = 2, kind3 = 0;
    std::string cond2 = "", cond3 = "";
    bool diet2 = false, diet3 = false, forcing = false;
    double last = 0;
    int simulations = 0;
    double drift = 0;
    int forced_runs = 0;  // runs of diets forced for a setting before
    bool diets_forced = false;

    int condition_kind(int d) const override { return d == 2 ? kind2 : kind3; }
    void set_condition_kind(int d, int k) override { (d == 2 ? kind2 : kind3) = k; }
    bool condition_blank(int d) const override { return (d == 2 ? cond2 : cond3).empty(); }
    int condition_value(int d) const override {
        const std::string& t = d == 2 ? cond2 : cond3;
        if (t.empty()) throw ConversionError("blank");
        return std::stoi(t);
    }
    void set_condition_value(int d, int v) override { (d == 2 ? cond2 : cond3) = std::to_string(v); }
    void set_diet(int d, bool on) override { (d == 2 ? diet2 : diet3) = on; }
    bool diet_on(int d) const override { return d == 2 ? diet2 : diet3; }
    void set_forcing(bool on) override {
        forcing = on;
        if (on) force();
    }
    void unforce() override { diets_forced = false; }
    void simulate() override {
        ++simulations;
        const int c2 = cond2.empty() ? 0 : std::stoi(cond2);
        const int c3 = cond3.empty() ? 0 : std::stoi(cond3);
        last = surplus(c2, c3, diet2 && diet3);
        if (diets_forced) {
            ++forced_runs;
            last += drift * forced_runs;
        }
    }
    void force() override {
        if (refuse_at && refuse_at(cond2.empty() ? 0 : std::stoi(cond2), cond3.empty() ? 0 : std::stoi(cond3),
                                   diet2 && diet3))
            forcing = false;
        if (forcing) diets_forced = true;
    }
    bool forced() const override { return forcing; }
    std::function<bool(int c2, int c3, bool diet3)> refuse_at;  // the forcing is refused at these settings
    // Diet 2 switched at c2 ("" : no diet 2), diet 3 by weight at c3 (nullptr: no diet 3).
    void start_at(const char* c2, const char* c3) {
        cond2 = c2;
        diet2 = *c2 != 0;
        if (c3) cond3 = c3, diet3 = true, kind3 = 2;
    }
    double CalcNSurplus() const override { return last; }
    // Daily gains on diet 1 and from the first day of a later diet on. A
    // day's diet follows the switches by its age or its weight at its start;
    // a third diet whose switch comes first leaves no day to diet 2.
    double gain = 0.6, gain2 = 0.6;
    double BW(int day) const override {
        if (day < 1 || day > 150) throw RangeError("day " + std::to_string(day));
        const int n = switch_day();
        return n == 0 || day <= n ? diet1_BW(day) : diet1_BW(n) + gain2 * (day - n);
    }
    int Agemm(int day) const override { return 60 + day; }
    int duration() const override { return 150; }
    int napk2() const override {
        const int n = switch_day();
        return n == 0 || (diet3 && meets(kind3, cond3, n, diet1_BW(n))) ? 0 : n;
    }
    int napk3() const override {
        const int n = diet3 ? switch_day() : 0;
        for (int d = n; n > 0 && d <= 150; ++d)
            if (meets(kind3, cond3, d, BW(d))) return d;
        return 0;
    }

private:
    double diet1_BW(int day) const { return 20.5 + gain * (day - 1); }
    bool meets(int kind, const std::string& cond, int day, double bw) const {
        const int c = cond.empty() ? 0 : std::stoi(cond);
        return kind == 1 ? Agemm(day) >= c : kind == 2 && bw >= c;
    }
    // The first day fed another diet than diet 1; 0 for none.
    int switch_day() const {
        for (int d = 1; diet2 && d <= 150; ++d)
            if (meets(kind2, cond2, d, diet1_BW(d)) || (diet3 && meets(kind3, cond3, d, diet1_BW(d)))) return d;
        return 0;
    }
};

double sq(double x) { return x * x; }

TEST(SwitchSearch, FindsTheLeastSurplusOfThreeDiets) {
    Host h;
    h.surplus = [](int c2, int c3, bool d3) { return d3 ? sq(c2 - 35) + sq(c3 - 70) + 50 : sq(c2 - 40) + 100; };
    const SwitchSearchResult r = search_switch_points(h, pig_switch_search);
    ASSERT_EQ(r.outcome, SearchOutcome::Done) << r.error;
    EXPECT_EQ(r.best2, 40);
    EXPECT_EQ(r.best3, 70);
    EXPECT_EQ(r.final2, 35);
    EXPECT_EQ(r.final3, 70);
    EXPECT_TRUE(r.diet3);
    EXPECT_EQ(h.cond2, "35");
    EXPECT_EQ(h.cond3, "70");
    EXPECT_TRUE(h.diet2 && h.diet3 && h.forcing);
    // The final surplus is that of simulating the final setting again.
    const double reported = r.surplus;
    h.simulate();
    EXPECT_EQ(h.CalcNSurplus(), reported);
    EXPECT_EQ(reported, 50);
}

// Every setting the search runs is forced from the diets before any
// forcing: diets forced for the setting tried before never reach a run, so
// the search ends where it ends without any drift, and a second search from
// there finds the same switches.
TEST(SwitchSearch, EverySettingIsForcedFromTheDietsBeforeForcing) {
    auto s = [](int c2, int c3, bool d3) { return d3 ? sq(c2 - 35) + sq(c3 - 70) + 50 : sq(c2 - 40) + 100; };
    for (const SwitchSearchSpecies* sp : {&pig_switch_search, &broiler_switch_search}) {
        Host plain, drifting;
        plain.surplus = drifting.surplus = s;
        drifting.drift = -0.5;
        const SwitchSearchResult a = search_switch_points(plain, *sp);
        const SwitchSearchResult b = search_switch_points(drifting, *sp);
        ASSERT_EQ(b.outcome, SearchOutcome::Done) << b.error;
        EXPECT_EQ(drifting.forced_runs, 0);
        EXPECT_EQ(b.final2, a.final2);
        EXPECT_EQ(b.final3, a.final3);
        EXPECT_EQ(b.surplus, a.surplus);
        EXPECT_EQ(b.evaluations, a.evaluations);
        const SwitchSearchResult again = search_switch_points(drifting, *sp);
        EXPECT_EQ(again.final2, b.final2);
        EXPECT_EQ(again.final3, b.final3);
        EXPECT_EQ(again.surplus, b.surplus);
    }
}

// The diet-2 weights run up to the last the animal reaches, whatever
// setting the search starts from, though a later switch ends the run at a
// higher weight (diet 2 grows slower): a weight it never reaches feeds diet
// 1 alone and is no switch, however low its surplus.
TEST(SwitchSearch, TheDiet2WeightsEndAtTheLastReached) {
    for (const SwitchSearchSpecies* sp : {&pig_switch_search, &broiler_switch_search}) {
        for (const char* start : {"", "40", "100"}) {
            SCOPED_TRACE(start);
            Host h;
            h.gain2 = 0.3;
            h.cond2 = start;
            // Diet 1 reaches 109.9 kg on the last day.
            h.surplus = [](int c2, int, bool d3) { return d3 ? 1000.0 : c2 >= 110 ? 0.0 : 200.0 - c2; };
            const SwitchSearchResult r = search_switch_points(h, *sp);
            ASSERT_EQ(r.outcome, SearchOutcome::Done) << r.error;
            EXPECT_EQ(r.best2, 109);
            EXPECT_EQ(r.final2, 109);
            EXPECT_FALSE(r.diet3);
            EXPECT_EQ(h.cond2, "109");
            EXPECT_EQ(r.surplus, 91);
        }
    }
}

// An animal that reaches no diet-2 weight: no switch is found, and no third
// diet is looked for after a diet 2 that never starts.
TEST(SwitchSearch, NoWeightReached) {
    for (const SwitchSearchSpecies* sp : {&pig_switch_search, &broiler_switch_search}) {
        Host h;
        h.gain = h.gain2 = 0;
        h.surplus = [](int, int, bool) { return 5.0; };
        const SwitchSearchResult r = search_switch_points(h, *sp);
        ASSERT_EQ(r.outcome, SearchOutcome::Done) << r.error;
        EXPECT_FALSE(r.found2);
        EXPECT_FALSE(r.found3);
        EXPECT_FALSE(h.diet3);
        // The first weight, not reached; the pig's walk steps up from its limit.
        EXPECT_EQ(r.evaluations, sp->step_up_at_limit ? 2 : 1);
    }
}

TEST(SwitchSearch, TiesKeepTheSmallerValueAndTwoDietsCanWin) {
    Host h;
    // Flat two-diet surplus from 30 to 50; three diets never beat it.
    h.surplus = [](int c2, int, bool d3) { return d3 ? 1000 : (c2 >= 30 && c2 <= 50 ? 10.0 : 20.0); };
    const SwitchSearchResult r = search_switch_points(h, pig_switch_search);
    ASSERT_EQ(r.outcome, SearchOutcome::Done);
    EXPECT_EQ(r.best2, 30);
    EXPECT_FALSE(r.found3);
    EXPECT_FALSE(r.diet3);
    EXPECT_FALSE(h.diet3);
    // The walk goes down over equal surpluses, meets the rise at 29 and steps back.
    EXPECT_EQ(r.final2, 30);
    EXPECT_EQ(h.cond2, "30");
}

// The pig's walk that starts on its lower limit still steps one unit up;
// the search then ends on the least surplus it evaluated, on the limit.
TEST(SwitchSearch, WalkAtTheLowerLimitStepsUpAndTheSearchEndsOnTheLeast) {
    Host h;
    std::vector<int> three;  // the diet-2 values run with three diets
    h.surplus = [&](int c2, int c3, bool d3) {
        if (d3) three.push_back(c2);
        return d3 ? c2 + c3 : 1000.0 + c2;
    };
    const SwitchSearchResult r = search_switch_points(h, pig_switch_search);
    ASSERT_EQ(r.outcome, SearchOutcome::Done);
    // Body weight from 20.5 kg: the lowest switch is 21, and the third diet's 22.
    EXPECT_EQ(r.best2, 21);
    EXPECT_NE(std::find(three.begin(), three.end(), 22), three.end());
    EXPECT_EQ(r.final2, 21);
    EXPECT_EQ(r.final3, 22);
    EXPECT_EQ(h.cond2, "21");
    EXPECT_EQ(r.surplus, 43);
}

TEST(SwitchSearch, BlankSwitchStartsAboveTheFirstWeight) {
    Host h;
    std::vector<int> tried;
    h.surplus = [&](int c2, int, bool) {
        tried.push_back(c2);
        return 5.0;
    };
    search_switch_points(h, pig_switch_search);
    ASSERT_FALSE(tried.empty());
    EXPECT_EQ(tried.front(), 21);
}

TEST(SwitchSearch, CancelStopsAndProgressDoesNotChangeTheResult) {
    Host a, b;
    auto s = [](int c2, int c3, bool d3) { return d3 ? sq(c2 - 35) + sq(c3 - 70) + 50 : sq(c2 - 40) + 100; };
    a.surplus = b.surplus = s;
    int asked = 0;
    const SwitchSearchResult ra = search_switch_points(a, pig_switch_search, [&](int, int) {
        ++asked;
        return true;
    });
    const SwitchSearchResult rb = search_switch_points(b, pig_switch_search);
    EXPECT_EQ(asked, ra.evaluations);
    EXPECT_EQ(ra.final2, rb.final2);
    EXPECT_EQ(ra.final3, rb.final3);
    EXPECT_EQ(ra.evaluations, rb.evaluations);

    Host c;
    c.surplus = s;
    const SwitchSearchResult rc = search_switch_points(c, pig_switch_search, [](int done, int) { return done < 5; });
    EXPECT_EQ(rc.outcome, SearchOutcome::Cancelled);
    EXPECT_EQ(rc.evaluations, 5);
}

TEST(SwitchSearch, AFailureEndsTheSearchWithItsText) {
    Host h;
    h.surplus = [](int c2, int, bool) -> double {
        if (c2 == 25) throw ModelError("Floating point error in Suvenda");
        return 1;
    };
    const SwitchSearchResult r = search_switch_points(h, pig_switch_search);
    EXPECT_EQ(r.outcome, SearchOutcome::Failed);
    EXPECT_NE(r.error.find("Floating point"), std::string::npos);
}

// A forcing refused at the start or at any value ends the search as
// Refused, without another evaluation.
TEST(SwitchSearch, ARefusedForcingEndsTheSearch) {
    struct Case {
        int refused_from;
        int evaluations;
    };
    // Diet 2 starts at 21 (just above 20.5 kg) when the forcing is switched
    // on, and the scan runs from 21.
    for (const Case& c : {Case{21, 0}, Case{25, 4}, Case{70, 49}}) {
        for (const SwitchSearchSpecies* sp : {&pig_switch_search, &broiler_switch_search}) {
            Host h;
            h.surplus = [](int c2, int, bool) { return sq(c2 - 60); };
            h.refuse_at = [&](int c2, int, bool) { return c2 >= c.refused_from; };
            const SwitchSearchResult r = search_switch_points(h, *sp);
            EXPECT_EQ(r.outcome, SearchOutcome::Refused) << c.refused_from;
            EXPECT_EQ(r.evaluations, c.evaluations) << c.refused_from;
        }
    }
}

// The broiler's walk stays on its lower limit, and a scan without a best
// value writes 0; three diets that never beat two leave the third diet off.
TEST(SwitchSearch, BroilerWalksAndValuesWithoutABest) {
    Host h;
    h.surplus = [](int c2, int c3, bool d3) { return d3 ? 2000.0 + c2 + c3 : 1000.0 + c2; };
    SwitchSearchResult r = search_switch_points(h, broiler_switch_search);
    ASSERT_EQ(r.outcome, SearchOutcome::Done) << r.error;
    EXPECT_EQ(r.best2, 21);
    EXPECT_EQ(r.final2, 21);  // the walk starts on the limit and takes no step
    EXPECT_FALSE(r.diet3);
    EXPECT_FALSE(h.diet3);
    EXPECT_EQ(h.cond3, "0");
    EXPECT_EQ(h.cond2, "21");
    EXPECT_EQ(h.CalcNSurplus(), 1021);  // the final run is the least surplus found

    // The walks go down while the surplus does not rise and step back after a rise.
    Host w;
    w.surplus = [](int c2, int c3, bool d3) { return d3 ? sq(c2 - 50) + sq(c3 - 80) : 1e4 + sq(c2 - 60); };
    r = search_switch_points(w, broiler_switch_search);
    ASSERT_EQ(r.outcome, SearchOutcome::Done) << r.error;
    EXPECT_EQ(r.best2, 60);
    EXPECT_EQ(r.best3, 80);
    EXPECT_EQ(r.final2, 50);
    EXPECT_EQ(r.final3, 80);
    EXPECT_TRUE(w.diet3);
    EXPECT_EQ(w.CalcNSurplus(), 0);

    // No value between the bounds: the switches end as "0".
    struct Short : Host {
        int Agemm(int day) const override { return day == 1 ? 61 : 62; }
    } s;
    s.kind2 = 1;
    s.surplus = [](int, int, bool) { return 1.0; };
    r = search_switch_points(s, broiler_switch_search);
    EXPECT_FALSE(r.found2);
    EXPECT_EQ(s.cond2, "0");
    EXPECT_EQ(s.cond3, "0");
    EXPECT_FALSE(s.diet3);
}

// The search ends on the least surplus it evaluated, the setting it
// started from evaluated first: never above that setting, and a search from
// where it ended changes nothing. Two diets are best at 60 kg, three at 80
// and 100 kg; the grid passes and walks alone end on two diets at 60 kg,
// and the full passes move diet 2 with the third diet held.
TEST(SwitchSearch, NeverEndsAboveItsStartAndASecondSearchChangesNothing) {
    const auto surplus = [](int c2, int c3, bool d3) { return d3 ? sq(c2 - 80) + sq(c3 - 100) + 10 : sq(c2 - 60) + 100; };
    struct Start {
        const char* name;
        const char *c2, *c3;  // nullptr: diet off
        double surplus;       // of the start; -1: not evaluated
        double end;
    };
    const Start starts[] = {
        {"blank", "", nullptr, -1, 100},
        {"two diets at 45 kg", "45", nullptr, 325, 100},
        {"two diets at 60 kg", "60", nullptr, 100, 100},
        {"three diets at 75 and 100 kg", "75", "100", 35, 10},
        {"three diets at 80 and 100 kg", "80", "100", 10, 10},
    };
    for (const SwitchSearchSpecies* sp : {&pig_switch_search, &broiler_switch_search}) {
        for (const Start& st : starts) {
            SCOPED_TRACE(std::string(st.name) + (sp == &pig_switch_search ? ", pig" : ", broiler"));
            Host h;
            h.surplus = surplus;
            h.start_at(st.c2, st.c3);
            const SwitchSearchResult r = search_switch_points(h, *sp);
            ASSERT_EQ(r.outcome, SearchOutcome::Done) << r.error;
            EXPECT_EQ(r.start_evaluated, st.surplus >= 0);
            if (st.surplus >= 0) {
                EXPECT_EQ(r.start_surplus, st.surplus);
            }
            EXPECT_EQ(r.surplus, st.end);
            EXPECT_EQ(h.CalcNSurplus(), st.end);  // the run shown is that of the end
            EXPECT_EQ(h.cond2, std::to_string(r.final2));
            EXPECT_EQ(h.diet3, r.diet3);
            if (r.diet3) {
                EXPECT_EQ(h.cond3, std::to_string(r.final3));
            }

            const std::string c2 = h.cond2, c3 = h.cond3;
            const SwitchSearchResult again = search_switch_points(h, *sp);
            ASSERT_EQ(again.outcome, SearchOutcome::Done) << again.error;
            EXPECT_TRUE(again.start_evaluated);
            EXPECT_EQ(again.start_surplus, r.surplus);
            EXPECT_EQ(again.surplus, r.surplus);
            EXPECT_EQ(h.cond2, c2);
            EXPECT_EQ(h.cond3, c3);
            EXPECT_EQ(h.diet3, r.diet3);
        }
    }
}

// Passes over one switch at a time cannot leave a setting from which only a
// step of both switches goes down: a valley across the switches (three
// diets least where diet 3 follows diet 2 by 30 kg, and along it at 40 and
// 70 kg). The search tries those steps and runs its passes again from a
// lower one, so that no setting one unit away on either switch or on both,
// nor diet 2 alone, is below its end; from any start, and again from there.
TEST(SwitchSearch, NoNeighbourOfTheEndIsLower) {
    const auto surplus = [](int c2, int c3, bool d3) {
        return d3 ? 100.0 * std::abs(c3 - c2 - 30) + sq(c2 - 40) : 1000 + sq(c2 - 50);
    };
    struct Start {
        const char* name;
        const char *c2, *c3;  // nullptr: diet off
    };
    const Start starts[] = {
        {"blank", "", nullptr},
        {"three diets at 50 and 80 kg (the passes' end)", "50", "80"},
        {"three diets at 45 and 90 kg", "45", "90"},
    };
    const auto expect_no_lower_neighbour = [&](const Host& h) {
        const int c2 = std::stoi(h.cond2);
        const double end = h.CalcNSurplus();
        for (int a = -1; a <= 1; ++a) {
            if (!h.diet3) {
                if (a != 0) {
                    EXPECT_GE(surplus(c2 + a, 0, false), end) << c2 + a;
                }
                continue;
            }
            const int c3 = std::stoi(h.cond3);
            for (int b = -1; b <= 1; ++b) {
                if ((a != 0 || b != 0) && c3 + b > c2 + a) {
                    EXPECT_GE(surplus(c2 + a, c3 + b, true), end) << c2 + a << "/" << c3 + b;
                }
            }
            EXPECT_GE(surplus(c2, 0, false), end);
        }
    };
    for (const SwitchSearchSpecies* sp : {&pig_switch_search, &broiler_switch_search}) {
        for (const Start& st : starts) {
            SCOPED_TRACE(std::string(st.name) + (sp == &pig_switch_search ? ", pig" : ", broiler"));
            Host h;
            h.surplus = surplus;
            h.start_at(st.c2, st.c3);
            const SwitchSearchResult r = search_switch_points(h, *sp);
            ASSERT_EQ(r.outcome, SearchOutcome::Done) << r.error;
            if (r.start_evaluated) {
                EXPECT_LE(r.surplus, r.start_surplus);
            }
            EXPECT_EQ(r.final2, 40);
            EXPECT_EQ(r.final3, 70);
            EXPECT_TRUE(h.diet3);
            EXPECT_EQ(r.surplus, 0);
            EXPECT_EQ(h.CalcNSurplus(), 0);
            expect_no_lower_neighbour(h);

            const SwitchSearchResult again = search_switch_points(h, *sp);
            ASSERT_EQ(again.outcome, SearchOutcome::Done) << again.error;
            EXPECT_EQ(again.final2, r.final2);
            EXPECT_EQ(again.final3, r.final3);
            EXPECT_EQ(again.surplus, r.surplus);
        }
    }
}

// A start the search could not leave is not compared, however low its
// surplus: a third diet that starts before diet 2 would, switches of two
// kinds, and diets the forcing refuses (the search goes on with the grid
// passes, as it would have without it).
TEST(SwitchSearch, AStartItCouldNotLeaveIsNotCompared) {
    struct Start {
        const char* name;
        const char *c2, *c3;
        int kind3;
    };
    const Start starts[] = {
        {"diet 3 at 50 kg before diet 2 at 60 kg", "60", "50", 2},
        {"diet 2 by weight, diet 3 by age", "61", "130", 1},
        {"diets that cannot be forced", "61", "70", 2},
    };
    for (const Start& st : starts) {
        SCOPED_TRACE(st.name);
        Host h;
        // Three diets are never better, but for the start's setting.
        h.surplus = [](int c2, int c3, bool d3) {
            return !d3 ? sq(c2 - 60) + 100 : c2 == 61 || c3 <= c2 ? 0 : 1000.0;
        };
        h.refuse_at = [](int c2, int c3, bool d3) { return d3 && c2 == 61 && c3 == 70; };
        h.cond2 = st.c2, h.cond3 = st.c3;
        h.diet2 = h.diet3 = true;
        h.kind3 = st.kind3;
        const SwitchSearchResult r = search_switch_points(h, pig_switch_search);
        ASSERT_EQ(r.outcome, SearchOutcome::Done) << r.error;
        EXPECT_FALSE(r.start_evaluated);
        EXPECT_EQ(r.surplus, 100);
        EXPECT_EQ(h.cond2, "60");
        EXPECT_FALSE(h.diet3);
        EXPECT_TRUE(h.forcing);
    }
}

// The line after a search: the surplus the window showed before it and the
// one after, with the start forced anew when that differs from what was
// shown (diets not forced, or forced for other parameters).
TEST(SwitchSearch, TheLineSaysTheSurplusBeforeAndAfter) {
    struct Case {
        double shown;
        bool forced, start;
        double start_surplus;
        char sep;
        const char* line;
    };
    const Case cases[] = {
        {192.76, true, true, 192.76, '.', "Cumulative N surplus before the search: 192.76; after it: 185.31."},
        {192.76, true, false, 0, ',', "Cumulative N surplus before the search: 192,76; after it: 185,31."},
        {195, true, true, 192.76, '.',
         "Cumulative N surplus before the search: 195.00 (192.76 forced anew); after it: 185.31."},
        {300.1, false, true, 192.76, '.',
         "Cumulative N surplus before the search: 300.10 (diets not forced; 192.76 forced); after it: 185.31."},
        {300.1, false, false, 0, '.',
         "Cumulative N surplus before the search: 300.10 (diets not forced); after it: 185.31."},
    };
    for (const Case& c : cases) {
        SwitchSearchResult r;
        r.shown_before = c.shown;
        r.forced_before = c.forced;
        r.start_evaluated = c.start;
        r.start_surplus = c.start_surplus;
        r.surplus = 185.3149;
        EXPECT_EQ(search_line(r, c.sep), c.line);
    }
}

}  // namespace
}  // namespace kv::nutrient
