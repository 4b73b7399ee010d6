#include "core/SpatialGrid.h"

#include "core/Debug.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace rd {

namespace {
// Items covering more cells than this skip the grid; a wall or a whole-board area effect would
// otherwise fill thousands of cells every step.
constexpr std::uint32_t kMaxCellsPerItem = 256;
// Cell coordinates stay within this many cells of zero, so that far-away or huge values stay in range.
constexpr float kMaxCell = 1 << 30;
// The cells within reach of the loud items are numbered by their place while there are at most this
// many per item, so that clearing and walking them never outweighs the items themselves.
constexpr std::int64_t kDenseCellsPerItem = 4;
} // namespace

SpatialGrid::SpatialGrid(float cellSize) { SetCellSize(cellSize); }

bool SpatialGrid::SetCellSize(float size)
{
    if (!std::isfinite(size) || size <= 0) {
        Debug::LogError("Physics cell size must be positive, got " + std::to_string(size));
        return false;
    }
    cell = size;
    inRange = std::min(kMaxCell * size, std::numeric_limits<float>::max());
    return true;
}

void SpatialGrid::Clear()
{
    items.clear();
    loudItems.clear();
    quietItems.clear();
    smallQuietItems.clear();
    largeItems.clear();
    starts.clear();
    cellCount = 0;
    loudX0 = loudZ0 = INT32_MAX;
    loudX1 = loudZ1 = INT32_MIN;
    sorted = true;
}

std::int32_t SpatialGrid::CellOf(float v) const
{
    // Truncating rounds towards zero, so a value below zero that is not whole is one cell further
    // down; std::floor costs several times as much, and every item asks four times a step.
    float q = v / cell;
    auto c = static_cast<std::int32_t>(q);
    return static_cast<float>(c) > q ? c - 1 : c;
}

bool SpatialGrid::Insert(std::uint32_t id, float minX, float minZ, float maxX, float maxZ, bool quiet)
{
    auto index = static_cast<std::uint32_t>(items.size());
    if (index >= kMaxItems)
        return false;
    // One test per value passes every box of the board; the rest are either not finite or far away.
    auto near = [this](float v) { return std::fabs(v) <= inRange; };
    if (!(near(minX) && near(minZ) && near(maxX) && near(maxZ))) {
        if (!std::isfinite(minX) || !std::isfinite(minZ) || !std::isfinite(maxX) || !std::isfinite(maxZ))
            return false;
        minX = std::clamp(minX, -inRange, inRange);
        minZ = std::clamp(minZ, -inRange, inRange);
        maxX = std::clamp(maxX, -inRange, inRange);
        maxZ = std::clamp(maxZ, -inRange, inRange);
    }
    Item item{CellOf(std::min(minX, maxX)), CellOf(std::min(minZ, maxZ)), CellOf(std::max(minX, maxX)),
              CellOf(std::max(minZ, maxZ)), id, index | (quiet ? kQuiet : 0)};
    // How many more columns and rows than one the item covers.
    std::uint32_t moreX = std::uint32_t(item.x1) - std::uint32_t(item.x0);
    std::uint32_t moreZ = std::uint32_t(item.z1) - std::uint32_t(item.z0);
    if (moreX >= kMaxCellsPerItem || moreZ >= kMaxCellsPerItem || (moreX + 1) * (moreZ + 1) > kMaxCellsPerItem) {
        largeItems.push_back(index);
    } else if (!quiet) {
        loudItems.push_back(index);
        loudX0 = std::min(loudX0, item.x0);
        loudZ0 = std::min(loudZ0, item.z0);
        loudX1 = std::max(loudX1, item.x1);
        loudZ1 = std::max(loudZ1, item.z1);
    } else if (moreX <= 1 && moreZ <= 1) {
        smallQuietItems.push_back(index);
        item.order |= (moreX ? kTwoColumns : 0) | (moreZ ? kTwoRows : 0);
    } else {
        quietItems.push_back(index);
    }
    items.push_back(item);
    sorted = false;
    return true;
}

