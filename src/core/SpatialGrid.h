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
    // The most items a grid takes, far beyond any board: every count of cells and entries then fits
    // 32 bits, and an item's index leaves room for the flags of its entries.
    static constexpr std::uint32_t kMaxItems = 1u << 22;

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
        for (std::uint32_t c = 0; c < cellCount; ++c)
            VisitCell(starts[c], starts[c + 1], visit);
        for (std::uint32_t k : loudItems)
            VisitSmallQuiet(k, visit);
        VisitLarge(visit);
    }

private:
    struct Item {
        std::int32_t x0, z0, x1, z1;
        std::uint32_t id;
        // The item's index with the flags its entries share.
        std::uint32_t order;
        bool quiet() const { return order & kQuiet; }
    };
    // An item listed in a cell: its index with flags, and its id.
    struct Entry {
        std::uint32_t order;
        std::uint32_t id;
    };
    // Whether an item is quiet; a cell lists its loud items first. The other flags of an item listed
    // in every cell it covers (loud items and wide quiet ones): whether the cell is its lowest on
    // either axis.
    static constexpr std::uint32_t kQuiet = 1u << 31;
    static constexpr std::uint32_t kFirstColumn = 1u << 30;
    static constexpr std::uint32_t kFirstRow = 1u << 29;
    // Flags of a small quiet item, listed once in its lowest cell: whether it reaches into the next
    // column or row.
    static constexpr std::uint32_t kTwoColumns = 1u << 30;
    static constexpr std::uint32_t kTwoRows = 1u << 29;
    static constexpr std::uint32_t kIndex = kFirstRow - 1;
    // A cell the numbering leaves out.
    static constexpr std::uint32_t kNoCell = UINT32_MAX;

    // The pairs among the items listed in every cell they cover, within one cell: a quiet item is
    // only met from a loud one, and a pair sharing several cells is taken in the lowest of them, the
    // one cell where each axis is the first of one of the two.
    template <class Visit>
    void VisitCell(std::uint32_t begin, std::uint32_t end, Visit& visit) const
    {
        constexpr std::uint32_t lowest = kFirstColumn | kFirstRow;
        for (std::uint32_t i = begin; i < end && !(entries[i].order & kQuiet); ++i)
            for (std::uint32_t j = i + 1; j < end; ++j)
                if (((entries[i].order | entries[j].order) & lowest) == lowest)
                    VisitInOrder(entries[i], entries[j], visit);
    }
    // A loud item's pairs with the small quiet items: those listed in its cells and in the column and
    // row below, where an item must reach up into the loud one. All of these cells are numbered, a
    // column's one after another, so each column is one run: the cell below, then the item's own.
    template <class Visit>
    void VisitSmallQuiet(std::uint32_t k, Visit& visit) const
    {
        const Item& a = items[k];
        Entry loud{a.order, a.id};
        auto rows = static_cast<std::uint32_t>(a.z1 - a.z0 + 1);
        for (std::int32_t x = a.x0 - 1; x <= a.x1; ++x) {
            std::uint32_t below = cellCount + NumberedCell(x, a.z0 - 1);
            std::uint32_t column = x < a.x0 ? kTwoColumns : 0;
            VisitReaching(loud, starts[below], starts[below + 1], column | kTwoRows, visit);
            VisitReaching(loud, starts[below + 1], starts[below + 1 + rows], column, visit);
        }
    }
    // The pairs of a loud item with the small quiet items of a run that have all the flags needed. In
    // the loud item's own cells (most of them) none are, so the test is left out there.
    template <class Visit>
    void VisitReaching(Entry loud, std::uint32_t begin, std::uint32_t end, std::uint32_t need, Visit& visit) const
    {
        if (!need) {
            for (std::uint32_t i = begin; i < end; ++i)
                VisitInOrder(loud, entries[i], visit);
            return;
        }
        for (std::uint32_t i = begin; i < end; ++i)
            if ((entries[i].order & need) == need)
                VisitInOrder(loud, entries[i], visit);
    }
    // Items too large for the cells are checked against the others directly.
    template <class Visit>
    void VisitLarge(Visit& visit) const
    {
        std::span<const std::uint32_t> large(largeItems);
        for (std::size_t l = 0; l < large.size(); ++l) {
            VisitSharing(large[l], loudItems, visit);
            if (!items[large[l]].quiet()) {
                VisitSharing(large[l], quietItems, visit);
                VisitSharing(large[l], smallQuietItems, visit);
            }
            VisitSharing(large[l], large.subspan(l + 1), visit);
        }
    }
    // The pairs of item a with those of the others it shares a cell with.
    template <class Visit>
    void VisitSharing(std::uint32_t a, std::span<const std::uint32_t> others, Visit& visit) const
    {
        const Item& p = items[a];
        for (std::uint32_t b : others) {
            const Item& q = items[b];
            if (!(p.quiet() && q.quiet()) && p.x0 <= q.x1 && q.x0 <= p.x1 && p.z0 <= q.z1 && q.z0 <= p.z1)
                VisitInOrder({a, p.id}, {b, q.id}, visit);
        }
    }
    // Visits a pair, the one inserted first as idA.
    template <class Visit>
    static void VisitInOrder(Entry a, Entry b, Visit& visit)
    {
        if ((a.order & kIndex) < (b.order & kIndex))
            visit(a.id, b.id);
        else
            visit(b.id, a.id);
    }

    // The number of a cell within reach of the loud items, or kNoCell.
    std::uint32_t CellIndex(std::int32_t x, std::int32_t z) const
    {
        if (dense && (x < reachX0 || x > loudX1 || z < reachZ0 || z > loudZ1))
            return kNoCell;
        return NumberedCell(x, z);
    }
    // The number of a cell known to be numbered: in the usual board any cell of the reach, else one
    // NumberReachedCells listed. Two numbered cells one above the other have numbers one apart.
    std::uint32_t NumberedCell(std::int32_t x, std::int32_t z) const
    {
        if (!dense)
            return SparseCellIndex(x, z);
        return static_cast<std::uint32_t>((std::int64_t(x) - reachX0) * reachHeight + (z - reachZ0));
    }
    std::uint32_t SparseCellIndex(std::int32_t x, std::int32_t z) const;
    // Keys sort as the cells do, column by column and upwards within a column.
    static std::uint64_t CellKey(std::int32_t x, std::int32_t z)
    {
        constexpr std::uint32_t sign = 1u << 31;
        return (std::uint64_t(std::uint32_t(x) ^ sign) << 32) | (std::uint32_t(z) ^ sign);
    }
    std::int32_t CellOf(float v) const;
    void Sort();
    // A rectangle of cells, first and last on each axis.
    struct Cells {
        std::int32_t x0, z0, x1, z1;
    };
    Cells InLoudExtent(const Item& item) const;
    void NumberReachedCells();
    void List();
    void ListInCells(std::uint32_t index);

    float cell = 1.0f;
    // How far from zero a value may lie and still be numbered by its own cell rather than clamped.
    float inRange = 1 << 30;
    bool sorted = true;
    std::vector<Item> items;
    // Indices of the items by kind: loud ones and wide quiet ones that fit the cells, small quiet ones
    // (two cells across at most, as a walking monster is), and the large ones.
    std::vector<std::uint32_t> loudItems, quietItems, smallQuietItems, largeItems;
    // The cells the loud items cover. A quiet item pairs with loud ones only, so only the cells within
    // reach of them are numbered: these and the column and row below.
    std::int32_t loudX0 = INT32_MAX, loudZ0 = INT32_MAX, loudX1 = INT32_MIN, loudZ1 = INT32_MIN;
    std::int32_t reachX0 = 0, reachZ0 = 0;
    std::int64_t reachHeight = 0;
    // Whether the cells are numbered by their place in the reach (the usual board) rather than by
    // their sorted keys in reachedCells (loud items far apart).
    bool dense = true;
    std::vector<std::uint64_t> reachedCells;
    // Cell c of the cellCount numbered lists its loud and wide quiet items in entries[starts[c]] ..
    // entries[starts[c + 1]], and its small quiet ones in the part cellCount + c, likewise.
    std::uint32_t cellCount = 0;
    std::vector<std::uint32_t> starts;
    // Only ever grows: what lies past the last run is left from earlier builds, so that a build does
    // not first fill it with zeros.
    std::vector<Entry> entries;
    // Room for sorting in, kept between builds: every entry with its place in starts, in listing order.
    struct Hit {
        std::uint32_t part;
        Entry entry;
    };
    std::vector<Hit> hits;
};

} // namespace rd
