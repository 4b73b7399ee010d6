#pragma once
#include <cstddef>
#include <vector>

namespace rd {

// The pixels a convex outline covers, as runs of whole rows: what SDL's software renderer fills
// when it draws the outline as a fan of triangles (corners cut to whole pixels towards zero, a
// pixel taken when its centre lies inside, left edges in and right edges out), but as rectangles
// it fills and blends in place. Rows that repeat the one above grow its rectangle. The buffers
// keep their capacity, so a shape of a size seen before allocates nothing.
class ShapeRows {
public:
    struct Point {
        float x, y;
    };
    // A rectangle of pixels: columns [x0, x1), rows [y0, y1).
    struct Block {
        int x0, y0, x1, y1;
    };

    // The blocks of one outline, only in rows [top, bottom).
    void Fill(const Point* outline, std::size_t count, int top, int bottom);
    // The blocks of the band between an outer outline and an inner one that lies inside it.
    void Ring(const Point* outer, std::size_t outerCount, const Point* inner, std::size_t innerCount, int top,
              int bottom);
    // The blocks of the last Fill or Ring, top to bottom.
    const std::vector<Block>& blocks() const { return out; }

private:
    // Per row from the first: the leftmost and rightmost crossing of the outline at the row's centre.
    struct Span {
        int first = 0;
        std::vector<double> left, right;
    };

    static void Cross(const Point* outline, std::size_t count, int top, int bottom, Span& span);
    // Columns [x0, x1) of the row a span's crossings give, pixel centres between them.
    static bool Columns(const Span& span, int y, int& x0, int& x1);
    void BeginRows();
    // Adds columns [x0, x1) of row y, growing the block of the row above when it spans the same columns.
    void Add(int x0, int x1, int y);
    void EndRow();

    Span outerSpan, innerSpan;
    std::vector<Block> out;
    // The blocks that reach the row above, and those that reach the row being added.
    std::size_t above[2] = {}, current[2] = {};
    int aboveCount = 0, currentCount = 0;
};

} // namespace rd
