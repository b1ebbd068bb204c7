#pragma once
// A working folder with the program's files and a store holding bird M1 of
// the built-in male broilers as the fitting leaves it under the three-phase
// broiler plan (6): the fixture of the broiler benchmarks.
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "app/startup/first_run.h"
#include "app/store.h"

namespace kv::bench {

struct FittedBroiler {
    std::filesystem::path dir;
    Store store;

    explicit FittedBroiler(const std::string& name) {
        dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Store scratch;
        sequence_write_resource(dir);
        load_feed_table_at_start(scratch, dir);
        store.Broiler_fname = "BroilerMale";
        store.BroilerSex = 1;
        store.ParIDT_Broiler[1] = "M1";
        const double fit[9] = {0.04958236963, 10.38042703, 1.328718426, 1.640738463, 73.34376674, 0.0046, 6, 1, 31};
        for (int c = 1; c <= 9; ++c) store.ParT_Broiler[1][c] = fit[c - 1];
        store.ParT_size_Broiler = 2;
        store.FeedSequence_itemindex_Broiler = 6;
    }
    ~FittedBroiler() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    FittedBroiler(const FittedBroiler&) = delete;
    FittedBroiler& operator=(const FittedBroiler&) = delete;
};

}  // namespace kv::bench
