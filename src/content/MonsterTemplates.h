#pragma once

namespace rd {

// Templates of the monsters ("Monsters/Enemy", "Monsters/Boss") and of their markers
// ("Items/Poison", "Items/Ice").
class MonsterTemplates {
public:
    static constexpr const char* enemy = "Monsters/Enemy";
    static constexpr const char* boss = "Monsters/Boss";

    // Registers the templates with the resources.
    static void Register();
};

} // namespace rd
