#include "platform/web/TextAtlas.h"

#include <gtest/gtest.h>

namespace rd {
namespace {

TEST(TextAtlasTest, PlacesPiecesOnShelvesOfTheirHeight)
{
    TextAtlas atlas(100);
    struct Case {
        int w, h;
        bool fits;
        int x, y;
    };
    const Case cases[] = {
        {60, 20, true, 0, 0},   // the first shelf, 20 high
        {40, 18, true, 60, 0},  // not much shorter: beside it
        {10, 20, true, 0, 20},  // no room left on that shelf: a new one below
        {30, 10, true, 0, 40},  // half as high: a shelf of its own rather than waste the 20
        {70, 10, true, 30, 40}, // fills that shelf to the edge
        {101, 5, false, 0, 0},  // wider than the atlas
        {20, 51, false, 0, 0},  // taller than the room left below the shelves
        {20, 50, true, 0, 50},  // exactly the room left
        {5, 5, false, 0, 0},    // no shelf of its height, none to open
    };
    for (const Case& c : cases) {
        TextAtlas::Place place{-1, -1};
        ASSERT_EQ(atlas.Take(c.w, c.h, place), c.fits) << c.w << " x " << c.h;
        if (c.fits) {
            EXPECT_EQ(place.x, c.x) << c.w << " x " << c.h;
            EXPECT_EQ(place.y, c.y) << c.w << " x " << c.h;
        }
    }
    atlas.Clear();
    TextAtlas::Place place{-1, -1};
    ASSERT_TRUE(atlas.Take(100, 100, place));
    EXPECT_EQ(place.x, 0);
    EXPECT_EQ(place.y, 0);
}

TEST(TextAtlasTest, RefusesEmptyPieces)
{
    TextAtlas atlas(64);
    TextAtlas::Place place;
    EXPECT_FALSE(atlas.Take(0, 10, place));
    EXPECT_FALSE(atlas.Take(10, -1, place));
}

} // namespace
} // namespace rd
