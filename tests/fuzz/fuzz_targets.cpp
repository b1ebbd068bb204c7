/*
 * Feeds arbitrary bytes to one reader per function and checks what comes back against rules that
 * reader has to keep. A refusal thrown as Error ends or skips the case, while a broken rule goes
 * through require and leaves as FuzzFailure, which the handlers for Error let pass because it
 * derives from std::logic_error alone. Where a format can be written as well as read, the result
 * is saved, parsed again and compared with the first reading. Some state outlives a call: the
 * working folder, the two plan tables and the digestion defaults, so what an input left behind
 * must not influence the next one.
 */
#include "fuzz_targets.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/data_sets.h"
#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"
#include "app/plan.h"
#include "app/store.h"
#include "app/text_file.h"
#include "app/track_position.h"
#include "broilermodel/input_tables.h"
#include "digestion/input_rules.h"
#include "digestion/project_file.h"
#include "feeds/energy.h"
#include "feeds/feed_file.h"
#include "feeds/plan_file.h"
#include "growthfit/engine/animal_records.h"
#include "growthfit/engine/ini_file.h"
#include "growthfit/parameter_sheets.h"
#include "nutrient/climate_table.h"
#include "nutrient/parameter_limits.h"
#include "perturbation/perturbation_analysis.h"
#include "perturbation/pig_record.h"
#include "pigmodel/window_inputs.h"

