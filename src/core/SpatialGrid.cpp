#include "core/SpatialGrid.h"

#include "core/Debug.h"

#include <algorithm>
#include <cmath>
#include <iterator>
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
    quietItems.clear();
    loudX0 = loudZ0 = INT32_MAX;
    loudX1 = loudZ1 = INT32_MIN;
    sorted = true;
}

std::int32_t SpatialGrid::CellOf(float v) const
{
    return static_cast<std::int32_t>(std::clamp(std::floor(v / cell), -kMaxCell, kMaxCell));
}

bool SpatialGrid::Insert(std::uint32_t id, float minX, float minZ, float maxX, float maxZ, bool quiet)
{
    if (!std::isfinite(minX) || !std::isfinite(minZ) || !std::isfinite(maxX) || !std::isfinite(maxZ))
        return false;
    Item item{CellOf(std::min(minX, maxX)), CellOf(std::min(minZ, maxZ)), CellOf(std::max(minX, maxX)),
              CellOf(std::max(minZ, maxZ)), id, false, quiet, 0};
    auto index = static_cast<std::uint32_t>(items.size());
    std::int64_t cells = (std::int64_t(item.x1) - item.x0 + 1) * (std::int64_t(item.z1) - item.z0 + 1);
    if (cells > kMaxCellsPerItem) {
        item.large = true;
        item.largeIndex = static_cast<std::uint32_t>(large.size());
        large.push_back(index);
    } else if (quiet) {
        // Listed in its cells once the loud items are known.
        quietItems.push_back(index);
        sorted = false;
    } else {
        for (std::int32_t x = item.x0; x <= item.x1; ++x)
            for (std::int32_t z = item.z0; z <= item.z1; ++z)
                entries.push_back({CellKey(x, z), index});
        loudX0 = std::min(loudX0, item.x0);
        loudZ0 = std::min(loudZ0, item.z0);
        loudX1 = std::max(loudX1, item.x1);
        loudZ1 = std::max(loudZ1, item.z1);
        sorted = false;
    }
    items.push_back(item);
    return true;
}

void SpatialGrid::Sort()
{
    if (sorted)
        return;
    sorted = true;
    auto before = [](const Entry& a, const Entry& b) { return a.cell != b.cell ? a.cell < b.cell : a.order < b.order; };
    std::sort(entries.begin(), entries.end(), before);
    if (entries.empty() || quietItems.empty())
        return;
    // A quiet item pairs with loud ones only, so it is listed only in the cells that hold a loud item:
    // a crowd of solids far from every trigger costs no entries at all.
    loudCells.clear();
    for (const Entry& e : entries)
        if (loudCells.empty() || loudCells.back() != e.cell)
            loudCells.push_back(e.cell);
    // Each listing names the loud cell by its index, so a counting sort puts them in cell order; it
    // is stable, so a cell keeps its quiet items in insertion order.
    quietHits.clear();
    cellStarts.assign(loudCells.size() + 1, 0);
    for (std::uint32_t k : quietItems) {
        const Item& item = items[k];
        for (std::int32_t x = std::max(item.x0, loudX0); x <= std::min(item.x1, loudX1); ++x) {
            for (std::int32_t z = std::max(item.z0, loudZ0); z <= std::min(item.z1, loudZ1); ++z) {
                auto at = std::lower_bound(loudCells.begin(), loudCells.end(), CellKey(x, z));
                if (at == loudCells.end() || *at != CellKey(x, z))
                    continue;
                auto index = static_cast<std::uint32_t>(at - loudCells.begin());
                quietHits.push_back({index, k});
                ++cellStarts[index + 1];
            }
        }
    }
    for (std::size_t c = 1; c < cellStarts.size(); ++c)
        cellStarts[c] += cellStarts[c - 1];
    quietEntries.resize(quietHits.size());
    for (const QuietHit& hit : quietHits)
        quietEntries[cellStarts[hit.cell]++] = {loudCells[hit.cell], hit.item | kQuiet};
    merged.clear();
    std::merge(entries.begin(), entries.end(), quietEntries.begin(), quietEntries.end(), std::back_inserter(merged),
               before);
    std::swap(entries, merged);
}

} // namespace rd
