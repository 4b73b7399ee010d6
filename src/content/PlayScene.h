#pragma once

namespace rd {

// The play scene "Scenes/scPlay": the play camera, the board and the stage manager with its path.
class PlayScene {
public:
    static constexpr const char* name = "Scenes/scPlay";

    // Registers the scene's content function.
    static void Register();
    // Builds the scene's objects (the content function).
    static void Build();
};

} // namespace rd
