#include "app/data_sets.h"

#include <charconv>
#include <cstdint>
#include <filesystem>

#include "app/errors.h"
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

bool blank(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t') return false;
    return true;
}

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

RowWeight row_weight(const WeightFields& f, NumberStyle style) {
    RowWeight w;
    const std::string_view weight = trim_blanks(f.weight);
    if (!weight.empty()) {
        w.text = f.weight;
        if (weight == "NA") return w;
        w.kind = parse_data_number(f.weight, style, w.value) ? RowWeight::Kind::read : RowWeight::Kind::unreadable;
        return w;
    }
    const std::string_view weight_na = trim_blanks(f.weight_na);
    if (weight_na.empty() || weight_na == "NA") return w;
    w.text = f.weight_na;
    w.from_weight_na = true;
    double v = 0;
    if (!parse_data_number(f.weight_na, style, v))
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
    std::size_t b = 0;
    while (b < rest.size() && (rest[b] == ' ' || rest[b] == '\t')) ++b;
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
        std::size_t after = q + 1;
        while (after < rest.size() && (rest[after] == ' ' || rest[after] == '\t')) ++after;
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
    out.id = text[0];
    if (!out.id.empty() && (out.id.front() == ' ' || out.id.front() == '\t' || out.id.back() == ' ' ||
                            out.id.back() == '\t'))
        out.id = trim_blanks(out.id);
    out.age = text[1];
    out.intake = text[2];
    out.weights.weight_na = text[3];
    out.weights.weight = text[4];
    return out;
}

