#pragma once
// A store with the built-in male broilers fitted under the built-in
// three-phase broiler plan, and a working folder with the program's files.
#include <filesystem>
#include <memory>
#include <string>

#include "app/data_sets.h"
#include "app/startup/first_run.h"
#include "app/store.h"
#include "app/text_file.h"
#include "broilermodel/broiler_session.h"
#include "core/app/temp_folder.h"
#include "growthfit/engine/fit_engine.h"
#include "growthfit/engine/fit_session.h"

namespace kv::broiler::test {

inline void write_program_files(const std::filesystem::path& folder) {
    Store scratch;
    sequence_write_resource(folder);
    load_feed_table_at_start(scratch, folder);
}

// The built-in male broilers fitted under plan 6 (once per test program):
// the store, and the estimation's file of their simulated values.
struct FittedMales {
    std::unique_ptr<Store> store;
    std::string simulated_values;
};
inline const FittedMales& fitted_males() {
    static const FittedMales fitted = [] {
        FittedMales f{std::make_unique<Store>(), {}};
        kv::test::TempFolder dir;
        write_program_files(dir.path());
        choose_builtin_data_set(*f.store, "BroilerMale");
        fitting::FitEngine e(*f.store, Species::broiler, "BroilerMale", dir.path());
        e.import();
        e.readFeedSequenceFile();
        e.build_grid();
        e.LoadFromIni();
        e.FeedSequence = 6;
        fitting::FitSession(e, fitting::EstimateAllAnswer::Overwrite, 0).run();
        e.Simulwrite(dir.path() / "simulated.csv");
        f.simulated_values = read_file(dir.path() / "simulated.csv");
        return f;
    }();
    return fitted;
}

// The store after fitting every bird of "BroilerMale" under plan 6.
inline const Store& fitted_store() { return *fitted_males().store; }

// A session over a copy of the fitted store, in a folder of its own; the
// messages it shows are kept.
struct SessionFixture {
    kv::test::TempFolder dir;
    std::unique_ptr<Store> store = std::make_unique<Store>(fitted_store());
    std::unique_ptr<BroilerSession> session;
    std::vector<SessionMessage> messages;
    int redraws = 0;

    explicit SessionFixture(bool start = true) {
        write_program_files(dir.path());
        session = std::make_unique<BroilerSession>(*store, dir.path());
        session->hooks.message = [this](const SessionMessage& m) { messages.push_back(m); };
        session->hooks.redraw = [this] { ++redraws; };
        if (start) session->startup();
    }
    BroilerSession& s() { return *session; }
};

}  // namespace kv::broiler::test
