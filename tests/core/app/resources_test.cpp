/*
 * Checks that resource lookup ignores letter case and throws FileError for an unknown name, and
 * that a OneBased array throws RangeError just outside both ends.
 */
#include <gtest/gtest.h>

#include "app/errors.h"
#include "app/one_based.h"
#include "app/resources.h"

namespace kv {

TEST(Resources, FoundWithoutRegardToCase) {
    ASSERT_FALSE(resources::names().empty());
    const std::string name = resources::names().front();
    std::string upper = name;
    // toupper is undefined for negative values other than EOF, so each char passes through
    // unsigned char first.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(resources::get(name), resources::get(upper));
    EXPECT_TRUE(resources::exists(upper));
}

TEST(Resources, UnknownNameThrows) {
    EXPECT_FALSE(resources::exists("no such resource"));
    EXPECT_THROW(resources::get("no such resource"), FileError);
}

TEST(OneBased, BoundsAreChecked) {
    OneBased<int, 3> t;
    t[1] = 7;
    t[3] = 9;
    EXPECT_EQ(t[1], 7);
    EXPECT_EQ(t[3], 9);
    EXPECT_THROW(t[0], RangeError);
    EXPECT_THROW(t[4], RangeError);
}

}  // namespace kv
