#pragma once
// A working folder with the program's files and a store with both species
// fitted: the built-in male broilers, and the pigs of the default data set
// entered as fitted under plan 3. Shared by the laptop-screen tests.
#include "app/data_sets.h"
#include "app/store.h"
#include "core/app/temp_folder.h"
#include "core/broilermodel/session_fixture.h"

namespace kv::gui::laptop {

struct FittedSession {
    kv::test::TempFolder dir;
    Store store = kv::broiler::test::fitted_store();

    FittedSession() {
        kv::broiler::test::write_program_files(dir.path());
        choose_builtin_data_set(store, "sample_data_set_2");
        store.estimation_NO = 1;
        store.FeedSequence_itemindex = 3;
        const int pigs = 8;
        store.ParT_size = pigs + 1;
        for (int l = 1; l <= pigs; ++l) {
            const double row[9] = {0.010 + 0.0004 * l, 120.0 + 4 * l, 22.0 + l % 4, 34.0 + l % 5, 20.0 + l,
                                   1.0,                3,             60.0 + l,     95.0 + 2 * l};
            for (int c = 1; c <= 9; ++c) store.ParT[l][c] = row[c - 1];
            store.ParIDT[l] = store.ParID1T[l] = "Pig" + std::to_string(100 + l);
        }
        store.ParIDT[pigs + 1].clear();
    }
};

}  // namespace kv::gui::laptop
