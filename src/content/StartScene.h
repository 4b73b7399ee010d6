#pragma once

namespace rd {

// The start scene "Scenes/scStart" (the first scene of a launch): language panel, backdrop and
// logo; and the lobby scene "Scenes/scLobby", which brings up the screens once per launch.
class StartScene {
public:
    static constexpr const char* name = "Scenes/scStart";
    static constexpr const char* lobby = "Scenes/scLobby";

    // Registers both scenes' content functions.
    static void Register();
};

} // namespace rd
