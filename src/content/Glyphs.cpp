#include "content/Glyphs.h"

#include <cmath>

#include "content/Palette.h"

#include <algorithm>

namespace rd {

namespace {
// A rectangle given in fractions of the box side, relative to the box centre.
Canvas::Rect Part(float cx, float cy, float s, float x, float y, float w, float h)
{
    return {cx + x * s, cy + y * s, w * s, h * s};
}
} // namespace

void Glyphs::ClassMark(Canvas& canvas, int colourClass, float cx, float cy, float size, Color ink, Color hole)
{
    switch (colourClass) {
    case 1: Flame(canvas, cx, cy, size, ink, hole); break;
    case 2: Snowflake(canvas, cx, cy, size, ink); break;
    case 3: Skull(canvas, cx, cy, size, ink, hole); break;
    case 4: Cross(canvas, cx, cy, size, ink); break;
    case 5: Portal(canvas, cx, cy, size, ink); break;
    case 6: Bolt(canvas, cx, cy, size, ink); break;
    default: break;
    }
}

void Glyphs::Flame(Canvas& canvas, float cx, float cy, float s, Color ink, Color hole)
{
    // A round base that narrows upwards into a tip leaning right, with two side tongues.
    canvas.FillCircle(cx, cy + 0.17f * s, 0.28f * s, ink);
    canvas.FillCircle(cx + 0.02f * s, cy - 0.04f * s, 0.2f * s, ink);
    canvas.FillCircle(cx + 0.05f * s, cy - 0.22f * s, 0.12f * s, ink);
    canvas.FillCircle(cx + 0.08f * s, cy - 0.36f * s, 0.06f * s, ink);
    canvas.FillCircle(cx - 0.23f * s, cy - 0.02f * s, 0.09f * s, ink);
    canvas.FillCircle(cx + 0.25f * s, cy + 0.02f * s, 0.07f * s, ink);
    canvas.FillCircle(cx, cy + 0.22f * s, 0.11f * s, hole);
}

void Glyphs::Snowflake(Canvas& canvas, float cx, float cy, float s, Color ink)
{
    canvas.FillRect(Part(cx, cy, s, -0.05f, -0.42f, 0.1f, 0.84f), ink, 0.03f * s);
    canvas.FillRect(Part(cx, cy, s, -0.42f, -0.05f, 0.84f, 0.1f), ink, 0.03f * s);
    // The diagonal arms as steps of small squares: the canvas draws no slanted lines.
    for (float d : {0.13f, 0.23f, 0.31f})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                canvas.FillRect(Part(cx, cy, s, sx * d - 0.05f, sy * d - 0.05f, 0.1f, 0.1f), ink, 0.02f * s);
    canvas.FillCircle(cx, cy, 0.1f * s, ink);
}

void Glyphs::Skull(Canvas& canvas, float cx, float cy, float s, Color ink, Color hole)
{
    canvas.FillCircle(cx, cy - 0.08f * s, 0.32f * s, ink);
    canvas.FillRect(Part(cx, cy, s, -0.18f, 0.1f, 0.36f, 0.28f), ink, 0.05f * s);
    canvas.FillCircle(cx - 0.13f * s, cy - 0.06f * s, 0.085f * s, hole);
    canvas.FillCircle(cx + 0.13f * s, cy - 0.06f * s, 0.085f * s, hole);
    canvas.FillRect(Part(cx, cy, s, -0.03f, 0.07f, 0.06f, 0.08f), hole);
    // Teeth: two gaps in the jaw.
    canvas.FillRect(Part(cx, cy, s, -0.075f, 0.26f, 0.04f, 0.12f), hole);
    canvas.FillRect(Part(cx, cy, s, 0.035f, 0.26f, 0.04f, 0.12f), hole);
}

void Glyphs::Cross(Canvas& canvas, float cx, float cy, float s, Color ink)
{
    canvas.FillRect(Part(cx, cy, s, -0.08f, -0.42f, 0.16f, 0.84f), ink, 0.03f * s);
    canvas.FillRect(Part(cx, cy, s, -0.3f, -0.22f, 0.6f, 0.16f), ink, 0.03f * s);
}

void Glyphs::Portal(Canvas& canvas, float cx, float cy, float s, Color ink)
{
    canvas.StrokeCircle(cx, cy, 0.34f * s, ink, 0.08f * s);
    canvas.FillCircle(cx, cy - 0.34f * s, 0.08f * s, ink);
    canvas.FillCircle(cx, cy + 0.34f * s, 0.08f * s, ink);
    canvas.FillCircle(cx - 0.34f * s, cy, 0.08f * s, ink);
    canvas.FillCircle(cx + 0.34f * s, cy, 0.08f * s, ink);
    canvas.FillCircle(cx, cy, 0.12f * s, ink);
}

void Glyphs::Bolt(Canvas& canvas, float cx, float cy, float s, Color ink)
{
    // From the top right down to the left, a bar across, then from the right down to the left
    // again: a zigzag.
    constexpr float kStep = 0.2f;
    for (int i = 0; i < 3; ++i) {
        float k = static_cast<float>(i);
        canvas.FillRect(Part(cx, cy, s, 0.12f - 0.1f * k, -0.44f + 0.1f * k, kStep, kStep), ink, 0.03f * s);
        canvas.FillRect(Part(cx, cy, s, 0.04f - 0.1f * k, 0.1f + 0.1f * k, kStep, kStep), ink, 0.03f * s);
    }
    canvas.FillRect(Part(cx, cy, s, -0.24f, -0.1f, 0.48f, 0.2f), ink, 0.03f * s);
}

void Glyphs::Arrow(Canvas& canvas, float cx, float cy, float s, Color ink)
{
    // A head of widening rows over a stem.
    for (int i = 0; i < 4; ++i) {
        float k = static_cast<float>(i);
        float w = 0.16f + 0.2f * k;
        canvas.FillRect(Part(cx, cy, s, -w * 0.5f, -0.44f + 0.11f * k, w, 0.12f), ink, 0.02f * s);
    }
    canvas.FillRect(Part(cx, cy, s, -0.1f, 0.0f, 0.2f, 0.44f), ink, 0.03f * s);
}

void Glyphs::Check(Canvas& canvas, float cx, float cy, float s, Color ink)
{
    // Two strokes laid as rows of overlapping dots: down to the bend, then up to the right.
    constexpr float kPoints[3][2] = {{-0.34f, 0.02f}, {-0.1f, 0.26f}, {0.36f, -0.26f}};
    float r = 0.08f * s;
    for (int stroke = 0; stroke < 2; ++stroke) {
        const float* a = kPoints[stroke];
        const float* b = kPoints[stroke + 1];
        float length = std::hypot(b[0] - a[0], b[1] - a[1]) * s;
        int steps = std::max(1, static_cast<int>(length / (r * 0.5f)));
        for (int i = 0; i <= steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            canvas.FillCircle(cx + (a[0] + (b[0] - a[0]) * t) * s, cy + (a[1] + (b[1] - a[1]) * t) * s, r, ink);
        }
    }
}

void Glyphs::Logo(Canvas& canvas, Canvas::Rect box, Color tile, Color ink)
{
    float side = std::min(box.w, box.h);
    canvas.FillRect(box, tile, side * 0.18f);
    // A 3 x 3 board; the corners carry four of the class colours, the rest the ink.
    float cell = side * 0.22f, gap = side * 0.06f;
    float left = box.x + (box.w - 3 * cell - 2 * gap) * 0.5f;
    float top = box.y + (box.h - 3 * cell - 2 * gap) * 0.5f;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Color c = ink;
            if (row != 1 && col != 1)
                c = Palette::unitClass[static_cast<std::size_t>(row + col / 2)];
            c.a *= tile.a;
            canvas.FillRect({left + static_cast<float>(col) * (cell + gap), top + static_cast<float>(row) * (cell + gap),
                             cell, cell},
                            c, cell * 0.2f);
        }
    }
}

} // namespace rd
