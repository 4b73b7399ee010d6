#pragma once
#include <array>

namespace rd {

// Templates of the projectiles, "Bullets/" + the catalogue's bullet name, one per colour class.
class BulletTemplates {
public:
    // Bullet names in colour-class order (class 1 first).
    static constexpr std::array<const char*, 6> names{"Fire", "Ice", "Poison", "Death", "Summons", "Speed"};

    // Registers the templates with the resources.
    static void Register();
};

} // namespace rd
