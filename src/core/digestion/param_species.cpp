/*
 * Turns the parameter table into the chicken and pig configurations, compares configurations and
 * maps minutes to grid points. Member-pointer lists generated from the header's macros drive the
 * work: the column list steers parsing, the default list steers copying, and comparison walks
 * both. A field added to a macro is thus picked up without further code, but its place in the
 * column list must match the table.
 */
#include "digestion/param_species.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "app/errors.h"
#include "app/number_parse.h"
#include "app/resources.h"
#include "app/text_file.h"

namespace kv::digestion {
namespace {

using Field = double param_species::*;

#define KV_PTR(name) &param_species::name,
constexpr Field column_fields[] = {KV_DIGESTION_PARAM_COLUMNS(KV_PTR)};
#undef KV_PTR
// The two text columns have no entry, leaving 183. This catches a missing or extra field, not two
// swapped ones.
static_assert(std::size(column_fields) == param_column_count - 2);

struct DefaultPair {
    Field field;
    Field def;
};
#define KV_PAIR(name) DefaultPair{&param_species::name, &param_species::name##_DEFAULT},
constexpr DefaultPair default_pairs[] = {KV_DIGESTION_PARAM_DEFAULTS(KV_PAIR)};
#undef KV_PAIR

// Empty cells are kept, also at the end: "a;;b;" gives four cells. The views point into line,
// which must outlive them.
std::vector<std::string_view> split_cells(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(';', start);
        if (end == std::string_view::npos) {
            cells.push_back(line.substr(start));
            return cells;
        }
        cells.push_back(line.substr(start, end - start));
        start = end + 1;
    }
}

void read_row(std::string_view line, param_species& p) {
    const auto cells = split_cells(line);
    // Extra columns are ignored; too few would let the loop below read past the last cell.
    if (cells.size() < static_cast<std::size_t>(param_column_count))
        throw ConversionError("Digestion parameter row has " + std::to_string(cells.size()) + " columns, " +
                              std::to_string(param_column_count) + " expected");
    p.Configuration = std::string(cells[0]);
    p.species = std::string(cells[1]);
    for (std::size_t c = 0; c < std::size(column_fields); ++c) p.*column_fields[c] = strtofloatSajatDigest(cells[c + 2]);
    p.MRTSI2 = 100 - p.MRTSI1;
    p.MRTLIC = 100 - p.MRTSTO - p.MRTSI;
    // Must follow the two derived shares, which are in the default list too and would otherwise be
    // copied as 0.
    for (const auto& d : default_pairs) p.*d.def = p.*d.field;
}

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

}  // namespace

bool param_species::same_bits(const param_species& o) const {
    if (Configuration != o.Configuration || species != o.species) return false;
    // MRTSI2 and MRTLIC are not table columns, so the return line compares them separately.
    for (Field f : column_fields)
        if (bits(this->*f) != bits(o.*f)) return false;
    for (const auto& d : default_pairs)
        if (bits(this->*d.def) != bits(o.*d.def)) return false;
    return bits(MRTSI2) == bits(o.MRTSI2) && bits(MRTLIC) == bits(o.MRTLIC);
}

ModelParams read_model_params(std::string_view table_text) {
    const auto lines = split_lines(table_text);
    if (lines.size() < 4) throw FileError("The digestion parameter table has fewer than four lines");
    ModelParams PMA;
    // Lines 3 and 4 (0-based 2 and 3) hold the chicken and the pig; the
    // header lines and the further rows are not read.
    for (int i = 2; i <= 3; ++i) read_row(lines[static_cast<std::size_t>(i)], PMA[i - 1]);
    return PMA;
}

ModelParams model_param_resource() {
    return read_model_params(resources::get("Nutrient_model_param_hydrolysis_rate_default"));
}

int date2pos(int d2, int H_start, int TimeStep) {
    if (TimeStep == 0) throw ModelError("Time step of the digestion grid is zero");
    // The 64-bit subtraction cannot overflow. Minute 7 with H_start 0 and TimeStep 2 gives 3.5,
    // rounded to 4, so point 5.
    const double q = std::nearbyint(static_cast<double>(d2 - static_cast<long long>(H_start)) / TimeStep);
    // The negated comparisons also reject NaN, and the upper one allows for the 1 added
    // afterwards.
    if (!(q >= std::numeric_limits<int>::min()) || !(q + 1 <= std::numeric_limits<int>::max()))
        throw RangeError("Grid position of minute " + std::to_string(d2) + " is out of range");
    return static_cast<int>(q) + 1;
}

}  // namespace kv::digestion
