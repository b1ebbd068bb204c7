/*
 * Turns a feed's analysed contents and digestibilities into its energy values for pigs and
 * poultry. The contents become percentages, the digestible contents follow from them, and each
 * energy value is one weighted sum over the slots from fat to residue. The pig coefficients are
 * parsed from a sheet text and handed in by the caller, while the poultry ones, apart from gross
 * energy, are constants. Nothing is kept between calls, so each energy call works the fractions
 * out again.
 */
#include "feeds/energy.h"

#include <string>

#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"
#include "app/resources.h"
#include "app/text_file.h"

namespace kv {

namespace {

enum Slot { DM, Ash, OM, Fat, Protein, Starch, Sugars, Residue };

// Amounts are percentages, hence the 0.01: 4 % fat at a coefficient of 38.56 adds 1.5424 MJ/kg.
// The slots before Fat stay out of the sum, because organic matter already contains the five that
// are added.
double sum_fat_to_residue(const SlotArray& amount, const SlotArray& coef) {
    double s = 0;
    for (int k = Fat; k <= Residue; ++k) s += 0.01 * amount[k] * coef[k];
    return s;
}

// Cuts the text before the next ";" off the front of `rest`. Without a ";" it returns an empty
// text and leaves `rest` as it was.
std::string_view take_field(std::string_view& rest) {
    const auto p = rest.find(';');
    if (p == std::string_view::npos) return {};
    const std::string_view f = rest.substr(0, p);
    rest.remove_prefix(p + 1);
    return f;
}

}  // namespace

NutrientFractions nutrient_fractions(const feed_type& feed) {
    NutrientFractions f;
    auto& c = f.content;
    auto& d = f.digestibility;
    auto& dc = f.digestible;
    c[DM] = 0.1 * feed.DMT;
    c[Ash] = 0.1 * feed.AshT;
    c[Fat] = 0.1 * feed.FatT;
    c[Protein] = 0.1 * feed.CPT;
    c[Starch] = 0.1 * feed.StarchT;
    c[Sugars] = 0.1 * feed.SugarsT;
    c[OM] = c[DM] - c[Ash];
    // Needs the organic matter from the line above: 88 % dry matter less 2 % ash gives 86, and the
    // four fractions are taken from that.
    c[Residue] = c[OM] - (c[Fat] + c[Protein] + c[Starch] + c[Sugars]);
    // In Slot order. The last 0 only holds the place until the residue's own digestibility is
    // worked out below.
    d = {feed.OM_GT, 0, feed.OM_GT, feed.Fat_GT, feed.CP_GT, 100, 100, 0};
    // Stops before Residue, whose digestible part is a difference and not a product.
    for (int k = DM; k < Residue; ++k) dc[k] = c[k] * d[k] / 100;
    dc[Residue] = dc[OM] - (dc[Fat] + dc[Protein] + dc[Starch] + dc[Sugars]);
    // Shown for information only; a zero residue has no digestibility.
    d[Residue] = c[Residue] != 0 ? dc[Residue] / c[Residue] * 100 : 0;
    return f;
}

EnergyCoefficients read_feuil2(std::string_view sheet_text) {
    const auto lines = split_lines(sheet_text);
    EnergyCoefficients coef;
    for (int k = 1; k <= 8; ++k) {
        if (static_cast<std::size_t>(k) >= lines.size())
            throw FileError("The energy coefficient sheet has no line " + std::to_string(k + 1));
        std::string_view rest = lines[static_cast<std::size_t>(k)];
        for (int skip = 0; skip < 3; ++skip) take_field(rest);
        const auto i = static_cast<std::size_t>(k - 1);
        coef.CoefGE[i] = strtofloatSajat(take_field(rest));
        coef.CoefDE[i] = strtofloatSajat(take_field(rest));
        coef.CoefME[i] = strtofloatSajat(take_field(rest));
        // The last column has no ";" after it, so it takes whatever is left of the line.
        coef.CoefNE[i] = strtofloatSajat(rest);
    }
    return coef;
}

EnergyCoefficients feuil2_rs() { return read_feuil2(resources::get("feuil2")); }

PigEnergy pig_energy(const feed_type& feed, const EnergyCoefficients& coef) {
    const auto f = nutrient_fractions(feed);
    return {sum_fat_to_residue(f.content, coef.CoefGE), sum_fat_to_residue(f.digestible, coef.CoefDE),
            sum_fat_to_residue(f.digestible, coef.CoefME), sum_fat_to_residue(f.digestible, coef.CoefNE)};
}

PoultryEnergy poultry_energy(const feed_type& feed, const EnergyCoefficients& coef) {
    const auto f = nutrient_fractions(feed);
    return {sum_fat_to_residue(f.content, coef.CoefGE), sum_fat_to_residue(f.digestible, CoefAME),
            sum_fat_to_residue(f.digestible, CoefAMEn), sum_fat_to_residue(f.digestible, CoefNEc)};
}

double NEFuncP(const feed_type& feed, const EnergyCoefficients& coef, int pSys) {
    const auto e = pig_energy(feed, coef);
    switch (pSys) {
        case 0: return e.DE;
        case 1: return e.ME;
        case 2: return e.NE;
    }
    throw RangeError("Pig energy system " + std::to_string(pSys) + " is not 0 (DE), 1 (ME) or 2 (NE)");
}

double NEFuncC(const feed_type& feed, const EnergyCoefficients& coef, int pSys) {
    const auto e = poultry_energy(feed, coef);
    switch (pSys) {
        case 0: return e.AMEn;
        case 1: return e.NE;
    }
    throw RangeError("Poultry energy system " + std::to_string(pSys) + " is not 0 (AMEn) or 1 (NE)");
}

std::string energy_label(double value, char decimal_separator) {
    std::string s = format_float("%7.3f", value, decimal_separator);
    const auto p = s.find_first_not_of(' ');
    return p == std::string::npos ? std::string() : s.substr(p);
}

}  // namespace kv
