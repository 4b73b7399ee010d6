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
// The loud items' extent is numbered cell by cell while it has at most this many cells per item, so
// that clearing and walking the cells never outweighs the items themselves.
constexpr std::int64_t kDenseCellsPerItem = 4;
// A cell no loud item covers.
constexpr std::uint32_t kNoCell = UINT32_MAX;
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
    loudItems.clear();
    quietItems.clear();
    largeItems.clear();
    starts.clear();
    entries.clear();
    loudX0 = loudZ0 = INT32_MAX;
    loudX1 = loudZ1 = INT32_MIN;
    sorted = true;
}

std::int32_t SpatialGrid::CellOf(float v) const
{
    // Truncating rounds towards zero, so a value below zero that is not whole is one cell further
    // down; std::floor costs several times as much, and every item asks four times a step.
    float q = std::clamp(v / cell, -kMaxCell, kMaxCell);
    auto c = static_cast<std::int32_t>(q);
    return static_cast<float>(c) > q ? c - 1 : c;
}

bool SpatialGrid::Insert(std::uint32_t id, float minX, float minZ, float maxX, float maxZ, bool quiet)
{
    if (!std::isfinite(minX) || !std::isfinite(minZ) || !std::isfinite(maxX) || !std::isfinite(maxZ) ||
        items.size() >= kMaxItems)
        return false;
    Item item{CellOf(std::min(minX, maxX)), CellOf(std::min(minZ, maxZ)), CellOf(std::max(minX, maxX)),
              CellOf(std::max(minZ, maxZ)), id, quiet};
    auto index = static_cast<std::uint32_t>(items.size());
    std::int64_t cells = (std::int64_t(item.x1) - item.x0 + 1) * (std::int64_t(item.z1) - item.z0 + 1);
    if (cells > kMaxCellsPerItem) {
        largeItems.push_back(index);
    } else if (quiet) {
        quietItems.push_back(index);
        sorted = false;
    } else {
        loudItems.push_back(index);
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
    if (loudItems.empty()) {
        // Quiet items only pair with loud ones.
        starts.clear();
        entries.clear();
        return;
    }
    std::int64_t width = std::int64_t(loudX1) - loudX0 + 1, height = std::int64_t(loudZ1) - loudZ0 + 1;
    if (width * height <= kDenseCellsPerItem * static_cast<std::int64_t>(items.size())) {
        // The usual board: cells are numbered by their place in the extent, column by column.
        List(
            [this, height](std::int32_t x, std::int32_t z) {
                return static_cast<std::uint32_t>((std::int64_t(x) - loudX0) * height + (z - loudZ0));
            },
            static_cast<std::size_t>(width * height));
        return;
    }
    // Loud items far apart: only the cells they cover are numbered, in the order of their keys.
    loudCells.clear();
    for (std::uint32_t k : loudItems)
        for (std::int32_t x = items[k].x0; x <= items[k].x1; ++x)
            for (std::int32_t z = items[k].z0; z <= items[k].z1; ++z)
                loudCells.push_back(CellKey(x, z));
    std::sort(loudCells.begin(), loudCells.end());
    loudCells.erase(std::unique(loudCells.begin(), loudCells.end()), loudCells.end());
    List(
        [this](std::int32_t x, std::int32_t z) {
            auto at = std::lower_bound(loudCells.begin(), loudCells.end(), CellKey(x, z));
            return at != loudCells.end() && *at == CellKey(x, z) ? static_cast<std::uint32_t>(at - loudCells.begin())
                                                                 : kNoCell;
        },
        loudCells.size());
}

template <class CellIndex>
void SpatialGrid::List(const CellIndex& cellIndex, std::size_t cellCount)
{
    // A counting sort: each cell's entries are counted two places ahead and summed, so that placing
    // each entry one place ahead leaves starts[c] at the first entry of cell c. It keeps the listing
    // order, so a cell lists its loud items first.
    starts.assign(cellCount + 2, 0);
    hits.clear();
    for (std::uint32_t k : loudItems)
        ListCells(k, cellIndex);
    for (std::uint32_t k : quietItems)
        ListCells(k, cellIndex);
    for (std::size_t c = 1; c < starts.size(); ++c)
        starts[c] += starts[c - 1];
    entries.resize(hits.size());
    for (const Hit& hit : hits)
        entries[starts[hit.cell + 1]++] = hit.entry;
    starts.pop_back();
}

template <class CellIndex>
void SpatialGrid::ListCells(std::uint32_t index, const CellIndex& cellIndex)
{
    const Item& item = items[index];
    std::uint32_t entry = index | (item.quiet ? kQuiet : 0);
    for (std::int32_t x = std::max(item.x0, loudX0); x <= std::min(item.x1, loudX1); ++x) {
        for (std::int32_t z = std::max(item.z0, loudZ0); z <= std::min(item.z1, loudZ1); ++z) {
            std::uint32_t c = cellIndex(x, z);
            if (c == kNoCell)
                continue;
            hits.push_back({c, entry | (x == item.x0 ? kFirstColumn : 0) | (z == item.z0 ? kFirstRow : 0)});
            ++starts[c + 2];
        }
    }
}

} // namespace rd
