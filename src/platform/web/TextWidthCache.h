#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rd {

// Measured texts by text and size, so that a label measured every frame asks the browser once.
// Its room is fixed (nothing is allocated after construction): when its table or its store of
// text bytes is full it starts over, and so it does when the fonts change (their generation).
class TextWidthCache {
public:
    struct Extent {
        float w = 0, h = 0;
    };

    static constexpr std::size_t kSlots = 2048;
    static constexpr std::size_t kEntries = kSlots * 3 / 4;
    static constexpr std::size_t kTextBytes = 32 * 1024;

    // The extent kept for text at size, or null.
    const Extent* Find(std::string_view text, float size) const;
    // Keeps the extent of a text not kept yet (a text longer than the whole store is not kept).
    void Keep(std::string_view text, float size, Extent extent);
    // Drops everything measured under another generation of the fonts.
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
