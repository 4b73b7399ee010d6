#pragma once
#include "core/Routine.h"

namespace rd {

// The way back from a battle to the lobby, behind the loading screen.
class LobbyReturn {
public:
    // Loads the lobby scene, shows the progress, waits 2 seconds, then hides the loading screen,
    // shows the lobby screen and hides (so unloads) the battle screen. Runs on a screen, which
    // survives the scene change.
    static Routine Run();
};

} // namespace rd
