#include "core/SpatialGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace rd {
namespace {

struct Box {
    float minX, minZ, maxX, maxZ;
    bool solid = false;
};

using Pairs = std::set<std::pair<std::uint32_t, std::uint32_t>>;

// Every pair the grid visits, failing on a pair visited twice or on a grid that does not hold
// together once built.
Pairs Visited(SpatialGrid& grid)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> visits;
    grid.ForEachPair([&](std::uint32_t a, std::uint32_t b) { ++visits[{a, b}]; });
    EXPECT_EQ(grid.Validate(), "");
    Pairs seen;
    for (const auto& [pair, n] : visits) {
        EXPECT_EQ(n, 1) << pair.first << "-" << pair.second;
        seen.insert(pair);
    }
    return seen;
}

TEST(SpatialGridTest, PairsEveryTwoItemsSharingACellExactlyOnce)
{
    struct Case {
        const char* name;
        float cell;
        std::vector<Box> boxes;
        Pairs pairs;
    } cases[] = {
        {"overlap over four shared cells", 1, {{0.2f, 0.2f, 1.8f, 1.8f}, {0.5f, 0.5f, 1.5f, 1.5f}}, {{0, 1}}},
        {"neighbouring cells", 1, {{0.1f, 0.1f, 0.9f, 0.9f}, {1.1f, 0.1f, 1.9f, 0.9f}}, {}},
        {"either side of zero", 1, {{-0.9f, 0.1f, -0.1f, 0.9f}, {0.1f, 0.1f, 0.9f, 0.9f}}, {}},
        {"touching on a cell edge", 1, {{0.5f, 0.5f, 1.0f, 0.9f}, {1.0f, 0.5f, 1.5f, 0.9f}}, {{0, 1}}},
        {"coarse cells", 2, {{0.1f, 0.1f, 0.9f, 0.9f}, {1.1f, 0.1f, 1.9f, 0.9f}}, {{0, 1}}},
        {"two huge items and small ones",
         0.5f,
         {{-50, -50, 50, 50}, {0, 0, 0.1f, 0.1f}, {-40, -40, 60, 60}, {55, 55, 55.1f, 55.1f}, {70, 0, 70.1f, 0.1f},
          {0, 70, 0.1f, 70.1f}, {0, -70, 0.1f, -69.9f}, {-70, 0, -69.9f, 0.1f}},
         {{0, 1}, {0, 2}, {1, 2}, {2, 3}}},
        {"solid items meet triggers only",
         1,
         {{0.1f, 0.1f, 0.9f, 0.9f, true},
          {0.2f, 0.2f, 1.8f, 0.8f, true},
          {0.3f, 0.3f, 1.7f, 0.7f},
          {1.2f, 0.2f, 1.5f, 0.5f, true}},
         {{0, 2}, {1, 2}, {2, 3}}},
        {"a huge solid item", 0.5f, {{-50, -50, 50, 50, true}, {0, 0, 0.1f, 0.1f, true}, {1, 1, 1.1f, 1.1f}}, {{0, 2}}},
        {"a small solid item just below and left of a trigger",
         1,
         {{0.5f, 0.5f, 1.5f, 1.5f}, {0.1f, 0.1f, 0.9f, 0.9f, true}, {-0.2f, 0.2f, 0.9f, 0.8f, true},
          {1.1f, -0.5f, 1.2f, 0.5f, true}, {-0.5f, -0.5f, -0.1f, -0.1f, true}},
         {{0, 1}, {0, 2}, {0, 3}}},
        // Cell numbers stop at a billion cells either way: everything further lands in the last cell.
        {"far beyond the last cell",
         1,
         {{1e20f, 0, 2e20f, 0.5f}, {3e20f, 0.2f, 3e20f, 0.4f}, {-3e20f, 0, -1e20f, 0.5f}, {0, 0, 0.5f, 0.5f}},
         {{0, 1}}},
        {"cells far smaller than the boxes", 1e-30f, {{0, 0, 1, 1}, {0.5f, 0.5f, 2, 2}, {-1, -1, -0.5f, -0.5f}}, {{0, 1}}},
    };
    SpatialGrid grid;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(grid.SetCellSize(c.cell));
        grid.Clear();
        EXPECT_EQ(grid.Validate(), "");
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            const Box& b = c.boxes[i];
            ASSERT_TRUE(grid.Insert(static_cast<std::uint32_t>(i), b.minX, b.minZ, b.maxX, b.maxZ, b.solid));
            EXPECT_EQ(grid.Validate(), "");
        }
        EXPECT_EQ(Visited(grid), c.pairs);
    }
    EXPECT_FALSE(grid.Insert(9, std::numeric_limits<float>::quiet_NaN(), 0, 1, 1));
    EXPECT_FALSE(grid.Insert(9, 0, 0, std::numeric_limits<float>::infinity(), 1));
    EXPECT_EQ(grid.Validate(), "");
}

// Boxes scattered around a spot, some of them solid.
struct Scatter {
    int count;
    float x, z, spread;
    float minSize, maxSize;
    float solidShare;
    // Corners snapped to whole cells, so that boxes end exactly on cell borders.
    bool onBorders = false;
};

