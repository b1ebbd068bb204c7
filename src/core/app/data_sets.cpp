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

RowWeight row_weight(const WeightFields& f) {
    RowWeight w;
    const std::string_view weight = trim_blanks(f.weight);
    if (!weight.empty()) {
        w.text = f.weight;
        if (weight == "NA") return w;
        w.kind = parse_decimal(f.weight, w.value) ? RowWeight::Kind::read : RowWeight::Kind::unreadable;
        return w;
    }
    const std::string_view weight_na = trim_blanks(f.weight_na);
    if (weight_na.empty() || weight_na == "NA") return w;
    w.text = f.weight_na;
    w.from_weight_na = true;
    double v = 0;
    if (!parse_decimal(f.weight_na, v))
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

// A field's text without the double quotes around it: `field` itself when
// it is not written in quotes (blanks around them aside) or its quotes do
// not pair up, else the text inside; `doubled` tells that the text inside
// holds doubled quotes, each standing for one.
std::string_view inside_quotes(std::string_view field, bool& doubled) {
    doubled = false;
    const std::string_view t = trim_blanks(field);
    if (t.size() < 2 || t.front() != '"' || t.back() != '"') return field;
    const std::string_view in = t.substr(1, t.size() - 2);
    for (std::size_t q = in.find('"'); q != std::string_view::npos; q = in.find('"', q + 2)) {
        if (q + 1 >= in.size() || in[q + 1] != '"') return field;
        doubled = true;
    }
    return in;
}

// Appends the text inside quotes with each doubled quote as one.
void append_undoubled(std::string_view in, std::string& out) {
    for (std::size_t i = 0; i < in.size(); ++i) {
        out += in[i];
        if (in[i] == '"') ++i;
    }
}

// The fields of a line, cut at every ";" and read as cut_data_row reads
// them, for the header's names.
std::vector<std::string> header_names(std::string_view line) {
    std::vector<std::string> names;
    for (bool more = true; more;) {
        const auto p = line.find(';');
        bool doubled = false;
        const std::string_view in = inside_quotes(line.substr(0, p), doubled);
        std::string name;
        if (doubled)
            append_undoubled(in, name);
        else
            name = std::string(in);
        name = std::string(trim_blanks(name));
        for (char& c : name)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        names.push_back(std::move(name));
        more = p != std::string_view::npos;
        if (more) line.remove_prefix(p + 1);
    }
    return names;
}

constexpr const char* column_names[5] = {"ANIMAL_ID", "AGE", "FEED_INTAKE", "WEIGHT_NA", "WEIGHT"};
constexpr std::string_view documented_header = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT";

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
            if (names[static_cast<std::size_t>(k)] == column_names[c]) at[c].push_back(k);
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
    std::string_view raw[5];  // the field of each column as written
    DataFields out;
    bool more = true;
    for (int k = 0; more; ++k) {
        if (k == columns.extra_from) {
            out.weights.extra = row;
            out.weights.has_extra = true;
            break;
        }
        const auto p = row.find(';');
        const std::string_view field = row.substr(0, p);
        more = p != std::string_view::npos;
        row = more ? row.substr(p + 1) : std::string_view{};
        if (!columns.by_name) {
            if (k < 5) raw[k] = field;  // by position: field k is column k
        } else {
            const int field_of[5] = {columns.id, columns.age, columns.intake, columns.weight_na, columns.weight};
            for (int c = 0; c < 5; ++c)
                if (field_of[c] == k) raw[c] = field;
        }
    }
    // The text inside quotes; fields with doubled quotes are written into
    // `unquoted` first and pointed to after, as `unquoted` may move while
    // it grows.
    std::string_view text[5];
    std::size_t at[5], size[5];
    unsigned doubled_fields = 0;  // bit c: column c held doubled quotes
    for (int c = 0; c < 5; ++c) {
        const std::string_view f = raw[c];
        // Most fields start with neither a blank nor a quote.
        if (f.empty() || (f.front() != '"' && f.front() != ' ' && f.front() != '\t')) {
            text[c] = f;
            continue;
        }
        bool doubled = false;
        text[c] = inside_quotes(f, doubled);
        if (doubled) {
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

AnimalScan scan_animal_data(std::string_view text, std::string_view source) {
    AnimalScan out;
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
    DataLayout layout;
    Animal cur;
    bool open = false;
    bool extra_noted = false;  // the extra fields are said once for the file
    std::string unquoted;
    while (rows.next(row)) {
        ++line;
        if (line == 1) {
            layout = data_layout(row);
            if (!layout.refusal.empty()) {
                diagnose(layout.refusal);
                return out;
            }
            if (!layout.notice.empty()) diagnose(layout.notice);
            if (layout.header) continue;
        }
        const DataFields f = cut_data_row(row, layout.columns, unquoted);
        int age = 0;
        const bool age_ok = parse_whole_number(f.age, age);
        double intake = 0;
        const bool intake_ok = parse_decimal(f.intake, intake);
        if (!age_ok) diagnose(bad_age_reason(f.age));
        if (!intake_ok) diagnose(bad_intake_reason(f.intake));
        if (!extra_noted && f.weights.has_extra) {
            diagnose(extra_fields_reason(f.weights, layout.columns.by_name));
            extra_noted = true;
        }
        if (!age_ok || !intake_ok) continue;
        if (const RowWeight w = row_weight(f.weights); w.kind == RowWeight::Kind::unreadable)
            diagnose(bad_weight_reason(w) + "; the day counts as not weighed");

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
    if (more > 0) out.diagnostics.push_back(more_diagnostics_line(source, more));
    return out;
}

std::string read_data_file(const std::filesystem::path& path) {
    std::size_t line_length = 0;  // bytes since the last line end
    const auto refusal = [&](const std::string& why) {
        return FileError(path.string() + " is not a data file: " + why + ".\r\n\r\n" + std::string(data_row_format));
    };
    std::string text = as_utf8(read_file(path, [&](std::string_view chunk) {
        for (const char c : chunk) {
            if (c == '\0') throw refusal("it holds binary content");
            if (c == '\n' || c == '\r')
                line_length = 0;
            else if (++line_length > max_data_line_length)
                throw refusal("it has no line end within " + std::to_string(max_data_line_length) + " bytes");
        }
    }));
    std::string_view first;
    if (TextLines(text).next(first))
        if (const DataLayout layout = data_layout(first); !layout.refusal.empty())
            throw FileError("The columns of " + path.string() + " cannot be read: " + layout.refusal + ".\r\n\r\n" +
                            std::string(data_row_format));
    return text;
}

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
    bool anything = false, rows = false, semicolons = false, tabs = false, commas = false;
    for (bool header = true; lines.next(line); header = false) {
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
    std::string text;
    try {
        text = read_data_file(path);
    } catch (const FileError& e) {
        throw DataFileRefused(e.what(), {});
    }
    AnimalScan scan = scan_animal_data(text, notice_file_name(name));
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
                              {name + ": no animal could be read: " + why});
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
    return std::move(scan.diagnostics);
}

}  // namespace kv
