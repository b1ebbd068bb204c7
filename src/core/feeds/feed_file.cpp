#include "feeds/feed_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <system_error>
#include <vector>

#include "app/errors.h"
#include "app/file_encoding.h"
#include "app/format.h"
#include "app/number_parse.h"
#include "app/text_file.h"
#include "feeds/csv_fields.h"
#include "feeds/energy.h"

namespace kv {

const std::string_view feed_csv_header =
    "Name;Comment;Type;DM;Ash;OM;Fat;CP;Starch;Sugars;Dig. OM S;Dig. OM G;Dig. fat S;Dig. fat G;"
    "Dig. CP S;Dig. CP G;GE;DE S;DE G;ME S;ME G;NE S;NE G;Ca;P;Na;K;Mg;Cl;S;Cu;Zn;Mn;Fe;Se;Co;Mo;I;"
    "Dig. P (pellets);Dig. P (mash);Phytate P;Endogenous phytase act.;Microbial phytase act.;"
    "C6-10:0;C12:0;C14:0;C16:0;C16:1;C18:0;C18:1;C18:2;C18:3;C18:4;C20:0;C20:1;C20:4;C20:5;C22:0;"
    "C22:1;C22:5;C22:6;C24:0;FA/lipid;CF;Dig. CF S;Dig. CF G;Residue;Dig. residu S;Dig. residue G;"
    "NDF;ADF;ADL;TDF;Lys;Met;Cys;Trp;Thr;Phe;Tyr;Leu;Ile;Val;His;Arg;Dig. N;Dig. Lys;Dig. Met;"
    "Dig. Cys;Dig. Trp;Dig. Thr;Dig. Phe;Dig. Tyr;Dig. Leu;Dig. Ile;Dig. Val;Dig. His;Dig. Arg";

namespace {

// What one column of a feed line holds. Column 1 (the name) is handled
// apart; a column without a field is not read and written as `constant`.
struct Column {
    FeedField field = nullptr;
    const char* format = nullptr;  // printf format of a read column
    const char* constant = "0";    // text of an unread column
    bool fatty_acid = false;
};

constexpr const char* f1 = "%5.1f";
constexpr const char* f2 = "%5.2f";

std::array<Column, feed_csv_columns + 1> make_columns() {
    std::array<Column, feed_csv_columns + 1> c{};  // index = column number, 0 unused
    auto set = [&](int col, FeedField field, const char* format, bool fa = false) {
        c[static_cast<std::size_t>(col)] = Column{field, format, nullptr, fa};
    };
    c[2].constant = "12";
    c[3].constant = "11";
    set(4, &feed_type::DMT, f1);
    set(5, &feed_type::AshT, f1);
    set(6, &feed_type::OMT, f1);  // written as DM - Ash, see feed_line_text
    set(7, &feed_type::FatT, f1);
    set(8, &feed_type::CPT, f1);
    set(9, &feed_type::StarchT, f1);
    set(10, &feed_type::SugarsT, f1);
    set(12, &feed_type::OM_GT, f1);
    set(14, &feed_type::Fat_GT, f1);
    set(16, &feed_type::CP_GT, f1);
    set(24, &feed_type::CaT, f2);
    set(25, &feed_type::PT, f2);
    // feed_fields: 37..55 are the 19 fatty acids, 56 FAlipT; 12..23 the amino
    // acids, 24 Dig_N, 25..36 the amino-acid digestibilities.
    for (int k = 0; k < 19; ++k) set(44 + k, feed_fields[static_cast<std::size_t>(37 + k)], f2, true);
    set(63, &feed_type::FAlipT, f2, true);
    for (int k = 0; k < 12; ++k) set(74 + k, feed_fields[static_cast<std::size_t>(12 + k)], f2);
    set(86, &feed_type::Dig_N, f2);
    for (int k = 0; k < 12; ++k) set(87 + k, feed_fields[static_cast<std::size_t>(25 + k)], f2);
    return c;
}

const std::array<Column, feed_csv_columns + 1>& columns() {
    static const auto c = make_columns();
    return c;
}

// The name as a column of the file: a line break, which no line can hold,
// as a space; in double quotes when it holds ";" or a double quote, so that
// it reads back as one column with every character, or when the file
// quotes its names.
std::string name_column(const std::string& name, bool quoted) {
    std::string s = name;
    for (char& ch : s)
        if (ch == '\r' || ch == '\n') ch = ' ';
    if (quoted || s.find_first_of(";\"") != std::string::npos) return quoted_field(s);
    return s;
}

// A feed's name as the messages quote it: in double quotes, or, where the
// name holds a double quote itself (a line whose quotes do not pair keeps
// them: "Ostra LO), in single quotes, so that the message shows the name's
// quotes as the file has them and adds none that look like part of it.
std::string quoted_feed_name(std::string_view name) {
    const char quote = name.find('"') == std::string_view::npos ? '"' : '\'';
    return quote + std::string(name) + quote;
}

bool all_finite(const SlotArray& a) {
    for (double v : a)
        if (!std::isfinite(v)) return false;
    return true;
}

// What the program derives from a feed (the organic matter it writes, the
// nutrient fractions and the energy values of both systems) must be finite,
// or the feed would show, save and feed models with infinities.
void check_derived_values(const feed_type& feed) {
    static const EnergyCoefficients coef = feuil2_rs();
    const auto fail = [&](const char* what) {
        throw ConversionError("Feed " + quoted_feed_name(feed.FoodNameT) + ": " + what + " is not finite");
    };
    if (!std::isfinite(feed.DMT - feed.AshT)) fail("the organic matter (dry matter - ash)");
    const NutrientFractions f = nutrient_fractions(feed);
    if (!all_finite(f.content) || !all_finite(f.digestibility) || !all_finite(f.digestible))
        fail("a nutrient fraction");
    const PigEnergy pig = pig_energy(feed, coef);
    const PoultryEnergy poultry = poultry_energy(feed, coef);
    if (!all_finite({pig.GE, pig.DE, pig.ME, pig.NE, poultry.GE, poultry.AME, poultry.AMEn, poultry.NE}))
        fail("an energy value");
}

// The name of column `col` (1..98) in the header.
std::string_view column_name(int col) {
    static const std::vector<std::string_view> names = field_spans(feed_csv_header);
    return names[static_cast<std::size_t>(col - 1)];
}

// The feed of a line that could not be read: its place kept, its name
// where the line has one, its line as read (so that a save writes it back
// as it stands), and why.
feed_type unread_feed(std::string_view line, int line_no, const std::string& why) {
    feed_type feed;
    const std::vector<std::string_view> spans = field_spans(line);
    feed.line_read.assign(spans.begin(), spans.end());
    feed.FoodNameT = field_text(spans[0], false);
    feed.unread_line = line_no;
    feed.unread_reason = why;
    return feed;
}

// Feed lines 2.. of `lines` into feedT[1..]: a line that does not read
// keeps its place as an unread feed. More feed lines than the table holds
// throw RangeError (`strict_size`) or are left unread.
int read_feed_lines(const std::vector<std::string>& lines, FeedColumns columns, FeedTable& feedT, int* feeds_read,
                    bool strict_size) {
    int n = 0;
    if (feeds_read) *feeds_read = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (n == FeedTable::size()) {
            if (!strict_size) break;
            throw RangeError("The feed table holds at most " + std::to_string(FeedTable::size()) +
                             " feeds; line " + std::to_string(i + 1) + " is one too many");
        }
        try {
            feedT[n + 1] = parse_feed_line(lines[i], columns);
        } catch (const ConversionError& e) {
            feedT[n + 1] = unread_feed(lines[i], static_cast<int>(i) + 1, e.what());
        }
        ++n;
        if (feeds_read) *feeds_read = n;
    }
    return n;
}

}  // namespace

