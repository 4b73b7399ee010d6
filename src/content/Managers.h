#pragma once

#include "core/Vector3.h"

namespace rd {

class GameObject;

// The objects created once per launch that survive every scene change: the screen manager with the
// message box, the player record, the settings holder, sound, advertising and the games service.
class Managers {
public:
    // Where the screens live in the world: far from the battle, so their touch areas never meet it.
    static constexpr Vector3 uiOrigin{0, 0, 100000};

    // The settings holder and sound, which the start scene needs (once per launch).
    static void CreateForStart();
    // The screen manager with its screens, the player record, advertising and the games service,
    // unless they exist already; returns the screen manager's object.
    static GameObject* CreateForLobby();
    // Both, as a launch that has reached the lobby has them.
    static GameObject* Create();
};

} // namespace rd