namespace kv::fuzz {
namespace {

// The message becomes a std::string at each call, whether the condition holds or not, so a check
// inside a long loop costs more than its comparison.
void require(bool holds, const std::string& what) {
    if (!holds) throw FuzzFailure(what);
}

std::size_t count_of(std::string_view s, char c) {
    std::size_t n = 0;
    for (char x : s) n += x == c;
    return n;
}

// A working folder of this process for the readers that take files, removed
// when the process ends.
class Folder {
public:
    // The process id in the name keeps fuzzers running side by side out of each other's files.
    // create_directories accepts a folder that already exists, so one left by an earlier process
    // with the same id is simply reused.
    Folder()
        : path_(std::filesystem::temp_directory_path() / ("kv-fuzz-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    // The error_code overload keeps a failed removal from throwing out of a destructor, which
    // would terminate the program.
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    // Writes the file, or removes it when `text` is null.
    void put(std::string_view name, const std::string_view* text) const {
        std::error_code ec;
        // Removing first makes a null `text` mean "no such file", even when the previous input
        // wrote one. A file that was not there is no error here.
        std::filesystem::remove(path_ / std::string(name), ec);
        if (text) write_file_atomic(path_ / std::string(name), *text);
    }

private:
    std::filesystem::path path_;
};

// Built on first use, so targets that need no files create no folder. As a function-local static
// it is destroyed at normal exit only; a crash leaves the folder behind.
const Folder& folder() {
    static const Folder f;
    return f;
}

// Returns one part more than there are separators: "a\nb\n" gives "a", "b" and "", and an empty
// text gives one empty part, so callers may use parts[0] unasked. The parts are views into `s` and
// must not outlive its bytes.
std::vector<std::string_view> split_at(std::string_view s, char c) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = s.find(c, start);
        parts.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

void data_set_scan(std::string_view bytes) {
    AnimalScan scan = scan_animal_data(bytes);
    require(scan.diagnostics.size() <= max_scan_diagnostics + 1, "more diagnostic lines than the bound");
    for (const std::string& line : scan.lines) {
        // An identifier may hold ";": the three numbers end the line.
        require(count_of(line, ';') >= 3, "a list line without 4 fields");
        const AnimalListLine f = split_animal_list_line(line);
        // Accepts one optional minus and then digits only: "-12" passes, while "", "-" and "+3" do
        // not. The size of the number is not checked.
        const auto whole = [](std::string_view s) {
            if (!s.empty() && s.front() == '-') s.remove_prefix(1);
            return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
        };
        require(whole(f.first_age) && whole(f.last_age) && whole(f.missing_days), "a list line whose ages do not read");
    }
    StringList list;
    // Counts only the lines for which add returned true, so a line the list turns down is not
    // expected in its count.
    std::size_t added = 0;
    for (const std::string& line : scan.lines) added += list.add(line) ? 1 : 0;
    require(static_cast<std::size_t>(list.count()) == added, "the list does not hold what it added");
}

void animal_records(std::string_view bytes) {
    fitting::DataRows data;
    try {
        data = fitting::DataRows{std::string(bytes)};
    } catch (const Error&) {
        return;  // a header that cannot be placed
    }
    const fitting::AnimalListing listing = fitting::list_animals(data);
    for (const std::string& id : listing.ids) {
        // An animal's rows may lie in several separate runs of the file. `runs` decides below how
        // strict the checks are, and `rows` sums over the runs: runs of 3 and 4 rows give 7.
        std::size_t runs = 0, rows = 0;
        for (const auto& run : data.runs())
            if (data.id_of(run) == id) ++runs, rows += run.count;
        for (Species species : {Species::pig, Species::broiler}) {
            fitting::AnimalRecords r;
            try {
                r = fitting::read_animal_records(data, id, species);
            } catch (const Error&) {
                // With a single run there is nothing the listing could have overlooked, so a
                // refusal is a failure; with more runs the reader may refuse the combination, and
                // the other species is still tried.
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
        // The count is also passed by pointer because the return value is lost when the reader
        // throws; the checks below then still cover the feeds read before the refused line.
        n = read_feed_table(bytes, table, &n);
    } catch (const Error&) {
        // The feeds before the refused line stay read; n counts them.
    }
    // Saved unchanged, every feed line is the line read (as UTF-8). A text
    // that does not decode (UTF-16 with a broken character) reads no feed.
    std::vector<std::string> lines;
    try {
        lines = split_lines(as_utf8(std::string(bytes)));
    } catch (const Error&) {
        require(n == 0, "feeds read from a text that does not decode");
        return;
    }
    const std::vector<std::string> written = split_lines(feed_table_text(table, n, '.'));
    for (int i = 1; i <= n; ++i) require(written[static_cast<std::size_t>(i)] == lines[static_cast<std::size_t>(i)],
                                         "a feed line read is written back otherwise");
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
        // Only names are compared here; the feed lines themselves were held against the input
        // above, in the form with '.'.
        for (int i = 1; i <= n; ++i) require(back[i].FoodNameT == table[i].FoodNameT, "a feed name changes on saving");
    }
}

void plans_file(std::string_view bytes) {
    // Two tables kept between calls: a plan table is large, and only the
    // plans read are compared.
    static const auto plans = std::make_unique<PlanTable>();
    // Neither table is cleared between calls, so entries beyond the count just read may stem from
    // an earlier input. The comparison therefore has to stop at n.
    static const auto back = std::make_unique<PlanTable>();
    for (bool accept_ten : {false, true}) {
        int n = 0;
        try {
            // `n` is filled by reference and keeps its value when the reader throws.
            read_plans(bytes, *plans, n, accept_ten);
        } catch (const Error&) {
            // n counts the plans read before the refused line.
        }
        // Saved unchanged, every plan's line is the line read (as UTF-8),
        // but for the older 10-field form, which is completed. A text that
        // does not decode (UTF-16 with a broken character) reads no plan.
        std::vector<std::string> lines;
        try {
            lines = split_lines(as_utf8(std::string(bytes)));
        } catch (const Error&) {
            require(n == 0, "plans read from a text that does not decode");
            continue;
        }
        const std::vector<std::string> written = split_lines(plans_text(*plans, n));
        // Plans are saved without a header line, so plan i stands at index i - 1, unlike the
        // feeds.
        require(written.size() == static_cast<std::size_t>(n), "saved plans are not one line each");
        for (std::size_t i = 0; i < written.size(); ++i)
            require(written[i] == lines[i] || split_plan_fields(lines[i]).size() == 10,
                    "a plan line read is written back otherwise");
        // Starting at -1, which no count of plans equals, makes a reader that leaves `m` untouched
        // fail the comparison below.
        int m = -1;
        try {
            // The saved text is read with accept_ten off in both passes: a plan taken in the
            // 10-field form must have been completed on saving, or this read refuses it.
            read_plans(plans_text(*plans, n), *back, m, false);
        } catch (const Error& e) {
            throw FuzzFailure(std::string("saved plans do not read back: ") + e.what());
        }
        require(m == n, "saved plans read back another number of plans");
        // Plans and their fields are both counted from 1, and the 16 fields are compared exactly.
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
    // Key and value are neighbouring slices of at most 40 bytes each. An input of 100 bytes gives
    // bytes 0 to 39 as key and 40 to 79 as value; one of 10 bytes gives 5 and 5. `half` never
    // exceeds the size, so the second substr cannot throw, even for an empty input.
    std::string_view key = bytes.substr(0, half);
    const std::string_view value = bytes.substr(half, 40);
    while (!key.empty() && (key.front() == ' ' || key.front() == '\t')) key.remove_prefix(1);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    // Written for awkward keys and values too, so that writing and parsing them is exercised; only
    // the comparison at the end is limited to plain ones.
    ini.write_string("InitValues", key, value);
    const fitting::IniFile back = fitting::IniFile::parse(ini.text());
    // Names and values are trimmed and unquoted when read, and a key that
    // starts like a section or a comment is no key: those are the file
    // format's own rules, not losses.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const bool plain_key = !key.empty() && key.front() != '[' && key.front() != ';';
    // A value counts as quoted only when it has at least two characters and the same quote at both
    // ends, so "'a'" is left out while a lone quote is still compared.
    const bool plain_value = value.empty() || (!blank(value.front()) && !blank(value.back()) &&
                                               !(value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                                                 value.back() == value.front()));
    if (plain_key && plain_value)
        require(back.value("InitValues", key) == std::string(value), "an ini value does not read back");
}

void parameter_sheets(std::string_view bytes) {
    // Each reader gets its own try block: within a shared one, the first refusal would keep the
    // remaining readers from seeing the bytes.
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
    // One parser reports failure by its return value, the other by throwing, so they agree exactly
    // when `ok` and `threw` differ.
    require(ok != threw, "the two number parsers disagree on a text");
    if (ok) {
        require(std::isfinite(value), "a parsed number is not finite");
        // The sign is compared separately because -0.0 == 0.0 holds.
        require(std::signbit(value) == std::signbit(thrown_value) && (value == thrown_value),
                "the two number parsers give different values");
        // What the program writes of a number reads back.
        for (char sep : {'.', ','}) {
            double again = 0;
            // The width of 12 pads with leading blanks, so 0.5 is written as six blanks and
            // "0.5000", and the parser has to accept them. The value is not compared, since four
            // decimals lose digits: 0.00001 is written as 0.0000.
            require(parse_decimal(format_float("%12.4f", value, sep), again), "a written number does not read back");
        }
    }
    try {
        // The check runs one way: this parser may accept a text the others refuse, but it must
        // read each number they accept, and to the same value.
        const double digest = strtofloatSajatDigest(bytes);
        if (ok) require(digest == value, "the digest parser reads a number differently");
    } catch (const ConversionError&) {
        require(!ok, "the digest parser refuses a number");
    }
    int age = 0;
    if (parse_whole_number(bytes, age)) require(age >= -max_age_days && age <= max_age_days, "an age beyond the bound");
}

void digestion_project(std::string_view bytes) {
    using namespace kv::digestion;
    static const ModelParams PMA = model_param_resource();
    for (char sep : {'.', ','}) {
        DigestionProject p;
        try {
            p = parse_project(bytes, sep);
        } catch (const Error&) {
            continue;  // refused whole
        }
        // What the window does with a project it has read: its values into
        // effect, the panels showing their texts; then any panel's Apply of
        // what it shows may refuse nothing the reader let through and
        // changes no text.
        param_species config = PMA[p.species];
        try {
            apply_project_values(config, p.texts);
        } catch (const Error& e) {
            throw FuzzFailure(std::string("a project the reader took cannot be put into effect: ") + e.what());
        }
        const EditTexts shown = shown_texts(p.texts, sep);
        // `shown` stays as the reference while the panels work on `texts`. `applied` collects the
        // effect of the panels in turn, and `config` keeps the project's values for the checks
        // below.
        EditTexts texts = shown;
        param_species applied = config;
        for (Panel panel : panel_file_order) {
            try {
                apply_panel(applied, panel, texts, sep);
            } catch (const Error& e) {
                throw FuzzFailure(std::string("a project the reader took fails its panel's Apply: ") + e.what());
            }
        }
        require(texts == shown, "applying what a read project shows changes its texts");
        for (int n = 1; n <= control_count; ++n)
            if (control_param(n).shown) require(std::isfinite(control_value(config, n)), "an applied value is not finite");
        // A NaN fails here as well, since a comparison with it is false.
        require(config.PRESFEED >= 0 && config.MRTLIC >= 0 && config.MRTSI2 >= 0, "a negative derived value is stored");
        for (int n = 1; n <= control_count; ++n)
            if (p.marks[n]) require(control_param(n).markable, "a mark the window cannot set");
        // Written and read back: the same project, the same file.
        const std::string saved = project_text(p);
        DigestionProject back;
        try {
            back = parse_project(saved, sep);
        } catch (const Error& e) {
            throw FuzzFailure(std::string("a saved project does not read back: ") + e.what());
        }
        require(back.texts == p.texts && back.colours == p.colours && back.marks == p.marks &&
                    back.multipliers == p.multipliers && back.outVars == p.outVars && back.species == p.species &&
                    back.selector == p.selector,
                "a saved project reads back other values");
        require(back.description == p.description && back.descrLines == p.descrLines,
                "a saved description reads back otherwise");
        // Comparing the whole file also catches differences in layout or number format that the
        // field comparisons above cannot see.
        require(project_text(back) == saved, "a project saved twice gives another file");
    }
}

void climate_table(std::string_view bytes) {
    using namespace kv::nutrient;
    // The separator needs a line break on both sides, hence the 4 bytes skipped later; a "--" on
    // the very first line is not one. Without a separator `cut` is npos and the whole input is the
    // table.
    const std::size_t cut = bytes.find("\n--\n");
    const std::string_view table = bytes.substr(0, cut);
    ClimateTable t = default_climate(pig_climate);
    for (const ClimateSpecies* s : {&pig_climate, &broiler_climate}) {
        try {
            // The second pass overwrites `t`, so the setters below start from the broiler outcome:
            // the table as read, or the broiler default after a refusal.
            t = read_climate(table, *s);
        } catch (const Error&) {
            t = default_climate(*s);
        }
    }
    if (cut == std::string_view::npos) return;
    const std::vector<std::string_view> f = split_at(bytes.substr(cut + 4), '\n');
    // Lines the input does not have read as empty texts, and `number` turns those and other
    // unreadable ones into its fallback, so a short input still reaches the setters.
    auto field = [&](std::size_t i) { return i < f.size() ? std::string(f[i]) : std::string(); };
    auto number = [&](std::size_t i, int fallback) {
        int v = fallback;
        return parse_whole_number(field(i), v) ? v : fallback;
    };
    const int first = number(4, 1), last = number(5, 100);
    for (const ClimateSpecies* s : {&pig_climate, &broiler_climate}) {
        // Each species works on its own copy, and `t` remains the untouched state to compare with.
        ClimateTable c = t;
        RangeTexts texts{field(0), field(1), field(2), field(3)};
        RangeOutcome o = RangeOutcome::Nothing;
        try {
            o = set_temperature_range(c, texts, first, last, *s);
        } catch (const ConversionError&) {
            // A refusal must come before the first write: all days are compared, not just those of
            // the range.
            for (int k = 1; k <= max_days; ++k)
                require(c.T_ambient_194[k] == t.T_ambient_194[k], "a refused range changes a temperature");
        }
        if (o == RangeOutcome::Set) {
            // The two temperatures may be typed in either order, so 25 and 18 give bounds of 18
            // and 25. Only days whose value changed are tested against them, because the others
            // may lie outside.
            const double lo = std::min(typed_temperature(texts.t_lo), typed_temperature(texts.t_up));
            const double up = std::max(typed_temperature(texts.t_lo), typed_temperature(texts.t_up));
            for (int k = 1; k <= max_days; ++k)
                if (c.T_ambient_194[k] != t.T_ambient_194[k])
                    require(c.T_ambient_194[k] >= lo && c.T_ambient_194[k] <= up, "a ramp leaves its temperatures");
        }
        try {
            // Runs on the table as the range setter left it. After a true result each day must lie
            // within the typed limits, not just the days the ramp touched.
            if (set_all_temperatures(c, field(2)))
                for (int k = 1; k <= max_days; ++k)
                    require(c.T_ambient_194[k] >= min_typed_temperature && c.T_ambient_194[k] <= max_typed_temperature,
                            "a temperature beyond the typed range");
        } catch (const ConversionError&) {
        }
    }
    (void)pick_age_range(number(0, 0), number(1, 0), first);
}

void model_window_inputs(std::string_view bytes) {
    const std::vector<std::string_view> parts = split_at(bytes, '\x1e');
    const fitting::IniFile ini = fitting::IniFile::parse(parts[0]);
    for (fitting::Species species : {fitting::Species::pig, fitting::Species::broiler}) {
        fitting::ParameterTexts texts = fitting::default_parameter_texts(species);
        for (int k = 1; k <= 5; ++k) {
            // The default text is passed as the fallback, so a key absent from the settings keeps
            // its default limit.
            texts.lower[k] = ini.read_string(fitting::ini_section, fitting::parameter_key('L', k, species), texts.lower[k]);
            texts.upper[k] = ini.read_string(fitting::ini_section, fitting::parameter_key('U', k, species), texts.upper[k]);
        }
        const nutrient::ParameterLimits lim = nutrient::parameter_limits(texts, species);
        // Both must be empty or both filled: a refused limit needs its warning, and a warning
        // needs a refused limit.
        require(lim.refused.empty() == lim.warning.empty(), "limits taken as defaults without a warning");
        for (std::size_t k = 1; k <= 5; ++k) {
            // Both ends, their neighbours and the middle are tried. The midpoint value used
            // afterwards is L/2 + U/2 because L + U can overflow: two limits of 1e308 would add up
            // to infinity.
            for (int pos : {0, 1, track_width / 2, track_width - 1, track_width})
                require(std::isfinite(trackValue(pos, lim.L[k], lim.U[k])), "a slider position maps to no number");
            (void)trackPosition(lim.L[k] / 2 + lim.U[k] / 2, lim.L[k], lim.U[k]);
        }
    }
    if (parts.size() < 2) return;
    // The files of the working folder; a missing part is a missing file.
    folder().put(feed_csv_name, &parts[1]);
    // A part that is present but empty still produces an empty file, which is a different case
    // from a missing one. Parts after the third are ignored.
    folder().put(feedsequenceplans_csv_name, parts.size() > 2 ? &parts[2] : nullptr);
    try {
        int sequence_size = 0;
        (void)pigmodel::read_pig_model_inputs(folder().path(), sequence_size);
    } catch (const Error&) {
    }
    const auto tables = std::make_unique<broiler::BroilerTables>();
    // Tried separately from the pig inputs, so the broiler reader sees the same files even when
    // the pig reader refused them.
    try {
        broiler::read_broiler_tables(folder().path(), *tables);
        require(tables->feeds.size() <= 100, "more feeds than the table holds");
    } catch (const Error&) {
    }
}

void perturbation_record(std::string_view bytes) {
    using namespace kv::perturbation;
    // The text as a data file is read, and the identifier of its first row.
    std::string text;
    // Copied out of the rows and declared outside the try block, because `data` is gone by the
    // time the analysis asks for the identifier.
    std::string id;
    PigRecordRead r;
    try {
        text = as_utf8(std::string(bytes));
        const fitting::DataRows data(text);
        if (!data.empty()) id = std::string(data[0].id);
        r = read_pig_record(text, id);
    } catch (const Error&) {
        return;  // a header that cannot be placed
    }
    // Exactly one of the two must be present: a record with no refusal text, or a refusal text
    // with no record.
    require(r.record.has_value() != !r.refusal.empty(), "a record with a refusal, or neither");
    if (!r.record) return;
    require(r.record->num_odfi >= 1 && r.record->num_odfi <= series_capacity, "a record of no or too many days");
    const std::string_view file = text;
    // The decoded text is written, not the raw bytes, so the analysis opens the same text the
    // record was just read from.
    folder().put("pigs.csv", &file);
    PerturbationAnalysis a((folder().path() / "pigs.csv").string(), {}, [](const std::string&) {});
    a.fit_context().max_iterations = 30;  // the steps, not the fits' convergence, are under test
    try {
        // Stands inside the try block, yet a failure still gets out, since the handler below takes
        // only Error.
        require(a.rfi_jrp_by_id(id), "the analysis refuses a record the reader took");
        // Each step builds on the one before, and && stops at the first that returns false, so the
        // later steps are not run on unfinished results. A zero from ResponsProc likewise skips
        // the response calculation.
        if (a.MissingDataSubstituion() && a.TTCtypeProc() && a.TTCFiltration() && a.FinalTTCtypeProc() &&
            a.FinalTTCFiltration() && a.PerturbationsProc()) {
            if (const int k = a.ResponsProc()) a.ResponseCalculation(k);
        }
    } catch (const Error&) {
        // A step that throws changes nothing; the window reports it.
    }
}

}  // namespace kv::fuzz
