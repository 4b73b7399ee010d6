/*
 * Checks the filter that lets a sound start once a frame, and that it lets repeats through when it
 * has no room to remember a name.
 */
#include "platform/web/FramePlays.h"

#include <gtest/gtest.h>

#include <string>

namespace rd {
namespace {

TEST(FramePlaysTest, ASoundStartsOnceAFrame)
{
    FramePlays plays;
    EXPECT_TRUE(plays.First("Sounds/hit.wav"));
    EXPECT_FALSE(plays.First("Sounds/hit.wav"));
    EXPECT_TRUE(plays.First("Sounds/coin.wav"));
    plays.NextFrame();
    EXPECT_TRUE(plays.First("Sounds/hit.wav"));
}

TEST(FramePlaysTest, PastItsRoomEveryPlayGoesThrough)
{
    FramePlays plays;
    // Sixteen different names fill the room. "extra" is then not remembered, while "0" still is.
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(plays.First("Sounds/" + std::to_string(i)));
    EXPECT_TRUE(plays.First("Sounds/extra"));
    EXPECT_TRUE(plays.First("Sounds/extra"));
    EXPECT_FALSE(plays.First("Sounds/0"));
}

} // namespace
} // namespace rd
