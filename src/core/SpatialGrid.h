#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rd {

// The broad phase: a uniform grid of square cells on the ground plane (x, z). Items are the boxes of
// the physics proxies on that plane; only items sharing a cell are paired, so the work follows how
// crowded the board is rather than the number of all pairs. Rebuilt every physics step; memory is
// kept between builds.
//
// An item is a trigger or a solid. Two solids never report to each other, so they are never paired,
// and a crowd of solids costs only its pairs with the triggers. Items are sorted into four kinds:
// - trigger items, listed in every cell they cover;
// - wide solid items (more than two cells across), listed in every cell they cover within the
//   trigger extent;
// - small solid items (two cells across at most, as a walking monster is), listed once, in their
//   lowest cell; a trigger looks for them in its own cells and in the column and row below;
// - large items (more than kMaxCellsPerItem cells), kept out of the cells and tested one by one.
// Only the cells a trigger could meet are numbered: the trigger extent (the cells the trigger items
// cover) and the column and row below it, together the reach.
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
    // Adds an item covering [minX, maxX] x [minZ, maxZ], a trigger unless solid; a box that is not
    // finite is left out, and so is any item past kMaxItems.
    bool Insert(std::uint32_t id, float minX, float minZ, float maxX, float maxZ, bool solid = false);
    // Number of items inserted since the last Clear.
    std::size_t size() const { return items.size(); }

    // Calls visit(idA, idB) exactly once for every two items that share at least one cell, unless
    // both are solid; the one inserted first is idA. The calls come in no promised order.
    //
    // In order: the items are listed in the cells (once per build), then the pairs within each cell
    // among trigger and wide solid items, then each trigger's pairs with the small solids, and last
    // the large items against all others.
    template <class Visit>
    void ForEachPair(Visit&& visit)
    {
        Build();
        for (std::uint32_t c = 0; c < cellCount; ++c)
            VisitCell(starts[c], starts[c + 1], visit);
        for (std::uint32_t k : triggerItems)
            VisitSmallSolids(k, visit);
        VisitLarge(visit);
    }

    // A debug aid for tests, never called in a frame: the first broken invariant of the grid (every
    // item in exactly one kind, flags and extents that match the items, and once listed, every item
    // in each cell it must be listed in and nowhere else), or an empty text when all hold.
    std::string Validate() const;

