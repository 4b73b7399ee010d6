#pragma once
#include "core/Component.h"
#include "core/Vector3.h"

#include <functional>

namespace rd {

class BoxCollider;

// A touchable widget. Its touch area is the BoxCollider on the same object (x and y of its world
// box, in virtual pixels); switching that collider off switches the touch area off, which is how a
// one-time button stops taking presses. The UIEventSystem above it delivers the events: a press
// over the button fires onPress, the release fires onRelease, and a release still over the button
// also fires onClick.
class Button final : public Component {
public:
    // Called on a release over the button after a press on it. Set once by the layout.
    std::function<void()> onClick;
    // Called when a press lands on the button.
    std::function<void()> onPress;
    // Called when the press on the button ends, over it or not.
    std::function<void()> onRelease;
    // Stacking among overlapping buttons: a higher depth is on top; at equal depth the button
    // drawn later (later in a depth-first walk of the UI root) is on top.
    int depth = 0;

    // The collider on the same object, or null.
    BoxCollider* touchArea() const;
    // Active, enabled, with an enabled touch area.
    bool TakesPresses() const;
    // Whether a point of the UI plane lies in the touch area (edges included); z is ignored.
    bool Contains(Vector3 uiPoint) const;
    // Whether a press that began on this button is still held.
    bool isPressed() const { return pressed; }

protected:
    void Start() override;
    void OnDisable() override { pressed = false; }

private:
    friend class UIEventSystem;

    bool pressed = false;
};

} // namespace rd
