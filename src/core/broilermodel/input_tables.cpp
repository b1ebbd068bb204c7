/*
 * Loads two CSV files and the built-in sheets into a fresh heap copy, and the final move is the
 * only statement that touches the caller's tables. Errors from either file are rethrown as
 * FileError with the path in front.
 */
#include "broilermodel/input_tables.h"

#include <memory>
#include <string>

#include "app/errors.h"
#include "feeds/feed_file.h"
#include "feeds/plan_file.h"

namespace kv::broiler {

void read_broiler_tables(const std::filesystem::path& folder, BroilerTables& t) {
    auto fresh = std::make_unique<BroilerTables>();
    const std::filesystem::path plans_file = folder / feedsequenceplans_csv_name;
    try {
        read_plans_file(plans_file, fresh->plans, fresh->sequence_size, true);
    } catch (const Error& e) {
        throw FileError(plans_file.string() + ": " + e.what());
    }

    fresh->sheets = BroilerSheets::builtin();
    fresh->kAA_eredeti = fresh->sheets.feuil1BR.kAA;
    fresh->feuil2 = feuil2_rs();
    fresh->phosphorus = import_051115P_RS();

    const std::filesystem::path feed_file = folder / feed_csv_name;
    auto table = std::make_unique<FeedTable>();
    int n = 0;
    try {
        n = read_tool_feed_table(feed_file, FeedColumns::all, *table, &n);
    } catch (const FileError& e) {
        throw FileError(feed_file.string() + ": " + e.what());
    } catch (const Error& e) {
        // The feeds before the failing line were read: the header is line 1.
        throw FileError(feed_file.string() + ", line " + std::to_string(n + 2) + ": " + e.what());
    }
    fresh->feeds.assign(table->begin(), table->begin() + n);
    t = std::move(*fresh);
}

}  // namespace kv::broiler
