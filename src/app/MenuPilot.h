#pragma once
#include "core/Component.h"
#include "core/Vector2.h"

namespace rd {

class Button;
class HeadlessPlatform;

// Gets the headless game from the start scene into a battle the way a player does: by tapping the
// screens' own buttons (the language, the nickname's OK, a saved run's questions, START).
class MenuPilot : public Component {
public:
    // The backend whose pointer it moves.
    HeadlessPlatform* platform = nullptr;

protected:
    void Update() override;

private:
    Button* Pick();
    bool releasing = false;
    // Frames the lobby has been idle: START waits a moment, as a player would, so that a question
    // the lobby opens on its first frame comes first.
    int lobbyFrames = 0;
    // Frames to wait after a tap, so that the screens settle (a question closes, the next opens
    // and finishes its opening animation) before the next tap.
    int cooldown = 0;
    Vector2 at;
};

} // namespace rd
