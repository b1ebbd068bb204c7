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

AnimalScan scan_animal_data(std::string_view text) {
    AnimalScan out;
    const auto rows = split_lines(text);
    Animal cur;
    bool open = false;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const std::string_view row = rows[r];
        int age = 0;
        const bool age_ok = parse_whole_number(field(row, 1), age);
        bool intake_ok = true;
        try {
            (void)strtofloatSajat(field(row, 2));
        } catch (const ConversionError&) {
            intake_ok = false;
        }
        if (!age_ok) out.diagnostics.emplace_back(diag_bad_age);
        if (!intake_ok) out.diagnostics.emplace_back(diag_bad_intake);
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
    return out;
}

std::string read_data_set(std::string_view name, const std::filesystem::path& base_folder) {
    if (is_builtin_data_set(name)) return std::string(resources::get(name));
    std::filesystem::path p{std::string(name)};
    if (p.is_relative() && !base_folder.empty()) p = base_folder / p;
    return read_file(p);
}

namespace {

void fill_list(StringList& list, const std::vector<std::string>& lines) {
    list.clear();
    for (const auto& l : lines) list.add(l);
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
        AnimalScan scan = scan_animal_data(read_file(path));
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
