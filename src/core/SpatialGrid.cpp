#include "core/SpatialGrid.h"

#include "core/Debug.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>

namespace rd {

namespace {
// Cell coordinates stay within this many cells of zero, so that far-away or huge values stay in range.
constexpr float kMaxCell = 1 << 30;
// The cells of the reach are numbered by their place while there are at most this many per item,
// so that clearing and walking them never outweighs the items themselves.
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
    triggerItems.clear();
    wideSolidItems.clear();
    smallSolidItems.clear();
    largeItems.clear();
    starts.clear();
    cellCount = 0;
    triggerX0 = triggerZ0 = INT32_MAX;
    triggerX1 = triggerZ1 = INT32_MIN;
    built = true;
}

std::int32_t SpatialGrid::CellOf(float v) const
{
    // Truncating rounds towards zero, so a value below zero that is not whole is one cell further
    // down; std::floor costs several times as much, and every item asks four times a step.
    float q = v / cell;
    auto c = static_cast<std::int32_t>(q);
    return static_cast<float>(c) > q ? c - 1 : c;
}

bool SpatialGrid::Insert(std::uint32_t id, float minX, float minZ, float maxX, float maxZ, bool solid)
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
              CellOf(std::max(minZ, maxZ)), id, index | (solid ? kSolid : 0)};
    Kind kind = KindOf(item);
    if (kind == Kind::Large) {
        largeItems.push_back(index);
    } else if (kind == Kind::Trigger) {
        triggerItems.push_back(index);
        triggerX0 = std::min(triggerX0, item.x0);
        triggerZ0 = std::min(triggerZ0, item.z0);
        triggerX1 = std::max(triggerX1, item.x1);
        triggerZ1 = std::max(triggerZ1, item.z1);
    } else if (kind == Kind::SmallSolid) {
        smallSolidItems.push_back(index);
        item.indexAndFlags |= (item.x1 != item.x0 ? kTwoColumns : 0) | (item.z1 != item.z0 ? kTwoRows : 0);
    } else {
        wideSolidItems.push_back(index);
    }
    items.push_back(item);
    built = false;
    return true;
}

// Numbers the cells of the reach (by place when they are few enough for the items, else by key only
// those an item is listed in or a trigger looks in), then lists the items in them.
void SpatialGrid::Build()
{
    if (built)
        return;
    built = true;
    starts.clear();
    cellCount = 0;
    // Solid items only pair with triggers.
    if (triggerItems.empty())
        return;
    reachX0 = triggerX0 - 1;
    reachZ0 = triggerZ0 - 1;
    reachHeight = std::int64_t(triggerZ1) - reachZ0 + 1;
    std::int64_t reach = (std::int64_t(triggerX1) - reachX0 + 1) * reachHeight;
    dense = reach <= kDenseCellsPerItem * static_cast<std::int64_t>(items.size());
    if (!dense)
        NumberReachedCells();
    cellCount = static_cast<std::uint32_t>(dense ? reach : static_cast<std::int64_t>(reachedCells.size()));
    List();
}

SpatialGrid::Cells SpatialGrid::InTriggerExtent(const Item& item) const
{
    return {std::max(item.x0, triggerX0), std::max(item.z0, triggerZ0), std::min(item.x1, triggerX1),
            std::min(item.z1, triggerZ1)};
}

