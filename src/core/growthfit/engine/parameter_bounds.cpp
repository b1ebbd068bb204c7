#include "growthfit/engine/parameter_bounds.h"

#include <array>
#include <cmath>

#include "app/errors.h"
#include "app/number_parse.h"
#include "growthfit/engine/estimation_grid.h"

namespace kv::fitting {

namespace {

// Ceilings far beyond any animal of the species, in whole numbers so that
// they read alike under either decimal separator: the Gompertz rate of
// protein deposition, the mean protein deposition, the ad libitum net energy
// intakes at the two anchor weights (pig 50 and 100 kg, broiler 1 and 2 kg),
// the body weight on the first day.
constexpr std::array<ParameterBound, 5> pig_bounds{{
    {1, "1/d"},
    {1000, "g/d"},
    {200, "MJ NE/d"},
    {200, "MJ NE/d"},
    {500, "kg"},
}};
constexpr std::array<ParameterBound, 5> broiler_bounds{{
    {1, "1/d"},
    {100, "g/d"},
    {20, "MJ NE/d"},
    {20, "MJ NE/d"},
    {5000, "g"},
}};

const char* edit_name(char kind) {
    switch (kind) {
        case 'I': return "initial value";
        case 'L': return "lower limit";
        case 'U': return "upper limit";
        default: throw Error(std::string("Unknown limit edit kind '") + kind + "'");
    }
}

}  // namespace

ParameterBound parameter_bound(Species species, int k) {
    if (k < 1 || k > 5) throw RangeError("There is no growth parameter " + std::to_string(k));
    const auto& table = species == Species::broiler ? broiler_bounds : pig_bounds;
    return table[static_cast<std::size_t>(k - 1)];
}

bool within_bounds(Species species, int k, double value) {
    return value > 0 && value <= parameter_bound(species, k).most;
}

std::string bounds_text(Species species, int k) {
    const ParameterBound b = parameter_bound(species, k);
    return "above 0 and at most " + std::to_string(std::lround(b.most)) + " " + b.unit;
}

std::string bound_refusal(Species species, int k, char kind, const std::string& text) {
    const char* what = edit_name(kind);
    double v = 0;
    try {
        v = strtofloatSajat(text);
    } catch (const ConversionError&) {
        return "";
    }
    if (within_bounds(species, k, v)) return "";
    const std::string name = parameter_name(species, k);
    return std::string("The ") + what + " of " + name + " (" + text + ") is no value " + name + " can take (" +
           bounds_text(species, k) + ").";
}

std::string bring_within_bounds(ParameterTexts& texts, Species species) {
    const ParameterTexts defaults = default_parameter_texts(species);
    std::string warning;
    for (int k = 1; k <= 5; ++k) {
        std::string why;
        for (auto [kind, text] : {std::pair{'I', &texts.initial[k]}, std::pair{'L', &texts.lower[k]},
                                  std::pair{'U', &texts.upper[k]}}) {
            if (bound_refusal(species, k, kind, *text).empty()) continue;
            why += "\r\n" + parameter_key(kind, k, species) + " = '" + *text + "'";
        }
        if (why.empty()) continue;
        warning += why + " (" + parameter_name(species, k) + " can only be " + bounds_text(species, k) +
                   "): the defaults " + defaults.initial[k] + ", " + defaults.lower[k] + " and " + defaults.upper[k] +
                   " are taken.";
        texts.initial[k] = defaults.initial[k];
        texts.lower[k] = defaults.lower[k];
        texts.upper[k] = defaults.upper[k];
    }
    if (!warning.empty()) warning = "These values of vdemo.ini lie outside what their parameter can take:" + warning;
    return warning;
}

}  // namespace kv::fitting
