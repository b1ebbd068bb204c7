#include "pigmodel/window_inputs.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/startup/first_run.h"
#include "core/app/temp_folder.h"

namespace kv::pigmodel {
namespace {

TEST(WindowInputs, PlansAndFeedsOfTheWorkingFolder) {
    test::TempFolder dir;
    Store store;
    ASSERT_TRUE(load_feed_table_at_start(store, dir.path()));
    sequence_write_resource(dir.path());
    int sequence_size = 0;
    const PigModelInputs in = read_pig_model_inputs(dir.path(), sequence_size);
    EXPECT_EQ(sequence_size, in.plan_count);
    EXPECT_GT(in.plan_count, 0);
    EXPECT_EQ(static_cast<int>(in.feeds.size()), store.feed_size);
    EXPECT_EQ(in.feeds[0].DMT, store.feedT[1].DMT);
}

// A limit that is not a number takes its default and is named once.
TEST(WindowInputs, SliderLimitsWithDefaults) {
    test::TempFolder dir;
    const ParameterLimits none = read_parameter_limits(dir.path());
    EXPECT_EQ(none.L[1], 0.0002);
    EXPECT_EQ(none.U[3], 60);
    EXPECT_TRUE(none.refused.empty());
    std::ofstream(dir.path() / "vdemo.ini") << "[InitValues]\r\nEditLmeanPD.Text=abc\r\nEditUmeanPD.Text=280,5\r\n";
    const ParameterLimits lim = read_parameter_limits(dir.path());
    // The pair gives way to its defaults together, only the limit that is
    // no number named.
    EXPECT_EQ(lim.L[2], 50);
    EXPECT_EQ(lim.U[2], 300);
    EXPECT_EQ(lim.refused, std::vector<std::string>{"EditLmeanPD.Text"});
    EXPECT_EQ(lim.warning.find("EditUmeanPD"), std::string::npos) << lim.warning;
    std::ofstream(dir.path() / "vdemo.ini") << "[InitValues]\r\nEditLmeanPD.Text=60\r\nEditUmeanPD.Text=280,5\r\n";
    const ParameterLimits read = read_parameter_limits(dir.path());
    EXPECT_EQ(read.L[2], 60);
    EXPECT_EQ(read.U[2], 280.5);
    EXPECT_TRUE(read.refused.empty());
}

}  // namespace
}  // namespace kv::pigmodel
