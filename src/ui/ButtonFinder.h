#pragma once
#include "core/Vector2.h"

#include <string_view>

namespace rd {

class Button;
class GameObject;

// Finds buttons by name and where they appear on the screen, for whatever presses them from
// outside the screens: the built-in player and the flow tests.
class ButtonFinder {
public:
    // The first active button of that name, or null.
    static Button* Find(std::string_view name);
    // Screen pixels of an object in a screen space (through the camera of the event system above
    // it); (0, 0) when it is in none.
    static Vector2 ScreenPointOf(const GameObject& object);
};

} // namespace rd