private:
    struct Item {
        std::int32_t x0, z0, x1, z1;
        std::uint32_t id;
        // The item's index with the flags its entries share.
        std::uint32_t indexAndFlags;
        bool solid() const { return indexAndFlags & kSolid; }
    };
    // An item listed in a cell: its index with flags, and its id.
    struct Entry {
        std::uint32_t indexAndFlags;
        std::uint32_t id;
    };
    // Whether an item is solid; a cell lists its triggers first.
    static constexpr std::uint32_t kSolid = 1u << 31;
    // Flags of the entries of an item listed in every cell it covers: whether the cell is the item's
    // lowest on either axis.
    static constexpr std::uint32_t kFirstColumn = 1u << 30;
    static constexpr std::uint32_t kFirstRow = 1u << 29;
    // Flags of a small solid item: whether it reaches into the next column or row.
    static constexpr std::uint32_t kTwoColumns = 1u << 28;
    static constexpr std::uint32_t kTwoRows = 1u << 27;
    static constexpr std::uint32_t kIndex = kTwoRows - 1;
    static_assert(kMaxItems - 1 <= kIndex);
    // A cell the numbering leaves out.
    static constexpr std::uint32_t kNoCell = UINT32_MAX;

    // The pairs among the items listed in every cell they cover, within one cell: a solid item is
    // only met from a trigger, and a pair sharing several cells is taken in the lowest of them, the
    // one cell where each axis is the first of one of the two.
    template <class Visit>
    void VisitCell(std::uint32_t begin, std::uint32_t end, Visit& visit) const
    {
        constexpr std::uint32_t lowest = kFirstColumn | kFirstRow;
        for (std::uint32_t i = begin; i < end && !(entries[i].indexAndFlags & kSolid); ++i)
            for (std::uint32_t j = i + 1; j < end; ++j)
                if (((entries[i].indexAndFlags | entries[j].indexAndFlags) & lowest) == lowest)
                    VisitInOrder(entries[i], entries[j], visit);
    }
    // A trigger's pairs with the small solid items: those listed in its cells and in the column and
    // row below, where an item must reach up into the trigger. All of these cells are numbered, a
    // column's one after another, so each column is one run: the cell below, then the item's own.
    template <class Visit>
    void VisitSmallSolids(std::uint32_t k, Visit& visit) const
    {
        const Item& a = items[k];
        Entry trigger{a.indexAndFlags, a.id};
        auto rows = static_cast<std::uint32_t>(a.z1 - a.z0 + 1);
        for (std::int32_t x = a.x0 - 1; x <= a.x1; ++x) {
            std::uint32_t below = cellCount + NumberedCell(x, a.z0 - 1);
            std::uint32_t column = x < a.x0 ? kTwoColumns : 0;
            VisitReaching(trigger, starts[below], starts[below + 1], column | kTwoRows, visit);
            VisitReaching(trigger, starts[below + 1], starts[below + 1 + rows], column, visit);
        }
    }
    // The pairs of a trigger with the small solid items of a run that have all the flags needed. In
    // the trigger's own cells (most of them) none are, so the test is left out there.
    template <class Visit>
    void VisitReaching(Entry trigger, std::uint32_t begin, std::uint32_t end, std::uint32_t need, Visit& visit) const
    {
        if (!need) {
            for (std::uint32_t i = begin; i < end; ++i)
                VisitInOrder(trigger, entries[i], visit);
            return;
        }
        for (std::uint32_t i = begin; i < end; ++i)
            if ((entries[i].indexAndFlags & need) == need)
                VisitInOrder(trigger, entries[i], visit);
    }
    // Items too large for the cells are checked against the others directly.
    template <class Visit>
    void VisitLarge(Visit& visit) const
    {
        std::span<const std::uint32_t> large(largeItems);
        for (std::size_t l = 0; l < large.size(); ++l) {
            VisitSharing(large[l], triggerItems, visit);
            if (!items[large[l]].solid()) {
                VisitSharing(large[l], wideSolidItems, visit);
                VisitSharing(large[l], smallSolidItems, visit);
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
            if (!(p.solid() && q.solid()) && p.x0 <= q.x1 && q.x0 <= p.x1 && p.z0 <= q.z1 && q.z0 <= p.z1)
                VisitInOrder({a, p.id}, {b, q.id}, visit);
        }
    }
    // Visits a pair, the one inserted first as idA.
    template <class Visit>
    static void VisitInOrder(Entry a, Entry b, Visit& visit)
    {
        if ((a.indexAndFlags & kIndex) < (b.indexAndFlags & kIndex))
            visit(a.id, b.id);
        else
            visit(b.id, a.id);
    }

    // The number of a cell within the reach, or kNoCell.
    std::uint32_t CellIndex(std::int32_t x, std::int32_t z) const
    {
        if (dense && (x < reachX0 || x > triggerX1 || z < reachZ0 || z > triggerZ1))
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
    enum class Kind : std::uint8_t { Trigger, WideSolid, SmallSolid, Large };
    // Items covering more cells than this skip the grid; a wall or a whole-board area effect would
    // otherwise fill thousands of cells every step.
    static constexpr std::uint32_t kMaxCellsPerItem = 256;
    // The kind of an item by its cells and its solid flag. Inline, as every insert asks.
    static Kind KindOf(const Item& item)
    {
        // How many more columns and rows than one the item covers.
        std::uint32_t moreX = std::uint32_t(item.x1) - std::uint32_t(item.x0);
        std::uint32_t moreZ = std::uint32_t(item.z1) - std::uint32_t(item.z0);
        if (moreX >= kMaxCellsPerItem || moreZ >= kMaxCellsPerItem || (moreX + 1) * (moreZ + 1) > kMaxCellsPerItem)
            return Kind::Large;
        if (!item.solid())
            return Kind::Trigger;
        return moreX <= 1 && moreZ <= 1 ? Kind::SmallSolid : Kind::WideSolid;
    }
    void Build();
    // A rectangle of cells, first and last on each axis.
    struct Cells {
        std::int32_t x0, z0, x1, z1;
    };
    Cells InTriggerExtent(const Item& item) const;
    void NumberReachedCells();
    void List();
    void ListInCells(std::uint32_t index);
    std::string ValidateKinds() const;
    std::string ValidateListing() const;

    float cell = 1.0f;
    // How far from zero a value may lie and still be numbered by its own cell rather than clamped.
    float inRange = 1 << 30;
    // Whether the cells list every item inserted.
    bool built = true;
    std::vector<Item> items;
    // Indices of the items by kind.
    std::vector<std::uint32_t> triggerItems, wideSolidItems, smallSolidItems, largeItems;
    // The trigger extent: the cells the trigger items cover.
    std::int32_t triggerX0 = INT32_MAX, triggerZ0 = INT32_MAX, triggerX1 = INT32_MIN, triggerZ1 = INT32_MIN;
    // The reach's lowest column and row, and its number of rows.
    std::int32_t reachX0 = 0, reachZ0 = 0;
    std::int64_t reachHeight = 0;
    // Whether the cells are numbered by their place in the reach (the usual board) rather than by
    // their sorted keys in reachedCells (triggers far apart).
    bool dense = true;
    std::vector<std::uint64_t> reachedCells;
    // Cell c of the cellCount numbered lists its trigger and wide solid items in entries[starts[c]] ..
    // entries[starts[c + 1]], and its small solid ones in the part cellCount + c, likewise.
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
