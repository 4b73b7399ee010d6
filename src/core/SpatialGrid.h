#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace rd {

// The broad phase: a uniform grid of square cells on the ground plane (x, z). Items are boxes on
// that plane; only items sharing a cell are paired, so the work follows how crowded the board is
// rather than the number of all pairs. Rebuilt every physics step; memory is kept between builds.
class SpatialGrid {
public:
    // An empty grid with cells of the given edge length.
    explicit SpatialGrid(float cellSize = 1.0f);

    // Edge length of a cell in world units.
    float cellSize() const { return cell; }
    // Sets the edge length; anything but a positive finite number is logged and ignored.
    bool SetCellSize(float size);
    // Forgets every item, keeping the memory.
    void Clear();
    // Adds an item covering [minX, maxX] x [minZ, maxZ]; a box that is not finite is left out, and so
    // is any item past kMaxItems. Two quiet items are never paired (plain solids, which never report
    // to each other), so a crowd of them costs only its pairs with the others.
    bool Insert(std::uint32_t id, float minX, float minZ, float maxX, float maxZ, bool quiet = false);
    // Number of items inserted since the last Clear.
    std::size_t size() const { return items.size(); }

    // Calls visit(idA, idB) exactly once for every two items that share at least one cell, unless
    // both are quiet; the one inserted first is idA. The calls come in no promised order.
    template <class Visit>
    void ForEachPair(Visit&& visit)
    {
        Sort();
        // starts[c] .. starts[c + 1] is the run of entries of cell c.
        for (std::size_t c = 0; c + 1 < starts.size(); ++c)
            VisitCell(starts[c], starts[c + 1], visit);
        VisitLarge(visit);
    }

    // The most items a grid takes: an item's index shares its entry with three flags.
    static constexpr std::uint32_t kMaxItems = 1u << 29;

private:
    struct Item {
        std::int32_t x0, z0, x1, z1;
        std::uint32_t id;
        bool quiet;
    };
    // An entry lists an item in one cell: the item's index and these flags. A cell lists its loud
    // items first; the first-column and first-row flags say the cell is the item's lowest on that axis.
    static constexpr std::uint32_t kQuiet = 1u << 31;
    static constexpr std::uint32_t kFirstColumn = 1u << 30;
    static constexpr std::uint32_t kFirstRow = 1u << 29;
    static constexpr std::uint32_t kIndex = kFirstRow - 1;

    template <class Visit>
    void VisitCell(std::uint32_t begin, std::uint32_t end, Visit& visit) const
    {
        // A quiet item is only met from a loud one. A pair sharing several cells is taken in the lowest
        // of them, the one cell where each axis is the first of one of the two.
        constexpr std::uint32_t lowest = kFirstColumn | kFirstRow;
        for (std::uint32_t i = begin; i < end && !(entries[i] & kQuiet); ++i)
            for (std::uint32_t j = i + 1; j < end; ++j)
                if (((entries[i] | entries[j]) & lowest) == lowest)
                    VisitInOrder(entries[i] & kIndex, entries[j] & kIndex, visit);
    }
    // Items too large for the cells are checked against the others directly.
    template <class Visit>
    void VisitLarge(Visit& visit) const
    {
        std::span<const std::uint32_t> large(largeItems);
        for (std::size_t l = 0; l < large.size(); ++l) {
            VisitSharing(large[l], loudItems, visit);
            if (!items[large[l]].quiet)
                VisitSharing(large[l], quietItems, visit);
            VisitSharing(large[l], large.subspan(l + 1), visit);
        }
    }
    template <class Visit>
    void VisitSharing(std::uint32_t a, std::span<const std::uint32_t> others, Visit& visit) const
    {
        const Item& p = items[a];
        for (std::uint32_t b : others) {
            const Item& q = items[b];
            if (!(p.quiet && q.quiet) && p.x0 <= q.x1 && q.x0 <= p.x1 && p.z0 <= q.z1 && q.z0 <= p.z1)
                VisitInOrder(a, b, visit);
        }
    }
    template <class Visit>
    void VisitInOrder(std::uint32_t a, std::uint32_t b, Visit& visit) const
    {
        if (a < b)
            visit(items[a].id, items[b].id);
        else
            visit(items[b].id, items[a].id);
    }

    static std::uint64_t CellKey(std::int32_t x, std::int32_t z)
    {
        return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(z);
    }
    std::int32_t CellOf(float v) const;
    void Sort();
    template <class CellIndex>
    void List(const CellIndex& cellIndex, std::size_t cellCount);
    template <class CellIndex>
    void ListCells(std::uint32_t index, const CellIndex& cellIndex);

    float cell;
    bool sorted = true;
    std::vector<Item> items;
    // Indices of the items by kind: loud and quiet ones that fit the cells, and the large ones.
    std::vector<std::uint32_t> loudItems, quietItems, largeItems;
    // The cells the loud items cover; a quiet item pairs with loud ones only, so it is listed only
    // within them.
    std::int32_t loudX0 = INT32_MAX, loudZ0 = INT32_MAX, loudX1 = INT32_MIN, loudZ1 = INT32_MIN;
    // The cells' runs of entries, by cell index (see ForEachPair).
    std::vector<std::uint32_t> starts;
    std::vector<std::uint32_t> entries;
    // Room for sorting in, kept between builds: every entry with its cell index, in listing order, and
    // when the loud cells lie too far apart for an array over their extent, their sorted keys.
    struct Hit {
        std::uint32_t cell;
        std::uint32_t entry;
    };
    std::vector<Hit> hits;
    std::vector<std::uint64_t> loudCells;
};

} // namespace rd
