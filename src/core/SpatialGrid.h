#pragma once
#include <cstddef>
#include <cstdint>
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
    // Adds an item covering [minX, maxX] x [minZ, maxZ]; a box that is not finite is left out. Two
    // quiet items are never paired (plain solids, which never report to each other), so a crowd of
    // them costs only its pairs with the others.
    bool Insert(std::uint32_t id, float minX, float minZ, float maxX, float maxZ, bool quiet = false);
    // Number of items inserted since the last Clear.
    std::size_t size() const { return items.size(); }

    // Calls visit(idA, idB) exactly once for every two items that share at least one cell, unless
    // both are quiet; the one inserted first is idA.
    template <class Visit>
    void ForEachPair(Visit&& visit)
    {
        Sort();
        // Pairs within a cell; a pair sharing several cells is taken only in the lowest shared one.
        // A cell lists its loud items first, so quiet ones are only met from a loud one.
        for (std::size_t begin = 0; begin < entries.size();) {
            std::size_t end = begin + 1;
            while (end < entries.size() && entries[end].cell == entries[begin].cell)
                ++end;
            for (std::size_t i = begin; i < end && !(entries[i].order & kQuiet); ++i) {
                std::uint32_t ia = entries[i].order;
                const Item& a = items[ia];
                for (std::size_t j = i + 1; j < end; ++j) {
                    std::uint32_t ib = entries[j].order & ~kQuiet;
                    const Item& b = items[ib];
                    if (CellKey(a.x0 > b.x0 ? a.x0 : b.x0, a.z0 > b.z0 ? a.z0 : b.z0) != entries[begin].cell)
                        continue;
                    if (ia < ib)
                        visit(a.id, b.id);
                    else
                        visit(b.id, a.id);
                }
            }
            begin = end;
        }
        // Items too large for the cells are checked against every other item.
        for (std::size_t l = 0; l < large.size(); ++l) {
            const Item& a = items[large[l]];
            for (std::size_t k = 0; k < items.size(); ++k) {
                const Item& b = items[k];
                if ((a.quiet && b.quiet) || k == large[l] || (b.large && b.largeIndex < l))
                    continue;
                if (a.x0 <= b.x1 && b.x0 <= a.x1 && a.z0 <= b.z1 && b.z0 <= a.z1) {
                    if (large[l] < k)
                        visit(a.id, b.id);
                    else
                        visit(b.id, a.id);
                }
            }
        }
    }

private:
    struct Item {
        std::int32_t x0, z0, x1, z1;
        std::uint32_t id;
        bool large;
        bool quiet;
        std::uint32_t largeIndex;
    };
    // Marks a quiet item in an entry's order, so that a cell sorts its loud items first.
    static constexpr std::uint32_t kQuiet = 1u << 31;
    struct Entry {
        std::uint64_t cell;
        // The item's index, with kQuiet set for a quiet one.
        std::uint32_t order;
    };

    static std::uint64_t CellKey(std::int32_t x, std::int32_t z)
    {
        return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(z);
    }
    std::int32_t CellOf(float v) const;
    void Sort();

    float cell;
    bool sorted = true;
    std::vector<Item> items;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> large;
    // Quiet items waiting to be listed, and the cells the loud items cover (with their extent).
    std::vector<std::uint32_t> quietItems;
    std::vector<std::uint64_t> loudCells;
    std::int32_t loudX0 = INT32_MAX, loudZ0 = INT32_MAX, loudX1 = INT32_MIN, loudZ1 = INT32_MIN;
    // Room for sorting in, kept between builds: a quiet item met in a loud cell (by the cell's index
    // in loudCells), where each cell's run starts, and the listings before and after merging.
    struct QuietHit {
        std::uint32_t cell;
        std::uint32_t item;
    };
    std::vector<QuietHit> quietHits;
    std::vector<std::uint32_t> cellStarts;
    std::vector<Entry> quietEntries;
    std::vector<Entry> merged;
};

} // namespace rd
