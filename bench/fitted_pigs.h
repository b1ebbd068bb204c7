#pragma once
// For the benchmarks of the tools on the fitted pigs: a working folder with
// the built-in feed table and plans, and a store in which every pig of the
// built-in data set "sample_data_set_2" has been fitted under plan 2
// ("Biphase standard (pig)") by "Estimate all". Made once per program.
#include <filesystem>
#include <string>

#include "app/resources.h"
#include "app/store.h"
#include "app/text_file.h"
#include "growthfit/engine/fit_engine.h"
#include "growthfit/engine/fit_session.h"

namespace kv::bench {

struct FittedPigs {
    std::filesystem::path folder;
    Store store;
    int longest_row = 0;  // the store row of the pig with the longest run
};

inline const FittedPigs& fitted_pigs() {
    static const FittedPigs fp = [] {
        FittedPigs f;
        f.folder = std::filesystem::temp_directory_path() / "kv_bench_fitted_pigs";
        std::filesystem::create_directories(f.folder);
        write_file_atomic(f.folder / "feed.csv", resources::get("feed"));
        write_file_atomic(f.folder / "feedsequenceplans.csv", resources::get("feedsequenceplans"));
        std::filesystem::remove(f.folder / "vdemo.ini");
        f.store.Animal_fname = "sample_data_set_2";
        fitting::FitEngine e(f.store, Species::pig, f.store.Animal_fname, f.folder);
        e.import();
        e.readFeedSequenceFile();
        e.build_grid();
        e.LoadFromIni();
        e.FeedSequence = 2;
        fitting::FitSession(e, fitting::EstimateAllAnswer::Overwrite, 0).run();
        for (int r = 1; r < f.store.ParT_size; ++r)
            if (!f.store.ParIDT[r].empty() &&
                (f.longest_row == 0 || f.store.ParT[r][9] > f.store.ParT[f.longest_row][9]))
                f.longest_row = r;
        return f;
    }();
    return fp;
}

}  // namespace kv::bench
