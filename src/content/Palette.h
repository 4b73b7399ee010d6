#pragma once
#include "core/Color.h"

#include <array>

namespace rd {

// The game's colours: one per unit class (the same hues as the special-stage notices), and the
// board's own.
struct Palette {
    static constexpr std::array<Color, 6> unitClass{
        Color::FromBytes(0xFF, 0x54, 0x54), // Splash
        Color::FromBytes(0x51, 0xC5, 0xFF), // Ice
        Color::FromBytes(0x6C, 0xDB, 0x49), // Poison
        Color::FromBytes(0xE1, 0x81, 0xF0), // Death
        Color::FromBytes(0xFF, 0xA4, 0x00), // Summons
        Color::FromBytes(0xB2, 0xB2, 0xB2), // Speed
    };
    static constexpr Color slot = Color::FromBytes(0x2A, 0x31, 0x45);
    static constexpr Color path = Color::FromBytes(0x3B, 0x44, 0x5E);
    static constexpr Color monster = Color::FromBytes(0xF2, 0xF2, 0xF2);
    static constexpr Color boss = Color::FromBytes(0xFF, 0xE0, 0x66);
    // Where the path starts and ends.
    static constexpr Color startPoint = Color::FromBytes(0x27, 0xAE, 0x60);
    static constexpr Color endPoint = Color::FromBytes(0xEB, 0x57, 0x57);
    // Screens.
    static constexpr Color backdrop = Color::FromBytes(0x14, 0x18, 0x26);
    static constexpr Color panel = Color::FromBytes(0x22, 0x29, 0x3D);
    static constexpr Color accent = Color::FromBytes(0xFF, 0xC1, 0x07);
    // Button faces are deep enough for white captions to read (4.5:1 at least).
    static constexpr Color buttonBlue = Color::FromBytes(0x1F, 0x6F, 0xD1);
    static constexpr Color buttonGreen = Color::FromBytes(0x1E, 0x84, 0x49);
    static constexpr Color buttonRed = Color::FromBytes(0xC0, 0x39, 0x2B);
    static constexpr Color buttonGrey = Color::FromBytes(0x4F, 0x58, 0x70);
    static constexpr Color cover = Color{0, 0, 0, 0.55f};
    // Text on light faces (the class colours, the accent).
    static constexpr Color ink = Color::FromBytes(0x14, 0x18, 0x26);
};

} // namespace rd
