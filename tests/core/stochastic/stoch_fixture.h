#pragma once
// A working folder with the built-in feed table and plans, and a store
// holding fitted pigs given by hand.
#include <filesystem>
#include <string>
#include <vector>

#include "app/resources.h"
#include "app/store.h"
#include "app/text_file.h"
#include "core/app/temp_folder.h"
#include "stochastic/fitted_pigs.h"

namespace kv::stochastic::test {

// One fitted pig: the nine columns of the store.
struct Pig {
    double Precocity = 0.012, meanPD = 140, FI50 = 24, FI100 = 36, BW_init = 25;
    double first_age = 70, length = 100;
    std::string id;
};

// Store rows 1.. in order; a pig without id is an unfitted row.
inline void fill_store(Store& store, const std::vector<Pig>& rows) {
    store.ParT_size = static_cast<int>(rows.size()) + 1;  // the grid's header row
    for (int l = 1; l <= static_cast<int>(rows.size()); ++l) {
        const Pig& p = rows[static_cast<std::size_t>(l - 1)];
        const double v[9] = {p.Precocity, p.meanPD, p.FI50, p.FI100, p.BW_init, 1.5, 3, p.first_age, p.length};
        for (int c = 1; c <= 9; ++c) store.ParT[l][c] = v[c - 1];
        store.ParIDT[l] = p.id;
    }
    store.ParIDT[store.ParT_size].clear();
    store.estimation_NO = 1;
}

// The built-in plan "Single standard (pig)".
inline constexpr int single_standard_plan = 3;

struct StochFolder {
    kv::test::TempFolder tmp;
    Store store;

    StochFolder() {
        write_file_atomic(path() / "feed.csv", resources::get("feed"));
        write_file_atomic(path() / "feedsequenceplans.csv", resources::get("feedsequenceplans"));
        store.FeedSequence_itemindex = single_standard_plan;
        store.Animal_fname = "sample_data_set_2";
    }
    const std::filesystem::path& path() const { return tmp.path(); }

    void set_rows(const std::vector<Pig>& rows) { fill_store(store, rows); }
};

// n fitted pigs "P1".."Pn" whose parameter column 1 is given.
inline FittedPigs table_of(const std::vector<double>& precocity) {
    Store store;
    std::vector<Pig> rows;
    for (std::size_t i = 0; i < precocity.size(); ++i) {
        Pig p;
        p.id = "P" + std::to_string(i + 1);
        p.Precocity = precocity[i];
        p.meanPD = 100 + static_cast<double>(i * i);  // not a line in Precocity
        p.FI50 = 20 + static_cast<double>(i % 3);
        rows.push_back(p);
    }
    fill_store(store, rows);
    FittedPigs t;
    t.build(store);
    return t;
}

}  // namespace kv::stochastic::test