void SpatialGrid::NumberReachedCells()
{
    reachedCells.clear();
    auto number = [this](Cells cells) {
        for (std::int32_t x = cells.x0; x <= cells.x1; ++x)
            for (std::int32_t z = cells.z0; z <= cells.z1; ++z)
                reachedCells.push_back(CellKey(x, z));
    };
    for (std::uint32_t k : triggerItems)
        number({items[k].x0 - 1, items[k].z0 - 1, items[k].x1, items[k].z1});
    // Wide solid items are listed in every cell of theirs within the extent, so these are numbered too.
    for (std::uint32_t k : wideSolidItems)
        number(InTriggerExtent(items[k]));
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
    // order, so a cell lists its triggers first.
    starts.assign(2 * std::size_t(cellCount) + 2, 0);
    hits.clear();
    for (std::uint32_t k : triggerItems)
        ListInCells(k);
    for (std::uint32_t k : wideSolidItems)
        ListInCells(k);
    for (std::uint32_t k : smallSolidItems) {
        const Item& item = items[k];
        std::uint32_t c = CellIndex(item.x0, item.z0);
        if (c == kNoCell)
            continue;
        hits.push_back({cellCount + c, {item.indexAndFlags, item.id}});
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
    Cells cells = InTriggerExtent(item);
    for (std::int32_t x = cells.x0; x <= cells.x1; ++x) {
        std::uint32_t c = NumberedCell(x, cells.z0);
        std::uint32_t column = item.indexAndFlags | (x == item.x0 ? kFirstColumn : 0);
        for (std::int32_t z = cells.z0; z <= cells.z1; ++z, ++c) {
            hits.push_back({c, {column | (z == item.z0 ? kFirstRow : 0), item.id}});
            ++starts[c + 2];
        }
    }
}

std::string SpatialGrid::Validate() const
{
    std::string fault = ValidateKinds();
    if (fault.empty() && built)
        fault = ValidateListing();
    return fault;
}

namespace {
std::string CellName(std::int32_t x, std::int32_t z) { return "(" + std::to_string(x) + ", " + std::to_string(z) + ")"; }
} // namespace

std::string SpatialGrid::ValidateKinds() const
{
    const std::pair<const std::vector<std::uint32_t>*, Kind> lists[] = {{&triggerItems, Kind::Trigger},
                                                                          {&wideSolidItems, Kind::WideSolid},
                                                                          {&smallSolidItems, Kind::SmallSolid},
                                                                          {&largeItems, Kind::Large}};
    std::vector<int> kinds(items.size(), 0);
    for (const auto& [list, kind] : lists) {
        for (std::uint32_t k : *list) {
            if (k >= items.size())
                return "a kind lists item " + std::to_string(k) + " of " + std::to_string(items.size());
            if (KindOf(items[k]) != kind)
                return "item " + std::to_string(k) + " is listed under another kind than its own";
            ++kinds[k];
        }
    }
    Cells extent{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Item& item = items[k];
        std::string name = "item " + std::to_string(k);
        if (kinds[k] != 1)
            return name + " is in " + std::to_string(kinds[k]) + " kinds";
        if ((item.indexAndFlags & kIndex) != k)
            return name + " carries the index " + std::to_string(item.indexAndFlags & kIndex);
        if (item.x0 > item.x1 || item.z0 > item.z1)
            return name + " ends before it starts";
        std::uint32_t spans = 0;
        if (KindOf(item) == Kind::SmallSolid)
            spans = (item.x1 != item.x0 ? kTwoColumns : 0) | (item.z1 != item.z0 ? kTwoRows : 0);
        if ((item.indexAndFlags & ~(kIndex | kSolid)) != spans)
            return name + " carries flags that do not match its cells";
        if (KindOf(item) == Kind::Trigger)
            extent = {std::min(extent.x0, item.x0), std::min(extent.z0, item.z0), std::max(extent.x1, item.x1),
                      std::max(extent.z1, item.z1)};
    }
    if (extent.x0 != triggerX0 || extent.z0 != triggerZ0 || extent.x1 != triggerX1 || extent.z1 != triggerZ1)
        return "the trigger extent does not match the triggers";
    return {};
}

std::string SpatialGrid::ValidateListing() const
{
    if (triggerItems.empty())
        return cellCount == 0 && starts.empty() ? std::string() : "cells are listed without a trigger";
    if (reachX0 != triggerX0 - 1 || reachZ0 != triggerZ0 - 1 || reachHeight != std::int64_t(triggerZ1) - reachZ0 + 1)
        return "the reach does not match the trigger extent";
    if (dense && cellCount != (std::int64_t(triggerX1) - reachX0 + 1) * reachHeight)
        return "the dense numbering does not cover the reach";
    if (!dense && (cellCount != reachedCells.size() ||
                   std::adjacent_find(reachedCells.begin(), reachedCells.end(), std::greater_equal<>()) !=
                       reachedCells.end()))
        return "the numbered cells are not the sorted reached cells";
    if (starts.size() != 2 * std::size_t(cellCount) + 1 || starts[0] != 0 || starts.back() > entries.size() ||
        !std::is_sorted(starts.begin(), starts.end()))
        return "the runs of the cells do not fit the entries";
    // The small solids are looked for a column at a time: the cells from the row below a trigger up
    // are numbered one after another.
    for (std::uint32_t k : triggerItems) {
        const Item& item = items[k];
        for (std::int32_t x = item.x0 - 1; x <= item.x1; ++x) {
            std::uint32_t below = NumberedCell(x, item.z0 - 1);
            for (std::int32_t z = item.z0 - 1; z <= item.z1; ++z)
                if (below == kNoCell || NumberedCell(x, z) != below + std::uint32_t(z - (item.z0 - 1)))
                    return "the cells of trigger " + std::to_string(k) + " in column " + std::to_string(x) +
                           " are not numbered one after another";
        }
    }
    auto cellAt = [this](std::uint32_t c) {
        if (dense)
            return std::pair<std::int32_t, std::int32_t>(reachX0 + std::int32_t(c / reachHeight),
                                                         reachZ0 + std::int32_t(c % reachHeight));
        constexpr std::uint32_t sign = 1u << 31;
        return std::pair<std::int32_t, std::int32_t>(std::int32_t(std::uint32_t(reachedCells[c] >> 32) ^ sign),
                                                     std::int32_t(std::uint32_t(reachedCells[c]) ^ sign));
    };
    // Every entry stands where its item must be listed, and no item twice in a cell; then as many
    // entries as listings due means that none is missing.
    std::set<std::pair<std::uint32_t, std::uint32_t>> listed;
    for (std::uint32_t part = 0; part < 2 * cellCount; ++part) {
        bool smallPart = part >= cellCount;
        auto [x, z] = cellAt(smallPart ? part - cellCount : part);
        bool solidSeen = false;
        for (std::uint32_t e = starts[part]; e < starts[part + 1]; ++e) {
            const Entry& entry = entries[e];
            std::uint32_t k = entry.indexAndFlags & kIndex;
            std::string where = "cell " + CellName(x, z) + (smallPart ? " (small solids)" : "");
            if (k >= items.size() || items[k].id != entry.id)
                return where + " lists an entry of no item";
            const Item& item = items[k];
            std::string what = "item " + std::to_string(k) + " in " + where;
            if (!listed.insert({k, part}).second)
                return what + " is listed twice";
            Kind kind = KindOf(item);
            if (smallPart) {
                if (kind != Kind::SmallSolid || x != item.x0 || z != item.z0 || entry.indexAndFlags != item.indexAndFlags)
                    return what + " does not belong there";
                continue;
            }
            Cells cells = InTriggerExtent(item);
            std::uint32_t firsts = (x == item.x0 ? kFirstColumn : 0) | (z == item.z0 ? kFirstRow : 0);
            if ((kind != Kind::Trigger && kind != Kind::WideSolid) || x < cells.x0 || x > cells.x1 || z < cells.z0 ||
                z > cells.z1 || entry.indexAndFlags != (item.indexAndFlags | firsts))
                return what + " does not belong there";
            if (solidSeen && !item.solid())
                return what + " is a trigger listed after a solid";
            solidSeen = item.solid();
        }
    }
    std::size_t due = 0;
    for (const auto* list : {&triggerItems, &wideSolidItems}) {
        for (std::uint32_t k : *list) {
            Cells cells = InTriggerExtent(items[k]);
            if (cells.x0 <= cells.x1 && cells.z0 <= cells.z1)
                due += std::size_t(cells.x1 - cells.x0 + 1) * std::size_t(cells.z1 - cells.z0 + 1);
        }
    }
    for (std::uint32_t k : smallSolidItems)
        due += CellIndex(items[k].x0, items[k].z0) != kNoCell;
    if (listed.size() != due)
        return std::to_string(due) + " listings are due, the cells hold " + std::to_string(listed.size());
    return {};
}

} // namespace rd