// A named crowd of scatters on a grid of the given cells.
struct Crowd {
    const char* name;
    float cell;
    std::vector<Scatter> scatters;

    std::vector<Box> Boxes(std::uint32_t& seed) const
    {
        auto unit = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        auto snap = [this](float v, bool onBorders) { return onBorders ? std::round(v / cell) * cell : v; };
        std::vector<Box> boxes;
        for (const Scatter& s : scatters) {
            for (int i = 0; i < s.count; ++i) {
                float x = snap(s.x + s.spread * (2 * unit() - 1), s.onBorders);
                float z = snap(s.z + s.spread * (2 * unit() - 1), s.onBorders);
                float w = snap(s.minSize + (s.maxSize - s.minSize) * unit(), s.onBorders);
                float h = snap(s.minSize + (s.maxSize - s.minSize) * unit(), s.onBorders);
                boxes.push_back({x, z, x + w, z + h, unit() < s.solidShare});
            }
        }
        return boxes;
    }
};

// Ids that fall as items come, so that "inserted first" cannot pass for "smaller id".
std::uint32_t IdOf(std::size_t i) { return static_cast<std::uint32_t>(1'000'000 - 3 * i); }

// Inserts box i, every seventh one with its corners swapped.
bool Insert(SpatialGrid& grid, const std::vector<Box>& boxes, std::size_t i)
{
    const Box& b = boxes[i];
    bool swapped = i % 7 == 3;
    return grid.Insert(IdOf(i), swapped ? b.maxX : b.minX, swapped ? b.maxZ : b.minZ, swapped ? b.minX : b.maxX,
                       swapped ? b.minZ : b.maxZ, b.solid);
}

// The pairs sharing a cell, by checking every two boxes.
Pairs AllPairs(const std::vector<Box>& boxes, float cell)
{
    auto cellOf = [cell](float v) { return static_cast<int>(std::floor(v / cell)); };
    Pairs pairs;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            if (!(a.solid && b.solid) && cellOf(a.minX) <= cellOf(b.maxX) && cellOf(b.minX) <= cellOf(a.maxX) &&
                cellOf(a.minZ) <= cellOf(b.maxZ) && cellOf(b.minZ) <= cellOf(a.maxZ))
                pairs.insert({IdOf(i), IdOf(j)});
        }
    }
    return pairs;
}

// Crowds of every shape the grid treats its own way, against a check of all pairs.
TEST(SpatialGridTest, FindsWhatCheckingAllPairsFinds)
{
    const Crowd crowds[] = {
        {"a crowd on the board", 1, {{500, 0, 0, 7, 0.2f, 0.7f, 0.85f}}},
        {"triggers far apart", 1, {{80, -2000, 0, 3, 0.2f, 1.5f, 0.7f}, {80, 3000, 5000, 3, 0.2f, 1.5f, 0.7f}}},
        {"boxes ending on cell borders", 0.5f, {{300, 0, 0, 4, 0.0f, 1.5f, 0.6f, true}}},
        {"negative coordinates", 0.7f, {{300, -50.3f, -77.7f, 4, 0.1f, 1.2f, 0.6f}}},
        {"large items among small ones", 0.25f, {{150, 0, 0, 3, 0.1f, 0.5f, 0.6f}, {8, 0, 0, 3, 4, 8, 0.5f}}},
        {"solid items wider than two cells", 0.5f, {{200, 0, 0, 4, 0.6f, 2.5f, 0.5f}}},
        {"a solid crowd alone", 1, {{300, 0, 0, 2, 0.2f, 0.6f, 1}}},
        {"a solid crowd and one large trigger", 1, {{300, 0, 0, 4, 0.2f, 0.6f, 1}, {1, 0, 0, 0, 20, 20, 0}}},
        {"everything in one cell", 1, {{100, 0.5f, 0.5f, 0.2f, 0.05f, 0.2f, 0.5f}}},
    };
    std::uint32_t seed = 11;
    SpatialGrid grid;
    for (const Crowd& c : crowds) {
        SCOPED_TRACE(c.name);
        std::vector<Box> boxes = c.Boxes(seed);
        ASSERT_TRUE(grid.SetCellSize(c.cell));
        grid.Clear();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            ASSERT_TRUE(Insert(grid, boxes, i));
            EXPECT_EQ(grid.Validate(), "");
        }
        Pairs expected = AllPairs(boxes, c.cell);
        EXPECT_EQ(Visited(grid), expected);
        bool solidOnly = c.scatters.size() == 1 && c.scatters[0].solidShare == 1;
        EXPECT_EQ(expected.empty(), solidOnly) << "the crowd should have pairs to find";

        // A second walk finds the same, and so does a walk after one more item joined.
        EXPECT_EQ(Visited(grid), expected);
        boxes.push_back({boxes[0].minX, boxes[0].minZ, boxes[0].maxX, boxes[0].maxZ});
        ASSERT_TRUE(Insert(grid, boxes, boxes.size() - 1));
        EXPECT_EQ(Visited(grid), AllPairs(boxes, c.cell));
    }
}

} // namespace
} // namespace rd
