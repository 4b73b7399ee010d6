#pragma once

namespace rd {

// The battle screen's layout "UI/UIGameMenu", in virtual pixels of the screen camera (portrait,
// origin at the centre).
class GameMenuLayout {
public:
    static constexpr const char* path = "UI/UIGameMenu";

    // Registers the layout with the resources.
    static void Register();
};

} // namespace rd
