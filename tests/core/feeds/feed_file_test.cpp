#include "feeds/feed_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>
#include <utility>

#include <unistd.h>

#include "app/errors.h"
#include "app/resources.h"
#include "app/text_file.h"
#include "core/app/temp_folder.h"

namespace kv {
namespace {

std::vector<std::string> columns_of(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto p = line.find(';', start);
        out.push_back(line.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) return out;
        start = p + 1;
    }
}

std::string join(const std::vector<std::string>& cols) {
    std::string s;
    for (std::size_t i = 0; i < cols.size(); ++i) s += (i ? ";" : "") + cols[i];
    return s;
}

// A feed whose every number is distinct and exact at the written decimals.
feed_type sample_feed() {
    feed_type f;
    f.FoodNameT = "Sample diet";
    double v = 1.0;
    for (auto field : feed_fields) {
        f.*field = v;
        v += 1.5;
    }
    f.DMT = 880;
    f.AshT = 50.5;
    f.OMT = f.DMT - f.AshT;
    return f;
}

std::string one_feed_file(const feed_type& f, char sep = '.') {
    FeedTable t;
    t[1] = f;
    return feed_table_text(t, 1, sep);
}

TEST(FeedFile, BuiltInTableHoldsTheSeventeenFeeds) {
    struct Row {
        const char* name;
        double dm, ash, fat, cp, starch, sugars, omg, fatg, cpg, ca, p, lys, falip;
    };
    const Row rows[17] = {
        {"Finisher diet (low CP)", 873.3, 52.5, 19, 141.7, 509.4, 29.6, 88.9, 37.7, 84.7, 9.72, 6.02, 8.17, 78.4},
        {"Grower diet (low CP)", 873.9, 54.4, 19, 156.3, 484.5, 32, 88.8, 37.6, 85.1, 9.83, 6.14, 9.43, 78.3},
        {"Standard finisher diet", 873, 50, 26, 175, 479, 33.5, 88.7, 47.5, 84.7, 9.91, 6.18, 8.4, 81},
        {"Standard grower diet", 873, 54, 24, 201, 438, 37.1, 88.4, 46.8, 85.1, 10.7, 6.37, 10.2, 80.6},
        {"High protein finisher diet", 873.8, 59.6, 23.2, 190.6, 420.5, 37.9, 88.4, 45.9, 85.2, 10.11, 6.41, 9.63, 80.4},
        {"High protein grower diet", 874.9, 63.5, 21.9, 218.5, 372.4, 42.9, 88, 43.5, 85.6, 10.34, 6.68, 11.54, 79.4},
        {"High CP diet", 876.8, 71.1, 20.3, 273.1, 278.1, 52.6, 87.3, 40.2, 86.1, 10.77, 7.19, 15.31, 77.9},
        {"Ostra FB", 879, 51.1, 116, 158, 323.2, 33.3, 84.5, 78.1, 82.5, 8.81, 3.99, 8.84, 88.2},
        {"Ostra FO", 879, 51.6, 115, 161, 323.2, 33.3, 84.5, 78.1, 82.5, 8.81, 3.99, 9.01, 88.2},
        {"Ostra HOSF", 881, 48.3, 126, 151, 323.9, 33.4, 84.5, 78.1, 82.5, 8.83, 4, 8.45, 88.2},
        {"Ostra LO", 876, 50.9, 116, 159, 322.1, 33.2, 84.5, 78.1, 82.5, 8.78, 3.98, 8.9, 88.2},
        {"Ostra NF", 880, 29.3, 3.2, 141, 323.5, 33.3, 84.5, 78.1, 82.5, 8.82, 3.99, 7.89, 88.2},
        {"Ostra SFO", 879, 48.2, 134, 155, 323.2, 33.3, 84.5, 78.1, 82.5, 8.81, 3.99, 8.67, 88.2},
        {"Ostra Tallow", 880, 50.3, 127, 156, 323.5, 33.3, 84.5, 78.1, 82.5, 8.82, 3.99, 8.5, 88.2},
        {"Broiler starter", 879.7, 49.2, 88.4, 229.3, 325.3, 40.2, 88.4, 70, 80, 12, 8.402923545, 16.875, 78.4},
        {"Broiler grower", 878.9, 41.5, 90, 213.7, 355.8, 37.3, 88.4, 70, 80, 12, 8.402923545, 15.375, 78.4},
        {"Broiler finisher", 878, 35, 90.5, 193, 390.3, 33.9, 88.4, 70, 80, 12, 8.402923545, 12.5, 78.4},
    };
    const std::string text(resources::get("FEED"));
    EXPECT_EQ(split_lines(text)[0], feed_csv_header);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    FeedTable t;
    ASSERT_EQ(read_feed_table(text, t), 17);
    for (int i = 1; i <= 17; ++i) {
        const Row& r = rows[i - 1];
        const feed_type& f = t[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(f.FoodNameT, r.name);
        const double want[] = {r.dm, r.ash, r.fat, r.cp, r.starch, r.sugars, r.omg, r.fatg, r.cpg, r.ca, r.p, r.lys, r.falip};
        const double got[] = {f.DMT, f.AshT, f.FatT, f.CPT, f.StarchT, f.SugarsT, f.OM_GT, f.Fat_GT, f.CP_GT, f.CaT, f.PT, f.LysT, f.FAlipT};
        for (int k = 0; k < 13; ++k) EXPECT_EQ(got[k], want[k]) << "value " << k;
        EXPECT_NEAR(f.OMT, f.DMT - f.AshT, 1e-9);

        // The values filled in: digestibilities in range, amino acids in
        // proportion to lysine, fatty acids adding up to fat x FA share.
        for (auto d : {&feed_type::Dig_N, &feed_type::Dig_Lys, &feed_type::Dig_Met, &feed_type::Dig_Cys,
                       &feed_type::Dig_Trp, &feed_type::Dig_Thr, &feed_type::Dig_Phe, &feed_type::Dig_Tyr,
                       &feed_type::Dig_Leu, &feed_type::Dig_Ile, &feed_type::Dig_Val, &feed_type::Dig_His,
                       &feed_type::Dig_Arg}) {
            EXPECT_GE(f.*d, 75);
            EXPECT_LE(f.*d, 95);
        }
        EXPECT_NEAR(f.LeuT / f.LysT, i >= 15 ? 1.09 : 1.02, 0.01);
        EXPECT_NEAR((f.MetT + f.CysT) / f.LysT, i >= 15 ? 0.74 : 0.62, 0.01);
        double fa = 0;
        for (int k = 37; k < 56; ++k) fa += f.*feed_fields[static_cast<std::size_t>(k)];
        EXPECT_NEAR(fa, f.FatT * f.FAlipT / 100, 0.05);
    }
    // The diets with added fat differ by the fat source.
    auto share = [&](int i, double feed_type::*fa) { return t[i].*fa / (t[i].FatT * t[i].FAlipT / 100); };
    EXPECT_GT(share(9, &feed_type::C226T) + share(9, &feed_type::C205T), 0.15);   // fish oil
    EXPECT_GT(share(10, &feed_type::C181T), 0.70);                                 // high-oleic sunflower
    EXPECT_GT(share(11, &feed_type::C183T), 0.45);                                 // linseed
    EXPECT_GT(share(13, &feed_type::C182T), 0.55);                                 // sunflower
    EXPECT_GT(share(14, &feed_type::C160T) + share(14, &feed_type::C180T), 0.40);  // tallow
    for (int i : {1, 8, 10, 11, 12, 13, 14}) EXPECT_LT(share(i, &feed_type::C226T), 0.01) << i;
}

TEST(FeedFile, WrittenColumnsAndPadding) {
    feed_type f = sample_feed();
    f.FoodNameT = " padded name ";
    f.DMT = 873.3;
    f.AshT = 24.5;
    f.FatT = 0;
    f.CaT = 12;
    f.PT = 8.402923545;
    f.LysT = 8.4;
    f.C100T = 0;
    f.C240T = 123.456;
    f.Dig_Arg = 90;
    const auto cols = columns_of(feed_line_text(f));
    ASSERT_EQ(cols.size(), 98u);
    struct Case {
        int column;
        const char* text;
    };
    const Case cases[] = {
        {1, " padded name "},                    // name unchanged
        {2, "12"}, {3, "11"}, {11, "0"}, {17, "0"}, {23, "0"}, {26, "0"}, {43, "0"}, {64, "0"}, {73, "0"},
        {4, "873.3"}, {5, " 24.5"}, {6, "848.8"}, {7, "  0.0"},
        {24, "12.00"}, {25, " 8.40"},            // Ca and P with two decimals
        {44, " 0.00"}, {62, "123.46"}, {74, " 8.40"}, {98, "90.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(cols[static_cast<std::size_t>(c.column - 1)], c.text) << "column " << c.column;
}

TEST(FeedFile, OrganicMatterIsWrittenAsDryMatterLessAsh) {
    feed_type f = sample_feed();
    f.DMT = 873.33;
    f.AshT = 52.5;
    f.OMT = 1.0;  // not what is written
    FeedTable t;
    ASSERT_EQ(read_feed_table(one_feed_file(f), t), 1);
    EXPECT_DOUBLE_EQ(t[1].DMT, 873.3);
    EXPECT_DOUBLE_EQ(t[1].AshT, 52.5);
    EXPECT_DOUBLE_EQ(t[1].OMT, 820.8);
}

TEST(FeedFile, RoundTripBothSeparators) {
    const feed_type f = sample_feed();
    for (char sep : {'.', ','}) {
        SCOPED_TRACE(sep);
        const std::string text = one_feed_file(f, sep);
        EXPECT_NE(text.find(sep == '.' ? ";880.0; 50.5;829.5;" : ";880,0; 50,5;829,5;"), std::string::npos);
        FeedTable t;
        ASSERT_EQ(read_feed_table(text, t), 1);
        EXPECT_EQ(t[1], f);
    }
}

TEST(FeedFile, BuiltInTableSurvivesSaving) {
    // Saving keeps every value with its digits, on either separator, and
    // the text is stable from the first save on.
    FeedTable a, b;
    ASSERT_EQ(read_feed_table(resources::get("feed"), a), 17);
    EXPECT_EQ(feed_table_text(a, 17, '.'), resources::get("feed"));  // the first run's file, saved unchanged
    const std::string once = feed_table_text(a, 17, ',');
    ASSERT_EQ(read_feed_table(once, b), 17);
    EXPECT_EQ(feed_table_text(b, 17, ','), once);
    for (int i = 1; i <= 17; ++i) {
        EXPECT_EQ(b[i].FoodNameT, a[i].FoodNameT);
        for (std::size_t k = 0; k < feed_fields.size(); ++k)
            EXPECT_EQ(b[i].*feed_fields[k], a[i].*feed_fields[k]) << i << " field " << k + 2;
    }
    EXPECT_EQ(b[15].PT, 8.402923545);
    EXPECT_EQ(b[15].LysT, 16.875);
}

// Saving writes back every column that the program does not use, and every
// value that was not changed, as the file held it; a changed value takes the
// column's format. Files: the built-in table and one with odd but readable
// fields (text in unread columns, padded, comma and long numbers, an organic
// matter that is not DM - Ash, CRLF and LF lines).
TEST(FeedFile, SavingWritesBackWhatWasRead) {
    std::string odd_line = feed_line_text(sample_feed());
    auto cols = columns_of(odd_line);
    const std::pair<int, const char*> odd[] = {
        {2, "Trial 7, batch \"B\" (n.d.)"}, {3, "10"}, {11, ""}, {17, "n/a"}, {26, "  1,6"},
        {6, "  829.0"},                       // not DM - Ash (829.5)
        {25, "8.402923545"}, {74, "16.875"}, {63, "78,40"}, {98, "0089.000"}, {73, "-"},
    };
    for (const auto& [col, text] : odd) cols[static_cast<std::size_t>(col - 1)] = text;
    odd_line = join(cols);
    const std::string odd_file = std::string(feed_csv_header) + "\r\n" + odd_line + "\n" + odd_line + "\r\n";

    for (const std::string& file : {std::string(resources::get("feed")), odd_file}) {
        FeedTable t;
        const int n = read_feed_table(file, t);
        ASSERT_GT(n, 0);
        const auto read_lines = split_lines(file);
        for (char sep : {'.', ','}) {
            const auto saved = split_lines(feed_table_text(t, n, sep));
            ASSERT_EQ(saved.size(), read_lines.size());
            EXPECT_EQ(saved[0], feed_csv_header);
            for (int i = 1; i <= n; ++i) {
                const auto want = columns_of(read_lines[static_cast<std::size_t>(i)]);
                const auto got = columns_of(saved[static_cast<std::size_t>(i)]);
                ASSERT_EQ(got.size(), want.size());
                for (std::size_t c = 0; c < want.size(); ++c)
                    EXPECT_EQ(got[c], want[c]) << "feed " << i << " column " << c + 1 << " sep " << sep;
            }
        }
        // A changed value is written in its column's format; the rest of the
        // line stays as read.
        t[1].LysT = 9.5;
        t[1].FoodNameT = "Renamed";
        const auto got = columns_of(split_lines(feed_table_text(t, n, '.'))[1]);
        auto want = columns_of(read_lines[1]);
        want[0] = "Renamed";
        want[73] = " 9.50";
        EXPECT_EQ(got, want);
    }
}

TEST(FeedFile, ZeroFeedsIsTheHeaderOnly) {
    FeedTable t;
    const std::string text = feed_table_text(t, 0, '.');
    EXPECT_EQ(text, std::string(feed_csv_header) + "\r\n");
    EXPECT_EQ(read_feed_table(text, t), 0);
    EXPECT_EQ(read_feed_table("", t), 0);
}

// A name keeps every character: one with ";" or quotes is written in
// double quotes; a line break, which no line holds, as a space.
TEST(FeedFile, ANameWithSemicolonsOrQuotesIsQuoted) {
    feed_type f = sample_feed();
    f.FoodNameT = "Wheat;barley \"B\"\r\nmix";
    const std::string text = one_feed_file(f);
    EXPECT_TRUE(split_lines(text)[1].starts_with("\"Wheat;barley \"\"B\"\"  mix\";12;11;")) << text;
    FeedTable t;
    ASSERT_EQ(read_feed_table(text, t), 1);
    EXPECT_EQ(t[1].FoodNameT, "Wheat;barley \"B\"  mix");
    EXPECT_EQ(t[1].DMT, f.DMT);
    EXPECT_EQ(t[1].Dig_Arg, f.Dig_Arg);
}

// A line that does not read is an unread feed in its place, naming the
// column and why: the feeds after it are read under their numbers, the
// message names feed.csv, the line and the column, and a save writes the
// line back as it stands.
TEST(FeedFile, ABadLineIsAnUnreadFeedInItsPlace) {
    const std::string good = feed_line_text(sample_feed());
    auto cols = columns_of(good);
    auto with = [&](int column, const std::string& text) {
        auto c = cols;
        c[static_cast<std::size_t>(column - 1)] = text;
        return join(c);
    };
    auto without_last = cols;
    without_last.pop_back();
    const struct {
        std::string line;
        const char* why;
    } bad_lines[] = {
        {join(without_last), "The line has 97 columns; a feed line has 98"},
        {good + ";1", "The line has 99 columns; a feed line has 98"},
        {good + ";", "The line has 99 columns; a feed line has 98"},  // a trailing ";"
        {"", "The line has 1 columns; a feed line has 98"},          // an empty line
        {with(4, "NA"), "Column 4 (DM) holds 'NA', which is not a number"},
        {with(12, ""), "Column 12 (Dig. OM G) holds '', which is not a number"},
        {with(50, "1.2.3"), "Column 50 (C18:1) holds '1.2.3', which is not a number"},
        {with(98, "9O"), "Column 98 (Dig. Arg) holds '9O', which is not a number"},
        {with(8, "\"1,5e\""), "Column 8 (CP) holds '1,5e', which is not a number"},
        // Readable numbers whose derived values overflow: the organic
        // matter, a nutrient fraction.
        {[&] { auto c = cols; c[3] = "1.7e308"; c[4] = "-1.7e308"; return join(c); }(),
         "the organic matter (dry matter - ash) is not finite"},
        {with(12, "1e307"), "a nutrient fraction is not finite"},
        {with(7, "1.7e308"), "a nutrient fraction is not finite"},
    };
    for (const auto& bad : bad_lines) {
        SCOPED_TRACE(bad.line.substr(0, 40));
        const std::string text =
            std::string(feed_csv_header) + "\r\n" + good + "\r\n" + bad.line + "\r\n" + good + "\r\n";
        FeedTable t;
        int read = -1;
        ASSERT_EQ(read_feed_table(text, t, &read), 3);
        EXPECT_EQ(read, 3);
        EXPECT_EQ(t[1], sample_feed());
        EXPECT_EQ(t[3], sample_feed());
        EXPECT_EQ(t[1].unread_line, 0);
        EXPECT_EQ(t[2].unread_line, 3);
        EXPECT_NE(t[2].unread_reason.find(bad.why), std::string::npos) << t[2].unread_reason;
        const std::string message = unread_feeds_message(t, 3);
        EXPECT_EQ(message.rfind("A line of feed.csv cannot be read:\r\nline 3 (feed 2", 0), 0u) << message;
        EXPECT_NE(message.find(bad.why), std::string::npos) << message;
        EXPECT_EQ(unread_feeds_message(t, 1), "");
        EXPECT_EQ(feed_table_text(t, 3, ','), text);  // the bad line as it stands, the others unchanged

        // A tool window's copy holds the same feeds.
        test::TempFolder dir;
        write_file_atomic(dir.path() / "feed.csv", text);
        FeedTable tool;
        ASSERT_EQ(read_tool_feed_table(dir.path() / "feed.csv", FeedColumns::all, tool), 3);
        EXPECT_EQ(tool[3], sample_feed());
        EXPECT_EQ(tool[2].unread_line, 3);
        EXPECT_EQ(tool[2].unread_reason, t[2].unread_reason);
    }
    // Unread columns are not converted.
    FeedTable t;
    EXPECT_EQ(read_feed_table(std::string(feed_csv_header) + "\r\n" + with(2, "any text") + "\r\n" + with(30, "x"), t), 2);
    EXPECT_EQ(unread_feeds_message(t, 2), "");
}

// The messages about an unread line quote the feed's name with its quotes
// as the file has them: a name read with a quote of its own (one that does
// not pair, or "" inside quotes) is quoted in single quotes, so no quote is
// added that looks like part of it; every other name in double quotes.
TEST(FeedFile, UnreadFeedNamesShowTheirQuotesAsTheFileHasThem) {
    auto cols = columns_of(feed_line_text(sample_feed()));
    cols[7] = "abc";
    const struct {
        std::string field, shown;
    } cases[] = {
        {"Ostra LO", "\"Ostra LO\""},
        {"\"Ostra LO\"", "\"Ostra LO\""},
        {"\"Ostra LO", "'\"Ostra LO'"},
        {"\"Big \"\"Ed\"\"\"", "'Big \"Ed\"'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        cols[0] = c.field;
        FeedTable t;
        ASSERT_EQ(read_feed_table(std::string(feed_csv_header) + "\r\n" + join(cols) + "\r\n", t), 1);
        EXPECT_EQ(unread_feeds_message(t, 1).rfind("A line of feed.csv cannot be read:\r\nline 2 (feed 1, " + c.shown +
                                                       "): Column 8 (CP) holds 'abc', which is not a number.\r\n",
                                                   0),
                  0u)
            << unread_feeds_message(t, 1);
        EXPECT_EQ(unread_feed_refusal(1, t[1]).rfind("Feed 1 (" + c.shown + ") of the feed sequence plan", 0), 0u)
            << unread_feed_refusal(1, t[1]);
    }
}

TEST(FeedFile, FattyAcidColumnsCanBeSkipped) {
    auto cols = columns_of(feed_line_text(sample_feed()));
    cols[49] = "n/a";
    EXPECT_THROW(parse_feed_line(join(cols)), ConversionError);
    const feed_type f = parse_feed_line(join(cols), FeedColumns::without_fatty_acids);
    EXPECT_EQ(f.C100T, 0);
    EXPECT_EQ(f.FAlipT, 0);
    EXPECT_EQ(f.Dig_Arg, sample_feed().Dig_Arg);
    EXPECT_EQ(f.LysT, sample_feed().LysT);
}

TEST(FeedFile, AHundredFeedsAtMost) {
    const std::string line = feed_line_text(sample_feed());
    std::string text = std::string(feed_csv_header) + "\n";
    for (int i = 0; i < 100; ++i) text += line + "\n";
    FeedTable t;
    EXPECT_EQ(read_feed_table(text, t), 100);
    int read = -1;
    EXPECT_THROW(read_feed_table(text + line + "\n", t, &read), RangeError);
    EXPECT_EQ(read, 100);
    EXPECT_EQ(t[100], sample_feed());
}

TEST(FeedFile, SaveReplacesTheFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("kv_feed_file_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / feed_csv_name;
    FeedTable t;
    t[1] = sample_feed();
    t[2] = sample_feed();
    save_feed_table(file, t, 2, '.');
    save_feed_table(file, t, 1, ',');
    EXPECT_EQ(read_file(file), feed_table_text(t, 1, ','));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    EXPECT_THROW(save_feed_table(dir / "missing folder" / feed_csv_name, t, 1, '.'), FileError);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kv
