#include "growthfit/engine/parameter_bounds.h"

#include <array>
#include <cmath>

#include "app/errors.h"
#include "app/number_parse.h"
#include "app/text_file.h"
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
    const std::string name = parameter_name(species, k);
    const std::string can_take = "no value " + name + " can take (" + bounds_text(species, k) + ").";
    double v = 0;
    if (!parse_decimal(text, v)) {
        // An edit left empty, or holding what starts a number ("-", a
        // separator alone), is no value either.
        if (trim_blanks(text).empty()) return std::string("The ") + what + " of " + name + " is empty, which is " + can_take;
        return std::string("The ") + what + " of " + name + " (" + text + ") is not a number, which is " + can_take;
    }
    if (within_bounds(species, k, v)) return "";
    return std::string("The ") + what + " of " + name + " (" + text + ") is " + can_take;
}

int edit_decimals(Species species) { return species == Species::broiler ? 6 : 5; }

std::string settings_text_fault(Species species, int k, const std::string& text) {
    double v = 0;
    if (!parse_decimal(text, v)) return "not a number";
    if (!within_bounds(species, k, v))
        return "outside what " + std::string(parameter_name(species, k)) + " can take, " + bounds_text(species, k);
    // What the edits take: digits, with at most one separator and the
    // decimals after it, blanks around aside.
    const std::string_view t = trim_blanks(text);
    if (t.find_first_of("eE") != std::string_view::npos) return "written with an exponent, which the edits do not take";
    if (t.front() == '+' || t.front() == '-') return "written with a sign, which the edits do not take";
    const std::size_t sep = t.find_first_of(".,");
    const std::size_t decimals = sep == std::string_view::npos ? 0 : t.size() - sep - 1;
    const int most = edit_decimals(species);
    if (decimals > static_cast<std::size_t>(most))
        return "written with more than " + std::to_string(most) + " decimals, which the edits do not take";
    return "";
}

std::string bring_within_bounds(ParameterTexts& texts, Species species, SettingsTexts reader,
                                std::vector<std::string>* refused) {
    const ParameterTexts defaults = default_parameter_texts(species);
    const bool initial = reader == SettingsTexts::estimation_edits;
    std::string warning;
    for (int k = 1; k <= 5; ++k) {
        std::string why;
        const auto name_key = [&](char kind) {
            if (refused) refused->push_back(parameter_key(kind, k, species));
        };
        bool limits_read = true;
        for (auto [kind, text] : {std::pair{'I', &texts.initial[k]}, std::pair{'L', &texts.lower[k]},
                                  std::pair{'U', &texts.upper[k]}}) {
            if (kind == 'I' && !initial) continue;
            const std::string fault = settings_text_fault(species, k, *text);
            if (fault.empty()) continue;
            limits_read = limits_read && kind == 'I';
            why += "\r\n" + parameter_key(kind, k, species) + " = '" + *text + "': " + fault + ".";
            name_key(kind);
        }
        // Limits the wrong way round hold no value between them: every fit
        // would end outside them.
        if (limits_read && strtofloatSajat(texts.lower[k]) > strtofloatSajat(texts.upper[k])) {
            why += "\r\n" + parameter_key('L', k, species) + " = '" + texts.lower[k] + "' and " +
                   parameter_key('U', k, species) + " = '" + texts.upper[k] +
                   "': the lower limit lies above the upper limit.";
            name_key('L');
            name_key('U');
        }
        if (why.empty()) continue;
        const std::string name = parameter_name(species, k);
        warning += why + "\r\n" +
                   (initial ? name + " takes its defaults: the initial value " + defaults.initial[k] + ", the limits "
                            : name + " takes its default limits ") +
                   defaults.lower[k] + " and " + defaults.upper[k] + ".";
        if (initial) texts.initial[k] = defaults.initial[k];
        texts.lower[k] = defaults.lower[k];
        texts.upper[k] = defaults.upper[k];
    }
    if (!warning.empty())
        warning = "These values of vdemo.ini cannot be used, so their parameters take their defaults:" + warning;
    return warning;
}

}  // namespace kv::fitting
