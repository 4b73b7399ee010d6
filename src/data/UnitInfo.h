#pragma once
#include <cstdint>
#include <string>

namespace rd {

// One entry of the unit catalogue. The id's decimal digits carry the level (id div 10000, 1..6)
// and the colour class (id mod 10, 1..6).
struct UnitInfo {
    std::int32_t unitID = 0;
    std::string unitName;
    std::int32_t unitAttack = 0;
    std::int32_t unitSpeed = 0;
    std::int32_t unitRange = 0;
    std::string bulletName;
    std::string effectName;

    // Level 1..6.
    std::int32_t Level() const { return unitID / 10000; }
    // Colour class 1..6 (1 Splash, 2 Ice, 3 Poison, 4 Death, 5 Summons, 6 Speed).
    std::int32_t ColorClass() const { return unitID % 10; }
};

} // namespace rd
