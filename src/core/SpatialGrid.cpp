#include "core/SpatialGrid.h"

#include "core/Debug.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rd {

namespace {
// Items covering more cells than this skip the grid; a wall or a whole-board area effect would
// otherwise fill thousands of cells every step.
constexpr std::int64_t kMaxCellsPerItem = 256;
// Cell coordinates are clamped here so that far-away or huge values stay in range.
constexpr float kMaxCell = 1 << 30;
} // namespace

SpatialGrid::SpatialGrid(float cellSize) : cell(1.0f) { SetCellSize(cellSize); }

bool SpatialGrid::SetCellSize(float size)
{
    if (!std::isfinite(size) || size <= 0) {
        Debug::LogError("Physics cell size must be positive, got " + std::to_string(size));
        return false;
    }
    cell = size;
    return true;
}

void SpatialGrid::Clear()
{
    items.clear();
    entries.clear();
    large.clear();
    sorted = true;
}

std::int32_t SpatialGrid::CellOf(float v) const
{
    return static_cast<std::int32_t>(std::clamp(std::floor(v / cell), -kMaxCell, kMaxCell));
}

bool SpatialGrid::Insert(std::uint32_t id, float minX, float minZ, float maxX, float maxZ)
{
    if (!std::isfinite(minX) || !std::isfinite(minZ) || !std::isfinite(maxX) || !std::isfinite(maxZ))
        return false;
    Item item{CellOf(std::min(minX, maxX)), CellOf(std::min(minZ, maxZ)), CellOf(std::max(minX, maxX)),
              CellOf(std::max(minZ, maxZ)), id, false, 0};
    auto index = static_cast<std::uint32_t>(items.size());
    std::int64_t cells = (std::int64_t(item.x1) - item.x0 + 1) * (std::int64_t(item.z1) - item.z0 + 1);
    if (cells > kMaxCellsPerItem) {
        item.large = true;
        item.largeIndex = static_cast<std::uint32_t>(large.size());
        large.push_back(index);
    } else {
        for (std::int32_t x = item.x0; x <= item.x1; ++x)
            for (std::int32_t z = item.z0; z <= item.z1; ++z)
                entries.push_back({CellKey(x, z), index});
        sorted = false;
    }
    items.push_back(item);
    return true;
}

void SpatialGrid::Sort()
{
    if (sorted)
        return;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.cell != b.cell ? a.cell < b.cell : a.item < b.item;
    });
    sorted = true;
}

} // namespace rd
