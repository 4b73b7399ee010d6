/*
 * Works out where each character of a drawn text lies, then judges the pixels there. CellsOf
 * repeats a label's layout line by line and hands each run to AppendCells, which cuts it into
 * cells by measuring growing prefixes. Problem takes such cells with the finished frame, finds the
 * background colour, turns each cell into a mask of ink and compares the masks in pairs. Text,
 * size and position must match those of the drawing, or the masks cover the wrong pixels.
 */
#include "GlyphInk.h"

#include "core/Canvas.h"
#include "platform/sdl/SdlTestSupport.h"
#include "ui/Label.h"
#include "ui/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

namespace rd {

namespace {
// Ink differs from the background by more than antialiasing's faint edge.
constexpr int kInkContrast = 160;
// Below this, two cells show one shape: the same box drawn again scores 0, the closest real pair
// (이 and 어, one short stroke apart) about 0.2.
constexpr float kSameShape = 0.08f;
// Glyph positions inside a run may round a pixel or two away from the measured prefixes.
constexpr int kSlack = 2;

// One cell's pixels row by row, nonzero where there is ink. At answers false outside the mask,
// which lets Difference read shifted positions past its edges.
struct Mask {
    int w = 0, h = 0;
    std::vector<char> ink;
    int count = 0;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && ink[static_cast<std::size_t>(y * w + x)]; }
};

// Sum of the channel differences, 0 to 765. White on (34, 41, 61) gives 221 + 214 + 194 = 629,
// while an edge pixel blended a quarter of the way gives about 157 and stays under kInkContrast.
int Distance(SDL_Color a, SDL_Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

bool Inside(const SDL_Surface* frame, int x, int y) { return x >= 0 && y >= 0 && x < frame->w && y < frame->h; }

// The commonest colour over the cells: what the text is drawn on.
SDL_Color Background(const SDL_Surface* frame, const std::vector<GlyphInk::Cell>& cells)
{
    std::map<std::tuple<int, int, int>, int> seen;
    for (const auto& cell : cells)
        for (int y = cell.y; y < cell.y + cell.h; ++y)
            for (int x = cell.x; x < cell.x + cell.w; ++x)
                if (Inside(frame, x, y)) {
                    SDL_Color c = test::PixelAt(frame, x, y);
                    ++seen[{c.r, c.g, c.b}];
                }
    // On a tie the lowest colour in map order wins. The map is empty only when no cell has a pixel
    // inside the frame, and black is returned then.
    auto best = std::max_element(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (best == seen.end())
        return {0, 0, 0, 255};
    auto [r, g, b] = best->first;
    return {static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b), 255};
}

Mask InkOf(const SDL_Surface* frame, const GlyphInk::Cell& cell, SDL_Color background)
{
    Mask m;
    m.w = std::max(cell.w, 0);
    m.h = std::max(cell.h, 0);
    // Pixels outside the frame keep this 0, so a cell cut off by the frame's edge simply has less
    // ink.
    m.ink.assign(static_cast<std::size_t>(m.w * m.h), 0);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (Inside(frame, cell.x + x, cell.y + y) &&
                Distance(test::PixelAt(frame, cell.x + x, cell.y + y), background) > kInkContrast) {
                m.ink[static_cast<std::size_t>(y * m.w + x)] = 1;
                ++m.count;
            }
    return m;
}

// Ink in one mask and not the other, over the ink of either, at the best shift.
float Difference(const Mask& a, const Mask& b)
{
    // Two masks without ink never lower this, so they count as wholly different rather than alike.
    float best = 1;
    int w = std::max(a.w, b.w), h = std::max(a.h, b.h);
    for (int dy = -kSlack; dy <= kSlack; ++dy)
        for (int dx = -kSlack; dx <= kSlack; ++dx) {
            int either = 0, one = 0;
            // The border of kSlack pixels keeps ink of b in the count when the shift moves it
            // beyond a's edges; without it a shift could hide a mismatch.
            for (int y = -kSlack; y < h + kSlack; ++y)
                for (int x = -kSlack; x < w + kSlack; ++x) {
                    bool p = a.At(x, y), q = b.At(x + dx, y + dy);
                    either += p || q;
                    one += p != q;
                }
            if (either > 0)
                best = std::min(best, static_cast<float>(one) / static_cast<float>(either));
        }
    return best;
}
} // namespace

void GlyphInk::AppendCells(std::vector<Cell>& cells, std::string_view text, float x, float y, float size, Canvas& canvas)
{
    float w = 0, h = 0;
    canvas.MeasureText(text, size, w, h);
    int left = static_cast<int>(std::lround(x)), top = static_cast<int>(std::lround(y));
    int start = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t next = i + Utf8::CharacterBytes(text, i);
        canvas.MeasureText(text.substr(0, next), size, w, h);
        int end = static_cast<int>(std::lround(w));
        cells.push_back({std::string(text.substr(i, next - i)), left + start, top, end - start, static_cast<int>(std::lround(h))});
        start = end;
        i = next;
    }
}

