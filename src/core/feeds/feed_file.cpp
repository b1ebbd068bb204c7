#include "feeds/feed_file.h"

#include <array>
#include <cmath>
#include <string>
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
// it reads back as one column with every character.
std::string name_column(const std::string& name) {
    std::string s = name;
    for (char& ch : s)
        if (ch == '\r' || ch == '\n') ch = ' ';
    if (s.find_first_of(";\"") != std::string::npos) return quoted_field(s);
    return s;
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
        throw ConversionError("Feed \"" + feed.FoodNameT + "\": " + what + " is not finite");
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
        feed.*(c.field) = strtofloatSajat(field_text(spans[static_cast<std::size_t>(col - 1)], true));
    }
    check_derived_values(feed);
    return feed;
}

int read_feed_table(std::string_view file_text, FeedTable& feedT, int* feeds_read) {
    // Every file is read by the one rule: UTF-8, or else the Windows code page.
    const auto lines = split_lines(as_utf8(std::string(file_text)));
    int n = 0;
    if (feeds_read) *feeds_read = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (n == FeedTable::size())
            throw RangeError("The feed table holds at most " + std::to_string(FeedTable::size()) +
                             " feeds; line " + std::to_string(i + 1) + " is one too many");
        feedT[n + 1] = parse_feed_line(lines[i]);
        ++n;
        if (feeds_read) *feeds_read = n;
    }
    return n;
}

int read_tool_feed_table(const std::filesystem::path& file, FeedColumns columns, FeedTable& feedT,
                         int* feeds_read) {
    feedT.fill(feed_type{});
    if (feeds_read) *feeds_read = 0;
    const std::vector<std::string> lines = split_lines(as_utf8(read_file(file)));
    int n = 0;
    for (std::size_t i = 1; i < lines.size() && n < FeedTable::size(); ++i) {
        feedT[n + 1] = parse_feed_line(lines[i], columns);
        // A tool window never writes its copy back: the texts would only
        // weigh on every copy of a feed its runs make.
        feedT[n + 1].line_read = {};
        ++n;
        if (feeds_read) *feeds_read = n;
    }
    return n;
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

}  // namespace

std::string feed_line_text(const feed_type& feed, char sep) {
    const auto& cols = columns();
    const bool read = feed.line_read.size() == static_cast<std::size_t>(feed_csv_columns);
    // The name as the file held it while it is the same name.
    std::string s = read && field_text(feed.line_read[0], false) == feed.FoodNameT ? feed.line_read[0]
                                                                                   : name_column(feed.FoodNameT);
    for (int col = 2; col <= feed_csv_columns; ++col) {
        s += ';';
        const Column& c = cols[static_cast<std::size_t>(col)];
        const std::string* as_read = read ? &feed.line_read[static_cast<std::size_t>(col - 1)] : nullptr;
        if (!c.field)
            s += as_read ? *as_read : c.constant;
        else if (as_read && reads_as(*as_read, feed.*(c.field)))
            s += *as_read;
        else if (col == 6)
            s += format_float(c.format, feed.DMT - feed.AshT, sep);
        else
            s += format_float(c.format, feed.*(c.field), sep);
    }
    return s;
}

std::string feed_table_text(const FeedTable& feedT, int feed_size, char sep) {
    std::string s(feed_csv_header);
    s += "\r\n";
    for (int i = 1; i <= feed_size; ++i) {
        s += feed_line_text(feedT[i], sep);
        s += "\r\n";
    }
    return s;
}

void save_feed_table(const std::filesystem::path& file, const FeedTable& feedT, int feed_size, char sep) {
    write_text_file(file, feed_table_text(feedT, feed_size, sep));
}

}  // namespace kv
