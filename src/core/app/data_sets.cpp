#include "app/data_sets.h"

#include <charconv>
#include <cstdint>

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

// Field k (0-based) of a ";"-separated row: the text between the k-th and
// the (k + 1)-th ";". A field without its closing ";" is empty, so a row
// must carry the separator after FEED_INTAKE to be read.
std::string_view field(std::string_view row, int k) {
    for (int i = 0; i < k; ++i) {
        const auto p = row.find(';');
        if (p == std::string_view::npos) return {};
        row.remove_prefix(p + 1);
    }
    const auto end = row.find(';');
    if (end == std::string_view::npos) return {};
    return row.substr(0, end);
}

// What follows the (k + 1)-th ";" of a row: empty when there is none.
std::string_view after_field(std::string_view row, int k) {
    for (int i = 0; i <= k; ++i) {
        const auto p = row.find(';');
        if (p == std::string_view::npos) return {};
        row.remove_prefix(p + 1);
    }
    return row;
}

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

std::string_view cut_field(std::string_view& rest) {
    const auto p = rest.find(';');
    const std::string_view field = rest.substr(0, p);
    rest = p == std::string_view::npos ? std::string_view{} : rest.substr(p + 1);
    return field;
}

WeightFields weight_fields(std::string_view after_intake) {
    WeightFields f;
    f.weight_na = cut_field(after_intake);
    f.weight = cut_field(after_intake);
    f.extra = after_intake;
    return f;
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

std::string extra_fields_reason(std::string_view extra) {
    return "the row has fields after WEIGHT (" + quoted(extra) +
           "); they are not read, on this line and on every other line of the file";
}

std::string data_line_notice(std::string_view source, std::size_t line, std::string_view reason) {
    std::string out(source);
    if (!out.empty()) out += ' ';
    return out + "line " + std::to_string(line) + ": " + std::string(reason);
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

AnimalScan scan_animal_data(std::string_view text, std::string_view source) {
    AnimalScan out;
    std::size_t more = 0;
    std::size_t line = 1;  // the header
    const auto diagnose = [&](const std::string& reason) {
        if (out.diagnostics.size() < max_scan_diagnostics)
            out.diagnostics.push_back(data_line_notice(source, line, reason));
        else
            ++more;
    };
    TextLines rows(text);
    std::string_view row;
    rows.next(row);  // the header
    Animal cur;
    bool open = false;
    bool extra_noted = false;  // the extra fields are said once for the file
    while (rows.next(row)) {
        ++line;
        int age = 0;
        const std::string_view age_field = field(row, 1);
        const bool age_ok = parse_whole_number(age_field, age);
        double intake = 0;
        const std::string_view intake_field = field(row, 2);
        const bool intake_ok = parse_decimal(intake_field, intake);
        if (!age_ok) diagnose(bad_age_reason(age_field));
        if (!intake_ok) diagnose(bad_intake_reason(intake_field));
        const std::string_view after_intake = after_field(row, 2);
        const WeightFields weights = weight_fields(after_intake);
        if (!extra_noted && !blank(weights.extra)) {
            diagnose(extra_fields_reason(weights.extra));
            extra_noted = true;
        }
        if (!age_ok || !intake_ok) continue;
        if (const RowWeight w = row_weight(weights); w.kind == RowWeight::Kind::unreadable)
            diagnose(bad_weight_reason(w) + "; the day counts as not weighed");

        const std::string_view id = field(row, 0);
        if (open && id != cur.id) {
            out.lines.push_back(list_line(cur));
            open = false;
        }
        if (!open) {
            cur = Animal{std::string(id), 0, age, age};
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
    return read_file(path, [&](std::string_view chunk) {
        const auto refuse = [&](const std::string& why) {
            throw FileError(path.string() + " is not a data file: " + why + ".\r\n\r\n" +
                            std::string(data_row_format));
        };
        for (const char c : chunk) {
            if (c == '\0') refuse("it holds binary content");
            if (c == '\n' || c == '\r')
                line_length = 0;
            else if (++line_length > max_data_line_length)
                refuse("it has no line end within " + std::to_string(max_data_line_length) + " bytes");
        }
    });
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
    AnimalScan scan = scan_animal_data(text, name);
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
