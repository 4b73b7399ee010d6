#pragma once
#include "core/Component.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

#include <array>
#include <functional>
#include <vector>

namespace rd {

// A clipping panel: what lies on its object and below is drawn, and pressed, only inside its
// visible window. A scroll view moves the panel's object and shifts the clip offset the other way,
// so that the window stays put on screen while the content under it scrolls.
class UIPanel final : public Component {
public:
    // Centre of the window before the clip offset, in the panel's own space (virtual pixels).
    Vector2 clipCenter;
    // Width and height of the window, in the panel's own space.
    Vector2 clipSize{100, 100};
    // Told after every change of the clip offset, that is after every scroll movement.
    std::vector<std::function<void(UIPanel&)>> onClipMove;

    // How far the window has been shifted over the content, in the panel's own space.
    Vector2 clipOffset() const { return offset; }
    // Shifts the window; onClipMove hears of it when the offset changed.
    void SetClipOffset(Vector2 value);
    // The window's corners in world space, clip offset included: 0 bottom-left, 1 top-left,
    // 2 top-right, 3 bottom-right.
    std::array<Vector3, 4> worldCorners() const;
    // Whether a point of the UI plane lies in the window (edges included); z is ignored.
    bool Contains(Vector3 world) const;

    // The nearest panel on the object or on one of its ancestors, or null.
    static UIPanel* Find(const GameObject& object);
    // A world point in an object's own space. UI objects are turned and scaled but never sheared,
    // so the world rotation and scale undo their transform.
    static Vector3 WorldToLocal(const GameObject& space, Vector3 world);

private:
    Vector2 offset;
};

} // namespace rd
