#pragma once
#include "content/SceneRenderer.h"

#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace rd {

class Canvas;

// Tells drawn glyphs from missing-glyph boxes: every character's cell must carry ink, and the cells
// of two different characters must differ in shape. A font without the characters draws the same
// box (or nothing) for each of them, which no real text does.
class GlyphInk {
public:
    // Where one character was drawn, in frame pixels.
    struct Cell {
        std::string character;
        int x = 0, y = 0, w = 0, h = 0;
    };

    // The cells of a run of text drawn by the canvas with its top-left corner at (x, y).
    static void AppendCells(std::vector<Cell>& cells, std::string_view text, float x, float y, float size, Canvas& canvas);
    // The cells of a label as the scene renderer lays it out: lines centred in its box, each line
    // aligned as the label says.
    static std::vector<Cell> CellsOf(const SceneRenderer::Element& label, Canvas& canvas);
    // What looks wrong with the drawn cells, or empty when each character shows a glyph of its own.
    static std::string Problem(const SDL_Surface* frame, const std::vector<Cell>& cells);
};

} // namespace rd
