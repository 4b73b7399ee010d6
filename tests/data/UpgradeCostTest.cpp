#include "data/UpgradeCost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace rd {
namespace {

TEST(UpgradeCost, PriceAndTheHighestLevelARunReaches)
{
    EXPECT_EQ(UpgradeCost::Of(1), 100);
    EXPECT_EQ(UpgradeCost::Of(3), 900);
    // The last step a coin count can pay, and the first it cannot.
    EXPECT_EQ(UpgradeCost::Of(4634), 2147395600);
    EXPECT_EQ(UpgradeCost::Of(4635), 2148322500);
    EXPECT_EQ(UpgradeCost::HighestLevel(), 4635);
    EXPECT_EQ(UpgradeCost::Of(std::numeric_limits<std::int32_t>::max()), std::numeric_limits<std::int64_t>::max());
}

} // namespace
} // namespace rd
