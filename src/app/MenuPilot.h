#pragma once
#include "app/ScreenLookup.h"
#include "core/Component.h"

namespace rd {

class Button;
class Finger;

// Gets the headless game from the start scene into a battle the way a player does: by tapping the
// screens' own buttons (the language, the nickname's OK, a saved run's questions, START). It also
// answers a question that comes up during a battle; the battle itself is the bot's.
class MenuPilot : public Component {
public:
    // The finger it taps with.
    Finger* finger = nullptr;

    // The lobby is up and idle: shown, with no loading screen or question over it.
    bool InLobby();

protected:
    void Update() override;

private:
    Button* Pick();
    ScreenLookup screens;
    // Frames the lobby has been idle: START waits a moment, as a player would, so that a question
    // the lobby opens on its first frame comes first.
    int lobbyFrames = 0;
};

} // namespace rd
