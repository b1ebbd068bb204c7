#pragma once
// The files that the program keeps in its working folder and creates from the
// built-in resources on the first run: the feed table `feed.csv` and the feed
// sequence plans `feedsequenceplans.csv`. Every function takes the base
// folder of those files (empty: the current directory). Existing files are
// never overwritten here.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/store.h"
#include "feeds/feed_editing.h"

namespace kv {

// Loads base_folder/feed.csv into store.feedT and sets store.feed_size. When
// the file is missing, calls import_write_resource instead and leaves
// feed_size as it was. Throws ConversionError (a field that does not
// convert, a short or empty line), RangeError (more than 100 feeds) or
// FileError (unreadable file). After a failure feed_size counts exactly the
// feeds read completely, which stay in feedT.
void import(Store& store, const std::filesystem::path& base_folder = {});

// Creates base_folder/feed.csv as a byte-for-byte copy of the resource "feed"
// and parses its feeds into feedT[1..]; feed_size is not set (the next import
// reads the new file and sets it). Throws FileError when the file cannot be
// written (an old file is then left whole).
void import_write_resource(Store& store, const std::filesystem::path& base_folder = {});

// Creates base_folder/feedsequenceplans.csv as a copy of the resource
// "feedsequenceplans" when the file is missing; does nothing otherwise.
// Throws FileError when it cannot be written.
void sequence_write_resource(const std::filesystem::path& base_folder = {});

// Why the feed table did not load at start-up.
struct FeedLoadFailure {
    // The file could not be opened, read or created at all.
    bool unreadable = false;
    // Otherwise: the line of feed.csv that does not read (the header is
    // line 1), the feeds read before it and the reader's reason: a table of
    // more feeds than it can hold.
    int line = 0;
    int feeds_kept = 0;
    std::string reason;
    // Or: feed lines that could not be read, each an unread feed in its
    // place (unread_feeds_message), every other feed read.
    std::string unread_feeds;
};

// The feed-table loading of the main window's first activation: import twice
// (the first call creates a missing file, the second reads it). Returns false
// when either call failed or a feed line did not read, and then tells why
// in *failure (when given); the caller shows feed_load_message(*failure)
// and goes on with what feedT and feed_size hold. store.feed_table_partial
// and store.feed_unread_line record the failure, so that the editors leave
// feed.csv alone.
bool load_feed_table_at_start(Store& store, const std::filesystem::path& base_folder = {},
                              FeedLoadFailure* failure = nullptr);

// The feed editor's opening: feed.csv read again where it changed on disk
// since the table was read (store.feed_file_read), so that the editor lists
// the file as it is. Nothing is read while the file holds what was read,
// nor for a table never read from this folder's file. Read again, the
// table, feed_size, the partial flags and feed_file_read hold the file as
// load_feed_table_at_start reads it; `changes` says what changed, feed by
// feed (feed_table_changes), and `whole` and `failure` what
// load_feed_table_at_start says. The fits follow each change, and each is
// handed to the windows (take_feed_changes, feeds/file_changes.h), as after
// a save in the editor.
struct FeedTableReread {
    bool reread = false;
    bool whole = true;
    FeedLoadFailure failure;
    std::vector<FeedChange> changes;
};
FeedTableReread reread_feed_table(Store& store, const std::filesystem::path& base_folder = {});

inline constexpr std::string_view feed_file_locked_message =
    "The feed composition file is locked by an external program. \r\n"
    "Please release the feed.csv file and restart the Kornelvane application.";

// The message of a failed load: feed_file_locked_message for a file that
// cannot be opened; for feed lines that do not read, unread_feeds_message
// and that the editors only show the feeds and plans; for a table too long,
// the line that is one too many and that the feeds before it are kept.
std::string feed_load_message(const FeedLoadFailure& failure);

}  // namespace kv
