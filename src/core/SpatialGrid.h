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
    // Adds an item covering [minX, maxX] x [minZ, maxZ]; a box that is not finite is left out.
    bool Insert(std::uint32_t id, float minX, float minZ, float maxX, float maxZ);
    // Number of items inserted since the last Clear.
    std::size_t size() const { return items.size(); }

    // Calls visit(idA, idB) exactly once for every two items that share at least one cell, the one
    // inserted first as idA.
    template <class Visit>
    void ForEachPair(Visit&& visit)
    {
        Sort();
        // Pairs within a cell; a pair sharing several cells is taken only in the lowest shared one.
        for (std::size_t begin = 0; begin < entries.size();) {
            std::size_t end = begin + 1;
            while (end < entries.size() && entries[end].cell == entries[begin].cell)
                ++end;
            for (std::size_t i = begin; i < end; ++i) {
                const Item& a = items[entries[i].item];
                for (std::size_t j = i + 1; j < end; ++j) {
                    const Item& b = items[entries[j].item];
                    if (CellKey(a.x0 > b.x0 ? a.x0 : b.x0, a.z0 > b.z0 ? a.z0 : b.z0) == entries[begin].cell)
                        visit(a.id, b.id);
                }
            }
            begin = end;
        }
        // Items too large for the cells are checked against every other item.
        for (std::size_t l = 0; l < large.size(); ++l) {
            const Item& a = items[large[l]];
            for (std::size_t k = 0; k < items.size(); ++k) {
                const Item& b = items[k];
                if (k == large[l] || (b.large && b.largeIndex < l))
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
        std::uint32_t largeIndex;
    };
    struct Entry {
        std::uint64_t cell;
        std::uint32_t item;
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
};

} // namespace rd
