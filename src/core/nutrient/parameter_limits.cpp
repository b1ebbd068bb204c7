#include "nutrient/parameter_limits.h"

#include "app/errors.h"
#include "app/number_parse.h"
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
    }
    return lim;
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
