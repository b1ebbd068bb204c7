#include "fuzz_targets.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/data_sets.h"
#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"
#include "app/plan.h"
#include "app/store.h"
#include "feeds/energy.h"
#include "feeds/feed_file.h"
#include "feeds/plan_file.h"
#include "growthfit/engine/animal_records.h"
#include "growthfit/engine/ini_file.h"
#include "growthfit/parameter_sheets.h"

namespace kv::fuzz {
namespace {

void require(bool holds, const std::string& what) {
    if (!holds) throw FuzzFailure(what);
}

std::size_t count_of(std::string_view s, char c) {
    std::size_t n = 0;
    for (char x : s) n += x == c;
    return n;
}

}  // namespace

void data_set_scan(std::string_view bytes) {
    AnimalScan scan = scan_animal_data(bytes);
    require(scan.diagnostics.size() <= max_scan_diagnostics + 1, "more diagnostic lines than the bound");
    for (const std::string& line : scan.lines) require(count_of(line, ';') == 3, "a list line without 4 fields");
    StringList list;
    std::size_t added = 0;
    for (const std::string& line : scan.lines) added += list.add(line) ? 1 : 0;
    require(static_cast<std::size_t>(list.count()) == added, "the list does not hold what it added");
}

void animal_records(std::string_view bytes) {
    const fitting::DataRows data{std::string(bytes)};
    const fitting::AnimalListing listing = fitting::list_animals(data);
    for (const std::string& id : listing.ids) {
        std::size_t runs = 0, rows = 0;
        for (const auto& run : data.runs())
            if (data.id_of(run) == id) ++runs, rows += run.count;
        for (Species species : {Species::pig, Species::broiler}) {
            fitting::AnimalRecords r;
            try {
                r = fitting::read_animal_records(data, id, species);
            } catch (const Error&) {
                require(runs > 1, "a listed animal's only run does not read");
                continue;
            }
            require(static_cast<std::size_t>(r.data_length) == rows, "records and rows of an animal differ");
            // A listed animal's records are consecutive days.
            if (runs == 1) require(r.duration == r.data_length, "a listed animal's duration is not its length");
        }
    }
}

void feed_file(std::string_view bytes) {
    FeedTable table;
    int n = 0;
    try {
        n = read_feed_table(bytes, table, &n);
    } catch (const Error&) {
        // The feeds before the refused line stay read; n counts them.
    }
    for (char sep : {'.', ','}) {
        const std::string saved = feed_table_text(table, n, sep);
        FeedTable back;
        int m = -1;
        try {
            m = read_feed_table(saved, back);
        } catch (const Error& e) {
            throw FuzzFailure(std::string("a saved feed table does not read back: ") + e.what());
        }
        require(m == n, "a saved feed table reads back another number of feeds");
        for (int i = 1; i <= n; ++i) require(back[i].FoodNameT == table[i].FoodNameT, "a feed name changes on saving");
    }
}

void plans_file(std::string_view bytes) {
    // Two tables kept between calls: a plan table is large, and only the
    // plans read are compared.
    static const auto plans = std::make_unique<PlanTable>();
    static const auto back = std::make_unique<PlanTable>();
    for (bool accept_ten : {false, true}) {
        int n = 0;
        try {
            read_plans(bytes, *plans, n, accept_ten);
        } catch (const Error&) {
            // n counts the plans read before the refused line.
        }
        int m = -1;
        try {
            read_plans(plans_text(*plans, n), *back, m, false);
        } catch (const Error& e) {
            throw FuzzFailure(std::string("saved plans do not read back: ") + e.what());
        }
        require(m == n, "saved plans read back another number of plans");
        for (int i = 1; i <= n; ++i)
            for (int k = 1; k <= 16; ++k) require((*back)[i][k] == (*plans)[i][k], "a plan field changes on saving");
    }
}

void ini_file(std::string_view bytes) {
    fitting::IniFile ini = fitting::IniFile::parse(bytes);
    (void)ini.value("InitValues", "EditIFI50.Text");
    (void)ini.read_integer("InitValues", "AnimalFilesample_data_set_2", 3);
    // A key and a value taken from the input itself, written and read back.
    const std::size_t half = std::min<std::size_t>(bytes.size() / 2, 40);
    std::string_view key = bytes.substr(0, half);
    const std::string_view value = bytes.substr(half, 40);
    while (!key.empty() && (key.front() == ' ' || key.front() == '\t')) key.remove_prefix(1);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    ini.write_string("InitValues", key, value);
    const fitting::IniFile back = fitting::IniFile::parse(ini.text());
    // Names and values are trimmed and unquoted when read, and a key that
    // starts like a section or a comment is no key: those are the file
    // format's own rules, not losses.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const bool plain_key = !key.empty() && key.front() != '[' && key.front() != ';';
    const bool plain_value = value.empty() || (!blank(value.front()) && !blank(value.back()) &&
                                               !(value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                                                 value.back() == value.front()));
    if (plain_key && plain_value)
        require(back.value("InitValues", key) == std::string(value), "an ini value does not read back");
}

void parameter_sheets(std::string_view bytes) {
    const auto quietly = [](auto read) {
        try {
            read();
        } catch (const Error&) {
        }
    };
    quietly([&] { (void)feuil1_rs(bytes); });
    quietly([&] { (void)feuil1BR_rs(bytes); });
    quietly([&] { (void)feuil3_rs(bytes); });
    quietly([&] { (void)import_051115P_RS(bytes); });
    quietly([&] { (void)read_feuil2(bytes); });
}

void number_parsers(std::string_view bytes) {
    double value = 0;
    const bool ok = parse_decimal(bytes, value);
    bool threw = false;
    double thrown_value = 0;
    try {
        thrown_value = strtofloatSajat(bytes);
    } catch (const ConversionError&) {
        threw = true;
    }
    require(ok != threw, "the two number parsers disagree on a text");
    if (ok) {
        require(std::isfinite(value), "a parsed number is not finite");
        require(std::signbit(value) == std::signbit(thrown_value) && (value == thrown_value),
                "the two number parsers give different values");
        // What the program writes of a number reads back.
        for (char sep : {'.', ','}) {
            double again = 0;
            require(parse_decimal(format_float("%12.4f", value, sep), again), "a written number does not read back");
        }
    }
    try {
        const double digest = strtofloatSajatDigest(bytes);
        if (ok) require(digest == value, "the digest parser reads a number differently");
    } catch (const ConversionError&) {
        require(!ok, "the digest parser refuses a number");
    }
    int age = 0;
    if (parse_whole_number(bytes, age)) require(age >= -max_age_days && age <= max_age_days, "an age beyond the bound");
}

}  // namespace kv::fuzz
