#include "platform/web/QuadBatch.h"

#include "platform/web/ColourBytes.h"

#include <algorithm>
#include <numbers>

namespace rd {

namespace {
// Half the side of the smallest middle worth four quads instead of one.
constexpr float kHollow = 16;
} // namespace

QuadBatch::QuadBatch() : vertices(kQuads * 4) {}

std::uint32_t QuadBatch::Rgba(Color color)
{
    return ChannelByte(color.r) | ChannelByte(color.g) << 8 | ChannelByte(color.b) << 16 | ChannelByte(color.a) << 24;
}

void QuadBatch::AddShape(float cx, float cy, float halfW, float halfH, float radius, float line, Color color)
{
    const float ex = halfW + fringe, ey = halfH + fringe;
    const float r = std::clamp(radius, 0.0f, std::min(halfW, halfH));
    const Vertex shape{cx, cy, 0, 0, halfW, halfH, r, line, Rgba(color)};
    if (line > 0) {
        // The middle left empty: the box inset by the line, its smoothing, and what the inner
        // corners' arcs take of the largest box inside them.
        const float inset = line + fringe + std::max(0.0f, r - line) * (1 - std::numbers::sqrt2_v<float> / 2);
        const float ix = halfW - inset, iy = halfH - inset;
        if (ix >= kHollow && iy >= kHollow) {
            AddPart(shape, -ex, -ey, ex, -iy);
            AddPart(shape, -ex, iy, ex, ey);
            AddPart(shape, -ex, -iy, -ix, iy);
            AddPart(shape, ix, -iy, ex, iy);
            return;
        }
    }
    AddPart(shape, -ex, -ey, ex, ey);
}

void QuadBatch::AddPart(const Vertex& shape, float x0, float y0, float x1, float y1)
{
    Vertex* v = &vertices[quads++ * 4];
    // Corners in the order top-left, top-right, bottom-right, bottom-left.
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
        v[i] = shape;
        v[i].x = shape.x + xs[i];
        v[i].y = shape.y + ys[i];
        v[i].u = xs[i];
        v[i].v = ys[i];
    }
}

void QuadBatch::AddText(float x, float y, float w, float h, float u0, float v0, float u1, float v1, Color color)
{
    const std::uint32_t rgba = Rgba(color);
    Vertex* v = &vertices[quads++ * 4];
    v[0] = {x, y, u0, v0, 0, 0, 0, -1, rgba};
    v[1] = {x + w, y, u1, v0, 0, 0, 0, -1, rgba};
    v[2] = {x + w, y + h, u1, v1, 0, 0, 0, -1, rgba};
    v[3] = {x, y + h, u0, v1, 0, 0, 0, -1, rgba};
}

} // namespace rd
