#pragma once
#include "core/Component.h"
#include "core/Ray.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

namespace rd {

// An orthographic camera looking along its object's forward (+z turned by the object's rotation).
// Screen points are pixels from the top-left corner, y growing downwards. The play camera is turned
// (90, 0, 0): it looks straight down with screen right = +x and screen up = +z.
class Camera : public Component {
public:
    // Half the visible height in world units.
    float orthographicSize = 5.0f;

    // Uses a fixed screen size in pixels instead of the platform's (the UI camera's virtual pixels).
    void SetScreenSize(Vector2 size);
    // Goes back to the platform's screen size.
    void UsePlatformScreenSize() { hasScreenSize = false; }
    // The screen size in pixels this camera maps to.
    Vector2 screenSize() const;
    // Width over height of the screen.
    float aspect() const;

    // Direction the camera looks.
    Vector3 forward() const;
    // Screen up in the world.
    Vector3 up() const;
    // Screen right in the world.
    Vector3 right() const;

    // The ray through a screen point: starts on the camera's plane under the point, along forward.
    Ray ScreenPointToRay(Vector2 screen) const;
    // The screen point a world point is drawn at (its depth along forward is dropped).
    Vector2 WorldToScreenPoint(Vector3 world) const;

private:
    Vector2 fixedScreenSize;
    bool hasScreenSize = false;
};

} // namespace rd
