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
    Button* Pick() const;
    bool releasing = false;
    Vector2 at;
};

} // namespace rd
