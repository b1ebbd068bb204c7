#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/errors.h"
#include "app/resources.h"
#include "app/startup/first_run.h"
#include "app/text_file.h"
#include "core/app/temp_folder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// The header and the first n feed lines of the built-in table, CRLF ends;
// feeds beyond the 17 built-in ones repeat them.
std::string feed_file(int n) {
    const auto lines = split_lines(resources::get("feed"));
    std::string s = lines.at(0) + "\r\n";
    for (int i = 0; i < n; ++i) s += lines.at(1 + static_cast<std::size_t>(i) % (lines.size() - 1)) + "\r\n";
    return s;
}

TEST(FirstRun, EmptyFolderGetsCopiesOfTheResourcesAndTheFeedTable) {
    test::TempFolder dir;
    Store store;
    sequence_write_resource(dir.path());
    import(store, dir.path());
    EXPECT_EQ(store.feed_size, 0) << "creating the file does not count the feeds";
    EXPECT_EQ(store.feedT[1].FoodNameT, "Finisher diet (low CP)");
    import(store, dir.path());
    EXPECT_EQ(store.feed_size, 17);
    EXPECT_EQ(store.feedT[1].FoodNameT, "Finisher diet (low CP)");
    EXPECT_EQ(read_file(dir.path() / "feed.csv"), resources::get("feed"));
    EXPECT_EQ(read_file(dir.path() / "feedsequenceplans.csv"), resources::get("FEEDSEQUENCEPLANS"));

    Store again;
    EXPECT_TRUE(load_feed_table_at_start(again, dir.path()));
    EXPECT_EQ(again.feed_size, 17);
    for (int i = 1; i <= 17; ++i) EXPECT_EQ(again.feedT[i], store.feedT[i]) << i;
}

TEST(FirstRun, ExistingFilesAreReadNeverRewritten) {
    test::TempFolder dir;
    const std::string feeds = feed_file(3);
    const std::string plans = "\"1\";\"mine\"\r\n";
    write_file_atomic(dir.path() / "feed.csv", feeds);
    write_file_atomic(dir.path() / "feedsequenceplans.csv", plans);
    Store store;
    sequence_write_resource(dir.path());
    EXPECT_TRUE(load_feed_table_at_start(store, dir.path()));
    EXPECT_EQ(store.feed_size, 3);
    EXPECT_EQ(read_file(dir.path() / "feed.csv"), feeds);
    EXPECT_EQ(read_file(dir.path() / "feedsequenceplans.csv"), plans);
}