feed_type parse_feed_line(std::string_view line, FeedColumns which) {
    const auto& cols = columns();
    const std::vector<std::string_view> spans = field_spans(line);
    if (spans.size() != static_cast<std::size_t>(feed_csv_columns))
        throw ConversionError("The line has " + std::to_string(spans.size()) + " columns; a feed line has " +
                              std::to_string(feed_csv_columns));
    feed_type feed;
    feed.line_read.assign(spans.begin(), spans.end());
    feed.FoodNameT = field_text(spans[0], false);
    for (int col = 2; col <= feed_csv_columns; ++col) {
        const Column& c = cols[static_cast<std::size_t>(col)];
        if (!c.field) continue;
        if (c.fatty_acid && which == FeedColumns::without_fatty_acids) continue;
        const std::string text = field_text(spans[static_cast<std::size_t>(col - 1)], true);
        if (!parse_decimal(text, feed.*(c.field)))
            throw ConversionError("Column " + std::to_string(col) + " (" + std::string(column_name(col)) +
                                  ") holds '" + text + "', which is not a number");
    }
    check_derived_values(feed);
    return feed;
}

int read_feed_table(std::string_view file_text, FeedTable& feedT, int* feeds_read) {
    // Every file is read by the one rule: UTF-8, or else the Windows code page.
    const auto lines = split_lines(as_utf8(std::string(file_text)));
    return read_feed_lines(lines, FeedColumns::all, feedT, feeds_read, true);
}

