#include "app/data_sets.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"
#include "app/resources.h"
#include "app/text_file.h"

namespace kv {

bool is_builtin_data_set(std::string_view name) {
    for (const auto& s : builtin_data_sets)
        if (s.name == name) return true;
    return false;
}

bool parse_whole_number(std::string_view s, int& value) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return false;
    }
    if (s.empty()) return false;
    int v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    if (v > max_age_days || v < -max_age_days) return false;
    value = v;
    return true;
}

namespace {

struct Animal {
    std::string id;
    long long rows = 0;
    int first = 0, last = 0;
};

std::string list_line(const Animal& a) {
    const long long missing = static_cast<long long>(a.last) - a.first + 1 - a.rows;
    return a.id + ";" + std::to_string(a.first) + ";" + std::to_string(a.last) + ";" + std::to_string(missing);
}

}  // namespace

namespace {

// A field as the notices quote it: cut after 40 characters, control bytes
// shown as "?".
std::string quoted(std::string_view field) {
    constexpr std::size_t shown = 40;
    std::string out = "'";
    for (std::size_t i = 0; i < field.size() && i < shown; ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        out += c < 0x20 || c == 0x7F ? '?' : field[i];
    }
    if (field.size() > shown) out += "...";
    return out + "'";
}

bool blank(std::string_view s) { return trim_blanks(s).empty(); }

// The number of blanks, tabs and Unicode blanks that start `s` at `i`.
std::size_t blanks_at(std::string_view s, std::size_t i) {
    if (i < s.size() && s[i] != ' ' && s[i] != '\t' && (static_cast<unsigned char>(s[i]) & 0x80) == 0) return 0;
    const std::size_t start = i;
    for (;;) {
        if (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        else if (const std::size_t n = unicode_blank_at(s, i); n > 0)
            i += n;
        else
            return i - start;
    }
}

// Whether the byte is no part of a plain ASCII character: a field that
// starts or ends with one may hold a Unicode blank there.
bool beyond_ascii(char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; }

}  // namespace

std::string bad_age_reason(std::string_view age_field) {
    if (blank(age_field)) return "the age is missing";
    return "the age " + quoted(age_field) + " is not a whole number of days";
}

std::string bad_intake_reason(std::string_view intake_field) {
    if (blank(intake_field)) return "the feed intake is missing";
    return "the feed intake " + quoted(intake_field) + " is not a number";
}

bool has_thousands_dots(std::string_view field) {
    const std::string_view s = trim_blanks(field);
    std::size_t i = 0;
    const auto digit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digit(i) || s[i] == '0') return false;
    std::size_t lead = 0;
    while (digit(i)) ++i, ++lead;
    if (lead > 3) return false;
    std::size_t groups = 0;
    while (i < s.size() && s[i] == '.') {
        if (!digit(i + 1) || !digit(i + 2) || !digit(i + 3)) return false;
        i += 4;
        ++groups;
    }
    if (groups == 0 || digit(i)) return false;
    if (i < s.size() && s[i] == ',') {
        ++i;
        while (digit(i)) ++i;
    }
    return i == s.size();
}

bool parse_data_number(std::string_view field, NumberStyle style, double& value) {
    if (style == NumberStyle::plain || field.find('.') == std::string_view::npos || !has_thousands_dots(field))
        return parse_decimal(field, value);
    if (style == NumberStyle::mixed && field.find(',') == std::string_view::npos) return parse_decimal(field, value);
    std::string digits;
    digits.reserve(field.size());
    for (const char c : field)
        if (c != '.') digits += c;
    return parse_decimal(digits, value);
}

RowWeight row_weight(const WeightFields& f, NumberStyle style) { return row_weight(f, {style, style, style}); }

RowWeight row_weight(const WeightFields& f, const ColumnStyles& styles) {
    RowWeight w;
    const std::string_view weight = trim_blanks(f.weight);
    if (!weight.empty()) {
        w.text = f.weight;
        if (weight == "NA") return w;
        w.kind = parse_data_number(f.weight, styles.weight, w.value) ? RowWeight::Kind::read
                                                                     : RowWeight::Kind::unreadable;
        return w;
    }
    const std::string_view weight_na = trim_blanks(f.weight_na);
    if (weight_na.empty() || weight_na == "NA") return w;
    w.text = f.weight_na;
    w.from_weight_na = true;
    double v = 0;
    if (!parse_data_number(f.weight_na, styles.weight_na, v))
        w.kind = RowWeight::Kind::unreadable;
    else if (v > 0) {
        w.kind = RowWeight::Kind::read;
        w.value = v;
    }
    return w;
}

std::string bad_weight_reason(const RowWeight& w) {
    return std::string("the body weight ") + (w.from_weight_na ? "(WEIGHT_NA) " : "") + quoted(w.text) +
           " is not a number";
}

std::string extra_fields_reason(const WeightFields& f, bool columns_by_name) {
    const std::string what = columns_by_name ? "more fields than the header line names" : "fields after WEIGHT";
    const std::string shown = blank(f.extra) ? std::string("an empty one: the line ends with \";\"") : quoted(f.extra);
    return "the row has " + what + " (" + shown + "); they are not read, on this line and on every other line of the file";
}

std::string data_line_notice(std::string_view source, std::size_t line, std::string_view reason) {
    std::string out(source);
    if (!out.empty()) out += ' ';
    return out + "line " + std::to_string(line) + ": " + std::string(reason);
}

std::string notice_file_name(std::string_view data_set) {
    return std::filesystem::path(std::string(data_set)).filename().string();
}

std::string more_diagnostics_line(std::string_view source, std::size_t more) {
    std::string out(source);
    if (!out.empty()) out += ": ";
    return out + std::to_string(more) + " more notices like these are not shown";
}

const std::string_view data_row_format =
    "After the header line, each row holds one animal on one day: ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT, "
    "separated by \";\", with the age a whole number of days and the feed intake a number (for example "
    "P101;70;1.61;31.4;31.4).";