void SpatialGrid::Sort()
{
    if (sorted)
        return;
    sorted = true;
    starts.clear();
    cellCount = 0;
    // Quiet items only pair with loud ones.
    if (loudItems.empty())
        return;
    reachX0 = loudX0 - 1;
    reachZ0 = loudZ0 - 1;
    reachHeight = std::int64_t(loudZ1) - reachZ0 + 1;
    std::int64_t reach = (std::int64_t(loudX1) - reachX0 + 1) * reachHeight;
    dense = reach <= kDenseCellsPerItem * static_cast<std::int64_t>(items.size());
    if (!dense)
        NumberReachedCells();
    cellCount = static_cast<std::uint32_t>(dense ? reach : static_cast<std::int64_t>(reachedCells.size()));
    List();
}

SpatialGrid::Cells SpatialGrid::InLoudExtent(const Item& item) const
{
    return {std::max(item.x0, loudX0), std::max(item.z0, loudZ0), std::min(item.x1, loudX1), std::min(item.z1, loudZ1)};
}

void SpatialGrid::NumberReachedCells()
{
    reachedCells.clear();
    auto number = [this](Cells cells) {
        for (std::int32_t x = cells.x0; x <= cells.x1; ++x)
            for (std::int32_t z = cells.z0; z <= cells.z1; ++z)
                reachedCells.push_back(CellKey(x, z));
    };
    for (std::uint32_t k : loudItems)
        number({items[k].x0 - 1, items[k].z0 - 1, items[k].x1, items[k].z1});
    // Wide quiet items are listed in every cell of theirs within the extent, so these are numbered too.
    for (std::uint32_t k : quietItems)
        number(InLoudExtent(items[k]));
    std::sort(reachedCells.begin(), reachedCells.end());
    reachedCells.erase(std::unique(reachedCells.begin(), reachedCells.end()), reachedCells.end());
}

std::uint32_t SpatialGrid::SparseCellIndex(std::int32_t x, std::int32_t z) const
{
    auto at = std::lower_bound(reachedCells.begin(), reachedCells.end(), CellKey(x, z));
    if (at == reachedCells.end() || *at != CellKey(x, z))
        return kNoCell;
    return static_cast<std::uint32_t>(at - reachedCells.begin());
}

void SpatialGrid::List()
{
    // A counting sort: each part's entries are counted two places ahead and summed, so that placing
    // each entry one place ahead leaves starts[p] at the first entry of part p. It keeps the listing
    // order, so a cell lists its loud items first.
    starts.assign(2 * std::size_t(cellCount) + 2, 0);
    hits.clear();
    for (std::uint32_t k : loudItems)
        ListInCells(k);
    for (std::uint32_t k : quietItems)
        ListInCells(k);
    for (std::uint32_t k : smallQuietItems) {
        const Item& item = items[k];
        std::uint32_t c = CellIndex(item.x0, item.z0);
        if (c == kNoCell)
            continue;
        hits.push_back({cellCount + c, {item.order, item.id}});
        ++starts[cellCount + c + 2];
    }
    for (std::size_t p = 1; p < starts.size(); ++p)
        starts[p] += starts[p - 1];
    if (entries.size() < hits.size())
        entries.resize(hits.size());
    for (const Hit& hit : hits)
        entries[starts[hit.part + 1]++] = hit.entry;
    starts.pop_back();
}

void SpatialGrid::ListInCells(std::uint32_t index)
{
    const Item& item = items[index];
    Cells cells = InLoudExtent(item);
    for (std::int32_t x = cells.x0; x <= cells.x1; ++x) {
        std::uint32_t c = NumberedCell(x, cells.z0);
        std::uint32_t column = item.order | (x == item.x0 ? kFirstColumn : 0);
        for (std::int32_t z = cells.z0; z <= cells.z1; ++z, ++c) {
            hits.push_back({c, {column | (z == item.z0 ? kFirstRow : 0), item.id}});
            ++starts[c + 2];
        }
    }
}

} // namespace rd
