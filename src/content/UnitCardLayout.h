#pragma once

namespace rd {

class GameObject;

// The battle screen's unit card: a small panel over the top of the board, hidden until a press
// rests on a unit.
class UnitCardLayout {
public:
    // Builds the card under the battle screen's root.
    static GameObject* Add(GameObject* parent);
};

} // namespace rd
