#pragma once

namespace rd {

// Templates of the objects skills leave on the field: the Splash area ("Items/Splash"), the Death
// marker ("Items/Death") and the Summons area ("Items/Summons").
class SkillTemplates {
public:
    static constexpr const char* splash = "Items/Splash";
    static constexpr const char* death = "Items/Death";
    static constexpr const char* summons = "Items/Summons";

    // Registers the templates with the resources.
    static void Register();
};

} // namespace rd
