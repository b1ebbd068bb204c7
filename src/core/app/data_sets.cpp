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

std::string more_diagnostics_line(std::size_t more) {
    return "... " + std::to_string(more) + " more lines like these are not shown";
}

AnimalScan scan_animal_data(std::string_view text) {
    AnimalScan out;
    std::size_t more = 0;
    const auto diagnose = [&](std::string_view line) {
        if (out.diagnostics.size() < max_scan_diagnostics)
            out.diagnostics.emplace_back(line);
        else
            ++more;
    };
    TextLines rows(text);
    std::string_view row;
    rows.next(row);  // the header
    Animal cur;
    bool open = false;
    while (rows.next(row)) {
        int age = 0;
        const bool age_ok = parse_whole_number(field(row, 1), age);
        double intake = 0;
        const bool intake_ok = parse_decimal(field(row, 2), intake);
        if (!age_ok) diagnose(diag_bad_age);
        if (!intake_ok) diagnose(diag_bad_intake);
        if (!age_ok || !intake_ok) continue;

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
    if (more > 0) out.diagnostics.push_back(more_diagnostics_line(more));
    return out;
}

std::string read_data_file(const std::filesystem::path& path) {
    std::size_t line_length = 0;  // bytes since the last line end
    return read_file(path, [&](std::string_view chunk) {
        const auto refuse = [&](const std::string& why) {
            throw FileError(path.string() + " is not a data file: " + why);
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
    AnimalScan scan = scan_animal_data(resources::get(set.name));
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

std::vector<std::string> open_user_data_file(Store& store, Species species, const std::filesystem::path& path) {
    store.separator_dot = locale_decimal_separator_is_dot();
    const bool pig = species == Species::pig;
    try {
        AnimalScan scan = scan_animal_data(read_data_file(path));
        if (pig) {
            store.Animal_fname = path.string();
            fill_list(store.ID_List, scan.lines);
            store.estimation_NO = 0;
        } else {
            store.Broiler_fname = path.string();
            fill_list(store.Broiler_ID_List, scan.lines);
            store.estimation_NO_Broiler = 0;
            store.BroilerSex = 0;
        }
        return std::move(scan.diagnostics);
    } catch (...) {
        if (pig) {
            store.Animal_fname.clear();
            store.ID_List.clear();
            store.estimation_NO = 0;
        } else {
            store.Broiler_fname.clear();
            store.Broiler_ID_List.clear();
            store.estimation_NO_Broiler = 0;
        }
        throw;
    }
}

std::string opening_unsuccessful_message(std::string_view path) {
    return "Opening " + std::string(path) + " is unsuccesful.";
}

std::string no_animal_message(std::string_view path) {
    return "No animal could be read from " + std::string(path) +
           ".\r\n\r\nAfter the header line, each row needs the animal's identifier, a whole-number age and a "
           "feed intake, separated by \";\" (ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT). The rows that did not "
           "read are listed in the notices at the bottom of the main window.";
}

}  // namespace kv