int read_tool_feed_table(const std::filesystem::path& file, FeedColumns columns, FeedTable& feedT,
                         int* feeds_read) {
    feedT.fill(feed_type{});
    const std::vector<std::string> lines = split_lines(as_utf8(read_file(file)));
    const int n = read_feed_lines(lines, columns, feedT, feeds_read, false);
    // A tool window never writes its copy back: the texts would only weigh
    // on every copy of a feed its runs make.
    for (int i = 1; i <= n; ++i) feedT[i].line_read = {};
    return n;
}

std::string unread_feeds_message(const FeedTable& feedT, int feed_count) {
    return unread_feeds_message(
        std::span<const feed_type>(feedT.begin(), static_cast<std::size_t>(std::clamp(feed_count, 0, FeedTable::size()))));
}

std::string unread_feed_lines(std::span<const feed_type> feeds) {
    constexpr std::size_t named = 10;
    std::string text;
    std::size_t unread = 0;
    for (std::size_t k = 0; k < feeds.size(); ++k) {
        const feed_type& f = feeds[k];
        if (f.unread_line <= 0) continue;
        if (++unread > named) continue;
        if (!text.empty()) text += "\r\n";
        text += "line " + std::to_string(f.unread_line) + " (feed " + std::to_string(k + 1) +
                (f.FoodNameT.empty() ? std::string() : ", " + quoted_feed_name(f.FoodNameT)) + "): " + f.unread_reason +
                ".";
    }
    if (unread > named) text += "\r\n... and " + std::to_string(unread - named) + " more.";
    return text;
}

std::string unread_feeds_message(std::span<const feed_type> feeds) {
    const auto unread = std::count_if(feeds.begin(), feeds.end(), [](const feed_type& f) { return f.unread_line > 0; });
    if (unread == 0) return {};
    const bool one = unread == 1;
    return std::string(one ? "A line" : std::to_string(unread) + " lines") + " of " + std::string(feed_csv_name) +
           " cannot be read:\r\n" + unread_feed_lines(feeds) + "\r\nThe other feeds are read. A feed sequence plan that needs " +
           (one ? "that feed" : "one of these feeds") + " says so when it is chosen; correct the " +
           (one ? "line" : "lines") + " to use " + (one ? "it" : "them") + ".";
}

std::string unread_feed_refusal(int feed_no, const feed_type& feed) {
    return "Feed " + std::to_string(feed_no) + (feed.FoodNameT.empty() ? std::string() : " (" + quoted_feed_name(feed.FoodNameT) + ")") +
           " of the feed sequence plan cannot be used: line " + std::to_string(feed.unread_line) + " of " +
           std::string(feed_csv_name) + " cannot be read (" + feed.unread_reason +
           "). Correct that line to use the plan.";
}

