#include "nutrient/parameter_limits.h"

#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"
#include "growthfit/engine/estimation_grid.h"
#include "growthfit/engine/limit_marks.h"
#include "growthfit/engine/parameter_bounds.h"

namespace kv::nutrient {

ParameterLimits parameter_limits(const fitting::ParameterTexts& texts, fitting::Species species) {
    // The estimation windows' rule for what vdemo.ini holds, for the limits
    // alone: a limit that is no value of the edits, or a pair the wrong way
    // round, gives way with its partner to the defaults.
    fitting::ParameterTexts used = texts;
    ParameterLimits lim;
    lim.warning = fitting::bring_within_bounds(used, species, fitting::SettingsTexts::slider_limits, &lim.refused);
    for (int k = 1; k <= 5; ++k) {
        const auto i = static_cast<std::size_t>(k);
        lim.L[i] = strtofloatSajat(used.lower[k]);
        lim.U[i] = strtofloatSajat(used.upper[k]);
        lim.lower_text[i] = used.lower[k];
        lim.upper_text[i] = used.upper[k];
    }
    return lim;
}

namespace {

// "BW_init (10 to 30 kg)".
std::string limits_of(const ParameterLimits& lim, fitting::Species species, int k, char sep) {
    const auto i = static_cast<std::size_t>(k);
    return std::string(fitting::parameter_name(species, k)) + " (" +
           fitting::limits_span(species, k, lim.lower_text[i], lim.upper_text[i], sep) + ")";
}

}  // namespace

std::string limits_line(const ParameterLimits& lim, fitting::Species species, char sep) {
    std::string line = std::string("Slider limits, from vdemo.ini as the ") +
                       (species == fitting::Species::broiler ? "broiler" : "pig") +
                       " parameter estimation last remembered them: ";
    for (int k = 1; k <= 5; ++k) line += (k > 1 ? ", " : "") + limits_of(lim, species, k, sep);
    return line + ".";
}

bool outside_limits(const ParameterLimits& lim, int k, double v) {
    if (k < 1 || k > 5) throw RangeError("Parameter index " + std::to_string(k) + " outside 1..5");
    const auto i = static_cast<std::size_t>(k);
    return fitting::outside_side(v, lim.L[i], lim.U[i]) != 0;
}

std::string outside_limits_note(const ParameterLimits& lim, fitting::Species species, int k, const std::string& value,
                                char sep) {
    return value + " lies outside the limits of " + limits_of(lim, species, k, sep) +
           " that the sliders take from vdemo.ini: the knob stands at the nearer end, and the " +
           (species == fitting::Species::broiler ? "bird" : "pig") + " is simulated with this value.";
}

ParameterLimits read_parameter_limits(const std::filesystem::path& folder, fitting::Species species) {
    std::string unread;
    try {
        ParameterLimits lim = parameter_limits(fitting::LoadFromIni(folder, species, &unread), species);
        if (!unread.empty()) lim.warning = unread;  // every limit is its default
        return lim;
    } catch (const FileError& e) {
        ParameterLimits lim = parameter_limits(fitting::default_parameter_texts(species), species);
        lim.warning = std::string(e.what()) + "\r\nThe default slider limits are used.";
        return lim;
    }
}

}  // namespace kv::nutrient
