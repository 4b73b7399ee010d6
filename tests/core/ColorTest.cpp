#include "core/Color.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rd {
namespace {

TEST(ColorTest, ContrastRunsFromOneForEqualColoursToTwentyOneForBlackOnWhite)
{
    const struct {
        Color a, b;
        float contrast;
    } cases[] = {
        {Color::Black(), Color::White(), 21},
        {Color::White(), Color::Black(), 21},
        {Color::FromBytes(0x77, 0x77, 0x77), Color::FromBytes(0x77, 0x77, 0x77), 1},
        // The usual mid grey that just reads on white.
        {Color::FromBytes(0x76, 0x76, 0x76), Color::White(), 4.54f},
        {Color::FromBytes(0x00, 0x61, 0xFF), Color::FromBytes(0x2F, 0x80, 0xED), 1.31f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Color::Contrast(c.a, c.b), c.contrast, 0.02f) << c.contrast;
}

TEST(ColorTest, TheOppositeOfAnyColourReadsOnIt)
{
    EXPECT_EQ(Color::Opposite(Color::FromBytes(0xFF, 0xC1, 0x07)), Color::Black());
    EXPECT_EQ(Color::Opposite(Color::FromBytes(0xB2, 0x00, 0x00)), Color::White());
    // Black or white always stands at least the square root of 21 apart from a colour.
    float least = 21;
    for (int r = 0; r <= 255; r += 15)
        for (int g = 0; g <= 255; g += 15)
            for (int b = 0; b <= 255; b += 15) {
                Color c = Color::FromBytes(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
                least = std::min(least, Color::Contrast(c, Color::Opposite(c)));
            }
    EXPECT_GE(least, 4.58f);
}

} // namespace
} // namespace rd
