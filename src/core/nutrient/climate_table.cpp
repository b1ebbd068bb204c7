// The daily climate of a nutrient model run.
#include "nutrient/climate_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/data_sets.h"
#include "app/errors.h"
#include "app/number_parse.h"
#include "app/resources.h"
#include "app/text_file.h"

namespace kv::nutrient {

// Fills whole series, so days that a table text does not reach still hold usable values.
ClimateTable default_climate(const ClimateSpecies& s) {
    ClimateTable t;
    t.Air_speed_192.fill(s.Air_speed);
    t.RH_193.fill(s.RH);
    t.T_ambient_194.fill(s.T_ambient);
    t.Space_allowance_224.fill(s.Space_allowance);
    t.WHC_229.fill(s.WHC);
    return t;
}

ClimateTable read_climate(std::string_view text, const ClimateSpecies& s) {
    ClimateTable t = default_climate(s);
    // Read by the one rule of every text the program reads (the built-in
    // tables are ASCII, which it keeps as they are).
    const std::vector<std::string> lines = split_lines(as_utf8(std::string(text)));
    // Six lines are the first one, which is skipped, and the five series rows; checking here keeps
    // the indexing below within bounds.
    if (lines.size() < 6) throw FileError(std::string("The climate table \"") + s.resource + "\" has fewer than six lines");
    // The order must match the order of the lines in the text, since rows are told apart by
    // position and their labels are not read.
    DaySeries* rows[5] = {&t.Air_speed_192, &t.RH_193, &t.T_ambient_194, &t.Space_allowance_224, &t.WHC_229};
    for (int row = 0; row < 5; ++row) {
        std::string_view line = lines[static_cast<std::size_t>(row + 1)];
        // Field 1 is the row label; field k + 1 is day k.
        std::size_t pos = line.find(';');
        int day = 0;
        // Each pass takes the text between one semicolon and the next: "T;20;21" stores 20 for day
        // 1 and 21 for day 2, then ends as no semicolon follows. A row that ends early leaves the
        // defaults on its remaining days.
        while (pos != std::string_view::npos) {
            const std::size_t next = line.find(';', pos + 1);
            const std::string_view field =
                line.substr(pos + 1, next == std::string_view::npos ? std::string_view::npos : next - pos - 1);
            ++day;
            // Tested before the write, so surplus fields are neither stored nor converted.
            if (day > max_days) break;
            (*rows[row])[day] = strtofloatSajat(field);
            pos = next;
        }
    }
    return t;
}

ClimateTable readTempFile_rs(const ClimateSpecies& s) { return read_climate(resources::get(s.resource), s); }

bool blank(std::string_view text) { return trim_blanks(text).empty(); }

int whole_number(std::string_view text) {
    const std::string_view s = trim_blanks(text);
    int value = 0;
    // from_chars stops at the first character it can't use, so the end pointer is compared as
    // well: "18.5" stops at the point and is refused. A leading plus sign is refused too, and a
    // number too large for int sets ec.
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size())
        throw ConversionError("'" + std::string(text) + "' is not a whole number");
    return value;
}

namespace {

// Both limits are allowed values; a text that is no whole number throws from whole_number before
// the range is looked at.
int whole_number_within(std::string_view text, int lo, int up, const char* what) {
    const int v = whole_number(text);
    if (v < lo || v > up)
        throw ConversionError("'" + std::string(text) + "' is not " + what + " from " + std::to_string(lo) + " to " +
                              std::to_string(up));
    return v;
}

}  // namespace

int typed_temperature(std::string_view text) {
    return whole_number_within(text, min_typed_temperature, max_typed_temperature, "a temperature in °C");
}

int typed_age(std::string_view text) { return whole_number_within(text, -max_age_days, max_age_days, "an age (days)"); }

bool set_all_temperatures(ClimateTable& t, std::string_view temperature) {
    if (blank(temperature)) return false;
    // Converted before the loop, so a refused text throws with the table untouched.
    const int value = typed_temperature(temperature);
    for (int k = 1; k <= max_days; ++k) t.T_ambient_194[k] = value;
    return true;
}

// nearbyint follows the current rounding mode, which by default takes 22.5 to 22 and 23.5 to 24.
double round_half_even(double v) { return std::nearbyint(v); }

// Conversions and range checks come before the first write to the table, so a throw or Incorrect
// leaves it as it was. The texts may already have had a blank temperature filled in by then.
RangeOutcome set_temperature_range(ClimateTable& t, RangeTexts& texts, int first_age, int last_age,
                                   const ClimateSpecies& s) {
    if (blank(texts.age_lo) || blank(texts.age_up) || (blank(texts.t_lo) && blank(texts.t_up)))
        return RangeOutcome::Nothing;
    if (blank(texts.t_lo)) texts.t_lo = texts.t_up;
    if (blank(texts.t_up)) texts.t_up = texts.t_lo;
    const int lo = typed_age(texts.age_lo), up = typed_age(texts.age_up);
    const int tL = typed_temperature(texts.t_lo), tU = typed_temperature(texts.t_up);
    if (lo < first_age || last_age < up || lo > up) return RangeOutcome::Incorrect;
    // Days in 64 bits: the simulated ages are not bounded like the typed ones.
    const long long dlo = static_cast<long long>(lo) - first_age + 1, dup = static_cast<long long>(up) - first_age + 1;
    if (dlo < 1 || dup > max_days) return RangeOutcome::Incorrect;
    // With first_age 100, ages 100 to 104 give days 1 to 5, so d0 = 1 and span = 4, the number of
    // steps between the end days.
    const int d0 = static_cast<int>(dlo), span = static_cast<int>(dup - dlo);
    t.T_ambient_194[d0] = tL;
    // A single day keeps tL and ignores tU; returning here also keeps span = 0 out of the ramp.
    if (span == 0) return RangeOutcome::Set;
    t.T_ambient_194[d0 + span] = tU;
    for (int k = 1; k < span; ++k) {
        // From 20 to 25 with span 4 the inner days get 21.25, 22.5 and 23.75, or 21, 22 and 24
        // when round_ramp is set.
        const double v = tL + k * (static_cast<double>(tU) - tL) / span;
        t.T_ambient_194[d0 + k] = s.round_ramp ? round_half_even(v) : v;
    }
    return RangeOutcome::Set;
}

std::string age_range_refusal(int first_age, int last_age) {
    // Uses the same two limits as set_temperature_range, the last simulated age and the last day
    // the table holds, so the ages named are ones it accepts.
    const int last = std::min(last_age, first_age + max_days - 1);
    if (last < first_age) return "The age range is incorrect: no day has been simulated yet.";
    return "The age range is incorrect: the first and the last age must lie between " + std::to_string(first_age) +
           " and " + std::to_string(last) + " days, the first not after the last.";
}

// A selection that includes the header row starts at the first age: with first_age 100, rows 0 to
// 3 give "100" and "102", rows 2 to 3 give "101" and "102". The sums are made in 64 bits so they
// cannot overflow int.
AgePick pick_age_range(int top, int bottom, int first_age) {
    AgePick p;
    if (bottom <= 0) return p;
    p.up = std::to_string(static_cast<long long>(bottom) + first_age - 1);
    p.lo = std::to_string(top > 0 ? static_cast<long long>(top) + first_age - 1 : first_age);
    return p;
}

}  // namespace kv::nutrient
