#pragma once
// A store with the built-in male broilers fitted under the built-in
// three-phase broiler plan, and a working folder with the program's files.
#include <filesystem>
#include <memory>

#include "app/data_sets.h"
#include "app/startup/first_run.h"
#include "app/store.h"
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

// The store after fitting every bird of "BroilerMale" under plan 6 (fitted once per test program).
inline const Store& fitted_store() {
    static const std::unique_ptr<Store> store = [] {
        auto s = std::make_unique<Store>();
        kv::test::TempFolder dir;
        write_program_files(dir.path());
        choose_builtin_data_set(*s, "BroilerMale");
        fitting::FitEngine e(*s, Species::broiler, "BroilerMale", dir.path());
        e.import();
        e.readFeedSequenceFile();
        e.build_grid();
        e.LoadFromIni();
        e.FeedSequence = 6;
        fitting::FitSession(e, fitting::EstimateAllAnswer::Overwrite, 0).run();
        return s;
    }();
    return *store;
}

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