std::string_view data_row_id(std::string_view row, const DataColumns& columns, std::string& unquoted) {
    if (columns.id == 0 && !columns.by_name) {
        const std::string_view id = row.substr(0, row.find(';'));
        const auto plain = [](char c) { return c != ' ' && c != '\t' && c != '"'; };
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

bool is_comment_line(std::string_view line) {
    const std::string_view t = trim_blanks(line);
    if (t.empty() || t.front() != '#') return false;
    std::string unquoted;
    int age = 0;
    return !parse_whole_number(cut_data_row(line, DataColumns{}, unquoted).age, age);
}

bool next_line_after_comments(TextLines& lines, std::string_view& line, std::size_t& comment_lines) {
    comment_lines = 0;
    while (lines.next(line)) {
        if (!is_comment_line(line)) return true;
        ++comment_lines;
    }
    return false;
}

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
        const DataFields f = cut_data_row(line, layout.columns, unquoted);
        look(f.intake);
        look(f.weights.weight_na);
        look(f.weights.weight);
        if (comma && dot) return NumberStyle::mixed;
    }
    return comma ? NumberStyle::comma_decimal : NumberStyle::plain;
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

AnimalScan scan_animal_data(std::string_view text, std::string_view source) {
    AnimalScan out;
    out.style = number_style_of(text);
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
    bool extra_noted = false;  // the extra fields are said once for the file
    // Numbers whose "." groups thousands: in a decimal-comma file said once
    // (the first of them and their count), in a file of both decimals each.
    std::size_t grouped = 0, grouped_line = 0;
    std::string grouped_text, grouped_value;
    const auto look_grouped = [&](std::string_view field) {
        // In a file of both decimals, "1,039" could be a decimal comma or a
        // thousands group as much as "1.039" could.
        if (out.style == NumberStyle::mixed && field.find('.') == std::string_view::npos) {
            const std::string_view t = trim_blanks(field);
            const std::size_t comma = t.find(',');
            const std::size_t lead = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
            if (comma != std::string_view::npos && comma > lead && comma - lead <= 3 && t[lead] != '0' &&
                t.size() == comma + 4 && t.find_first_not_of("0123456789", lead) == comma &&
                t.find_first_not_of("0123456789", comma + 1) == std::string_view::npos)
                diagnose("the number " + quoted(field) +
                         " is read with a decimal comma, as the file writes decimals with \",\" as well as \".\"; "
                         "if its \",\" groups thousands, write it " + std::string(t.substr(0, comma)) +
                         std::string(t.substr(comma + 1)));
            return;
        }
        if (out.style == NumberStyle::plain || field.find('.') == std::string_view::npos || !has_thousands_dots(field))
            return;
        double v = 0;
        if (!parse_data_number(field, out.style, v)) return;
        std::string value;  // the number without its group marks
        for (const char c : trim_blanks(field))
            if (c != '.') value += c;
        if (out.style == NumberStyle::mixed) {
            if (field.find(',') == std::string_view::npos)
                diagnose("the number " + quoted(field) +
                         " is read as it stands, with a decimal point, as the file writes decimals with \".\" as "
                         "well as \",\"; if its \".\" groups thousands, write it " + value);
            return;
        }
        if (grouped++ == 0) {
            grouped_line = line;
            grouped_text = quoted(field);
            grouped_value = value;
        }
    };
    std::string unquoted;
    for (bool first = !layout.header; first || rows.next(row); first = false) {
        if (!first) ++line;
        const DataFields f = cut_data_row(row, layout.columns, unquoted);
        if (!f.unpaired_quotes.empty())
            diagnose("the field " + quoted(f.unpaired_quotes) +
                     " starts with a double quote that is not closed before the next \";\" (or is followed by "
                     "other text): it is read as written, quotes and all");
        int age = 0;
        const bool age_ok = parse_whole_number(f.age, age);
        double intake = 0;
        const bool intake_ok = parse_data_number(f.intake, out.style, intake);
        if (!age_ok) diagnose(bad_age_reason(f.age));
        if (!intake_ok) diagnose(bad_intake_reason(f.intake));
        if (!extra_noted && f.weights.has_extra) {
            diagnose(extra_fields_reason(f.weights, layout.columns.by_name));
            extra_noted = true;
        }
        look_grouped(f.intake);
        look_grouped(f.weights.weight_na);
        look_grouped(f.weights.weight);
        if (!age_ok || !intake_ok) continue;
        const RowWeight w = row_weight(f.weights, out.style);
        if (w.kind == RowWeight::Kind::unreadable) diagnose(bad_weight_reason(w) + "; the day counts as not weighed");
        if (w.kind == RowWeight::Kind::read && w.value > 0) {
            ++out.scale.weights;
            out.scale.weights_above_400 += w.value > 400;
            out.scale.weights_below_20 += w.value < 20;
        }
        if (intake > 0) {
            ++out.scale.intakes;
            out.scale.intakes_above_20 += intake > 20;
            out.scale.intakes_below_5 += intake < 5;
        }

        if (open && f.id != cur.id) {
            out.lines.push_back(list_line(cur));
            open = false;
        }
        if (!open) {
            cur = Animal{std::string(f.id), 0, age, age};
            open = true;
        }
        ++cur.rows;
        if (age < cur.first) cur.first = age;
        if (age > cur.last) cur.last = age;
    }
    if (open) out.lines.push_back(list_line(cur));
    if (grouped > 0) {
        std::string note = std::string(source) + (source.empty() ? "" : ": ") +
                           "decimals are written with \",\", so a \".\" between groups of three digits groups "
                           "thousands: " + grouped_text + " on line " + std::to_string(grouped_line) +
                           " is read as " + grouped_value;
        if (grouped > 1) note += ", and " + std::to_string(grouped - 1) + " more numbers like it likewise";
        out.diagnostics.push_back(std::move(note));
    }
    if (more > 0) out.diagnostics.push_back(more_diagnostics_line(source, more));
    return out;
}

DataFileText read_data_file_text(const std::filesystem::path& path) {
    std::size_t line_length = 0;  // bytes since the last line end
    const auto refusal = [&](const std::string& why) {
        return FileError(path.string() + " is not a data file: " + why + ".\r\n\r\n" + std::string(data_row_format));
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
    std::string bytes = read_file(path, [&](std::string_view chunk) {
        if (first) {
            first = false;
            utf16 = starts_with_utf16_mark(chunk);
            if (!utf16 && chunk.find('\0') != std::string_view::npos && looks_like_utf16(chunk))
                check(chunk, true);
        }
        if (!utf16) check(chunk, false);
    });
    DecodedText decoded;
    try {
        decoded = decode_text(std::move(bytes));
    } catch (const FileError& e) {
        throw refusal(e.what());
    }
    if (utf16) check(decoded.text, false);
    DataFileText out;
    out.text = std::move(decoded.text);
    if (const std::string notice = mixed_encoding_notice(decoded, notice_file_name(path.string())); !notice.empty())
        out.notices.push_back(notice);
    TextLines lines(out.text);
    std::string_view header;
    std::size_t comments = 0;
    if (next_line_after_comments(lines, header, comments))
        if (const DataLayout layout = data_layout(header); !layout.refusal.empty())
            throw FileError("The columns of " + path.string() + " cannot be read: " + layout.refusal + ".\r\n\r\n" +
                            std::string(data_row_format));
    return out;
}

std::string read_data_file(const std::filesystem::path& path) { return read_data_file_text(path).text; }

std::string read_data_set(std::string_view name, const std::filesystem::path& base_folder) {
    if (is_builtin_data_set(name)) return std::string(resources::get(name));
    std::filesystem::path p{std::string(name)};
    if (p.is_relative() && !base_folder.empty()) p = base_folder / p;
    return read_data_file(p);
}

namespace {

void fill_list(StringList& list, std::vector<std::string>& lines) {
    list.clear();
    for (auto& l : lines) list.add(std::move(l));
}

}  // namespace

std::vector<std::string> choose_builtin_data_set(Store& store, const BuiltInDataSet& set) {
    store.separator_dot = locale_decimal_separator_is_dot();
    AnimalScan scan = scan_animal_data(resources::get(set.name), set.name);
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
    bool anything = false, rows = false, semicolons = false, tabs = false, commas = false;
    for (bool header = true; header || lines.next(line); header = false) {
        if (blank(line)) continue;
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
    } catch (const FileError& e) {
        throw DataFileRefused(e.what(), {});
    }
    const std::string& text = file.text;
    const std::string source = notice_file_name(name);  // notices name the file, not its folders
    AnimalScan scan = scan_animal_data(text, source);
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
    for (std::string& n : file.notices) notices.push_back(std::move(n));
    if (notices.empty()) return std::move(scan.diagnostics);
    for (std::string& n : scan.diagnostics) notices.push_back(std::move(n));
    return notices;
}

}  // namespace kv
