#pragma once
#include <array>
#include <cstddef>

namespace rd {

// Places pieces (drawn texts) in a square texture of side pixels, on shelves: a piece goes on the
// first shelf it fits that is not much taller than it, or on a new shelf below the others. Nothing
// is ever freed one by one; when a piece finds no room the whole atlas starts over.
class TextAtlas {
public:
    struct Place {
        int x = 0, y = 0;
    };

    explicit TextAtlas(int side) : side(side) {}

    // Room for a w × h piece, or false when there is none left (or it is larger than the atlas).
    bool Take(int w, int h, Place& place);
    void Clear();
    int Side() const { return side; }

private:
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };

    static constexpr std::size_t kShelves = 256;

    int side;
    std::array<Shelf, kShelves> shelves{};
    std::size_t count = 0;
    int bottom = 0;
};

} // namespace rd