namespace {

// One field cut off the front of a row.
struct Field {
    std::string_view text;  // as written, or the text inside its quotes
    bool doubled = false;   // text holds doubled quotes, each standing for one
    bool unpaired = false;  // starts with a quote that does not pair: text is as written
};

// Cuts the next field off `rest` and the ";" after it; `more` becomes false
// after the last field of the row.
Field next_field(std::string_view& rest, bool& more) {
    Field f;
    const auto plain_cut = [&] {
        const auto p = rest.find(';');
        f.text = rest.substr(0, p);
        more = p != std::string_view::npos;
        rest = more ? rest.substr(p + 1) : std::string_view{};
    };
    const std::size_t b = blanks_at(rest, 0);
    if (b == rest.size() || rest[b] != '"') {
        plain_cut();
        return f;
    }
    // In quotes: up to the quote that is not doubled.
    std::size_t q = b + 1;
    bool doubled = false;
    for (;; q += 2) {
        q = rest.find('"', q);
        if (q == std::string_view::npos || q + 1 >= rest.size() || rest[q + 1] != '"') break;
        doubled = true;
    }
    if (q != std::string_view::npos) {
        const std::size_t after = q + 1 + blanks_at(rest, q + 1);
        if (after == rest.size() || rest[after] == ';') {
            f.text = rest.substr(b + 1, q - b - 1);
            f.doubled = doubled;
            more = after < rest.size();
            rest = more ? rest.substr(after + 1) : std::string_view{};
            return f;
        }
    }
    plain_cut();
    f.unpaired = true;
    return f;
}

// Appends the text inside quotes with each doubled quote as one.
void append_undoubled(std::string_view in, std::string& out) {
    for (std::size_t i = 0; i < in.size(); ++i) {
        out += in[i];
        if (in[i] == '"') ++i;
    }
}

// The fields of a line, cut as cut_data_row cuts them, for the header's
// names: without blanks at their ends, in capitals.
std::vector<std::string> header_names(std::string_view line) {
    std::vector<std::string> names;
    for (bool more = true; more;) {
        const Field f = next_field(line, more);
        std::string name;
        if (f.doubled)
            append_undoubled(f.text, name);
        else
            name = std::string(f.text);
        name = std::string(trim_blanks(name));
        for (char& c : name)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        names.push_back(std::move(name));
    }
    return names;
}

constexpr const char* column_names[5] = {"ANIMAL_ID", "AGE", "FEED_INTAKE", "WEIGHT_NA", "WEIGHT"};
constexpr std::string_view documented_header = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT";

// Whether a header name (in capitals, trimmed) is the documented name
// `column`, alone or followed by a unit or note in brackets or parentheses:
// "WEIGHT", "WEIGHT [KG]", "WEIGHT(KG)", "FEED_INTAKE (KG/D)".
bool names_column(std::string_view name, std::string_view column) {
    if (name.substr(0, column.size()) != column) return false;
    const std::string_view rest = trim_blanks(name.substr(column.size()));
    if (rest.empty()) return true;
    return rest.size() >= 2 && (rest.front() == '[' || rest.front() == '(') && (rest.back() == ']' || rest.back() == ')');
}

// "a", "a and b", "a, b and c".
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += i + 1 == parts.size() ? " and " : ", ";
        out += parts[i];
    }
    return out;
}

std::string column_numbers(const std::vector<int>& at) {
    std::vector<std::string> numbers;
    for (int k : at) numbers.push_back(std::to_string(k + 1));
    return (at.size() == 1 ? "column " : "columns ") + joined(numbers);
}

}  // namespace

DataLayout data_layout(std::string_view first_line) {
    DataLayout layout;
    // A first line whose AGE field reads as a whole number is a row of data.
    {
        std::string unquoted;
        int age = 0;
        if (parse_whole_number(cut_data_row(first_line, DataColumns{}, unquoted).age, age)) {
            layout.header = false;
            layout.notice = "the first line is a row of data, not the header line " + std::string(documented_header) +
                            ": it is read as a row, its columns in that order";
            return layout;
        }
    }
    const std::vector<std::string> names = header_names(first_line);
    std::vector<int> at[5];
    for (int k = 0; k < static_cast<int>(names.size()); ++k)
        for (int c = 0; c < 5; ++c)
            if (names_column(names[static_cast<std::size_t>(k)], column_names[c])) at[c].push_back(k);
    bool in_place = true;
    for (int c = 0; c < 5; ++c)
        for (int k : at[c])
            if (k != c || at[c].size() > 1) in_place = false;
    if (in_place) return layout;  // by position

    std::vector<std::string> twice, missing, elsewhere;
    for (int c = 0; c < 5; ++c) {
        const std::string name = column_names[c];
        if (at[c].size() == 2) twice.push_back(name + " twice (" + column_numbers(at[c]) + ")");
        if (at[c].size() > 2)
            twice.push_back(name + " " + std::to_string(at[c].size()) + " times (" + column_numbers(at[c]) + ")");
        if (at[c].empty() && c < 3) missing.push_back(name);
        if (at[c].size() == 1 && at[c][0] != c) elsewhere.push_back(name + " in " + column_numbers(at[c]));
    }
    if (twice.empty() && missing.empty()) {
        DataColumns& cols = layout.columns;
        int* const column[5] = {&cols.id, &cols.age, &cols.intake, &cols.weight_na, &cols.weight};
        for (int c = 0; c < 5; ++c) *column[c] = at[c].empty() ? -1 : at[c][0];
        cols.extra_from = static_cast<int>(names.size());
        cols.by_name = true;
        std::vector<std::string> unread;
        for (int k = 0; k < static_cast<int>(names.size()); ++k) {
            bool read = false;
            for (int c = 0; c < 5; ++c) read = read || *column[c] == k;
            if (!read) unread.push_back(quoted(std::string_view(names[static_cast<std::size_t>(k)])) + " (column " + std::to_string(k + 1) + ")");
        }
        if (!unread.empty())
            layout.notice = "the header line names its columns in another order, so they are found by their names; " +
                            std::string(unread.size() == 1 ? "its column " : "its columns ") + joined(unread) +
                            (unread.size() == 1 ? " is" : " are") + " not read, on any line of the file";
        return layout;
    }
    std::vector<std::string> parts;
    if (!twice.empty()) parts.push_back("names " + joined(twice));
    if (!missing.empty()) {
        std::string part = !elsewhere.empty() ? "names " + joined(elsewhere) + ", out of place, but " : "";
        part += "has no ";
        for (std::size_t i = 0; i < missing.size(); ++i) part += (i == 0 ? "" : i + 1 == missing.size() ? " or " : ", ") + missing[i];
        parts.push_back(part + (missing.size() == 1 ? " column" : " columns"));
    }
    layout.refusal = "the header line " + joined(parts) +
                     ", so the columns cannot be placed: name ANIMAL_ID, AGE and FEED_INTAKE once each, and "
                     "WEIGHT_NA and WEIGHT at most once, in any order, or write the header line " +
                     std::string(documented_header);
    return layout;
}

DataFields cut_data_row(std::string_view row, const DataColumns& columns, std::string& unquoted) {
    unquoted.clear();
    Field raw[5];  // the field of each column
    DataFields out;
    bool more = true;
    for (int k = 0; more; ++k) {
        if (k == columns.extra_from) {
            out.weights.extra = row;
            out.weights.has_extra = true;
            break;
        }
        const Field field = next_field(row, more);
        if (field.unpaired && out.unpaired_quotes.empty()) out.unpaired_quotes = field.text;
        if (!columns.by_name) {
            if (k < 5) raw[k] = field;  // by position: field k is column k
        } else {
            const int field_of[5] = {columns.id, columns.age, columns.intake, columns.weight_na, columns.weight};
            for (int c = 0; c < 5; ++c)
                if (field_of[c] == k) raw[c] = field;
        }
    }
    // Fields with doubled quotes are written into `unquoted` first and
    // pointed to after, as `unquoted` may move while it grows.
    std::string_view text[5];
    std::size_t at[5], size[5];
    unsigned doubled_fields = 0;  // bit c: column c held doubled quotes
    for (int c = 0; c < 5; ++c) {
        text[c] = raw[c].text;
        if (raw[c].doubled) {
            at[c] = unquoted.size();
            append_undoubled(text[c], unquoted);
            size[c] = unquoted.size() - at[c];
            doubled_fields |= 1u << c;
        }
    }
    if (doubled_fields != 0)
        for (int c = 0; c < 5; ++c)
            if (doubled_fields & (1u << c)) text[c] = std::string_view(unquoted).substr(at[c], size[c]);
    out.id = trim_blanks(text[0]);
    // A Unicode blank at an end of a number is read like a plain blank.
    for (int c = 1; c < 5; ++c)
        if (!text[c].empty() && (beyond_ascii(text[c].front()) || beyond_ascii(text[c].back())))
            text[c] = trim_blanks(text[c]);
    out.age = text[1];
    out.intake = text[2];
    out.weights.weight_na = text[3];
    out.weights.weight = text[4];
    return out;
}

