/*
 * Builds ready-made projects from a fixed table of four samples. A sample lists only what differs
 * from the defaults, and sample_project lays these edits over texts filled from the given
 * configuration, then adds multipliers, chart variables and description. The table is created at
 * the first call that needs it and is not changed afterwards, so sample_info can hand out
 * references into it. Sample numbers run from 1 to 4; others throw RangeError.
 */
#include "digestion/samples.h"

#include <vector>

#include "app/errors.h"
#include "app/format.h"

namespace kv::digestion {
namespace {

// An edit a sample sets, shown as its panel shows every value (the same
// number of decimals as the edits beside it).
struct SampleEdit {
    int tag;
    double value;
    // A marked edit is one the multipliers vary; an unmarked one only replaces the default value.
    bool marked;
};

struct Sample {
    SampleInfo info;
    int species;
    int selector;
    std::vector<SampleEdit> edits;
    // The second is 1.00 in each sample, since the second run is the one captioned "default".
    std::array<double, 4> multipliers;
    std::array<int, 4> outVars;
    std::string_view description;
};

// Lines are separated by CRLF with none at the end, as DigestionProject holds a description; this
// text counts as 4 lines, the blank one included.
constexpr std::string_view text_A =
    "This project demonstrates the effect of the hydrolysis rate of protein on protein digestion in chickens.\r\n"
    "\r\n"
    "The sensitivity analysis can be done separately or simultaneously in the small (1, 2) or the large intestines.\r\n"
    "The hypothesis is that increasing the hydrolysis rate of protein could improve the protein digestibility.";
constexpr std::string_view text_B =
    "This project demonstrates the effect of the hydrolysis rate of protein on protein digestion in pigs.\r\n"
    "\r\n"
    "The sensitivity analysis can be done separately or simultaneously in the small (1, 2) or the large intestines.\r\n"
    "The hypothesis is that increasing the hydrolysis rate of protein could improve the protein digestibility.";
// The four times follow from edit 75, set to 4 and marked below, and the multipliers 0.75, 1.00,
// 1.50 and 2.00: 3, 4, 6 and 8 h.
constexpr std::string_view text_C =
    "This project demonstrates the effect of the mean retention time on protein digestion in broilers.\r\n"
    "\r\n"
    "Simulations have been done with 4 values of MRT: 3 h, 4 h, 6 h and 8 h\r\n"
    "while keeping the same distribution of the MRT between the digestive compartments.\r\n"
    "22 %, 53 % and 25 % in the crop and gizzard, small intestine and large intestine respectively.\r\n"
    "(with 9 % and 91 % for SI1 and SI2).";
constexpr std::string_view text_D =
    "This project demonstrates the effect of the mean retention time on amino acids digestion in broilers.\r\n"
    "\r\n"
    "Simulations have been done with 4 values of MRT: 3 h, 4 h, 6 h and 8 h\r\n"
    "while keeping the same distribution of the MRT between the digestive compartments.\r\n"
    "22 %, 53 % and 25 % in the crop and gizzard, small intestine and large intestine respectively.\r\n"
    "(with 9 % and 91 % for SI1 and SI2).";

const std::array<Sample, sample_count>& samples() {
    // A local static, because the edits are vectors and cannot be constants of the program; it is
    // built once and later calls return the same array.
    static const std::array<Sample, sample_count> s = {{
        {{"Hydrolysis rate (chicken) example", " - Hydrolysis rate (chicken) example"},
         1, 1,
         {{2, 0.0272, true}, {3, 0.0219, true}, {4, 0.0012, true}},
         {0.75, 1.00, 1.25, 1.50}, {138, 185, 235, 254}, text_A},
        {{"Hydrolysis rate (pig) example", " - Hydrolysis rate (pig) example"},
         2, 1,
         {{2, 0.03, true}, {3, 0.02, true}, {4, 0.01, true}},
         {0.75, 1.00, 1.25, 1.50}, {138, 185, 235, 254}, text_B},
        {{"Mean retention time (chicken) example #1", " - Mean retention time (chicken) example #1"},
         1, 0,
         {{75, 4, true}, {92, 35, false}},
         {0.75, 1.00, 1.50, 2.00}, {98, 146, 194, 254}, text_C},
        {{"Mean retention time (chicken) example #2", " - Mean retention time (chicken) example #2"},
         1, 0,
         {{75, 4, true}, {92, 35, false}},
         {0.75, 1.00, 1.50, 2.00}, {19, 99, 147, 195}, text_D},
    }};
    return s;
}

const Sample& sample(int k) {
    if (k < 1 || k > sample_count) throw RangeError("Sample project " + std::to_string(k) + " outside 1..4");
    return samples()[static_cast<std::size_t>(k - 1)];
}

}  // namespace

const SampleInfo& sample_info(int k) { return sample(k).info; }

// config_defaults must be that of the sample's own species, since the texts come from it whatever
// p.species says.
DigestionProject sample_project(int k, const param_species& config_defaults, char sep) {
    const Sample& s = sample(k);
    DigestionProject p;
    p.species = s.species;
    p.selector = s.selector;
    // The defaults go in before the sample's edits; filled afterwards, they would overwrite them.
    for (Panel panel : panel_file_order) fill_panel(config_defaults, panel, true, p.texts, sep);
    for (const auto& e : s.edits) {
        p.texts[e.tag] = display_text(e.tag, e.value, sep);
        // The mark and the colour are set together, so that the edit looks marked as well as being
        // so. Unmarked edits, such as 92, keep the colour the constructor gave them.
        if (e.marked) {
            p.marks[e.tag] = true;
            p.colour(e.tag) = colour_marked;
        }
    }
    // Two decimals and the caller's separator: 1.5 becomes "1.50", or "1,50" with a comma.
    for (std::size_t i = 0; i < 4; ++i) p.multipliers[i] = format_float("%1.2f", s.multipliers[i], sep);
    p.outVars = s.outVars;
    p.description = std::string(s.description);
    p.descrLines = description_line_count(p.description);
    return p;
}

}  // namespace kv::digestion
