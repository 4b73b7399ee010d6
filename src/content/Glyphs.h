#pragma once
#include "core/Canvas.h"
#include "core/Color.h"

namespace rd {

// The small marks of the art, built from the canvas primitives alone. Each is centred on (cx, cy)
// and fits a square box of side size; ink draws the mark, hole cuts its openings (eyes, cores) in
// the colour of whatever lies behind it.
class Glyphs {
public:
    // The mark of a colour class, 1 Splash .. 6 Speed (nothing for others): flame, snowflake,
    // skull, cross, portal, bolt. Shapes differ, not only colours, for colour-blind players.
    static void ClassMark(Canvas& canvas, int colourClass, float cx, float cy, float size, Color ink, Color hole);
    // Splash: a flame with a hot core.
    static void Flame(Canvas& canvas, float cx, float cy, float size, Color ink, Color hole);
    // Ice: an eight-armed crystal.
    static void Snowflake(Canvas& canvas, float cx, float cy, float size, Color ink);
    // Poison and the poison marker: a skull.
    static void Skull(Canvas& canvas, float cx, float cy, float size, Color ink, Color hole);
    // Death: a cross.
    static void Cross(Canvas& canvas, float cx, float cy, float size, Color ink);
    // Summons: a summoning circle with its four points.
    static void Portal(Canvas& canvas, float cx, float cy, float size, Color ink);
    // Speed: a lightning bolt.
    static void Bolt(Canvas& canvas, float cx, float cy, float size, Color ink);
    // The level-up sign: an arrow pointing up.
    static void Arrow(Canvas& canvas, float cx, float cy, float size, Color ink);
    // A reached goal: a tick of round strokes.
    static void Check(Canvas& canvas, float cx, float cy, float size, Color ink);
    // The game's logo mark: a board of squares in the class colours on a rounded tile.
    static void Logo(Canvas& canvas, Canvas::Rect box, Color tile, Color ink);
};

} // namespace rd
