// How far "Minimize N surplus" ends from the least N surplus of all
// whole-number switch settings. Fits every animal of the built-in data sets
// ("Estimate all", as the fit dump does) under the plans of two and three
// phases (pigs: plans 1, 2 and 5; broilers: plan 6), then for each animal of
// a sample, with the forcing ticked at the plan's switches, runs the search
// and tries every setting the search could leave: each diet-2 switch with
// two diets, and each pair of diet-2 and diet-3 switches. Run by hand
// against a Release build:
//
//   cmake --build build --target kv_switch_search_gap
//   build/bench/kv_switch_search_gap [--threads N] [--every K] [--set NAME] [--plan N] > gap.txt
//
// One line per animal: data set;plan;id;search outcome;diet-2 switch;
// diet-3 switch (0: two diets);its surplus;the least setting's switches and
// surplus;the gap in g of N and in % of the least surplus (0 when that is
// not above 0);the surplus at the plan's switches. After each data set and
// plan a line "#" with the animals ended at the least surplus and the mean
// and the largest gap (in %: of the animals whose least surplus is above 0).
// --every K takes every K-th fitted animal of a set (default 1: all);
// --threads N works on N animals at once (default 4).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/data_sets.h"
#include "app/store.h"
#include "broilermodel/broiler_session.h"
#include "growthfit/engine/fit_engine.h"
#include "growthfit/engine/fit_session.h"
#include "pigmodel/pig_model_session.h"
#include "pigmodel/window_inputs.h"
#include "builtin_data_sets.h"

using namespace kv;

