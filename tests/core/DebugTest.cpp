/*
 * Checks the static Debug log: lines keep their text, level and order, and old ones are dropped
 * once too many pile up. The log outlives a test, so both tests clear it before and after use.
 */
#include "core/Debug.h"

#include <gtest/gtest.h>

namespace rd {
namespace {

TEST(Debug, KeepsLinesWithTheirLevelInOrder)
{
    Debug::SetEcho(false);
    Debug::Clear();
    Debug::Log(">> Random <<");
    Debug::LogWarning("UI Script Not Found");
    Debug::LogError("Send Error!!");
    ASSERT_EQ(Debug::Lines().size(), 3u);
    EXPECT_EQ(Debug::Lines()[0].text, ">> Random <<");
    EXPECT_EQ(Debug::Lines()[1].level, Debug::Level::Warning);
    EXPECT_TRUE(Debug::Contains("Send Error!!", Debug::Level::Error));
    EXPECT_FALSE(Debug::Contains("Send Error!!", Debug::Level::Info));
    Debug::Clear();
    EXPECT_TRUE(Debug::Lines().empty());
}

TEST(Debug, DropsTheOldestLinesPastItsCap)
{
    Debug::SetEcho(false);
    Debug::Clear();
    for (int i = 0; i < 5000; ++i)
        Debug::Log(std::to_string(i));
    // The exact cap is left open: some of the 5000 lines must be gone, and the newest, "4999",
    // must still be there.
    EXPECT_LT(Debug::Lines().size(), 5000u);
    EXPECT_EQ(Debug::Lines().back().text, "4999");
    Debug::Clear();
}

} // namespace
} // namespace rd
