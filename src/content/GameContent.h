#pragma once

namespace rd {

// Registers every scene, template and layout of the game, and the packaged resource folder.
class GameContent {
public:
    static void Register();
};

} // namespace rd
