#pragma once
#include <array>

namespace rd {

// Templates of the hit effects, "Effects/" + the catalogue's effect name, one per skill.
class EffectTemplates {
public:
    // Effect names in skill order (EffectType 1 first).
    static constexpr std::array<const char*, 6> names{"Splash", "Ice", "Poison", "Death", "Summons", "Speed"};

    // Registers the templates with the resources.
    static void Register();
};

} // namespace rd
