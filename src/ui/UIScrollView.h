#pragma once
#include "core/Component.h"
#include "core/Vector3.h"

#include <cstdint>

namespace rd {

class Button;
class UIEventSystem;
class UIPanel;

// Drags the content of the panel on the same object with the primary pointer. A press inside the
// panel's window (on a button of the content or on nothing) that then travels further than
// dragThreshold becomes a drag: the panel's object follows the pointer along the movement's axes
// and the clip offset moves the other way, so the window stays while the content scrolls. A press
// that became a drag fires no click on the button it began on; one that did not clicks as usual.
// With restrictWithinPanel set, content dragged past its bounds springs back after the release.
class UIScrollView : public Component {
public:
    // The axes the content follows the pointer on; Custom follows it freely.
    enum class Movement { Horizontal, Vertical, Custom };

    // Which way the content scrolls.
    Movement movement = Movement::Horizontal;
    // Whether content dragged past its bounds springs back after the release.
    bool restrictWithinPanel = true;
    // Virtual pixels a press travels along the movement before it becomes a drag.
    float dragThreshold = 10;
    // How fast the spring closes the gap: the share left after t seconds is e^(-springStrength t).
    float springStrength = 13;

    // The panel on the same object, or null.
    UIPanel* panel() const;
    // Whether the current press has become a drag.
    bool isDragging() const { return dragging; }
    // Whether the content is springing back into the window.
    bool isSpringing() const { return springing; }
    // Moves the content by a world distance, keeping the window where it is on screen.
    void Scroll(Vector3 worldDelta);
    // How far the content must move, in the panel's space, to sit back within the window: a
    // content longer than the window leaves no gap at either edge, a shorter one sits at the top
    // (or left) edge. Only the movement's axes count; zero without content.
    Vector3 ConstrainOffset() const;
    // Whether the press on a button turned into a drag of the scroll view around it; the event
    // system asks at the release, also in the frame the drag ended.
    static bool Dragged(const Button& button);

protected:
    void Update() override;
    void OnDisable() override;

private:
    UIEventSystem* events() const;
    bool PointerPoint(Vector3& point) const;
    Vector3 AlongMovement(Vector3 delta) const;
    bool BeyondThreshold(Vector3 point) const;
    void BeginPress(Vector3 point);
    void Follow(Vector3 point);
    void EndPress();
    void Spring();

    bool pressing = false;
    bool dragging = false;
    bool springing = false;
    Vector3 pressPoint;
    Vector3 lastPoint;
    std::uint64_t dragEndFrame = UINT64_MAX;
};

} // namespace rd