namespace {

// Whether the column `text`, as read from the file, still gives `value`.
bool reads_as(const std::string& text, double value) {
    try {
        return strtofloatSajat(field_text(text, true)) == value;
    } catch (const ConversionError&) {
        return false;
    }
}

// Which columns (1..98) the file holds in double quotes: those that every
// feed read from it holds quoted (a spreadsheet that quotes every field, or
// every text). A new or changed value of such a column is written quoted
// too, so that the file keeps one way of writing each column.
using ColumnQuoting = std::array<bool, feed_csv_columns + 1>;

ColumnQuoting quoting_of(const FeedTable& feedT, int feed_size) {
    ColumnQuoting quoted{};
    bool any_read = false;
    quoted.fill(true);
    for (int i = 1; i <= feed_size; ++i) {
        const std::vector<std::string>& read = feedT[i].line_read;
        if (read.size() != static_cast<std::size_t>(feed_csv_columns) || feedT[i].unread_line > 0) continue;
        any_read = true;
        for (int col = 1; col <= feed_csv_columns; ++col)
            quoted[static_cast<std::size_t>(col)] =
                quoted[static_cast<std::size_t>(col)] && paired_quotes(read[static_cast<std::size_t>(col - 1)]);
    }
    if (!any_read) quoted.fill(false);
    return quoted;
}

std::string line_text(const feed_type& feed, char sep, const ColumnQuoting& quoted) {
    // A line that could not be read goes back as it stands.
    if (feed.unread_line > 0 && !feed.line_read.empty()) {
        std::string s = feed.line_read[0];
        for (std::size_t k = 1; k < feed.line_read.size(); ++k) s += ";" + feed.line_read[k];
        return s;
    }
    const auto& cols = columns();
    const bool read = feed.line_read.size() == static_cast<std::size_t>(feed_csv_columns);
    const auto fresh = [&](int col, std::string text) {
        return quoted[static_cast<std::size_t>(col)] ? quoted_field(text) : text;
    };
    // The name as the file held it while it is the same name.
    std::string s;
    if (read && field_text(feed.line_read[0], false) == feed.FoodNameT)
        s = feed.line_read[0];
    else
        s = name_column(feed.FoodNameT, quoted[1]);
    for (int col = 2; col <= feed_csv_columns; ++col) {
        s += ';';
        const Column& c = cols[static_cast<std::size_t>(col)];
        const std::string* as_read = read ? &feed.line_read[static_cast<std::size_t>(col - 1)] : nullptr;
        if (!c.field)
            s += as_read ? *as_read : fresh(col, c.constant);
        else if (as_read && reads_as(*as_read, feed.*(c.field)))
            s += *as_read;
        else if (col == 6)
            s += fresh(col, format_float(c.format, feed.DMT - feed.AshT, sep));
        else
            s += fresh(col, format_float(c.format, feed.*(c.field), sep));
    }
    return s;
}

}  // namespace

std::string feed_line_text(const feed_type& feed, char sep) { return line_text(feed, sep, ColumnQuoting{}); }

std::string feed_table_text(const FeedTable& feedT, int feed_size, char sep) {
    return feed_table_text(feedT, feed_size, sep, feed_csv_header);
}

std::string feed_table_text(const FeedTable& feedT, int feed_size, char sep, std::string_view header) {
    const ColumnQuoting quoted = quoting_of(feedT, feed_size);
    std::string s(header);
    s += "\r\n";
    for (int i = 1; i <= feed_size; ++i) {
        s += line_text(feedT[i], sep, quoted);
        s += "\r\n";
    }
    return s;
}

namespace {

// The header the file holds now when it names the columns of the feed
// table, as it stands (a spreadsheet's quotes kept); else the program's.
std::string header_to_write(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::string(feed_csv_header);
    std::string text;
    try {
        text = as_utf8(read_file(file));
    } catch (const Error&) {
        return std::string(feed_csv_header);
    }
    TextLines lines(text);
    std::string_view first;
    if (!lines.next(first)) return std::string(feed_csv_header);
    const std::vector<std::string_view> names = field_spans(feed_csv_header);
    const std::vector<std::string_view> spans = field_spans(first);
    if (spans.size() != names.size()) return std::string(feed_csv_header);
    for (std::size_t k = 0; k < names.size(); ++k)
        if (field_text(spans[k], false) != names[k]) return std::string(feed_csv_header);
    return std::string(first);
}

}  // namespace

std::string save_feed_table(const std::filesystem::path& file, const FeedTable& feedT, int feed_size, char sep) {
    return write_text_file(file, feed_table_text(feedT, feed_size, sep, header_to_write(file)));
}

std::string save_feed_table(const std::filesystem::path& file, const FeedTable& feedT, int feed_size, char sep,
                            FileAsRead& as_read) {
    return write_text_file(file, feed_table_text(feedT, feed_size, sep, header_to_write(file)), as_read);
}

}  // namespace kv
