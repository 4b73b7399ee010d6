#pragma once
#include "core/Color.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rd {

// The quads of a frame's shapes and texts, as the web GL canvas hands them to the GPU in one draw.
// A shape's quad reaches past its edge by the fringe its smoothing needs and carries what the
// fragment shader needs to tell its coverage: where a corner lies from the shape's centre, the
// shape's half size, its corner radius and its line width (0 for a fill). An outline wide enough
// to leave an empty middle is four quads around it, so that the GPU does not fill what it leaves
// out. A text's quad carries its place in the atlas instead, and a line width of -1. Its room is
// fixed at construction.
class QuadBatch {
public:
    struct Vertex {
        float x = 0, y = 0;
        // From the shape's centre, in pixels; a text's texture coordinates.
        float u = 0, v = 0;
        float halfW = 0, halfH = 0;
        float radius = 0, line = 0;
        // Red, green, blue, alpha bytes in that order in memory (not premultiplied).
        std::uint32_t rgba = 0;
    };

    static constexpr std::size_t kQuads = 4096;
    // The most quads one shape takes.
    static constexpr std::size_t kShapeQuads = 4;

    QuadBatch();

    // The pixels every shape's quad reaches past its edge.
    void SetFringe(float pixels) { fringe = pixels; }
    // Whether another shape or text fits.
    bool Full() const { return quads + kShapeQuads > kQuads; }
    bool Empty() const { return quads == 0; }
    std::size_t Quads() const { return quads; }
    const Vertex* Vertices() const { return vertices.data(); }
    void Clear() { quads = 0; }

    // A rounded rectangle centred at (cx, cy): filled when line is 0, else its outline of that width
    // lying inside it. radius is clamped to the half sizes. The caller flushes a full batch first.
    void AddShape(float cx, float cy, float halfW, float halfH, float radius, float line, Color color);
    // A w × h piece of the atlas at (x, y) (texture coordinates u0, v0 to u1, v1), tinted by color.
    void AddText(float x, float y, float w, float h, float u0, float v0, float u1, float v1, Color color);

    static std::uint32_t Rgba(Color color);

private:
    // The part of a shape's quad from (x0, y0) to (x1, y1), from its centre.
    void AddPart(const Vertex& shape, float x0, float y0, float x1, float y1);

    std::vector<Vertex> vertices;
    std::size_t quads = 0;
    float fringe = 1;
};

} // namespace rd
