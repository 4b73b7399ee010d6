/*
 * Converts between screen pixels and world space for an orthographic view. Both conversions pass
 * through a -1..1 range on each axis, scaled by orthographicSize and the aspect. Screen size and
 * object rotation are read afresh on each call, so a resized window or a turned object counts from
 * the next one.
 */
#include "core/Camera.h"

#include "core/Debug.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Platform.h"

namespace rd {

void Camera::SetScreenSize(Vector2 size)
{
    // The negated test refuses NaN as well; the earlier size then stays in force.
    if (!(size.x > 0 && size.y > 0)) {
        Debug::LogError("Camera screen size must be positive");
        return;
    }
    fixedScreenSize = size;
    hasScreenSize = true;
}

Vector2 Camera::screenSize() const
{
    if (hasScreenSize || !Engine::Exists())
        return fixedScreenSize;
    return Engine::Current().platform().ScreenSize();
}

float Camera::aspect() const
{
    Vector2 size = screenSize();
    // A window minimised to nothing keeps a square view rather than dividing by zero.
    return size.x > 0 && size.y > 0 ? size.x / size.y : 1.0f;
}

Vector3 Camera::forward() const { return gameObject()->rotation() * Vector3{0, 0, 1}; }
Vector3 Camera::up() const { return gameObject()->rotation() * Vector3{0, 1, 0}; }
Vector3 Camera::right() const { return gameObject()->rotation() * Vector3{1, 0, 0}; }

Ray Camera::ScreenPointToRay(Vector2 screen) const
{
    Vector2 size = screenSize();
    float halfHeight = orthographicSize;
    float halfWidth = orthographicSize * aspect();
    // -1..1 across the view, y flipped: pixels grow downwards, the world's up grows upwards.
    float nx = size.x > 0 ? screen.x / size.x * 2.0f - 1.0f : 0.0f;
    float ny = size.y > 0 ? 1.0f - screen.y / size.y * 2.0f : 0.0f;
    // On an 800x600 screen with orthographicSize 5, pixel (800, 0) gives nx = ny = 1, so the ray
    // starts about 6.67 units right and 5 up from the object.
    Vector3 origin = gameObject()->position() + right() * (nx * halfWidth) + up() * (ny * halfHeight);
    return {origin, forward()};
}

Vector2 Camera::WorldToScreenPoint(Vector3 world) const
{
    Vector2 size = screenSize();
    float halfHeight = orthographicSize;
    float halfWidth = orthographicSize * aspect();
    // A view without extent would divide by zero below, so the point lands mid-screen.
    if (halfHeight == 0 || halfWidth == 0)
        return {size.x * 0.5f, size.y * 0.5f};
    Vector3 d = world - gameObject()->position();
    float nx = Vector3::Dot(d, right()) / halfWidth;
    float ny = Vector3::Dot(d, up()) / halfHeight;
    return {(nx + 1.0f) * 0.5f * size.x, (1.0f - ny) * 0.5f * size.y};
}

} // namespace rd
