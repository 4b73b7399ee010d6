#include "battle/NearestSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace rd {
namespace {

// The rule written plainly: from the cut-off down, a later entry wins only when strictly nearer.
std::size_t PlainNearest(const std::vector<Vector3>& at, const std::vector<bool>& held, Vector3 here, float within)
{
    std::size_t pick = NearestSearch::kNone;
    float best = within;
    for (std::size_t k = 0; k < at.size(); ++k) {
        if (!held[k])
            continue;
        float dx = here.x - at[k].x, dy = here.y - at[k].y, dz = here.z - at[k].z;
        float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d < best) {
            best = d;
            pick = k;
        }
    }
    return pick;
}

// Sizes around the lanes and the blocks, places on a coarse grid so that ties are common, some
// entries empty, and places a hair apart whose squares differ while their distances do not.
TEST(NearestSearchTest, PicksWhatThePlainScanPicks)
{
    std::mt19937 random(7);
    auto coarse = [&] { return static_cast<float>(std::uniform_int_distribution<int>(-4, 4)(random)) * 0.5f; };
    auto hair = [&] { return std::ldexp(static_cast<float>(std::uniform_int_distribution<int>(0, 3)(random)), -22); };
    for (std::size_t n : {0u, 1u, 3u, 7u, 8u, 9u, 63u, 64u, 65u, 130u, 300u}) {
        for (int round = 0; round < 40; ++round) {
            NearestSearch search;
            search.Resize(n);
            std::vector<Vector3> at(n);
            std::vector<bool> held(n, false);
            for (std::size_t k = 0; k < n; ++k) {
                at[k] = {coarse() + hair(), coarse(), coarse() + hair()};
                held[k] = random() % 4 != 0;
                search.Set(k, at[k]);
                if (!held[k])
                    search.Clear(k);
            }
            for (int probe = 0; probe < 10; ++probe) {
                Vector3 here{coarse(), coarse(), coarse()};
                float within = probe == 0 ? 0.75f : 999999.9f;
                ASSERT_EQ(search.Nearest(here, within), PlainNearest(at, held, here, within))
                    << n << " entries, round " << round << ", probe " << probe;
            }
        }
    }
}

TEST(NearestSearchTest, NothingAtOrBeyondTheCutOffAndNothingEmptyCounts)
{
    NearestSearch search;
    search.Resize(3);
    search.Set(0, {2, 0, 0});
    EXPECT_EQ(search.Nearest({0, 0, 0}, 2), NearestSearch::kNone) << "the cut-off itself is too far";
    EXPECT_EQ(search.Nearest({0, 0, 0}, 2.001f), 0u);
    search.Clear(0);
    EXPECT_EQ(search.Nearest({0, 0, 0}, 999999.9f), NearestSearch::kNone) << "only empty entries";
    search.Set(2, {1e30f, 0, 0});
    EXPECT_EQ(search.Nearest({0, 0, 0}, 999999.9f), NearestSearch::kNone) << "overflowing squares are far";
}

} // namespace
} // namespace rd