std::string_view data_row_id(std::string_view row, const DataColumns& columns, std::string& unquoted) {
    if (columns.id == 0 && !columns.by_name) {
        const std::string_view id = row.substr(0, row.find(';'));
        const auto plain = [](char c) { return c != ' ' && c != '\t' && c != '"' && !beyond_ascii(c); };
        if (id.empty() || (plain(id.front()) && plain(id.back()))) return id;
    }
    DataColumns id_only = columns;
    id_only.age = id_only.intake = id_only.weight_na = id_only.weight = -1;
    id_only.extra_from = columns.id + 1;
    return cut_data_row(row, id_only, unquoted).id;
}

AnimalListLine split_animal_list_line(std::string_view line) {
    AnimalListLine out;
    std::string_view* const from_right[3] = {&out.missing_days, &out.last_age, &out.first_age};
    for (std::string_view* field : from_right) {
        const auto p = line.rfind(';');
        if (p == std::string_view::npos) break;
        *field = line.substr(p + 1);
        line = line.substr(0, p);
    }
    out.id = line;
    return out;
}

bool is_comment_line(std::string_view line, const DataColumns& columns) {
    const std::string_view t = trim_blanks(line);
    if (t.empty() || t.front() != '#') return false;
    std::string unquoted;
    int age = 0;
    return !parse_whole_number(cut_data_row(line, columns, unquoted).age, age);
}

bool next_line_after_comments(TextLines& lines, std::string_view& line, std::size_t& comment_lines) {
    comment_lines = 0;
    while (lines.next(line)) {
        if (!is_comment_line(line)) return true;
        ++comment_lines;
    }
    return false;
}

