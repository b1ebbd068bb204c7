#include "nutrient/parameter_limits.h"

#include <cmath>

#include "app/errors.h"
#include "app/number_parse.h"
#include "app/track_position.h"

namespace kv::nutrient {

ParameterLimits parameter_limits(const fitting::ParameterTexts& texts, fitting::Species species) {
    const fitting::ParameterTexts defaults = fitting::default_parameter_texts(species);
    ParameterLimits lim;
    auto refuse = [&](char kind, int k, const std::string& text, const std::string& fallback, const char* why) {
        const std::string key = fitting::parameter_key(kind, k, species);
        lim.refused.push_back(key);
        lim.warning += "\r\n" + key + " = '" + text + "' (" + why + "): " + fallback;
        return strtofloatSajat(fallback);
    };
    auto read = [&](char kind, int k, const std::string& text, const std::string& fallback) {
        try {
            return strtofloatSajat(text);
        } catch (const ConversionError&) {
            return refuse(kind, k, text, fallback, "not a number");
        }
    };
    for (int k = 1; k <= 5; ++k) {
        const auto i = static_cast<std::size_t>(k);
        double& L = lim.L[i];
        double& U = lim.U[i];
        L = read('L', k, texts.lower[k], defaults.lower[k]);
        U = read('U', k, texts.upper[k], defaults.upper[k]);
        const bool finite = std::isfinite(U - L) && std::isfinite(trackValue(0, L, U)) &&
                            std::isfinite(trackValue(track_width, L, U));
        if (!finite) {
            const char* why = "the slider between the limits overflows";
            L = refuse('L', k, texts.lower[k], defaults.lower[k], why);
            U = refuse('U', k, texts.upper[k], defaults.upper[k], why);
        }
    }
    if (!lim.warning.empty())
        lim.warning = "These slider limits of vdemo.ini cannot be used; the defaults are taken:" + lim.warning;
    return lim;
}

}  // namespace kv::nutrient