// The element's source must be a Label, as the cast isn't checked. A first pass over the runs
// collects line widths and heights, because alignment and vertical centring need them before any
// cell can be placed.
std::vector<GlyphInk::Cell> GlyphInk::CellsOf(const SceneRenderer::Element& element, Canvas& canvas)
{
    const auto& label = *static_cast<const Label*>(element.source);
    const auto& runs = label.runs();
    int lines = label.lineCount();
    std::vector<float> widths(static_cast<std::size_t>(std::max(lines, 0)), 0.0f);
    std::vector<float> heights(widths.size(), 0.0f);
    for (const TextRun& run : runs) {
        float w = 0, h = 0;
        canvas.MeasureText(run.text, element.scale, w, h);
        if (run.line < 0 || run.line >= lines)
            continue;
        widths[static_cast<std::size_t>(run.line)] += w;
        heights[static_cast<std::size_t>(run.line)] = std::max(heights[static_cast<std::size_t>(run.line)], h);
    }
    float spacing = element.b.y;
    float textH = spacing * static_cast<float>(lines - 1);
    for (float& h : heights) {
        if (h <= 0)
            h = element.scale;
        textH += h;
    }

    std::vector<Cell> cells;
    const Canvas::Rect& r = element.rect;
    float y = r.y + (r.h - textH) * 0.5f;
    for (int line = 0; line < lines; ++line) {
        float x = r.x;
        float free = r.w - widths[static_cast<std::size_t>(line)];
        if (label.alignment == Label::Alignment::Center)
            x += free * 0.5f;
        else if (label.alignment == Label::Alignment::Right)
            x += free;
        // Runs of one line follow each other in list order, each starting where the measured width
        // of the last one ended.
        for (const TextRun& run : runs) {
            if (run.line != line)
                continue;
            AppendCells(cells, run.text, x, y, element.scale, canvas);
            float w = 0, h = 0;
            canvas.MeasureText(run.text, element.scale, w, h);
            x += w;
        }
        y += heights[static_cast<std::size_t>(line)] + spacing;
    }
    return cells;
}

// Returns the first finding only. Missing ink is checked before shapes, so every mask that reaches
// the pairwise comparison has some. A 20 by 40 cell needs 20 inked pixels; a 10 by 10 cell would
// need 2 and is held to the minimum of 4.
std::string GlyphInk::Problem(const SDL_Surface* frame, const std::vector<Cell>& cells)
{
    SDL_Color background = Background(frame, cells);
    std::vector<Mask> masks;
    std::vector<const Cell*> drawn;
    for (const Cell& cell : cells) {
        if (cell.character == " ")
            continue;
        masks.push_back(InkOf(frame, cell, background));
        // Kept in step with masks, since skipped spaces make their indices differ from those of
        // cells.
        drawn.push_back(&cell);
        // A glyph's strokes cover a good part of its cell; a dot of antialiasing does not count.
        if (masks.back().count < std::max(4, cell.w * cell.h / 40))
            return fmt::format("\"{}\" at {},{} has no ink", cell.character, cell.x, cell.y);
    }
    for (std::size_t i = 0; i < masks.size(); ++i)
        for (std::size_t j = i + 1; j < masks.size(); ++j) {
            // A repeated character, like the two T's in START, rightly draws the same shape twice.
            if (drawn[i]->character == drawn[j]->character)
                continue;
            float d = Difference(masks[i], masks[j]);
            if (d < kSameShape)
                return fmt::format("\"{}\" and \"{}\" are drawn as the same shape (difference {:.2f}): missing glyphs?",
                                   drawn[i]->character, drawn[j]->character, d);
        }
    return {};
}

} // namespace rd
