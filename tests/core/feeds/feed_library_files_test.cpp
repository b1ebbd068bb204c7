// feed.csv and feedsequenceplans.csv as spreadsheets and editors write them:
// quoted fields, and every encoding, read, written back and read again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/errors.h"
#include "app/resources.h"
#include "app/text_file.h"
#include "core/app/encodings.h"
#include "core/app/table_reading.h"
#include "core/app/temp_folder.h"
#include "feeds/feed_file.h"
#include "feeds/plan_file.h"

namespace kv {
namespace {

std::vector<std::string> lines_of(std::string_view bytes) { return split_lines(as_utf8(std::string(bytes))); }

// The columns of a feed line, cut at every ";" (the test lines quote none).
std::vector<std::string> columns_of(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ';')
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

std::string join(const std::vector<std::string>& cols) {
    std::string s;
    for (std::size_t i = 0; i < cols.size(); ++i) s += (i ? ";" : "") + cols[i];
    return s;
}

const std::string builtin_feed_line = split_lines(resources::get("feed"))[1];
const std::string user_plan_tail = ";4;0;0;;kg;\"Standard grower diet\";;\" \";;;;;0;0";

// A field in double quotes is one field whatever it holds; a field whose
// quotes do not pair is read as written. The same through the feed reader
// (as a feed's name) and the plans reader (as a plan's name); a line read is
// written back byte for byte, and a name changed to one with ";" or quotes
// reads back whole.
TEST(FeedLibraryFiles, QuotedFieldsThroughBothReaders) {
    const struct {
        const char* column;
        const char* name;
    } cases[] = {
        {"\"Wheat; soft\"", "Wheat; soft"},
        {"\"Big \"\"Ed\"\" mix\"", "Big \"Ed\" mix"},
        {"\"\"\"Quoted\"\"\"", "\"Quoted\""},
        {"  \"Blanks around\" ", "Blanks around"},
        {"Plain \"odd", "Plain \"odd"},       // a quote inside a field
        {"\"A\"\"1\"x\"", "\"A\"\"1\"x\""},   // quotes that do not pair: as written
        {"\"open", "\"open"},
        {"M\xC3\xBCsli", "M\xC3\xBCsli"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        auto cols = columns_of(builtin_feed_line);
        cols[0] = c.column;
        const std::string feed_line = join(cols);
        FeedTable feeds;
        ASSERT_EQ(read_feed_table(std::string(feed_csv_header) + "\r\n" + feed_line + "\r\n", feeds), 1);
        EXPECT_EQ(feeds[1].FoodNameT, c.name);
        EXPECT_EQ(feeds[1].LysT, 8.17);
        EXPECT_EQ(split_lines(feed_table_text(feeds, 1))[1], feed_line);

        const std::string plan_line = std::string("7;") + c.column + user_plan_tail;
        PlanTable plans;
        int n = 0;
        read_plans(plan_line + "\r\n", plans, n);
        ASSERT_EQ(n, 1);
        EXPECT_EQ(plans[1][2], c.name);
        EXPECT_EQ(plans[1][3], "4");
        EXPECT_EQ(plans_text(plans, 1), plan_line + "\r\n");

        const std::string renamed = std::string(c.name) + "; \"2\"";
        feeds[1].FoodNameT = renamed;
        plans[1][2] = renamed;
        FeedTable feeds_back;
        ASSERT_EQ(read_feed_table(feed_table_text(feeds, 1), feeds_back), 1);
        EXPECT_EQ(feeds_back[1].FoodNameT, renamed);
        EXPECT_EQ(feeds_back[1].LysT, 8.17);
        PlanTable plans_back;
        read_plans(plans_text(plans, 1), plans_back, n);
        EXPECT_EQ(plans_back[1][2], renamed);
        EXPECT_EQ(plans_back[1][3], "4");
        // As pandas cuts the fields of the line written.
        EXPECT_EQ(test::table_fields(split_lines(plans_text(plans, 1))[0])[1], renamed);
        EXPECT_EQ(test::table_fields(split_lines(feed_table_text(feeds, 1))[1])[0], renamed);
    }
}

// A spreadsheet that quotes every field (numbers with a decimal comma
// included) is read as the same feeds; a quote that swallows a ";" leaves a
// line of another number of columns, an unread feed.
TEST(FeedLibraryFiles, FeedLinesWithEveryFieldQuotedOrAQuoteUnpaired) {
    auto cols = columns_of(builtin_feed_line);
    for (auto& c : cols) {
        for (char& ch : c)
            if (ch == '.') ch = ',';
        c = "\"" + c + "\"";
    }
    const std::string quoted = join(cols);
    FeedTable a, b;
    ASSERT_EQ(read_feed_table(std::string(feed_csv_header) + "\r\n" + quoted + "\r\n", a), 1);
    ASSERT_EQ(read_feed_table(resources::get("feed"), b), 17);
    EXPECT_EQ(a[1], b[1]);
    EXPECT_EQ(split_lines(feed_table_text(a, 1))[1], quoted);

    cols = columns_of(builtin_feed_line);
    cols[0] = "\"Wheat; soft";
    ASSERT_EQ(read_feed_table(std::string(feed_csv_header) + "\r\n" + builtin_feed_line + "\r\n" + join(cols) + "\r\n", a),
              2);
    EXPECT_EQ(a[1], b[1]);
    EXPECT_EQ(a[2].unread_line, 3);
    EXPECT_EQ(a[2].unread_reason, "The line has 99 columns; a feed line has 98");
}

// feed.csv re-saved by a spreadsheet that quotes every field (numbers too,
// header too, under either separator) or only its texts: a Save keeps the
// header and every unchanged line byte for byte, and writes a new feed and a
// changed value quoted where the file quotes that column.
TEST(FeedLibraryFiles, NewAndChangedLinesKeepTheFileQuoting) {
    const std::vector<std::string> builtin = split_lines(resources::get("feed"));
    const auto quote = [](std::string c) { return "\"" + c + "\""; };
    const struct {
        const char* name;
        bool numbers_quoted;  // else only the texts: the header, the names and comments
        char sep;
    } styles[] = {{"every field", true, '.'}, {"every field, decimal comma", true, ','}, {"texts", false, '.'}};
    for (const auto& style : styles) {
        SCOPED_TRACE(style.name);
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < builtin.size(); ++i) {
            auto cols = columns_of(builtin[i]);
            for (std::size_t k = 0; k < cols.size(); ++k) {
                for (char& ch : cols[k])
                    if (i > 0 && k > 2 && ch == '.') ch = style.sep;
                if (style.numbers_quoted || i == 0 || k < 2) cols[k] = quote(cols[k]);
            }
            lines.push_back(join(cols));
        }
        test::TempFolder dir;
        const auto file = dir.path() / feed_csv_name;
        write_file_atomic(file, join_lines_crlf(lines));
        FeedTable feeds;
        ASSERT_EQ(read_feed_table(read_file(file), feeds), 17);
        save_feed_table(file, feeds, 17, style.sep);
        EXPECT_EQ(read_file(file), join_lines_crlf(lines));  // saved unchanged: the same bytes

        feeds[18] = feeds[3];
        feeds[18].line_read.clear();
        feeds[18].FoodNameT = "New feed";
        feeds[2].CPT = 123.4;
        save_feed_table(file, feeds, 18, style.sep);
        const std::vector<std::string> saved = split_lines(read_file(file));
        ASSERT_EQ(saved.size(), 19u);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (i != 2) EXPECT_EQ(saved[i], lines[i]) << "line " << i + 1;
        const std::string cp = std::string("123") + style.sep + "4";
        EXPECT_EQ(columns_of(saved[2])[7], style.numbers_quoted ? quote(cp) : cp);
        const std::vector<std::string> cols = columns_of(saved[18]);
        ASSERT_EQ(cols.size(), 98u);
        EXPECT_EQ(cols[0], quote("New feed"));
        for (std::size_t k = 1; k < cols.size(); ++k)
            EXPECT_EQ(cols[k].front() == '"', style.numbers_quoted || k == 1) << "column " << k + 1 << ": " << cols[k];
        FeedTable back;
        ASSERT_EQ(read_feed_table(read_file(file), back), 18);
        for (int i = 1; i <= 17; ++i) EXPECT_EQ(back[i], feeds[i]) << "feed " << i;
        EXPECT_EQ(back[18].FoodNameT, "New feed");
        EXPECT_EQ(back[18].CPT, feeds[3].CPT);
    }
}

// Every Unicode blank at the ends of a field reads like a plain blank: a
// plan's fields are taken without it, a number of feed.csv reads, a name in
// quotes is the text inside them, and a feed name that is not quoted keeps
// it as it keeps a plain blank. Unchanged, each line is written back byte
// for byte, in UTF-8 and in the Windows code page (a no-break space, 0xA0).
TEST(FeedLibraryFiles, UnicodeBlanksAroundFieldsReadLikeBlanks) {
    const struct {
        const char* what;
        std::string blank;
    } blanks[] = {
        {"plain blank", " "},
        {"no-break space", "\xC2\xA0"},
        {"narrow no-break space", "\xE2\x80\xAF"},
        {"figure space", "\xE2\x80\x87"},
        {"ideographic space", "\xE3\x80\x80"},
        {"zero-width space", "\xE2\x80\x8B"},
        {"byte-order mark", "\xEF\xBB\xBF"},
        {"no-break space and a blank", "\xC2\xA0 "},
    };
    test::TempFolder dir;
    for (const auto& b : blanks) {
        SCOPED_TRACE(b.what);
        const std::string& B = b.blank;
        const auto around = [&](const std::string& text) { return B + text + B; };
        // feed.csv: a quoted name and numbers with the blank at both ends.
        auto cols = columns_of(builtin_feed_line);
        cols[0] = around("\"Wheat; soft\"");
        cols[3] = around(cols[3]);    // DM
        cols[73] = around(cols[73]);  // Lys
        const std::string feed_line = join(cols);
        const std::string feed_text = std::string(feed_csv_header) + "\r\n" + feed_line + "\r\n";
        FeedTable feeds;
        ASSERT_EQ(read_feed_table(feed_text, feeds), 1);
        EXPECT_EQ(feeds[1].FoodNameT, "Wheat; soft");
        EXPECT_EQ(feeds[1].DMT, 873.3);
        EXPECT_EQ(feeds[1].LysT, 8.17);
        EXPECT_EQ(feed_table_text(feeds, 1), feed_text);
        cols[0] = around("Gerste");
        FeedTable kept;
        ASSERT_EQ(read_feed_table(std::string(feed_csv_header) + "\r\n" + join(cols) + "\r\n", kept), 1);
        EXPECT_EQ(kept[1].FoodNameT, around("Gerste")) << "a name that is not quoted keeps its blanks";

        // The plans file: every field without the blank, quoted or not.
        const std::string plan_line = "7;" + around("\"Grower\"") + ";" + around("4") + ";1;" + around("2") + ";" +
                                      around("65") + ";kg;" + around("Standard grower diet") +
                                      ";\"x\";body weight;;;;;0;0";
        PlanTable plans;
        int n = 0;
        read_plans(plan_line + "\r\n", plans, n);
        ASSERT_EQ(n, 1);
        EXPECT_EQ(plans[1][2], "Grower");
        EXPECT_EQ(plans[1][3], "4");
        EXPECT_EQ(plans[1][5], "2");
        EXPECT_EQ(plans[1][6], "65");
        EXPECT_EQ(plans[1][8], "Standard grower diet");
        EXPECT_EQ(plans_text(plans, 1), plan_line + "\r\n");
    }
    // A no-break space as the code page writes it, around a number and a
    // plan's field: read, and saved back over the file as the same bytes.
    auto cols = columns_of(builtin_feed_line);
    cols[0] = "M\xFCsli";
    cols[73] = "\xA0" "8.17\xA0";
    const std::string feed_bytes = std::string(feed_csv_header) + "\r\n" + join(cols) + "\r\n";
    write_file_atomic(dir.path() / "feed.csv", feed_bytes);
    FeedTable feeds;
    ASSERT_EQ(read_feed_table(read_file(dir.path() / "feed.csv"), feeds), 1);
    EXPECT_EQ(feeds[1].FoodNameT, "M\xC3\xBCsli");
    EXPECT_EQ(feeds[1].LysT, 8.17);
    save_feed_table(dir.path() / "feed.csv", feeds, 1);
    EXPECT_EQ(read_file(dir.path() / "feed.csv"), feed_bytes);
    const std::string plan_bytes = "7;\"M\xFCsli\xA0\";\xA0" "4\xA0" + user_plan_tail + "\r\n";
    write_file_atomic(dir.path() / "plans.csv", plan_bytes);
    PlanTable plans;
    int n = 0;
    read_plans_file(dir.path() / "plans.csv", plans, n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(plans[1][2], "M\xC3\xBCsli\xC2\xA0") << "inside the quotes the blank is part of the name";
    EXPECT_EQ(plans[1][3], "4");
    save_plans(dir.path() / "plans.csv", plans, 1);
    EXPECT_EQ(read_file(dir.path() / "plans.csv"), plan_bytes);
}

class FeedLibraryEncodings : public testing::TestWithParam<test::EncodingCase> {
protected:
    // What the file holds after a save, in which encoding, and whether
    // every line not changed is the line read.
    void expect_written(const std::string& bytes, const std::vector<std::string>& read_lines, std::size_t changed,
                        const char* encoding) {
        EXPECT_EQ(test::encoding_name(bytes), encoding);
        const auto now = lines_of(bytes);
        ASSERT_GE(now.size(), read_lines.size());
        for (std::size_t i = 0; i < read_lines.size(); ++i) {
            if (i != changed) {
                EXPECT_EQ(now[i], read_lines[i]) << "line " << i + 1;
            }
        }
    }
    test::TempFolder dir;
};

// A plans file in each encoding: its names read as typed; saved unchanged
// it is the same bytes; saved with a new plan it keeps its encoding and
// every line read as it was; a name the code page has no character for
// makes the file UTF-8 whole, never "?".
TEST_P(FeedLibraryEncodings, PlansFile) {
    const auto e = GetParam();
    const std::string name = "M\xC3\xBCsli f\xC3\xBCr Ferkel \xE2\x82\xAC";
    const std::string text = std::string(resources::get("feedsequenceplans")) + "7;\"" + name + "\"" + user_plan_tail + "\r\n";
    const auto file = dir.path() / feedsequenceplans_csv_name;
    const std::string bytes = test::in_encoding(text, e.encoding);
    write_file_atomic(file, bytes);

    PlanTable plans;
    int n = 0;
    read_plans_file(file, plans, n);
    ASSERT_EQ(n, 7);
    EXPECT_EQ(plans[7][2], name);
    EXPECT_EQ(plans[6][2], "Broiler three-phase");
    save_plans(file, plans, n);
    EXPECT_EQ(read_file(file), bytes);

    const auto read_lines = lines_of(bytes);
    // "MAß™ 2" fits the code page, and though its bytes there (DF 99) are
    // well-formed UTF-8 too, the file's other lines in the code page keep it
    // read in the code page, unless a UTF-8 byte-order mark makes every
    // well-formed line UTF-8: then, as a name beyond the code page does,
    // it makes the file UTF-8 whole.
    const std::string added = "Neu f\xC3\xBCr Sauen; \"B\"", beyond = "\xC5\x90szi keverék",
                      reads_otherwise = "MA\xC3\x9F\xE2\x84\xA2 2";
    for (const std::string& new_name : {added, reads_otherwise, beyond}) {
        SCOPED_TRACE(new_name);
        plans[++n] = plans[7];
        plans[n].line_read.clear();
        plans[n][1] = std::to_string(n);
        plans[n][2] = new_name;
        save_plans(file, plans, n);
        const std::string saved = read_file(file);
        const bool fits = (new_name != beyond || !test::is_code_page(e.encoding)) &&
                          (new_name != reads_otherwise || e.encoding != FileEncoding::windows_1252_bom);
        expect_written(saved, read_lines, std::size_t(-1), fits ? e.name : "UTF8WithBom");
        PlanTable back;
        int m = 0;
        read_plans_file(file, back, m);
        ASSERT_EQ(m, n);
        for (int i = 1; i <= n; ++i)
            for (int k = 1; k <= 16; ++k) EXPECT_EQ(back[i][k], plans[i][k]) << "plan " << i << " field " << k;
        EXPECT_EQ(test::table_fields(lines_of(saved)[static_cast<std::size_t>(n - 1)])[1], new_name);
    }
}

// feed.csv in each encoding, a quoted name with ";" and quotes among its
// feeds: saved unchanged it is the same bytes; a renamed feed leaves every
// other line as read and the file in its encoding (a name whose code-page
// bytes are also UTF-8 included), or UTF-8 whole where the code page lacks
// a character of the new name.
TEST_P(FeedLibraryEncodings, FeedFile) {
    const auto e = GetParam();
    auto lines = split_lines(resources::get("feed"));
    auto cols = columns_of(lines[17]);
    cols[0] = "\"M\xC3\xBCsli; f\xC3\xBCr \"\"Ferkel\"\" \xE2\x82\xAC\"";
    lines[17] = join(cols);
    const std::string bytes = test::in_encoding(join_lines_crlf(lines), e.encoding);
    const auto file = dir.path() / feed_csv_name;
    write_file_atomic(file, bytes);

    FeedTable feeds;
    ASSERT_EQ(read_feed_table(read_file(file), feeds), 17);
    EXPECT_EQ(feeds[17].FoodNameT, "M\xC3\xBCsli; f\xC3\xBCr \"Ferkel\" \xE2\x82\xAC");
    save_feed_table(file, feeds, 17);
    EXPECT_EQ(read_file(file), bytes);

    for (const std::string& name : {std::string("Bl\xC3\xA9 d'hiver"), std::string("Gerste MA\xC3\x9F\xE2\x84\xA2"),
                                    std::string("\xC5\x90szi")}) {
        SCOPED_TRACE(name);
        feeds[16].FoodNameT = name;
        save_feed_table(file, feeds, 17);
        const std::string saved = read_file(file);
        const bool fits = (name[0] != '\xC5' || !test::is_code_page(e.encoding)) &&
                          (name.find("MA") == std::string::npos || e.encoding != FileEncoding::windows_1252_bom);
        expect_written(saved, lines, 16, fits ? e.name : "UTF8WithBom");
        FeedTable back;
        ASSERT_EQ(read_feed_table(saved, back), 17);
        for (int i = 1; i <= 17; ++i) EXPECT_EQ(back[i], feeds[i]) << "feed " << i;
        EXPECT_EQ(test::table_fields(lines_of(saved)[16])[0], name);
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, FeedLibraryEncodings, testing::ValuesIn(test::file_encodings()),
                         [](const auto& info) { return std::string(info.param.name); });

// feed.csv and the plans file whose lines are in the encodings their
// programs wrote them in (encodings.h: one_encoding_files): every name
// reads as typed (the case the bytes cannot decide as documented), and what
// the editors say when they open names exactly the lines read otherwise;
// saved unchanged, a file of one encoding is the same bytes; after another
// feed or plan is renamed, every name reads back as read, and the file is
// in one encoding: the one it was in, every other line as it was, or that
// of most of its lines where every name fits, else UTF-8 with a mark, and
// the save says so.
class FeedLibraryOneEncoding : public testing::TestWithParam<test::OneEncodingFile> {
protected:
    void expect_saved(const std::string& before, const std::string& saved, const std::string& notice,
                      std::size_t changed) {
        const auto e = GetParam();
        EXPECT_EQ(test::encoding_name(saved), e.written);
        const bool same_encoding = e.one_encoding() && test::encoding_name(before) == e.written;
        EXPECT_EQ(notice.empty(), same_encoding) << notice;
        if (!same_encoding) return;
        const auto was = split_lines(before), now = split_lines(saved);
        ASSERT_EQ(now.size(), was.size());
        for (std::size_t i = 0; i < now.size(); ++i)
            if (i != changed) EXPECT_EQ(now[i], was[i]) << "line " << i + 1;
    }
    test::TempFolder dir;
};

TEST_P(FeedLibraryOneEncoding, FeedFile) {
    const auto e = GetParam();
    auto lines = split_lines(resources::get("feed"));
    for (std::size_t k = 0; k < e.names.size(); ++k) {
        auto cols = columns_of(lines[k + 1]);
        cols[0] = e.names[k].typed;
        lines[k + 1] = join(cols);
    }
    const std::string text = join_lines_crlf(lines);
    const std::string bytes = test::one_encoding_bytes(e, text);
    const auto file = dir.path() / feed_csv_name;
    write_file_atomic(file, bytes);
    EXPECT_EQ(file_encoding_notice(file), test::expected_encoding_notice(e, text, feed_csv_name));

    FeedTable feeds;
    ASSERT_EQ(read_feed_table(read_file(file), feeds), 17);
    for (std::size_t k = 0; k < e.names.size(); ++k)
        EXPECT_EQ(feeds[static_cast<int>(k) + 1].FoodNameT, e.names[k].read_as());
    FeedTable tool;
    ASSERT_EQ(read_tool_feed_table(file, FeedColumns::all, tool), 17);
    EXPECT_EQ(tool[1].FoodNameT, e.names[0].read_as());
    const std::string unchanged_notice = save_feed_table(file, feeds, 17);
    if (e.one_encoding()) EXPECT_EQ(read_file(file), bytes);
    EXPECT_EQ(unchanged_notice.empty(), e.one_encoding()) << unchanged_notice;

    write_file_atomic(file, bytes);
    feeds[10].FoodNameT = "Gerste";
    const std::string notice = save_feed_table(file, feeds, 17);
    const std::string saved = read_file(file);
    expect_saved(bytes, saved, notice, 10);
    FeedTable back;
    ASSERT_EQ(read_feed_table(saved, back), 17);
    for (int i = 1; i <= 17; ++i) EXPECT_EQ(back[i].FoodNameT, feeds[i].FoodNameT) << "feed " << i;
    EXPECT_EQ(file_encoding_notice(file), test::expected_notice_once_saved(e, text, feed_csv_name));
    // Saved again without a change: the same bytes, twice.
    EXPECT_EQ(save_feed_table(file, back, 17), "");
    EXPECT_EQ(read_file(file), saved);
    EXPECT_EQ(save_feed_table(file, back, 17), "");
    EXPECT_EQ(read_file(file), saved);
    // A name typed in any script reads back as typed, and saving again
    // writes the same bytes.
    for (const std::string& name : test::names_typed_in_every_script()) {
        SCOPED_TRACE(name);
        write_file_atomic(file, bytes);
        feeds[10].FoodNameT = name;
        (void)save_feed_table(file, feeds, 17);
        const std::string once = read_file(file);
        ASSERT_EQ(read_feed_table(once, back), 17);
        for (int i = 1; i <= 17; ++i) EXPECT_EQ(back[i].FoodNameT, feeds[i].FoodNameT) << "feed " << i;
        EXPECT_EQ(save_feed_table(file, back, 17), "");
        EXPECT_EQ(read_file(file), once);
    }
}

TEST_P(FeedLibraryOneEncoding, PlansFile) {
    const auto e = GetParam();
    std::string text(resources::get("feedsequenceplans"));
    const std::size_t first_line = split_lines(text).size() + 1;
    std::string added;
    for (std::size_t k = 0; k < e.names.size(); ++k)
        added += std::to_string(k + 7) + ";\"" + e.names[k].typed + "\"" + user_plan_tail + "\r\n";
    text += added;
    const std::string bytes = test::one_encoding_bytes(e, text);
    const auto file = dir.path() / feedsequenceplans_csv_name;
    write_file_atomic(file, bytes);
    EXPECT_EQ(file_encoding_notice(file),
              test::expected_encoding_notice(e, added, feedsequenceplans_csv_name, first_line));

    PlanTable plans;
    int n = 0;
    read_plans_file(file, plans, n);
    ASSERT_EQ(n, 6 + static_cast<int>(e.names.size()));
    for (std::size_t k = 0; k < e.names.size(); ++k) EXPECT_EQ(plans[static_cast<int>(k) + 7][2], e.names[k].read_as());
    const std::string unchanged_notice = save_plans(file, plans, n);
    if (e.one_encoding()) EXPECT_EQ(read_file(file), bytes);
    EXPECT_EQ(unchanged_notice.empty(), e.one_encoding()) << unchanged_notice;

    write_file_atomic(file, bytes);
    plans[2][2] = "Renamed";
    const std::string notice = save_plans(file, plans, n);
    const std::string saved = read_file(file);
    expect_saved(bytes, saved, notice, 1);
    PlanTable back;
    int m = 0;
    read_plans_file(file, back, m);
    ASSERT_EQ(m, n);
    for (int i = 1; i <= n; ++i) EXPECT_EQ(back[i][2], plans[i][2]) << "plan " << i;
    EXPECT_EQ(file_encoding_notice(file),
              test::expected_notice_once_saved(e, added, feedsequenceplans_csv_name, first_line));
    // Saved again without a change: the same bytes, twice.
    EXPECT_EQ(save_plans(file, back, m), "");
    EXPECT_EQ(read_file(file), saved);
    EXPECT_EQ(save_plans(file, back, m), "");
    EXPECT_EQ(read_file(file), saved);
    // A plan named in any script reads back as typed, and saving again
    // writes the same bytes.
    for (const std::string& name : test::names_typed_in_every_script()) {
        SCOPED_TRACE(name);
        write_file_atomic(file, bytes);
        plans[2][2] = name;
        (void)save_plans(file, plans, n);
        const std::string once = read_file(file);
        read_plans_file(file, back, m);
        ASSERT_EQ(m, n);
        for (int i = 1; i <= n; ++i) EXPECT_EQ(back[i][2], plans[i][2]) << "plan " << i;
        EXPECT_EQ(save_plans(file, back, m), "");
        EXPECT_EQ(read_file(file), once);
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, FeedLibraryOneEncoding, testing::ValuesIn(test::one_encoding_files()),
                         [](const auto& info) { return std::string(info.param.name); });

// feed.csv and the plans file with the line ends of each style, in UTF-8,
// UTF-8 after a mark and the code page: after a feed or plan is renamed,
// every other line is the same bytes with its own line end and the renamed
// line keeps its end; a feed or plan added ends with the file's most common
// line end; the encoding and the mark stay.
class FeedLibraryLineEnds : public testing::TestWithParam<test::LineEndStyle> {
protected:
    // The saved file against the one before: line `changed` (or none) with
    // other text but the same end, the lines after `kept` added with the
    // most common end.
    void expect_written(const std::string& before, const std::string& saved, std::size_t changed, std::size_t kept) {
        const auto was = test::line_pieces(before), now = test::line_pieces(saved);
        ASSERT_GE(now.size(), kept);
        ASSERT_LE(kept, was.size());
        for (std::size_t i = 0; i < kept; ++i) {
            if (i == changed) {
                EXPECT_NE(now[i], was[i]);
                EXPECT_EQ(test::line_end_of(now[i]), test::line_end_of(was[i])) << "line " << i + 1;
            } else {
                EXPECT_EQ(now[i], was[i]) << "line " << i + 1;
            }
        }
        for (std::size_t i = kept; i < now.size(); ++i)
            EXPECT_EQ(test::line_end_of(now[i]), GetParam().most_common) << "line " << i + 1;
        EXPECT_EQ(test::encoding_name(saved), test::encoding_name(before));
    }
    test::TempFolder dir;
};

TEST_P(FeedLibraryLineEnds, FeedFile) {
    auto lines = split_lines(resources::get("feed"));
    auto cols = columns_of(lines[17]);
    cols[0] = "M\xC3\xBCsli f\xC3\xBCr Ferkel";
    lines[17] = join(cols);
    for (const FileEncoding encoding : {FileEncoding::utf8, FileEncoding::utf8_bom, FileEncoding::windows_1252}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        const std::string bytes = test::in_encoding(test::with_line_ends(lines, GetParam()), encoding);
        const auto file = dir.path() / feed_csv_name;
        write_file_atomic(file, bytes);
        FeedTable feeds;
        ASSERT_EQ(read_feed_table(read_file(file), feeds), 17);
        EXPECT_EQ(save_feed_table(file, feeds, 17), "");
        EXPECT_EQ(read_file(file), bytes);
        feeds[10].FoodNameT = "Gerste";
        EXPECT_EQ(save_feed_table(file, feeds, 17), "");
        const std::string renamed = read_file(file);
        expect_written(bytes, renamed, 10, 18);
        feeds[18] = feeds[17];
        feeds[18].line_read.clear();
        feeds[18].FoodNameT = "Neu";
        EXPECT_EQ(save_feed_table(file, feeds, 18), "");
        expect_written(renamed, read_file(file), std::size_t(-1), 18);
        FeedTable back;
        ASSERT_EQ(read_feed_table(read_file(file), back), 18);
        EXPECT_EQ(back[17].FoodNameT, "M\xC3\xBCsli f\xC3\xBCr Ferkel");
    }
}

TEST_P(FeedLibraryLineEnds, PlansFile) {
    auto lines = split_lines(resources::get("feedsequenceplans"));
    lines.push_back("7;\"M\xC3\xBCsli f\xC3\xBCr Ferkel\"" + user_plan_tail);
    const int count = static_cast<int>(lines.size());
    for (const FileEncoding encoding : {FileEncoding::utf8, FileEncoding::utf8_bom, FileEncoding::windows_1252}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        const std::string bytes = test::in_encoding(test::with_line_ends(lines, GetParam()), encoding);
        const auto file = dir.path() / feedsequenceplans_csv_name;
        write_file_atomic(file, bytes);
        PlanTable plans;
        int n = 0;
        read_plans_file(file, plans, n);
        ASSERT_EQ(n, count);
        EXPECT_EQ(save_plans(file, plans, n), "");
        EXPECT_EQ(read_file(file), bytes);
        plans[2][2] = "Renamed";
        EXPECT_EQ(save_plans(file, plans, n), "");
        const std::string renamed = read_file(file);
        expect_written(bytes, renamed, 1, static_cast<std::size_t>(count));
        plans[n + 1] = plans[n];
        plans[n + 1].line_read.clear();
        plans[n + 1][1] = std::to_string(n + 1);
        ++n;
        EXPECT_EQ(save_plans(file, plans, n), "");
        expect_written(renamed, read_file(file), std::size_t(-1), static_cast<std::size_t>(count));
    }
}

INSTANTIATE_TEST_SUITE_P(LineEnds, FeedLibraryLineEnds, testing::ValuesIn(test::line_end_styles()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv
