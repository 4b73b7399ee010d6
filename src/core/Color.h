#pragma once
#include <cstdint>

namespace rd {

// An RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr bool operator==(const Color&) const = default;

    // From 0..255 channels.
    static constexpr Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
    {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }

    // Relative luminance of the colour (alpha ignored), 0 for black to 1 for white.
    float Luminance() const;
    // How far two colours stand apart for reading: 1 (the same) to 21 (black and white).
    static float Contrast(Color a, Color b);
    // Black or white, whichever stands out more from the colour.
    static Color Opposite(Color c);
};

} // namespace rd
