/*
 * Creates the feed and plans files from built-in resources where they are missing, and loads the
 * feed table into the shared Store. load_feed_table_at_start drives import and turns an Error it
 * throws, or unread lines it leaves behind, into a FeedLoadFailure and the store's partial flags;
 * feed_load_message words that failure for the user. reread_feed_table runs the same load again
 * once the file has changed and passes the differences on. The record of the file's bytes is set
 * before they are parsed, so it stands even when parsing fails.
 */
#include "app/startup/first_run.h"

#include <system_error>

#include "app/errors.h"
#include "app/resources.h"
#include "app/file_as_read.h"
#include "app/text_file.h"
#include "feeds/feed_editing.h"
#include "feeds/feed_file.h"
#include "feeds/file_changes.h"
#include "feeds/plan_file.h"

namespace kv {

namespace fs = std::filesystem;

namespace {

bool file_exists(const fs::path& p) {
    // With the error_code overload a failed check yields false instead of throwing
    // filesystem_error.
    std::error_code ec;
    return fs::exists(p, ec);
}

}  // namespace

void import(Store& store, const fs::path& base_folder) {
    const fs::path file = base_folder / feed_csv_name;
    if (!file_exists(file)) {
        import_write_resource(store, base_folder);
        return;
    }
    store.feed_file_read = read_file_as_read(file);
    const std::string& text = store.feed_file_read.bytes.value();
    // The reader's return value is lost when it throws, so the count also comes back through this
    // variable, and the handler below stores it before passing the error on.
    int feeds_read = 0;
    store.feed_size = 0;
    try {
        store.feed_size = read_feed_table(text, store.feedT, &feeds_read);
    } catch (...) {
        store.feed_size = feeds_read;
        throw;
    }
}

void import_write_resource(Store& store, const fs::path& base_folder) {
    const std::string_view resource = resources::get("feed");
    write_file_atomic(base_folder / feed_csv_name, resource);
    // Reached only once the write has succeeded, so the record holds the bytes just put on disk.
    store.feed_file_read = {base_folder / feed_csv_name, std::string(resource)};
    (void)read_feed_table(resource, store.feedT);
}

void sequence_write_resource(const fs::path& base_folder) {
    const fs::path file = base_folder / feedsequenceplans_csv_name;
    if (file_exists(file)) return;
    write_file_atomic(file, resources::get("feedsequenceplans"));
}

bool load_feed_table_at_start(Store& store, const fs::path& base_folder, FeedLoadFailure* failure) {
    FeedLoadFailure why;
    store.feed_table_partial = false;
    store.feed_unread_line = 0;
    // A file that cannot be read is, to the feed editor, one that changed
    // once it reads.
    store.feed_file_read = {base_folder / feed_csv_name, std::nullopt};
    try {
        import(store, base_folder);
        import(store, base_folder);
        // A load that throws nothing can still hold unread feeds, so it counts as whole only if
        // this text is empty.
        why.unread_feeds = unread_feeds_message(store.feedT, store.feed_size);
        if (why.unread_feeds.empty()) return true;
        // Walking down lets the lowest feed write last: with feeds 3 and 7 unread, the line of
        // feed 3 remains.
        for (int i = store.feed_size; i >= 1; --i)
            if (store.feedT[i].unread_line > 0) why.line = store.feedT[i].unread_line;
        why.feeds_kept = store.feed_size;
    } catch (const FileError& e) {
        why.unreadable = true;
        why.reason = e.what();
    } catch (const Error& e) {
        // The reader stops at the first line that does not read; the feeds
        // before it (feed i on line i + 1) are kept.
        why.feeds_kept = store.feed_size;
        why.line = store.feed_size + 2;
        why.reason = e.what();
    }
    store.feed_table_partial = true;
    store.feed_unread_line = why.unreadable ? 0 : why.line;
    if (failure) *failure = why;
    return false;
}

FeedTableReread reread_feed_table(Store& store, const fs::path& base_folder) {
    FeedTableReread out;
    const fs::path file = base_folder / feed_csv_name;
    if (!store.feed_file_read.of(file)) return out;
    try {
        if (unchanged_since_read(store.feed_file_read, file)) return out;
    } catch (const FileError&) {
        // Read again below, which says why it cannot be.
    }
    // Copied before the load, which overwrites the store's table; the comparison below needs both
    // states.
    const FeedTable before = store.feedT;
    const int before_size = store.feed_size;
    out.reread = true;
    out.whole = load_feed_table_at_start(store, base_folder, &out.failure);
    out.changes = feed_table_changes(before, before_size, store.feedT, store.feed_size);
    // The fits and the windows follow each change, as after a save in the
    // feed editor.
    take_feed_changes(store, FeedLibraryFiles{base_folder}, out.changes);
    return out;
}

std::string feed_load_message(const FeedLoadFailure& failure) {
    if (failure.unreadable) return std::string(feed_file_locked_message);
    if (!failure.unread_feeds.empty())
        return failure.unread_feeds +
               "\r\n\r\nUntil the file is corrected and the program started again, the feed composition and feed "
               "sequence plan editors only show the feeds and plans.";
    // Reached when the reader stopped at a line, so the feeds kept are those before it.
    std::string text = "Line " + std::to_string(failure.line) + " of the feed composition file feed.csv cannot be read";
    if (!failure.reason.empty()) text += ":\r\n" + failure.reason;
    text += ".\r\n\r\n";
    if (failure.feeds_kept == 0)
        text += "No feed before that line could be kept.";
    else if (failure.feeds_kept == 1)
        text += "The feed before that line is kept.";
    else
        text += "The " + std::to_string(failure.feeds_kept) + " feeds before that line are kept.";
    return text;
}

}  // namespace kv
