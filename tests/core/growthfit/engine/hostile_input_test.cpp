// Hostile input against the readers of the core: each case is an input that
// once reached undefined behaviour, lost data silently or flooded memory,
// with the outcome it must have now.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/data_sets.h"
#include "app/errors.h"
#include "app/resources.h"
#include "app/text_file.h"
#include "core/growthfit/engine/engine_test_util.h"
#include "feeds/feed_file.h"
#include "feeds/plan_file.h"
#include "growthfit/engine/animal_records.h"
#include "growthfit/engine/fit_ini.h"
#include "growthfit/engine/ini_file.h"

namespace kv::fitting {
namespace {

using Lines = std::vector<std::string>;
// Carries no line end, so each case can append its own: CRLF, LF or a lone CR.
const std::string header = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT";

// The built-in text with every CRLF replaced by a lone CR.
std::string cr_only(std::string_view text) {
    std::string s;
    // Only an LF right after a CR is dropped, so "a\r\nb" becomes "a\rb" while a lone LF would
    // stay. The test i > 0 keeps text[i - 1] inside the view.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\r')) s += text[i];
    return s;
}

std::string feed_with(const std::string& dm, const std::string& ash) {
    const Lines lines = split_lines(resources::get("feed"));
    std::string line = lines[4];  // a built-in feed: DM and Ash are columns 4 and 5
    std::vector<std::string> cols;
    for (std::size_t start = 0;;) {
        // The last column has no semicolon after it: find gives npos, substr takes the rest of the
        // line, and the loop ends only after that column is stored. Empty columns are kept too, so
        // the indexes below stay in step with the file.
        const auto p = line.find(';', start);
        cols.push_back(line.substr(start, p == std::string::npos ? p : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    cols[3] = dm;
    cols[4] = ash;
    std::string out = lines[0] + "\r\n" + lines[1] + "\r\n";
    for (std::size_t i = 0; i < cols.size(); ++i) out += (i ? ";" : "") + cols[i];
    return out + "\r\n";
}

TEST(HostileInput, EachFaultHasItsOutcome) {
    // Shared by the ini case and the file case, whose lambdas hold it by reference, so it has to
    // outlive the table of cases.
    test::Folder dir;
    struct Case {
        const char* what;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"ages that would overflow are refused like text, in the scan, the listing and the records",
         [] {
             const AnimalScan s = scan_animal_data(header + "\r\nA;2147483647;1;\r\nA;-2147483648;1;\r\nB;1;1;\r\n");
             EXPECT_EQ(s.lines, Lines{"B;1;1;0"});
             EXPECT_EQ(s.diagnostics, (Lines{"line 2: the age '2147483647' is not a whole number of days",
                                             "line 3: the age '-2147483648' is not a whole number of days"}));
             // Both ages fit a 32-bit int and differ by only 1, yet they are refused: the limit is
             // on the age itself, not on the span.
             const DataRows data = parse_data_records(header + "\nA;2147483646;1;;\nA;2147483647;1;;\n");
             EXPECT_EQ(list_animals(data).log, Lines{"A discarded - missing data"});
             EXPECT_THROW(read_animal_records(data, "A", Species::pig), ConversionError);
             // The widest ages that pass keep every difference exact.
             const AnimalRecords r = read_animal_records(
                 parse_data_records(header + "\nA;-1000000;1;;\nA;1000000;1;;\n"), "A", Species::pig);
             // Both end days count: 1000000 - (-1000000) + 1 = 2000001.
             EXPECT_EQ(r.duration, 2000001);
         }},
        {"a feed whose organic matter overflows is refused when read: an unread feed",
         [] {
             FeedTable t;
             // Each value is finite alone, but 1.7e308 - (-1.7e308) = 3.4e308 is beyond the
             // largest double, about 1.8e308. The count is still 2 because an unread feed keeps
             // its place in the table.
             EXPECT_EQ(read_feed_table(feed_with("1.7e308", "-1.7e308"), t), 2);
             EXPECT_EQ(t[1].unread_line, 0);
             EXPECT_EQ(t[2].unread_line, 3);
             EXPECT_NE(t[2].unread_reason.find("the organic matter (dry matter - ash) is not finite"),
                       std::string::npos);
             EXPECT_EQ(read_feed_table(feed_with("1e300", "1e300"), t), 2);  // large but finite
             EXPECT_EQ(t[2].unread_line, 0);
         }},
        {"CR-only line ends: the scan, feed.csv and the plans file read every line",
         [] {
             // The last record has no line end at all and must still be read.
             EXPECT_EQ(scan_animal_data(header + "\rA;1;1;\rA;2;1;\rB;5;2;").lines, (Lines{"A;1;2;0", "B;5;5;0"}));
             FeedTable t;
             EXPECT_EQ(read_feed_table(cr_only(resources::get("feed")), t), 17);
             PlanTable plans;
             int n = 0;
             read_plans(cr_only(resources::get("feedsequenceplans")), plans, n, false);
             EXPECT_EQ(n, 6);
         }},
        {"a byte-order mark is no part of the first plan, the first feed or the header",
         [] {
             PlanTable plans;
             int n = 0;
             read_plans("\xEF\xBB\xBF" + std::string(resources::get("feedsequenceplans")), plans, n, false);
             // Were the mark taken as text, this field would be its three bytes followed by "1".
             EXPECT_EQ(plans[1][1], "1");
             FeedTable t;
             EXPECT_EQ(read_feed_table("\xEF\xBB\xBF" + std::string(resources::get("feed")), t), 17);
             EXPECT_EQ(scan_animal_data("\xEF\xBB\xBF" + header + "\r\nA;1;1;\r\n").lines, Lines{"A;1;1;0"});
         }},
        {"a data-set path with \"=\" or a line end remembers its plan in vdemo.ini",
         [&] {
             // The second name holds a line end followed by text shaped like an ini entry; written
             // raw, it would become a line of its own.
             for (const std::string name : {"/data/a=b.csv", "/data/x\r\nEditUmeanPD.Text=1"}) {
                 SaveToIniFeedSq(dir.path(), Species::pig, name, 2);
                 // Saving again under the same name must replace the first entry: 4 is read back,
                 // and the file gains no second line for that data set.
                 SaveToIniFeedSq(dir.path(), Species::pig, name, 4);
                 EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::pig, name), 4);
             }
             const IniFile ini = IniFile::load(dir.path() / ini_file_name);
             EXPECT_EQ(ini.lines().size(), 3u);  // the section and one line per data set
             EXPECT_EQ(LoadFromIni(dir.path(), Species::pig), default_parameter_texts(Species::pig));
         }},
        {"a flood of blank lines keeps a few hundred diagnostics and counts the rest",
         [] {
             const AnimalScan s = scan_animal_data(header + "\n" + std::string(100000, '\n'));
             ASSERT_EQ(s.diagnostics.size(), max_scan_diagnostics + 1);
             // Each blank line accounts for two diagnostics, hence 200000 in all; those above the
             // maximum are only counted, in one closing line.
             EXPECT_EQ(s.diagnostics.back(), more_diagnostics_line("", 2 * 100000 - max_scan_diagnostics));
             EXPECT_TRUE(s.lines.empty());
         }},
        {"a file that is no data file is refused naming it",
         [&] {
             const auto binary = dir.path() / "picture.png";
             // The explicit length 11 is needed because construction from a plain literal would
             // stop at the NUL after "A;1;1;".
             test::write_bytes(binary, header + "\r\n" + std::string("A;1;1;\0\x89PNG", 11));
             const auto one_line = dir.path() / "one_line.txt";
             test::write_bytes(one_line, std::string(max_data_line_length + 1, 'x'));
             for (const auto& p : {binary, one_line}) {
                 try {
                     (void)read_data_file(p);
                     ADD_FAILURE() << p;
                 } catch (const FileError& e) {
                     EXPECT_NE(std::string(e.what()).find(p.string()), std::string::npos) << e.what();
                 }
             }
             // The limit is inclusive: a line of exactly the maximum length passes, one character
             // more was refused above.
             test::write_bytes(one_line, std::string(max_data_line_length, 'x') + "\n" + header);
             EXPECT_NO_THROW((void)read_data_file(one_line));
         }},
    };
    for (const Case& c : cases) {
        // Adds the case's description to its failures. A failed ASSERT leaves only that case's
        // lambda, so the later cases still run.
        SCOPED_TRACE(c.what);
        c.check();
    }
}

}  // namespace
}  // namespace kv::fitting
