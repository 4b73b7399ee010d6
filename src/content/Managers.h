#pragma once

namespace rd {

class GameObject;

// The objects created once per launch that survive every scene change: the screen manager with the
// message box, the player record, the settings holder, sound, advertising and the games service.
class Managers {
public:
    // Creates them all (kept across scene loads) and returns the screen manager's object.
    static GameObject* Create();
};

} // namespace rd
