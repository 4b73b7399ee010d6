#include "platform/sdl/ShapeRows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rd {

namespace {
// Past this, a point lies farther out than any frame reaches; held there, it casts safely.
constexpr float kFar = 1 << 24;

// SDL's software renderer cuts geometry to whole pixels towards zero; so does this.
double WholePixel(float v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); }
} // namespace

void ShapeRows::Cross(const Point* outline, std::size_t count, int top, int bottom, Span& span)
{
    span.left.clear();
    span.right.clear();
    if (count < 3)
        return;
    int minY = std::numeric_limits<int>::max(), maxY = std::numeric_limits<int>::min();
    for (std::size_t i = 0; i < count; ++i) {
        // An outline with a point that is not a number covers nothing.
        if (std::isnan(outline[i].x) || std::isnan(outline[i].y))
            return;
        int y = static_cast<int>(WholePixel(outline[i].y));
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // A row is inside when its centre is: rows minY .. maxY - 1.
    int first = std::max(top, minY), end = std::min(bottom, maxY);
    if (end <= first)
        return;
    span.first = first;
    std::size_t rows = static_cast<std::size_t>(end - first);
    span.left.resize(rows, std::numeric_limits<double>::infinity());
    span.right.resize(rows, -std::numeric_limits<double>::infinity());
    for (std::size_t i = 0; i < count; ++i) {
        const Point& p = outline[i];
        const Point& q = outline[(i + 1) % count];
        double ax = WholePixel(p.x), ay = WholePixel(p.y);
        double bx = WholePixel(q.x), by = WholePixel(q.y);
        if (ay == by)
            continue;
        if (by < ay) {
            std::swap(ax, bx);
            std::swap(ay, by);
        }
        // Whole-pixel ends make every crossing one division of integers, correctly rounded, so a
        // centre that lies on an edge is found to lie on it, as the triangle filler finds it.
        int from = std::max(first, static_cast<int>(ay)), to = std::min(end, static_cast<int>(by));
        for (int y = from; y < to; ++y) {
            double x = ax + (2 * (y - ay) + 1) * (bx - ax) / (2 * (by - ay));
            std::size_t row = static_cast<std::size_t>(y - first);
            span.left[row] = std::min(span.left[row], x);
            span.right[row] = std::max(span.right[row], x);
        }
    }
}

bool ShapeRows::Columns(const Span& span, int y, int& x0, int& x1)
{
    int row = y - span.first;
    if (row < 0 || row >= static_cast<int>(span.left.size()))
        return false;
    double left = span.left[static_cast<std::size_t>(row)], right = span.right[static_cast<std::size_t>(row)];
    if (!(left <= right))
        return false;
    // Centres on a left edge are in, on a right edge out.
    x0 = static_cast<int>(std::ceil(left - 0.5));
    x1 = static_cast<int>(std::ceil(right - 0.5));
    return x1 > x0;
}

void ShapeRows::BeginRows()
{
    out.clear();
    aboveCount = 0;
    currentCount = 0;
}

void ShapeRows::Add(int x0, int x1, int y)
{
    if (x1 <= x0)
        return;
    for (int i = 0; i < aboveCount; ++i) {
        Block& block = out[above[i]];
        if (block.x0 == x0 && block.x1 == x1 && block.y1 == y) {
            block.y1 = y + 1;
            current[currentCount++] = above[i];
            return;
        }
    }
    out.push_back({x0, y, x1, y + 1});
    current[currentCount++] = out.size() - 1;
}

void ShapeRows::EndRow()
{
    std::copy(current, current + currentCount, above);
    aboveCount = currentCount;
    currentCount = 0;
}

void ShapeRows::Fill(const Point* outline, std::size_t count, int top, int bottom)
{
    BeginRows();
    Cross(outline, count, top, bottom, outerSpan);
    const int end = outerSpan.first + static_cast<int>(outerSpan.left.size());
    for (int y = outerSpan.first; y < end; ++y) {
        int x0 = 0, x1 = 0;
        if (Columns(outerSpan, y, x0, x1))
            Add(x0, x1, y);
        EndRow();
    }
}

void ShapeRows::Ring(const Point* outer, std::size_t outerCount, const Point* inner, std::size_t innerCount, int top,
                     int bottom)
{
    BeginRows();
    Cross(outer, outerCount, top, bottom, outerSpan);
    Cross(inner, innerCount, top, bottom, innerSpan);
    const int end = outerSpan.first + static_cast<int>(outerSpan.left.size());
    for (int y = outerSpan.first; y < end; ++y) {
        int x0 = 0, x1 = 0, h0 = 0, h1 = 0;
        if (Columns(outerSpan, y, x0, x1)) {
            if (Columns(innerSpan, y, h0, h1)) {
                Add(x0, std::min(x1, h0), y);
                Add(std::max(x0, h1), x1, y);
            } else {
                Add(x0, x1, y);
            }
        }
        EndRow();
    }
}

} // namespace rd
