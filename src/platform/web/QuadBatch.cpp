#include "platform/web/QuadBatch.h"

#include "platform/web/ColourBytes.h"

#include <algorithm>

namespace rd {

QuadBatch::QuadBatch() : vertices(kQuads * 4) {}

std::uint32_t QuadBatch::Rgba(Color color)
{
    return ChannelByte(color.r) | ChannelByte(color.g) << 8 | ChannelByte(color.b) << 16 | ChannelByte(color.a) << 24;
}

void QuadBatch::AddShape(float cx, float cy, float halfW, float halfH, float radius, float line, Color color)
{
    const float ex = halfW + fringe, ey = halfH + fringe;
    const float r = std::clamp(radius, 0.0f, std::min(halfW, halfH));
    const std::uint32_t rgba = Rgba(color);
    Vertex* v = &vertices[quads++ * 4];
    // Corners in the order top-left, top-right, bottom-right, bottom-left.
    constexpr float kSx[4] = {-1, 1, 1, -1}, kSy[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i)
        v[i] = {cx + kSx[i] * ex, cy + kSy[i] * ey, kSx[i] * ex, kSy[i] * ey, halfW, halfH, r, line, rgba};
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
