// What the pig model window reads when it opens.
#include "pigmodel/window_inputs.h"

#include "app/number_parse.h"
#include "feeds/feed_file.h"
#include "feeds/plan_file.h"
#include "growthfit/engine/fit_ini.h"

namespace kv::pigmodel {

PigModelInputs read_pig_model_inputs(const std::filesystem::path& folder, int& sequence_size) {
    PlanTable plans;
    int count = 0;
    read_plans_file(folder / std::string(feedsequenceplans_csv_name), plans, count, true);
    FeedTable feedT;
    const int feeds = read_tool_feed_table(folder / std::string(feed_csv_name), FeedColumns::without_fatty_acids, feedT);
    std::vector<feed_type> list;
    for (int n = 1; n <= feeds; ++n) list.push_back(feedT[n]);
    sequence_size = count;
    return PigModelInputs::builtin(std::move(list), plans, count);
}

ParameterLimits read_parameter_limits(const std::filesystem::path& folder) {
    using fitting::Species;
    const fitting::ParameterTexts texts = fitting::LoadFromIni(folder, Species::pig);
    const fitting::ParameterTexts defaults = fitting::default_parameter_texts(Species::pig);
    ParameterLimits lim;
    auto read = [&](char kind, int k, const std::string& text, const std::string& fallback) {
        try {
            return strtofloatSajat(text);
        } catch (const ConversionError&) {
            lim.refused.push_back(fitting::parameter_key(kind, k, Species::pig));
            return strtofloatSajat(fallback);
        }
    };
    for (int k = 1; k <= 5; ++k) {
        lim.L[static_cast<std::size_t>(k)] = read('L', k, texts.lower[k], defaults.lower[k]);
        lim.U[static_cast<std::size_t>(k)] = read('U', k, texts.upper[k], defaults.upper[k]);
    }
    return lim;
}

}  // namespace kv::pigmodel
