#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rd {

// Texts by their bytes and size, each in a slot of its own: the web canvas keeps measured widths
// in one, so that a label measured every frame asks the browser once, and tells the browser in
// another which of the strings it made it may use again. Its room is fixed (nothing is allocated
// after construction): when its slots or its store of text bytes fill it starts over, and so it
// does when the fonts change (their generation).
class TextTable {
public:
    // A text's size, and where a copy of it lies for a canvas that keeps one (the GL canvas's atlas).
    struct Extent {
        float w = 0, h = 0;
        float x = 0, y = 0;
    };

    static constexpr std::size_t kSlots = 2048;
    static constexpr std::size_t kEntries = kSlots * 3 / 4;
    static constexpr std::size_t kTextBytes = 32 * 1024;

    // The slot of text at size, or -1.
    int Find(std::string_view text, float size) const;
    // Keeps a text not kept yet and gives its slot; -1 for a text longer than the whole store,
    // which is not kept. Keeping may start the table over, emptying every other slot.
    int Keep(std::string_view text, float size, Extent extent);
    const Extent& extent(int slot) const { return entries[static_cast<std::size_t>(slot)].extent; }
    // Drops everything kept under another generation of the fonts.
    void Follow(std::uint32_t fontGeneration);
    void Clear();
    std::size_t size() const { return count; }

private:
    struct Entry {
        std::uint32_t hash = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        float size = 0;
        Extent extent;
        bool used = false;
    };

    static std::uint32_t Hash(std::string_view text, float size);
    // The slot holding text at size, or the free slot where it would go.
    std::size_t Probe(std::string_view text, float size, std::uint32_t hash) const;

    std::array<Entry, kSlots> entries{};
    std::array<char, kTextBytes> texts{};
    std::size_t count = 0;
    std::size_t textBytes = 0;
    std::uint32_t generation = 0;
};

} // namespace rd
