/*
 * Runs read_broiler_tables over a temporary folder that each step fills differently, and checks
 * what it leaves in one BroilerTables. That object is carried through the whole test, so a check
 * can tell kept values from newly read ones. The steps depend on their order: feeds alone, then an
 * added plan, a malformed plan, an unreadable feed and at last no feed file.
 */
#include "broilermodel/input_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "app/errors.h"
#include "app/resources.h"
#include "app/text_file.h"
#include "core/app/temp_folder.h"
#include "feeds/feed_file.h"

namespace kv::broiler {
namespace {

void write(const std::filesystem::path& p, std::string_view text) { write_file_atomic(p, text); }

TEST(BroilerInputTables, ReadsPlansFeedsAndSheetsAllOrNothing) {
    kv::test::TempFolder dir;
    write(dir.path() / "feed.csv", resources::get("feed"));
    auto t = std::make_unique<BroilerTables>();
    read_broiler_tables(dir.path(), *t);  // no plans file: no plans
    EXPECT_EQ(t->sequence_size, 0);
    EXPECT_EQ(t->feeds.size(), 17u);
    EXPECT_EQ(t->feeds[14].FoodNameT, "Broiler starter");
    for (int k = 1; k <= 14; ++k) EXPECT_EQ(t->kAA_eredeti[k], t->sheets.feuil1BR.kAA[k]);
    EXPECT_EQ(t->sheets.feuil1BR.AaBody[14], 0.0293);  // the "M+C" row
    EXPECT_EQ(t->phosphorus.P_dig, 0.54);

    // The added row stops after ten cells and is still accepted: cell 11 reads as empty text,
    // cells 15 and 16 as "0".
    write(dir.path() / "feedsequenceplans.csv",
          std::string(resources::get("feedsequenceplans")) + "7;\"old\";15;16;1;20;day;\"a\";\"b\";\"age\"\r\n");
    read_broiler_tables(dir.path(), *t);
    EXPECT_EQ(t->sequence_size, 7);
    EXPECT_EQ(t->plans[7][11], "");
    EXPECT_EQ(t->plans[7][15], "0");
    EXPECT_EQ(t->plans[7][16], "0");

    // A malformed plan line names the file and the line and changes nothing.
    write(dir.path() / "feedsequenceplans.csv", std::string(resources::get("feedsequenceplans")) + "8;\"bad\";1;2\r\n");
    try {
        read_broiler_tables(dir.path(), *t);
        FAIL();
    } catch (const FileError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("feedsequenceplans.csv"), std::string::npos) << m;
        EXPECT_NE(m.find("Line 7"), std::string::npos) << m;
    }
    // The 7 plans of the previous successful read are still there; the six good lines of the
    // broken file did not replace them.
    EXPECT_EQ(t->sequence_size, 7);
    write(dir.path() / "feedsequenceplans.csv", resources::get("feedsequenceplans"));
    // A feed line that does not read is an unread feed in its place: the
    // other feeds and the plans are read.
    std::string feeds(resources::get("feed"));
    feeds += "Broken;x;10;abc\r\n";
    write(dir.path() / "feed.csv", feeds);
    read_broiler_tables(dir.path(), *t);
    EXPECT_EQ(t->sequence_size, 6);
    ASSERT_EQ(t->feeds.size(), 18u);
    EXPECT_EQ(t->feeds[16].unread_line, 0);
    EXPECT_EQ(t->feeds[17].unread_line, 19);
    EXPECT_EQ(unread_feeds_message(t->feeds).rfind("A line of feed.csv cannot be read:\r\nline 19 (feed 18, \"Broken\")", 0),
              0u);
    std::filesystem::remove(dir.path() / "feed.csv");
    EXPECT_THROW(read_broiler_tables(dir.path(), *t), FileError);
}

}  // namespace
}  // namespace kv::broiler