namespace {

// What a model window offers the measurement: the diet panel's handlers and
// the latest run.
struct Model {
    virtual ~Model() = default;
    virtual bool ready() = 0;
    virtual nutrient::DietPanel& panel() = 0;
    virtual bool forced() = 0;
    virtual void set_forcing(bool on) = 0;
    virtual void set_diet3(bool on) = 0;
    virtual void set_condition_text(int d, const std::string& t) = 0;
    virtual nutrient::SwitchSearchResult search() = 0;
    virtual double surplus() = 0;
    virtual double BW(int day) = 0;
    virtual int Agemm(int day) = 0;
    virtual int duration() = 0;
    virtual int napk2() = 0;
    virtual int napk3() = 0;
};

// The diet panel's handlers and the search, alike in both sessions.
template <class Session>
struct Panel : Model {
    std::unique_ptr<Session> s;
    bool ok = false;
    bool ready() override { return ok; }
    nutrient::DietPanel& panel() override { return s->panel; }
    bool forced() override { return s->CheckBoxForcedReq; }
    void set_forcing(bool on) override { s->set_forcing(on); }
    void set_diet3(bool on) override { s->set_diet3(on); }
    void set_condition_text(int d, const std::string& t) override { s->set_condition_text(d, t); }
    nutrient::SwitchSearchResult search() override { return s->minimize_N(); }
};

struct Pig : Panel<pigmodel::PigModelSession> {
    Pig(const std::filesystem::path& folder, const pigmodel::FittedPig& pig, int plan) {
        int size = 0;
        s = std::make_unique<pigmodel::PigModelSession>(pigmodel::read_pig_model_inputs(folder, size));
        s->hooks.message = [](const pigmodel::SessionMessage&) {};
        // The plan first, as a window does; it runs once the pig is chosen.
        s->choose_plan(plan, true);
        ok = s->plan() == plan && s->select_animal(pig) && s->result();
    }
    double surplus() override { return s->report().CalcNSurplus; }
    double BW(int day) override { return s->result()->BW[day]; }
    int Agemm(int day) override { return s->result()->Agemm[day]; }
    int duration() override { return s->result()->duration; }
    int napk2() override { return s->result()->napk2; }
    int napk3() override { return s->result()->napk3; }
};

struct Bird : Panel<broiler::BroilerSession> {
    Store store;
    Bird(const std::filesystem::path& folder, const Store& fitted, int row, int plan) : store(fitted) {
        s = std::make_unique<broiler::BroilerSession>(store, folder);
        s->hooks.message = [](const broiler::SessionMessage&) {};
        s->startup();
        ok = s->choose_plan(plan) && s->select_animal(row) && s->run();
    }
    double surplus() override { return s->CalcNSurplus(); }
    double BW(int day) override { return s->run()->s.BW[day]; }
    int Agemm(int day) override { return s->run()->s.Agemm[day]; }
    int duration() override { return s->run()->duration; }
    int napk2() override { return s->run()->napk[2]; }
    int napk3() override { return s->run()->napk[3]; }
};

struct Least {
    bool found = false, refused = false;
    int c2 = 0, c3 = 0;
    double surplus = 0;
    void offer(int a, int b, double v) {
        if (!found || v < surplus) found = true, c2 = a, c3 = b, surplus = v;
    }
};

// Every setting the search could leave, each forced from the diets before
// any forcing (a switch typed with the box ticked forces anew).
Least every_setting(Model& m) {
    Least least;
    const int kind = m.panel().ComboBoxCondition2;
    const auto at = [&](int day) { return kind == 2 ? m.BW(day) : static_cast<double>(m.Agemm(day)); };
    const auto refused = [&] { return !m.forced(); };
    m.set_diet3(false);
    const int lo2 = static_cast<int>(std::trunc(at(1))) + 1;
    const int up = static_cast<int>(std::trunc(at(m.duration()))) - 1;
    for (int c2 = lo2; kind == 2 || c2 <= up; ++c2) {
        m.set_diet3(false);
        m.set_condition_text(2, std::to_string(c2));
        if (refused()) return least.refused = true, least;
        if (m.napk2() == 0) break;
        least.offer(c2, 0, m.surplus());
        const int lo3 = static_cast<int>(std::trunc(at(m.napk2()))) + 1;
        m.set_condition_text(3, std::to_string(lo3));
        m.set_diet3(true);
        for (int c3 = lo3; kind == 2 || c3 <= up; ++c3) {
            m.set_condition_text(3, std::to_string(c3));
            if (refused()) return least.refused = true, least;
            if (kind == 2 && m.napk3() == 0) break;
            least.offer(c2, c3, m.surplus());
        }
    }
    return least;
}

struct Line {
    std::string text;
    bool measured = false;
    double gap = 0;       // g of N above the least surplus
    bool positive = false;  // the least surplus is above 0
    double relative = 0;    // the gap in % of the least surplus, when that is above 0
};

Line measure(Model& m, const std::string& prefix) {
    Line line;
    line.text = prefix;
    if (!m.ready()) return line.text += "not simulated", line;
    m.set_forcing(true);
    if (!m.forced()) return line.text += "forcing refused at the plan's switches", line;
    const double plan_surplus = m.surplus();
    const nutrient::SwitchSearchResult r = m.search();
    const char* outcome = r.outcome == nutrient::SearchOutcome::Done        ? "done"
                          : r.outcome == nutrient::SearchOutcome::Cancelled ? "cancelled"
                          : r.outcome == nutrient::SearchOutcome::Refused   ? "refused"
                                                                            : "failed";
    if (r.outcome != nutrient::SearchOutcome::Done) return line.text += outcome, line;
    const double found = m.surplus();
    const int f2 = r.final2, f3 = r.diet3 ? r.final3 : 0;
    const Least least = every_setting(m);
    if (least.refused || !least.found) return line.text += least.refused ? "forcing refused at a setting" : "no setting", line;
    line.measured = true;
    line.gap = found - least.surplus;
    line.positive = least.surplus > 0;
    line.relative = line.positive ? 100 * line.gap / least.surplus : 0;
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s;%d;%d;%.6f;%d;%d;%.6f;%.6f;%.4f;%.6f", outcome, f2, f3, found, least.c2,
                  least.c3, least.surplus, line.gap, line.relative, plan_surplus);
    line.text += buf;
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    int threads = 4, every = 1, only_plan = 0;
    std::string only_set;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
            threads = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--every") && i + 1 < argc)
            every = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--set") && i + 1 < argc)
            only_set = argv[++i];
        else if (!std::strcmp(argv[i], "--plan") && i + 1 < argc)
            only_plan = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: %s [--threads N] [--every K] [--set NAME] [--plan N]\n", argv[0]);
            return 2;
        }
    }
    const auto folder = tools::fitting_folder("kv_switch_search_gap_" + std::to_string(::getpid()));

    for (const tools::BuiltinDataSet& set : tools::builtin_data_sets) {
        if (!only_set.empty() && only_set != set.name) continue;
        const std::vector<int> plans = set.species == Species::pig ? std::vector<int>{1, 2, 5} : std::vector<int>{6};
        for (int plan : plans) {
            if (only_plan != 0 && plan != only_plan) continue;
            Store store;
            store.BroilerSex = set.sex;
            if (set.species == Species::broiler) choose_builtin_data_set(store, set.name);
            fitting::FitEngine e(store, set.species, set.name, folder);
            e.import();
            e.readFeedSequenceFile();
            e.build_grid();
            e.LoadFromIni();
            e.FeedSequence = plan;
            fitting::FitSession(e, fitting::EstimateAllAnswer::Overwrite, threads).run();

            // The sample: every `every`-th fitted animal, by its row.
            std::vector<int> rows;
            const int size = set.species == Species::pig ? store.ParT_size : store.ParT_size_Broiler;
            int fitted = 0;
            for (int r = 1; r <= size; ++r) {
                const std::string& id = set.species == Species::pig ? store.ParIDT[r] : store.ParIDT_Broiler[r];
                if (id.empty()) continue;
                if (fitted++ % every == 0) rows.push_back(r);
            }
            std::vector<Line> lines(rows.size());
            std::atomic<std::size_t> next{0};
            auto work = [&] {
                for (std::size_t k; (k = next++) < rows.size();) {
                    const int r = rows[k];
                    std::unique_ptr<Model> m;
                    std::string id;
                    if (set.species == Species::pig) {
                        const auto& p = store.ParT[r];
                        id = store.ParIDT[r];
                        const pigmodel::FittedPig pig{id, {p[1], p[2], p[3], p[4], p[5]}, static_cast<int>(p[8]),
                                                      static_cast<int>(p[9]), static_cast<int>(p[7])};
                        m = std::make_unique<Pig>(folder, pig, plan);
                    } else {
                        id = store.ParIDT_Broiler[r];
                        // The session lists the fitted birds without gaps.
                        int listed = 0;
                        for (int q = 1; q <= r; ++q)
                            if (!store.ParIDT_Broiler[q].empty()) ++listed;
                        m = std::make_unique<Bird>(folder, store, listed, plan);
                    }
                    lines[k] = measure(*m, std::string(set.name) + ";" + std::to_string(plan) + ";" + id + ";");
                }
            };
            std::vector<std::thread> pool;
            for (int t = 0; t < threads; ++t) pool.emplace_back(work);
            for (auto& t : pool) t.join();

            // The relative gap leaves out animals whose least surplus is not above 0.
            double sum = 0, worst = 0, sum_rel = 0, worst_rel = 0;
            int measured = 0, relative = 0, at_least = 0;
            for (const Line& l : lines) {
                std::printf("%s\n", l.text.c_str());
                if (!l.measured) continue;
                ++measured;
                sum += l.gap;
                worst = std::max(worst, l.gap);
                if (l.gap <= 0) ++at_least;
                if (l.positive) {
                    ++relative;
                    sum_rel += l.relative;
                    worst_rel = std::max(worst_rel, l.relative);
                }
            }
            std::printf("# %s;%d;animals %zu;measured %d;at the least %d;mean gap %.4f g (%.4f %%);largest gap %.4f g "
                        "(%.4f %%)\n",
                        set.name, plan, rows.size(), measured, at_least, measured ? sum / measured : 0.0,
                        relative ? sum_rel / relative : 0.0, worst, worst_rel);
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