namespace {

// Whether a field reads as a number in some number style: as a decimal, or
// with its thousands grouped by ".".
bool reads_as_number(std::string_view field) {
    double v = 0;
    return parse_decimal(field, v) || has_thousands_dots(field);
}

// Whether an age field is a whole number, as the readers take it. One to
// six digits (below max_age_days), the ages of most files, are taken at
// once; anything else is asked of parse_whole_number.
bool whole_age(std::string_view age) {
    if (!age.empty() && age.size() <= 6 &&
        std::all_of(age.begin(), age.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return true;
    int a = 0;
    return parse_whole_number(age, a);
}

// Whether a row is one the readers keep, so that its numbers may decide how
// the numbers of the file are read: its AGE is a whole number and its
// FEED_INTAKE a number. A row the readers refuse decides nothing, or one
// stray row would change how every other number is read.
bool kept_row(std::string_view age, std::string_view intake) {
    return whole_age(age) && reads_as_number(intake);
}

}  // namespace

NumberStyle number_style_of(std::string_view text) {
    // Without a "," no number can have a decimal comma.
    if (text.find(',') == std::string_view::npos) return NumberStyle::plain;
    TextLines lines(text);
    std::string_view line;
    std::size_t comments = 0;
    if (!next_line_after_comments(lines, line, comments)) return NumberStyle::plain;
    const DataLayout layout = data_layout(line);
    if (!layout.refusal.empty()) return NumberStyle::plain;
    bool comma = false, dot = false;
    const auto look = [&](std::string_view field) {
        if (field.find(',') != std::string_view::npos) {
            double v = 0;
            comma = comma || has_thousands_dots(field) || parse_decimal(field, v);
        } else if (field.find('.') != std::string_view::npos && !has_thousands_dots(field)) {
            double v = 0;
            dot = dot || parse_decimal(field, v);
        }
    };
    std::string unquoted;
    for (bool row = !layout.header; row || lines.next(line); row = false) {
        if (!row && is_comment_line(line, layout.columns)) continue;
        const DataFields f = cut_data_row(line, layout.columns, unquoted);
        if (!kept_row(f.age, f.intake)) continue;
        look(f.intake);
        look(f.weights.weight_na);
        look(f.weights.weight);
        if (comma && dot) return NumberStyle::mixed;
    }
    return comma ? NumberStyle::comma_decimal : NumberStyle::plain;
}

namespace {

// A number field as column_styles_of sees it: a whole number (digits, an
// optional sign), a number whose "." groups thousands, any other number, or
// no number.
enum class NumberShape { none, whole, grouped, other };

NumberShape number_shape(std::string_view field, double& value) {
    const std::string_view t = trim_blanks(field);
    if (t.empty() || t == "NA") return NumberShape::none;
    const std::size_t lead = t[0] == '-' || t[0] == '+' ? 1 : 0;
    bool digits_only = t.size() > lead, comma = false;
    for (std::size_t i = lead; i < t.size(); ++i) {
        digits_only = digits_only && t[i] >= '0' && t[i] <= '9';
        comma = comma || t[i] == ',';
    }
    // The digits' value, the group marks passed over (a whole number or a
    // grouped one has no other character).
    const auto digits_value = [&] {
        double v = 0;
        for (std::size_t i = lead; i < t.size(); ++i)
            if (t[i] != '.') v = 10 * v + (t[i] - '0');
        return t[0] == '-' ? -v : v;
    };
    if (digits_only) {
        // "#.##0" writes 1000 and more with a group mark: a whole number of
        // four digits is a file of another format.
        if (t.size() - lead > 3) return NumberShape::other;
        value = digits_value();
        return NumberShape::whole;
    }
    if (!comma && has_thousands_dots(t)) {
        value = digits_value();
        return NumberShape::grouped;
    }
    return parse_decimal(t, value) ? NumberShape::other : NumberShape::none;
}

// The identifier, the age and the number fields (intake, WEIGHT_NA, WEIGHT)
// of a row as cut_data_row cuts them: the quick way for a row without quotes
// read by position, which is every row of most files.
struct NumberFields {
    std::string_view id, age, fields[3];
};
NumberFields number_fields(std::string_view row, const DataColumns& columns, std::string& unquoted) {
    NumberFields out;
    // The first five fields, cut at ";" in one walk; a quote among them
    // takes the general way.
    std::string_view part[5];
    bool quotes = columns.by_name;
    if (!quotes) {
        const char* start = row.data();
        const char* const end = start + row.size();
        std::size_t k = 0;
        for (const char* p = start; p != end; ++p) {
            if (*p == ';') {
                part[k++] = std::string_view(start, static_cast<std::size_t>(p - start));
                start = p + 1;
                if (k == 5) break;
            } else if (*p == '"') {
                quotes = true;
                break;
            }
        }
        if (k < 5) part[k] = std::string_view(start, static_cast<std::size_t>(end - start));
    }
    if (quotes) {
        const DataFields f = cut_data_row(row, columns, unquoted);
        out.id = f.id;
        out.age = f.age;
        out.fields[0] = f.intake;
        out.fields[1] = f.weights.weight_na;
        out.fields[2] = f.weights.weight;
        return out;
    }
    out.id = trim_blanks(part[0]);
    // The age and the intake, whose readers take a field as it stands, are
    // taken without a Unicode blank at an end, as cut_data_row takes them;
    // the weights are read past their blanks (number_shape).
    const auto number = [](std::string_view field) {
        return !field.empty() && (beyond_ascii(field.front()) || beyond_ascii(field.back())) ? trim_blanks(field)
                                                                                              : field;
    };
    out.age = number(part[1]);
    out.fields[0] = number(part[2]);
    out.fields[1] = part[3];
    out.fields[2] = part[4];
    return out;
}

// Whether a whole value and a value read as grouped thousands, next to each
// other in one animal's column, lie within a factor of ten of each other.
bool close_as_grouped(double whole, double grouped) {
    return std::abs(grouped) <= 10 * std::abs(whole) && std::abs(whole) <= 10 * std::abs(grouped);
}

}  // namespace

namespace {

// What column_styles_of finds in one number column of a file without a
// decimal comma.
struct ColumnNumbers {
    NumberStyle style = NumberStyle::plain;
    // Every number of the column is whole (at most three digits) or could
    // group thousands: counted, and whether they are read as grouped.
    bool whole_or_grouped = false;
    long long whole = 0, grouped = 0;
};

// The number columns (intake, WEIGHT_NA, WEIGHT) of a text whose number
// style is `style`, as column_styles_of describes them.
std::array<ColumnNumbers, 3> column_numbers(std::string_view text, NumberStyle style) {
    std::array<ColumnNumbers, 3> out;
    if (style != NumberStyle::plain) {
        for (ColumnNumbers& c : out) c.style = style;
        return out;
    }
    // Without a "." no number is grouped.
    if (text.find('.') == std::string_view::npos) return out;
    TextLines lines(text);
    std::string_view line;
    std::size_t comments = 0;
    if (!next_line_after_comments(lines, line, comments)) return out;
    const DataLayout layout = data_layout(line);
    if (!layout.refusal.empty()) return out;
    struct Column {
        bool other = false;    // a number neither whole nor grouped: the column is not grouped
        bool against = false;  // a passage that grouping does not explain
        long long whole = 0, grouped = 0, passages = 0;
        NumberShape last = NumberShape::none;  // the animal's value before, in this column
        double last_value = 0;
    } columns[3];
    std::string animal, unquoted;
    for (bool row = !layout.header; row || lines.next(line); row = false) {
        if (!row && is_comment_line(line, layout.columns)) continue;
        const NumberFields f = number_fields(line, layout.columns, unquoted);
        // Only the rows the readers keep decide (kept_row). The intake's
        // shape, needed below, says whether it reads as a number, save for a
        // field with a blank or tab at an end, which number_shape looks past
        // and the readers do not: that one is asked as the readers ask it.
        if (!whole_age(f.age)) continue;
        NumberShape shapes[3] = {NumberShape::none, NumberShape::none, NumberShape::none};
        double values[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            if (k == 0 || !columns[k].other) shapes[k] = number_shape(f.fields[k], values[k]);
        const std::string_view intake = f.fields[0];
        const bool plain_ends = !intake.empty() && intake.front() != ' ' && intake.front() != '\t' &&
                                intake.back() != ' ' && intake.back() != '\t';
        if (!(shapes[0] == NumberShape::grouped || (shapes[0] != NumberShape::none && plain_ends) ||
              reads_as_number(intake)))
            continue;
        const bool same_animal = f.id == animal;
        if (!same_animal) animal.assign(f.id);
        bool open = false;  // a column still undecided
        for (int k = 0; k < 3; ++k) {
            Column& c = columns[k];
            if (!same_animal) c.last = NumberShape::none;
            if (c.other) continue;
            open = true;
            const double value = values[k];
            const NumberShape shape = shapes[k];
            if (shape == NumberShape::none) continue;
            if (shape == NumberShape::other) {
                c.other = true;
                continue;
            }
            ++(shape == NumberShape::whole ? c.whole : c.grouped);
            if (value == 0) continue;  // an empty day says nothing of the scale
            if (c.last != NumberShape::none && c.last != shape) {
                if (close_as_grouped(shape == NumberShape::whole ? value : c.last_value,
                                     shape == NumberShape::whole ? c.last_value : value))
                    ++c.passages;
                else
                    c.against = true;
            }
            c.last = shape;
            c.last_value = value;
        }
        if (!open) return out;
    }
    for (int k = 0; k < 3; ++k) {
        const Column& c = columns[k];
        ColumnNumbers& o = out[static_cast<std::size_t>(k)];
        o.whole_or_grouped = !c.other;
        o.whole = c.whole;
        o.grouped = c.grouped;
        if (!c.other && !c.against && c.whole > 0 && c.grouped > 0 && c.passages > 0) o.style = NumberStyle::grouped;
    }
    return out;
}

}  // namespace

ColumnStyles column_styles_of(std::string_view text) {
    const auto c = column_numbers(text, number_style_of(text));
    return {c[0].style, c[1].style, c[2].style};
}

std::string species_scale_notice(const AnimalScan& scan, Species species, std::string_view source) {
    const AnimalScan::Scale& n = scan.scale;
    const auto most = [](long long part, long long all) { return all > 0 && 2 * part > all; };
    const std::string from = std::string(source) + (source.empty() ? "" : ": ");
    if (species == Species::pig) {
        const bool weights = most(n.weights_above_400, n.weights);
        if (!weights && !most(n.intakes_above_20, n.intakes)) return {};
        return from + "most " + (weights ? "body weights are above 400" : "feed intakes are above 20") +
               ", far beyond any pig in kg: this looks like a broiler file or a file in g. It was opened as a "
               "pig data file, where weights and intakes are in kg; fits of it would be meaningless. Open a "
               "broiler file through \"Open Broiler User data file\", or write the pig's values in kg.";
    }
    const bool weights = most(n.weights_below_20, n.weights);
    if (!weights && !most(n.intakes_below_5, n.intakes)) return {};
    return from + "most " + (weights ? "body weights are below 20" : "feed intakes are below 5") +
           ", far below any broiler in g: this looks like a pig file or a file in kg. It was opened as a "
           "broiler data file, where weights and intakes are in g; fits of it would be meaningless. Open a pig "
           "file through \"Open Pig User data file\", or write the birds' values in g.";
}

namespace {

// Whether most of the weights or of the intakes of `n` lie beyond the scale
// of the species, and which.
struct OutOfScale {
    bool weights = false, intakes = false;
};
OutOfScale out_of_scale(const AnimalScan::Scale& n, Species species) {
    const auto most = [](long long part, long long all) { return all > 0 && 2 * part > all; };
    if (species == Species::pig) return {most(n.weights_above_400, n.weights), most(n.intakes_above_20, n.intakes)};
    return {most(n.weights_below_20, n.weights), most(n.intakes_below_5, n.intakes)};
}

}  // namespace

std::vector<std::string> animal_scale_notices(const AnimalScan& scan, Species species, std::string_view source) {
    std::vector<std::string> out;
    if (!species_scale_notice(scan, species, source).empty()) return out;
    constexpr std::size_t named = 10;
    std::size_t more = 0;
    const bool pig = species == Species::pig;
    const std::string from = std::string(source) + (source.empty() ? "" : ": ");
    std::optional<AnimalNames> names;  // known at the first animal named
    for (std::size_t i = 0; i < scan.animal_scales.size(); ++i) {
        const OutOfScale off = out_of_scale(scan.animal_scales[i].scale, species);
        if (!off.weights && !off.intakes) continue;
        if (out.size() == named) {
            ++more;
            continue;
        }
        if (!names) {
            std::vector<std::string_view> ids;
            for (const AnimalScan::AnimalScale& a : scan.animal_scales) ids.push_back(a.id);
            names.emplace(ids);
        }
        std::string what = off.weights ? (pig ? "body weights are above 400" : "body weights are below 20") : "";
        if (off.intakes)
            what += std::string(what.empty() ? "" : " and most of its ") +
                    (pig ? "feed intakes are above 20" : "feed intakes are below 5");
        out.push_back(from + "animal " + (*names)(scan.animal_scales[i].id) + " (from line " +
                      std::to_string(scan.animal_scales[i].first_line) + "): most of its " + what +
                      (pig ? ", far beyond any pig in kg: it looks like a broiler pen or values in g. It is read as a "
                             "pig, in kg; its fit would be meaningless. Take it out of the file, or open its rows as "
                             "broilers through \"Open Broiler User data file\"."
                           : ", far below any broiler in g: it looks like a pig or values in kg. It is read as a "
                             "broiler, in g; its fit would be meaningless. Take it out of the file, or open its rows "
                             "as pigs through \"Open Pig User data file\"."));
    }
    if (more > 0)
        out.push_back(from + std::to_string(more) + (more == 1 ? " more animal lies" : " more animals lie") +
                      " beyond the scale of " + (pig ? "pigs" : "broilers") + " in the same way");
    return out;
}

namespace {

// A tab or Unicode blank at s[i]: its length (0 for anything else, a plain
// blank too).
std::size_t hidden_blank_at(std::string_view s, std::size_t i) {
    return i < s.size() && s[i] == '\t' ? 1 : unicode_blank_at(s, i);
}

bool has_hidden_blank(std::string_view id) {
    for (std::size_t i = 0; i < id.size(); ++i)
        if (hidden_blank_at(id, i) > 0) return true;
    return false;
}

// The identifier as it looks: a tab or Unicode space as a blank, the
// characters of no width (zero-width space, word joiner, byte-order mark,
// Mongolian vowel separator) left out.
std::string visible_form(std::string_view id) {
    std::string out;
    for (std::size_t i = 0; i < id.size();) {
        const std::size_t n = hidden_blank_at(id, i);
        if (n == 0) {
            out += id[i++];
            continue;
        }
        const std::string_view b = id.substr(i, n);
        if (b != "\xE2\x80\x8B" && b != "\xE2\x81\xA0" && b != "\xEF\xBB\xBF" && b != "\xE1\xA0\x8E") out += ' ';
        i += n;
    }
    return out;
}

// The identifier with each tab and Unicode blank shown ("A1<U+00A0>03"),
// and the names of those it holds.
std::string shown_with_blanks(std::string_view id, std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < id.size();) {
        const std::size_t n = hidden_blank_at(id, i);
        if (n == 0) {
            out += id[i++];
            continue;
        }
        const std::string name = n == 1 ? std::string("a tab") : unicode_blank_name(id.substr(i, n));
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        if (n == 1) {
            out += "<tab>";
        } else {
            const std::size_t open = name.rfind('(');
            out += "<" + name.substr(open + 1, name.size() - open - 2) + ">";
        }
        i += n;
    }
    return out;
}

}  // namespace

AnimalNames::AnimalNames(const std::vector<std::string_view>& ids) {
    // The identifiers with invisible characters, by how they look; most data
    // sets have none, and then nothing more is looked at.
    std::unordered_map<std::string, std::vector<std::string_view>> looks;
    for (const std::string_view id : ids)
        if (has_hidden_blank(id)) {
            std::vector<std::string_view>& alike = looks[visible_form(id)];
            if (std::find(alike.begin(), alike.end(), id) == alike.end()) alike.push_back(id);
        }
    if (looks.empty()) return;
    // An identifier without them looks like itself.
    std::unordered_set<std::string> plain_alike;
    for (const std::string_view id : ids)
        if (!has_hidden_blank(id))
            if (const auto it = looks.find(std::string(id)); it != looks.end()) plain_alike.insert(it->first);
    for (const auto& [look, alike] : looks)
        if (alike.size() > 1 || plain_alike.count(look) > 0)
            for (const std::string_view id : alike) shown_.emplace_back(id);
    std::sort(shown_.begin(), shown_.end());
}

std::string AnimalNames::operator()(std::string_view id) const {
    if (shown_.empty() || !std::binary_search(shown_.begin(), shown_.end(), id, std::less<>{})) return std::string(id);
    std::vector<std::string> names;
    return shown_with_blanks(id, names);
}

AnimalNames animal_names(const StringList& list) {
    std::vector<std::string_view> ids;
    ids.reserve(list.lines().size());
    for (const std::string& line : list.lines()) ids.push_back(split_animal_list_line(line).id);
    return AnimalNames(ids);
}

namespace {

// The names of the number columns, in the order intake, WEIGHT_NA, WEIGHT.
constexpr const char* number_column_names[3] = {"FEED_INTAKE", "WEIGHT_NA", "WEIGHT"};

// The digits of a number whose "." groups thousands, without the marks.
std::string without_group_marks(std::string_view field) {
    std::string value;
    for (const char c : trim_blanks(field))
        if (c != '.') value += c;
    return value;
}

// Whether a field could be a whole number with its thousands grouped by "."
// ("1.039"), no decimal comma after.
bool could_group_thousands(std::string_view field) {
    return field.find('.') != std::string_view::npos && field.find(',') == std::string_view::npos &&
           has_thousands_dots(field);
}

}  // namespace

AnimalScan scan_animal_data(std::string_view text, std::string_view source, char separator) {
    AnimalScan out;
    out.style = number_style_of(text);
    const std::array<ColumnNumbers, 3> numbers = column_numbers(text, out.style);
    out.columns = {numbers[0].style, numbers[1].style, numbers[2].style};
    const NumberStyle column_style[3] = {out.columns.intake, out.columns.weight_na, out.columns.weight};
    // A column of whole numbers, not read as grouped, in which some numbers
    // could group thousands: each of those is named.
    bool name_grouping[3];
    for (std::size_t k = 0; k < 3; ++k)
        name_grouping[k] = numbers[k].style == NumberStyle::plain && numbers[k].whole_or_grouped &&
                           numbers[k].grouped > 0 && numbers[k].whole > numbers[k].grouped;
    std::size_t more = 0;
    std::size_t line = 0;
    const auto diagnose = [&](const std::string& reason) {
        if (out.diagnostics.size() < max_scan_diagnostics)
            out.diagnostics.push_back(data_line_notice(source, line, reason));
        else
            ++more;
    };
    TextLines rows(text);
    std::string_view row;
    std::size_t comments = 0;
    if (!next_line_after_comments(rows, row, comments)) return out;
    if (comments > 0) {
        line = 1;
        diagnose(comments == 1 ? "the line starts with \"#\": it is read as a comment, not as the header line"
                               : "this line and the " + std::to_string(comments - 1) +
                                     (comments == 2 ? " line" : " lines") +
                                     " after it start with \"#\": they are read as comments, not as the header line");
    }
    line = comments + 1;
    const DataLayout layout = data_layout(row);
    if (!layout.refusal.empty()) {
        diagnose(layout.refusal);
        return out;
    }
    if (!layout.notice.empty()) diagnose(layout.notice);
    Animal cur;
    bool open = false;
    AnimalScan::Scale cur_scale;
    std::size_t cur_first_line = 0;
    bool hidden_blanks = false;  // an identifier holds a tab or Unicode blank
    const auto close_animal = [&] {
        out.lines.push_back(list_line(cur));
        out.animal_scales.push_back({cur.id, cur_first_line, cur_scale});
        open = false;
    };
    bool extra_noted = false;  // the extra fields are said once for the file
    // Comment lines after the header: said once, the first and their count.
    std::size_t inner_comments = 0, inner_comment_line = 0;
    // Numbers whose "." groups thousands: in a decimal-comma file and in a
    // column read as grouped said once (the first of them and their count),
    // in a file of both decimals each.
    struct Grouped {
        std::size_t count = 0, line = 0;
        std::string text, value;
        bool columns[3] = {false, false, false};
    } comma_grouped, whole_grouped;
    // both_weights: the field is WEIGHT_NA, and WEIGHT holds the same number,
    // which the notices of a file of both decimals name with it.
    const auto look_grouped = [&](std::string_view field, std::size_t column, bool both_weights) {
        const NumberStyle style = column_style[column];
        const auto named = [&] {
            return both_weights ? std::string("WEIGHT_NA and WEIGHT") : number_column_names[column];
        };
        // In a file of both decimals, "1,039" could be a decimal comma or a
        // thousands group as much as "1.039" could.
        if (style == NumberStyle::mixed && field.find('.') == std::string_view::npos) {
            const std::string_view t = trim_blanks(field);
            const std::size_t comma = t.find(',');
            const std::size_t lead = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
            if (comma != std::string_view::npos && comma > lead && comma - lead <= 3 && t[lead] != '0' &&
                t.size() == comma + 4 && t.find_first_not_of("0123456789", lead) == comma &&
                t.find_first_not_of("0123456789", comma + 1) == std::string_view::npos)
                diagnose("the number " + quoted(field) + " in " + named() +
                         " is read with a decimal comma, as the file writes decimals with \",\" as well as \".\"; "
                         "if its \",\" groups thousands, write it " + std::string(t.substr(0, comma)) +
                         std::string(t.substr(comma + 1)));
            return;
        }
        if (name_grouping[column] && could_group_thousands(field)) {
            diagnose("the number " + quoted(field) + " could be a whole number with its thousands grouped by \".\", "
                     "as the other numbers of " + number_column_names[column] +
                     " are whole, but the values of the animals leave a doubt: it is read with a decimal point; if "
                     "its \".\" groups thousands, write it " + without_group_marks(field));
            return;
        }
        if (style == NumberStyle::plain || field.find('.') == std::string_view::npos || !has_thousands_dots(field))
            return;
        double v = 0;
        if (!parse_data_number(field, style, v)) return;
        const std::string value = without_group_marks(field);
        if (style == NumberStyle::mixed) {
            if (field.find(',') == std::string_view::npos)
                diagnose("the number " + quoted(field) + " in " + named() +
                         " is read as it stands, with a decimal point, as the file writes decimals with \".\" as "
                         "well as \",\"; if its \".\" groups thousands, write it " + value);
            return;
        }
        Grouped& g = style == NumberStyle::grouped ? whole_grouped : comma_grouped;
        g.columns[column] = true;
        if (g.count++ == 0) {
            g.line = line;
            g.text = quoted(field);
            // The value read, written as the windows write numbers.
            g.value = with_decimal_separator(value, separator);
        }
    };
    // The animal's last body weight and intake above 0, for the numbers
    // that fall to a hundredth: the field's text is a view into the text of
    // the file, or kept apart when it came from `unquoted`.
    struct Previous {
        double value = 0;
        std::size_t line = 0;
        std::string_view text;
        std::string kept;
    } previous_weight, previous_intake;
    std::string unquoted;
    const auto remember = [&](Previous& p, double value, std::string_view field) {
        p.value = value;
        p.line = line;
        p.text = trim_blanks(field);
        const char* const at = p.text.data();
        if (!unquoted.empty() && at >= unquoted.data() && at < unquoted.data() + unquoted.size()) {
            p.kept.assign(p.text);
            p.text = p.kept;
        }
    };
    const auto fall = [&](const char* what, const char* noun, std::string_view field, const Previous& before) {
        std::string reason = std::string(what) + quoted(field) + " is less than a hundredth of the animal's " + noun +
                             " before it (" + quoted(before.text) + " on line " + std::to_string(before.line) + ")";
        reason += could_group_thousands(field)
                      ? "; if its \".\" groups thousands, write it " + without_group_marks(field)
                      : std::string("; check the number");
        diagnose(reason);
    };
    for (bool first = !layout.header; first || rows.next(row); first = false) {
        if (!first) ++line;
        if (!first && is_comment_line(row, layout.columns)) {
            if (inner_comments++ == 0) inner_comment_line = line;
            continue;
        }
        const DataFields f = cut_data_row(row, layout.columns, unquoted);
        if (!f.unpaired_quotes.empty())
            diagnose("the field " + quoted(f.unpaired_quotes) +
                     " starts with a double quote that is not closed before the next \";\" (or is followed by "
                     "other text): it is read as written, quotes and all");
        int age = 0;
        const bool age_ok = parse_whole_number(f.age, age);
        double intake = 0;
        const bool intake_ok = parse_data_number(f.intake, out.columns.intake, intake);
        if (!age_ok) diagnose(bad_age_reason(f.age));
        if (!intake_ok) diagnose(bad_intake_reason(f.intake));
        if (!extra_noted && f.weights.has_extra) {
            diagnose(extra_fields_reason(f.weights, layout.columns.by_name));
            extra_noted = true;
        }
        // A refused row is not read: how its numbers would read is not said.
        if (!age_ok || !intake_ok) continue;
        look_grouped(f.intake, 0, false);
        // A weight written in WEIGHT_NA and WEIGHT alike, as the documented
        // rows write it, is one number to the reader: in a file of both
        // decimals it is named once, with both its columns.
        const bool one_weight = column_style[1] == NumberStyle::mixed && column_style[2] == NumberStyle::mixed &&
                                trim_blanks(f.weights.weight_na) == trim_blanks(f.weights.weight);
        look_grouped(f.weights.weight_na, 1, one_weight);
        if (!one_weight) look_grouped(f.weights.weight, 2, false);

        if (open && f.id != cur.id) close_animal();
        if (!open) {
            cur = Animal{std::string(f.id), 0, age, age};
            cur_scale = {};
            previous_weight.value = previous_intake.value = 0;
            cur_first_line = line;
            hidden_blanks = hidden_blanks || has_hidden_blank(cur.id);
            open = true;
        }
        ++cur.rows;
        if (age < cur.first) cur.first = age;
        if (age > cur.last) cur.last = age;

        const RowWeight w = row_weight(f.weights, out.columns);
        if (w.kind == RowWeight::Kind::unreadable) diagnose(bad_weight_reason(w) + "; the day counts as not weighed");
        for (AnimalScan::Scale* scale : {&out.scale, &cur_scale}) {
            if (w.kind == RowWeight::Kind::read && w.value > 0) {
                ++scale->weights;
                scale->weights_above_400 += w.value > 400;
                scale->weights_below_20 += w.value < 20;
            }
            if (intake > 0) {
                ++scale->intakes;
                scale->intakes_above_20 += intake > 20;
                scale->intakes_below_5 += intake < 5;
            }
        }
        if (w.kind == RowWeight::Kind::read && w.value > 0) {
            const std::size_t column = w.from_weight_na ? 1 : 2;
            const bool named = name_grouping[column] && could_group_thousands(w.text);
            if (!named && previous_weight.value > 0 && w.value < previous_weight.value / 100)
                fall(w.from_weight_na ? "the body weight (WEIGHT_NA) " : "the body weight ", "body weight", w.text,
                     previous_weight);
            remember(previous_weight, w.value, w.text);
        }
        if (intake > 0) {
            if (previous_intake.value > 0 && intake < previous_intake.value / 100 &&
                column_style[0] == NumberStyle::plain && !name_grouping[0] && could_group_thousands(f.intake))
                fall("the feed intake ", "feed intake", f.intake, previous_intake);
            remember(previous_intake, intake, f.intake);
        }
    }
    if (open) close_animal();

    // Identifiers that look alike and differ by invisible characters.
    if (hidden_blanks) {
        const std::vector<AnimalScan::AnimalScale>& animals = out.animal_scales;
        std::unordered_map<std::string, std::size_t> seen;  // visible form -> first animal with it
        std::unordered_set<std::string> told;               // pairs named, by both identifiers
        for (std::size_t i = 0; i < animals.size(); ++i) {
            const auto [it, first] = seen.try_emplace(visible_form(animals[i].id), i);
            if (first) continue;
            const std::string& one = animals[it->second].id;
            const std::string& other = animals[i].id;
            if (one == other || !told.insert(one + '\n' + other).second) continue;
            std::vector<std::string> names;
            const std::string shown_one = shown_with_blanks(one, names), shown_other = shown_with_blanks(other, names);
            std::string what;
            for (std::size_t k = 0; k < names.size(); ++k)
                what += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
            line = animals[i].first_line;
            diagnose("the identifier " + quoted(std::string_view(shown_other)) + " differs from " +
                     quoted(std::string_view(shown_one)) + " (line " + std::to_string(animals[it->second].first_line) +
                     ") only by invisible characters (" + what +
                     "): they are read as two animals; if they are one, write its identifier alike on every row");
        }
    }

    // What is said once for the file, kept within the lines promised: the
    // notices of single rows make room for it.
    std::vector<std::string> once;
    const std::string from = std::string(source) + (source.empty() ? "" : ": ");
    if (comma_grouped.count > 0) {
        std::string note = from + "decimals are written with \",\", so a \".\" between groups of three digits groups "
                           "thousands: " + comma_grouped.text + " on line " + std::to_string(comma_grouped.line) +
                           " is read as " + comma_grouped.value;
        if (comma_grouped.count > 1)
            note += ", and " + std::to_string(comma_grouped.count - 1) + " more numbers like it likewise";
        once.push_back(std::move(note));
    }
    if (whole_grouped.count > 0) {
        std::vector<std::string> names;
        for (std::size_t k = 0; k < 3; ++k)
            if (whole_grouped.columns[k]) names.push_back(number_column_names[k]);
        std::string note = from + joined(names) + " hold" + (names.size() == 1 ? "s" : "") +
                           " whole numbers, those from 1000 on with a \".\" between groups of three digits, as a "
                           "spreadsheet's #.##0 writes them: the \".\" groups thousands, so " + whole_grouped.text +
                           " on line " + std::to_string(whole_grouped.line) + " is read as " + whole_grouped.value;
        if (whole_grouped.count > 1)
            note += ", and " + std::to_string(whole_grouped.count - 1) +
                    (whole_grouped.count == 2 ? " more number like it likewise" : " more numbers like it likewise");
        once.push_back(std::move(note));
    }
    if (inner_comments > 0)
        once.push_back(data_line_notice(
            source, inner_comment_line,
            inner_comments == 1
                ? std::string("the line starts with \"#\": it is read as a comment and skipped")
                : "this line and " + std::to_string(inner_comments - 1) +
                      (inner_comments == 2 ? " other line" : " other lines") +
                      " after the header start with \"#\": they are read as comments and skipped"));
    if (out.diagnostics.size() + once.size() > max_scan_diagnostics) {
        const std::size_t keep = max_scan_diagnostics - once.size();
        more += out.diagnostics.size() - keep;
        out.diagnostics.resize(keep);
    }
    for (std::string& note : once) out.diagnostics.push_back(std::move(note));
    if (more > 0) out.diagnostics.push_back(more_diagnostics_line(source, more));
    return out;
}

DataFileText read_data_file_text(const std::filesystem::path& path) {
    std::size_t line_length = 0;  // bytes since the last line end
    // Every refusal leaves its reason in the notices too, under the file's name.
    const std::string name = notice_file_name(path.string());
    const auto refused = [&](const std::string& message, const std::string& why) {
        return DataFileRefused(message, {name + ": the file was not opened: " + why});
    };
    const auto refusal = [&](const std::string& why) {
        return refused(path.string() + " is not a data file: " + why + ".\r\n\r\n" + std::string(data_row_format),
                       "it is not a data file: " + why);
    };
    // Text with NUL bytes or without line ends is no data file; UTF-16 (with
    // its byte-order mark) is checked once it is read as UTF-8.
    const auto check = [&](std::string_view chunk, bool utf16_without_mark) {
        for (const char c : chunk) {
            if (c == '\0')
                throw refusal(utf16_without_mark
                                  ? "it looks like UTF-16 text without a byte-order mark; save it as UTF-8 (or as "
                                    "Unicode text with its mark)"
                                  : "it holds binary content");
            if (c == '\n' || c == '\r')
                line_length = 0;
            else if (++line_length > max_data_line_length)
                throw refusal("it has no line end within " + std::to_string(max_data_line_length) + " bytes");
        }
    };
    bool first = true, utf16 = false;
    std::string bytes;
    try {
        bytes = read_file(path, [&](std::string_view chunk) {
            if (first) {
                first = false;
                utf16 = starts_with_utf16_mark(chunk);
                if (!utf16 && chunk.find('\0') != std::string_view::npos && looks_like_utf16(chunk))
                    check(chunk, true);
            }
            if (!utf16) check(chunk, false);
        });
    } catch (const DataFileRefused&) {
        throw;
    } catch (const FileError& e) {
        // "Cannot open <path>: <the system's reason>."
        std::string why = e.what();
        if (const std::size_t at = why.find(path.string() + ": "); at != std::string::npos)
            why = why.substr(at + path.string().size() + 2);
        if (!why.empty() && why.back() == '.') why.pop_back();
        throw refused(e.what(), why);
    }
    DecodedText decoded;
    try {
        decoded = decode_text(std::move(bytes));
    } catch (const FileError& e) {
        throw refusal(e.what());
    }
    if (utf16) check(decoded.text, false);
    DataFileText out;
    out.text = std::move(decoded.text);
    if (const std::string notice = encoding_notice(decoded, notice_file_name(path.string())); !notice.empty())
        out.notices.push_back(notice);
    out.encodings = {std::move(decoded.code_page_lines), std::move(decoded.utf8_lines)};
    TextLines lines(out.text);
    std::string_view header;
    std::size_t comments = 0;
    if (next_line_after_comments(lines, header, comments))
        if (const DataLayout layout = data_layout(header); !layout.refusal.empty())
            throw refused("The columns of " + path.string() + " cannot be read: " + layout.refusal + ".\r\n\r\n" +
                              std::string(data_row_format),
                          "its columns cannot be read: " + layout.refusal);
    return out;
}

std::string read_data_file(const std::filesystem::path& path) { return read_data_file_text(path).text; }

DataFileText read_data_set_text(std::string_view name, const std::filesystem::path& base_folder) {
    if (is_builtin_data_set(name)) return {std::string(resources::get(name)), {}, {}};
    std::filesystem::path p{std::string(name)};
    if (p.is_relative() && !base_folder.empty()) p = base_folder / p;
    return read_data_file_text(p);
}

std::string read_data_set(std::string_view name, const std::filesystem::path& base_folder) {
    return std::move(read_data_set_text(name, base_folder).text);
}

std::string two_encodings_reason(std::string_view id, const std::vector<std::size_t>& lines,
                                 const LineEncodings& encodings) {
    if (encodings.empty() || std::all_of(id.begin(), id.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return {};
    const auto in = [](const std::vector<std::size_t>& sorted, std::size_t line) {
        return std::binary_search(sorted.begin(), sorted.end(), line);
    };
    std::vector<std::size_t> code_page, utf8;
    for (const std::size_t line : lines) {
        if (in(encodings.code_page_lines, line))
            code_page.push_back(line);
        else if (in(encodings.utf8_lines, line))
            utf8.push_back(line);
    }
    if (code_page.empty() || utf8.empty()) return {};
    const std::string cp = named_lines(code_page) + " in the Windows code page (Windows-1252)";
    const std::string u8 = named_lines(utf8) + " as UTF-8";
    return "its rows are on lines read in two encodings: " +
           (code_page.front() < utf8.front() ? cp + " and " + u8 : u8 + " and " + cp) +
           ", so they may be two animals whose identifiers only read alike: check the identifier on those lines; "
           "sorting the rows would merge them";
}

namespace {

void fill_list(StringList& list, std::vector<std::string>& lines) {
    list.clear();
    for (auto& l : lines) list.add(std::move(l));
}

}  // namespace

std::vector<std::string> choose_builtin_data_set(Store& store, const BuiltInDataSet& set) {
    store.separator_dot = locale_decimal_separator_is_dot();
    AnimalScan scan = scan_animal_data(resources::get(set.name), set.name, store.separator_dot ? '.' : ',');
    if (set.species == Species::pig) {
        store.Animal_fname = std::string(set.name);
        fill_list(store.ID_List, scan.lines);
        store.estimation_NO = 0;
    } else {
        store.Broiler_fname = std::string(set.name);
        store.BroilerSex = set.sex;
        fill_list(store.Broiler_ID_List, scan.lines);
        store.estimation_NO_Broiler = 0;
    }
    return std::move(scan.diagnostics);
}

std::vector<std::string> choose_builtin_data_set(Store& store, std::string_view name) {
    for (const auto& s : builtin_data_sets)
        if (s.name == name) return choose_builtin_data_set(store, s);
    store.separator_dot = locale_decimal_separator_is_dot();
    throw FileError("Built-in data set not found: " + std::string(name));
}

NoAnimalReason no_animal_reason(std::string_view text) {
    const auto has = [](std::string_view line, char c) { return line.find(c) != std::string_view::npos; };
    TextLines lines(text);
    std::string_view line;
    std::size_t comments = 0;
    if (!next_line_after_comments(lines, line, comments))
        return comments > 0 ? NoAnimalReason::header_only : NoAnimalReason::empty;
    const DataColumns columns = data_layout(line).columns;
    bool anything = false, rows = false, semicolons = false, tabs = false, commas = false;
    for (bool header = true; header || lines.next(line); header = false) {
        if (blank(line) || (!header && is_comment_line(line, columns))) continue;
        anything = true;
        if (header) {
            // A header written with another separator tells the file's
            // separator too.
            tabs = has(line, '\t') && !has(line, ';');
            commas = has(line, ',') && !has(line, ';');
            continue;
        }
        rows = true;
        semicolons = semicolons || has(line, ';');
        tabs = tabs || has(line, '\t');
        commas = commas || has(line, ',');
    }
    if (!anything) return NoAnimalReason::empty;
    if (!rows) return NoAnimalReason::header_only;
    if (semicolons) return NoAnimalReason::no_row_reads;
    if (tabs) return NoAnimalReason::tab_separated;
    if (commas) return NoAnimalReason::comma_separated;
    return NoAnimalReason::no_separator;
}

std::vector<std::string> open_user_data_file(Store& store, Species species, const std::filesystem::path& path) {
    const std::string name = path.string();
    DataFileText file;
    try {
        file = read_data_file_text(path);
    } catch (const DataFileRefused&) {
        throw;
    } catch (const FileError& e) {
        throw DataFileRefused(e.what(), {notice_file_name(name) + ": the file was not opened: " + e.what()});
    }
    const std::string& text = file.text;
    const std::string source = notice_file_name(name);  // notices name the file, not its folders
    AnimalScan scan = scan_animal_data(text, source, locale_decimal_separator_is_dot() ? '.' : ',');
    if (scan.lines.empty()) {
        const std::string expected = std::string(data_row_format);
        std::string why;
        switch (no_animal_reason(text)) {
            case NoAnimalReason::empty: why = "the file is empty"; break;
            case NoAnimalReason::header_only: why = "the file holds no row after its header line"; break;
            case NoAnimalReason::tab_separated: why = "its fields are separated by tabs, not by \";\""; break;
            case NoAnimalReason::comma_separated: why = "its fields are separated by \",\", not by \";\""; break;
            case NoAnimalReason::no_separator: why = "its rows hold no \";\" between the fields"; break;
            case NoAnimalReason::no_row_reads:
                throw DataFileRefused("No animal could be read from " + name + ".\r\n\r\n" + expected +
                                          " The rows that did not read are listed in the notices at the bottom of "
                                          "the main window.",
                                      std::move(scan.diagnostics));
        }
        // The row notices would only repeat the reason on every line: one
        // notice says it for the file.
        throw DataFileRefused("No animal could be read from " + name + ": " + why + ".\r\n\r\n" + expected,
                              {source + ": no animal could be read: " + why});
    }
    store.separator_dot = locale_decimal_separator_is_dot();
    if (species == Species::pig) {
        store.Animal_fname = name;
        fill_list(store.ID_List, scan.lines);
        store.estimation_NO = 0;
    } else {
        store.Broiler_fname = name;
        fill_list(store.Broiler_ID_List, scan.lines);
        store.estimation_NO_Broiler = 0;
        store.BroilerSex = 0;
    }
    // The species check first, as it concerns every fit of the file; then
    // what the reader said about the text, then the rows.
    std::vector<std::string> notices;
    if (std::string scale = species_scale_notice(scan, species, source); !scale.empty()) notices.push_back(std::move(scale));
    for (std::string& n : animal_scale_notices(scan, species, source)) notices.push_back(std::move(n));
    for (std::string& n : file.notices) notices.push_back(std::move(n));
    if (notices.empty()) return std::move(scan.diagnostics);
    for (std::string& n : scan.diagnostics) notices.push_back(std::move(n));
    return notices;
}

}  // namespace kv
