#pragma once
#include <array>

namespace rd {

// Templates of the board: the slot ("Board/Slot") and one unit per level ("Units/Level1".."6").
class BoardTemplates {
public:
    static constexpr const char* slot = "Board/Slot";
    static constexpr std::array<const char*, 6> units{"Units/Level1", "Units/Level2", "Units/Level3",
                                                      "Units/Level4", "Units/Level5", "Units/Level6"};

    // Registers the templates with the resources.
    static void Register();
};

} // namespace rd
