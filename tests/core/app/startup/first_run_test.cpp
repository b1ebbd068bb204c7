#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace kv
