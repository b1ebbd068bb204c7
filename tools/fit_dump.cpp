// Runs "Estimate all" (FitSession, the path of the fitting window) on every
// built-in data set under every built-in plan of its species and prints each
// animal's fit at 17 significant digits, so that two builds can be compared
// line by line. Run by hand against a Release build:
//
//   cmake --build build --target kv_fit_dump
//   build/bench/kv_fit_dump [--threads N] [--narrow] > fits.txt
//
// One line per animal row: data set;plan;row;id;Precocity;meanPD;FI50;FI100;
// BW_init;RSS;plan of the fit -- the parameters as the fit found them (the
// broiler's BW_init in kg), or "not fitted: <reason>" for an animal without a
// fit. After each data set and plan a line "#" with the counts and the
// seconds. --narrow sets meanPD's upper limit and initial value to 90 (the
// limits as a correction leaves them; pigs only). --threads N fits on N
// threads (0: one per hardware thread; default 0). --set and --plan keep one
// data set or plan.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/resources.h"
#include "app/store.h"
#include "app/text_file.h"
#include "growthfit/engine/fit_engine.h"
#include "growthfit/engine/fit_session.h"
#include "builtin_data_sets.h"

using namespace kv;
using namespace kv::fitting;

namespace {

std::string g17(double v) {
    char s[40];
    std::snprintf(s, sizeof s, "%.17g", v);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    int threads = 0;
    bool narrow = false;
    std::string only_set;
    int only_plan = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
            threads = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--narrow"))
            narrow = true;
        else if (!std::strcmp(argv[i], "--set") && i + 1 < argc)
            only_set = argv[++i];
        else if (!std::strcmp(argv[i], "--plan") && i + 1 < argc)
            only_plan = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: %s [--threads N] [--narrow] [--set NAME] [--plan N]\n", argv[0]);
            return 2;
        }
    }
    const auto folder = tools::fitting_folder("kv_fit_dump");

    for (const tools::BuiltinDataSet& set : tools::builtin_data_sets) {
        if (!only_set.empty() && only_set != set.name) continue;
        // The narrowed limit is a pig's: a broiler's meanPD lies below 30.
        if (narrow && set.species == Species::broiler) continue;
        const std::vector<int> plans = set.species == Species::pig ? std::vector<int>{1, 2, 3, 4, 5} : std::vector<int>{6};
        for (int plan : plans) {
            if (only_plan != 0 && plan != only_plan) continue;
            Store store;
            store.BroilerSex = set.sex;
            FitEngine e(store, set.species, set.name, folder);
            e.import();
            e.readFeedSequenceFile();
            e.build_grid();
            e.LoadFromIni();
            if (narrow) e.edits.upper[2] = e.edits.initial[2] = "90";
            e.FeedSequence = plan;
            FitSession session(e, EstimateAllAnswer::Overwrite, threads);
            const auto t0 = std::chrono::steady_clock::now();
            const SessionSummary s = session.run();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::size_t a = 0;
            for (int r = 1; r < e.ID_Grid.RowCount(); ++r) {
                std::string line = std::string(set.name) + ";" + std::to_string(plan) + ";" + std::to_string(r) + ";" +
                                   e.ID_Grid.cell(1, r) + ";";
                const EstimationGrid::FittedValues* v = e.ID_Grid.fitted_values(r);
                if (v) {
                    for (std::size_t k = 1; k <= 5; ++k) line += g17((*v)[k]) + ";";
                    line += g17(e.ID_Grid.matrix(r, 6)) + ";" + g17(e.ID_Grid.matrix(r, 7));
                } else {
                    while (a < s.animals.size() && s.animals[a].row < r) ++a;
                    const bool reported = a < s.animals.size() && s.animals[a].row == r;
                    line += "not fitted: " + (reported ? not_fitted_reason(s.animals[a]) : std::string("not run"));
                }
                std::printf("%s\n", line.c_str());
            }
            std::printf("# %s;%d;planned %d;fitted %d;failed %d;refitted %d;further kept %d;on a limit %d;"
                        "evaluations %ld;seconds %.2f\n",
                        set.name, plan, s.planned, s.succeeded, s.failed, s.refitted, s.further_kept, s.on_limit,
                        s.evaluations, seconds);
            std::fflush(stdout);
        }
    }
    return 0;
}
