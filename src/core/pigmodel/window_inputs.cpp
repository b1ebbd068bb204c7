// What the pig model window reads when it opens.
#include "pigmodel/window_inputs.h"

#include "feeds/feed_file.h"
#include "feeds/plan_file.h"

namespace kv::pigmodel {

PigModelInputs read_pig_model_inputs(const std::filesystem::path& folder, int& sequence_size) {
    PlanTable plans;
    int count = 0;
    read_plans_file(folder / std::string(feedsequenceplans_csv_name), plans, count, true);
    FeedTable feedT;
    const int feeds = read_tool_feed_table(folder / std::string(feed_csv_name), FeedColumns::without_fatty_acids, feedT);
    std::vector<feed_type> list;
    // The feed table counts from 1 and the list from 0, so feed n lands at index n - 1.
    for (int n = 1; n <= feeds; ++n) list.push_back(feedT[n]);
    // Set only after both reads have returned, so a file error thrown by either one leaves the
    // caller's value as it was.
    sequence_size = count;
    return PigModelInputs::builtin(std::move(list), plans, count);
}

ParameterLimits read_parameter_limits(const std::filesystem::path& folder) {
    // The species is fixed here, so callers pass only the folder.
    return nutrient::read_parameter_limits(folder, fitting::Species::pig);
}

}  // namespace kv::pigmodel
