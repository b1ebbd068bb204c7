#pragma once
// A working folder with the program's files (feed.csv, the plans) and a
// store with both species fitted: the built-in male broilers, and the first
// `pigs` pigs of the default data set entered as fitted, with made-up
// parameters. Tool windows of every kind open on it.
#include <QtGlobal>
#include <string>

#include "app/data_sets.h"
#include "app/number_parse.h"
#include "app/startup/first_run.h"
#include "app/store.h"
#include "core/app/temp_folder.h"
#include "core/broilermodel/session_fixture.h"
#include "growthfit/engine/animal_records.h"

namespace kv::gui {

struct AppSession {
    kv::test::TempFolder dir;
    Store store = kv::broiler::test::fitted_store();

    explicit AppSession(int pigs = 8) {
        kv::broiler::test::write_program_files(dir.path());
        kv::load_feed_table_at_start(store, dir.path());
        choose_builtin_data_set(store, "sample_data_set_2");
        const auto ids =
            kv::fitting::list_animals(kv::fitting::parse_data_records(kv::read_data_set("sample_data_set_2"))).ids;
        store.estimation_NO = 1;
        store.FeedSequence_itemindex = 3;
        store.ParT_size = pigs + 1;
        for (int l = 1; l <= pigs; ++l) {
            const double row[9] = {0.010 + 0.0004 * l, 120.0 + 4 * l, 22.0 + l % 4, 34.0 + l % 5, 20.0 + l,
                                   1.0,                3,             60.0 + l,     95.0 + 2 * l};
            for (int c = 1; c <= 9; ++c) store.ParT[l][c] = row[c - 1];
            store.ParIDT[l] = store.ParID1T[l] = ids[static_cast<std::size_t>(l - 1)];
        }
        store.ParIDT[pigs + 1].clear();
    }
};

// Why a test run under LC_ALL=de_DE.UTF-8 (KV_EXPECT_DECIMAL_COMMA set)
// skips: that locale is not installed; "" when it runs.
inline std::string missingLocale() {
    if (!qEnvironmentVariableIsSet("KV_EXPECT_DECIMAL_COMMA") || !locale_decimal_separator_is_dot()) return {};
    return "the locale " + qgetenv("LC_ALL").toStdString() +
           " cannot be set on this machine (the locales package makes it: tools/install_deps.sh installs it and "
           "generates de_DE.UTF-8)";
}

}  // namespace kv::gui
