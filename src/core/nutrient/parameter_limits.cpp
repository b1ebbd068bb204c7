#include "nutrient/parameter_limits.h"

#include "app/errors.h"
#include "app/number_parse.h"
#include "growthfit/engine/estimation_grid.h"
#include "growthfit/engine/parameter_bounds.h"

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
        // A limit outside what the parameter can take (a meanPD of 1e29 g/d,
        // a BW_init of 0) takes its default with its partner, so that the
        // two stay in order.
        const bool within = fitting::within_bounds(species, k, L) && fitting::within_bounds(species, k, U);
        if (!within) {
            const std::string why = "outside what " + std::string(fitting::parameter_name(species, k)) +
                                    " can take, " + fitting::bounds_text(species, k);
            const std::size_t named = lim.refused.size();
            const auto was_named = [&](char kind) {
                const std::string key = fitting::parameter_key(kind, k, species);
                for (std::size_t j = 0; j < named; ++j)
                    if (lim.refused[j] == key) return true;
                return false;
            };
            // A limit that took its default as no number is named once.
            L = was_named('L') ? L : refuse('L', k, texts.lower[k], defaults.lower[k], why.c_str());
            U = was_named('U') ? U : refuse('U', k, texts.upper[k], defaults.upper[k], why.c_str());
        }
    }
    if (!lim.warning.empty())
        lim.warning = "These slider limits of vdemo.ini cannot be used; the defaults are taken:" + lim.warning;
    return lim;
}

}  // namespace kv::nutrient
