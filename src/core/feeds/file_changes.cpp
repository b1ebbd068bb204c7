/*
 * Finds what changed in the plans file by parsing again the bytes kept from the last reading and
 * comparing that table with the new one. For plans and feeds alike, the store follows each change
 * first and the callback, if one is set, hears of it after, so a callback sees the store already
 * adjusted.
 */
#include "feeds/file_changes.h"

#include <memory>
#include <utility>

#include "app/errors.h"
#include "app/file_as_read.h"
#include "feeds/plan_editing.h"
#include "feeds/plan_file.h"

namespace kv {

void read_plans_taking_changes(Store& store, const std::filesystem::path& file, PlanTable& plans,
                               int& sequence_size) {
    sequence_size = 0;
    FileAsRead now = read_file_as_read(file);
    if (now.bytes) read_plans(*now.bytes, plans, sequence_size);
    // Reached only once read_plans has succeeded; an earlier exchange would lose, on a throw, the
    // bytes the next reading must compare with.
    const FileAsRead before = std::exchange(store.plans_file_read, std::move(now));
    store.sequence_size = sequence_size;
    if (!before.of(file) || before.bytes == store.plans_file_read.bytes) return;
    // The plans as the program last read them; of a file that did not read
    // whole then, those before its bad line.
    auto old = std::make_unique<PlanTable>();
    int old_size = 0;
    try {
        if (before.bytes) read_plans(*before.bytes, *old, old_size);
    } catch (const Error&) {
    }
    for (const PlanChange& change : plan_table_changes(*old, old_size, plans, sequence_size)) {
        follow_plan_change(store, change);
        if (store.outside_changes.plans) store.outside_changes.plans(change, plans, sequence_size);
    }
}

void take_feed_changes(Store& store, const FeedLibraryFiles& files, const std::vector<FeedChange>& changes) {
    for (const FeedChange& change : changes) {
        follow_feed_change(store, files, change);
        if (store.outside_changes.feeds) store.outside_changes.feeds(change);
    }
}

}  // namespace kv
