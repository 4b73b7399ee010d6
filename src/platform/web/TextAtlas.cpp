#include "platform/web/TextAtlas.h"

namespace rd {

bool TextAtlas::Take(int w, int h, Place& place)
{
    if (w <= 0 || h <= 0 || w > side || h > side)
        return false;
    // A shelf a quarter taller than the piece wastes at most that; texts of a size share shelves.
    for (std::size_t i = 0; i < count; ++i) {
        Shelf& shelf = shelves[i];
        if (h <= shelf.height && h * 5 >= shelf.height * 4 && shelf.used + w <= side) {
            place = {shelf.used, shelf.y};
            shelf.used += w;
            return true;
        }
    }
    if (count == kShelves || bottom + h > side)
        return false;
    shelves[count++] = {bottom, h, w};
    place = {0, bottom};
    bottom += h;
    return true;
}

void TextAtlas::Clear()
{
    count = 0;
    bottom = 0;
}

} // namespace rd
