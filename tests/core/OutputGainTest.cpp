#include "core/Platform.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace rd {
namespace {

// The merge's 2.0 is the output's full volume, and clicks and hits keep their eighth of it.
TEST(OutputGainTest, TheLoudestScaleIsFullAndTheOthersKeepTheirRatio)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> cases[] = {{0, 0},      {0.25f, 0.125f}, {1, 0.5f}, {2, 1},
                                             {2.5f, 1},   {inf, 1},        {nan, 0},  {-1, 0}};
    for (auto [scale, gain] : cases)
        EXPECT_FLOAT_EQ(Platform::OutputGain(scale), gain) << scale;
}

} // namespace
} // namespace rd