TEST(FirstRun, FeedCountsFromTheFile) {
    struct Case {
        const char* what;
        std::string text;
        int feed_size;
    };
    const Case cases[] = {
        {"header only", feed_file(0), 0},
        {"empty file", "", 0},
        {"20 feeds", feed_file(20), 20},
        {"100 feeds", feed_file(100), 100},
        {"LF line ends", [] {
             std::string s = feed_file(2);
             std::string out;
             for (char c : s)
                 if (c != '\r') out += c;
             return out;
         }(), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder dir;
        write_file_atomic(dir.path() / "feed.csv", c.text);
        Store store;
        store.feed_size = 9;
        import(store, dir.path());
        EXPECT_EQ(store.feed_size, c.feed_size);
    }
}

// A table too long stops at the line one too many, the feeds before it
// kept; a feed line that does not read is an unread feed in its place, the
// feeds after it read. Either way the table is marked as not the whole file
// and the message names the line (and, for an unread feed, why).
TEST(FirstRun, FailedLoadCountsOnlyCompleteFeeds) {
    const std::string good = feed_file(2);
    struct Case {
        const char* what;
        std::string text;
        int feed_size;
        int line;        // the first line that does not read
        const char* why;  // "": the table stops before it
    };
    const Case cases[] = {
        {"101 feeds", feed_file(101), 100, 102, ""},
        {"empty line after two feeds", good + "\r\n" + split_lines(good)[1] + "\r\n", 4, 4,
         "The line has 1 columns; a feed line has 98"},
        {"short line", good + "Oats;1;2\r\n", 3, 4, "The line has 3 columns; a feed line has 98"},
        {"bad number in the first feed",
         [] {
             auto lines = split_lines(resources::get("feed"));
             std::string bad = lines[1];
             bad.replace(bad.find(';'), 1, ";NA;");  // shifts every column
             return lines[0] + "\r\n" + bad + "\r\n" + lines[2] + "\r\n";
         }(),
         2, 2, "The line has 99 columns; a feed line has 98"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder dir;
        write_file_atomic(dir.path() / "feed.csv", c.text);
        Store store;
        const bool stops = *c.why == '\0';
        if (stops)
            EXPECT_THROW(import(store, dir.path()), Error);
        else
            EXPECT_NO_THROW(import(store, dir.path()));
        EXPECT_EQ(store.feed_size, c.feed_size);
        Store at_start;
        FeedLoadFailure why;
        EXPECT_FALSE(load_feed_table_at_start(at_start, dir.path(), &why));
        EXPECT_EQ(at_start.feed_size, c.feed_size);
        // The store remembers that the table is not the whole file.
        EXPECT_TRUE(at_start.feed_table_partial);
        EXPECT_EQ(at_start.feed_unread_line, c.line);
        // The message names the line that does not read and what was kept.
        EXPECT_FALSE(why.unreadable);
        EXPECT_EQ(why.line, c.line);
        const std::string message = feed_load_message(why);
        if (stops) {
            EXPECT_NE(message.find("Line " + std::to_string(c.line) + " of"), std::string::npos) << message;
            EXPECT_NE(message.find(std::to_string(c.feed_size) + " feeds"), std::string::npos) << message;
        } else {
            EXPECT_EQ(at_start.feedT[c.line - 1].unread_line, c.line);
            EXPECT_EQ(message.rfind("A line of feed.csv cannot be read:\r\nline " + std::to_string(c.line), 0), 0u)
                << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
            EXPECT_NE(message.find("editors only show the feeds and plans"), std::string::npos) << message;
        }
        EXPECT_EQ(read_file(dir.path() / "feed.csv"), c.text) << "a bad file is never replaced";
    }
}

TEST(FirstRun, UnwritableOrUnreadableFilesThrow) {
    test::TempFolder dir;
    Store store;
    const fs::path missing = dir.path() / "no such folder";
    EXPECT_THROW(sequence_write_resource(missing), FileError);
    EXPECT_THROW(import(store, missing), FileError);
    FeedLoadFailure why;
    EXPECT_FALSE(load_feed_table_at_start(store, missing, &why));
    EXPECT_TRUE(why.unreadable);
    EXPECT_TRUE(store.feed_table_partial);
    EXPECT_EQ(store.feed_unread_line, 0);
    // A later load that reads the whole file clears the mark.
    write_file_atomic(dir.path() / "feed.csv", resources::get("feed"));
    EXPECT_TRUE(load_feed_table_at_start(store, dir.path()));
    EXPECT_FALSE(store.feed_table_partial);
    fs::remove(dir.path() / "feed.csv");
    EXPECT_EQ(feed_load_message(why), feed_file_locked_message);

    fs::create_directory(dir.path() / "feed.csv");  // exists but cannot be read
    EXPECT_THROW(import(store, dir.path()), FileError);
}

// The feed editor's opening reads feed.csv again only where the file
// changed since the table was read, and then says what changed feed by
// feed, so that the windows holding feeds follow as after a save.
TEST(FirstRun, TheFeedTableIsReadAgainWhereTheFileChangedOnDisk) {
    // The line of feed n (1-based) of feed_file, with column `col` set to `text`.
    const auto with_column = [](std::string file, int feed, int col, const std::string& text) {
        auto lines = split_lines(file);
        std::string& line = lines.at(static_cast<std::size_t>(feed));
        std::string out;
        std::size_t from = 0;
        for (int c = 1;; ++c) {
            const std::size_t end = std::min(line.find(';', from), line.size());
            out += (c > 1 ? ";" : "") + (c == col ? text : line.substr(from, end - from));
            if (end == line.size()) break;
            from = end + 1;
        }
        line = out;
        file.clear();
        for (const auto& l : lines) file += l + "\r\n";
        return file;
    };
    using Kind = FeedChange::Kind;
    struct Change {
        Kind kind;
        int feed;
        bool values;
    };
    const std::string start = feed_file(17);
    const struct {
        const char* name;
        std::string now;
        std::vector<Change> changes;
        bool whole;
    } cases[] = {
        {"unchanged", start, {}, true},
        {"three feeds appended", feed_file(20), {{Kind::added, 18, true}, {Kind::added, 19, true}, {Kind::added, 20, true}}, true},
        {"one renamed, one value edited",
         with_column(with_column(start, 3, 1, "Renamed"), 5, 8, "201.5"),
         {{Kind::changed, 3, false}, {Kind::changed, 5, true}},
         true},
        {"the last two removed", feed_file(15), {{Kind::deleted, 17, false}, {Kind::deleted, 16, false}}, true},
        {"a line that does not read appended", start + "Broken;1\r\n", {{Kind::added, 18, true}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir;
        write_file_atomic(dir.path() / "feed.csv", start);
        Store store;
        ASSERT_TRUE(load_feed_table_at_start(store, dir.path()));
        if (c.now != start) write_file_atomic(dir.path() / "feed.csv", c.now);
        const FeedTableReread r = reread_feed_table(store, dir.path());
        EXPECT_EQ(r.reread, c.now != start);
        EXPECT_EQ(r.whole, c.whole);
        EXPECT_EQ(store.feed_table_partial, !c.whole);
        ASSERT_EQ(r.changes.size(), c.changes.size());
        for (std::size_t k = 0; k < c.changes.size(); ++k) {
            EXPECT_EQ(r.changes[k].kind, c.changes[k].kind) << k;
            EXPECT_EQ(r.changes[k].feed, c.changes[k].feed) << k;
            EXPECT_EQ(r.changes[k].values_changed, c.changes[k].values) << k;
            EXPECT_TRUE(r.changes[k].outside_editor) << k;
        }
        // The table is the file as it is now, and is what a save compares with.
        Store fresh;
        load_feed_table_at_start(fresh, dir.path());
        ASSERT_EQ(store.feed_size, fresh.feed_size);
        for (int i = 1; i <= fresh.feed_size; ++i) EXPECT_EQ(store.feedT[i], fresh.feedT[i]) << i;
        EXPECT_EQ(store.feed_file_read.bytes, c.now);
        EXPECT_FALSE(reread_feed_table(store, dir.path()).reread);
    }
    // A table never read from the folder's file is left alone.
    test::TempFolder dir;
    write_file_atomic(dir.path() / "feed.csv", start);
    Store store;
    EXPECT_FALSE(reread_feed_table(store, dir.path()).reread);
    EXPECT_EQ(store.feed_size, 0);
}

}  // namespace
}  // namespace kv
