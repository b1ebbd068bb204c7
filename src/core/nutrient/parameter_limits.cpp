#include "nutrient/parameter_limits.h"

#include "app/errors.h"
#include "app/number_parse.h"
#include "growthfit/engine/parameter_bounds.h"

namespace kv::nutrient {

ParameterLimits parameter_limits(const fitting::ParameterTexts& texts, fitting::Species species) {
    // The estimation windows' rule for what vdemo.ini holds, for limits
    // read as numbers: a limit that is no value of the parameter gives way,
    // with its partner, to the defaults.
    constexpr auto reader = fitting::SettingsTexts::slider_limits;
    fitting::ParameterTexts used = texts;
    ParameterLimits lim;
    lim.warning = fitting::bring_within_bounds(used, species, reader);
    for (int k = 1; k <= 5; ++k) {
        const auto i = static_cast<std::size_t>(k);
        lim.L[i] = strtofloatSajat(used.lower[k]);
        lim.U[i] = strtofloatSajat(used.upper[k]);
        for (char kind : {'L', 'U'}) {
            const std::string& text = kind == 'L' ? texts.lower[k] : texts.upper[k];
            if (!fitting::settings_text_fault(species, k, text, reader).empty())
                lim.refused.push_back(fitting::parameter_key(kind, k, species));
        }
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
