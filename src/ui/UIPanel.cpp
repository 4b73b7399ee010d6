/*
 * Holds a clip window as a centre, a size and an offset in the panel's own space and turns it into
 * world corners for hit tests. SetClipOffset is the one place the offset changes, so listeners
 * hear of each real change. Contains works from worldCorners, so the offset counts there too.
 */
#include "ui/UIPanel.h"

#include "core/GameObject.h"

#include <algorithm>

namespace rd {

void UIPanel::SetClipOffset(Vector2 value)
{
    // Setting the same offset again would otherwise run the listeners for nothing.
    if (value == offset)
        return;
    offset = value;
    // A listener may add listeners: call a copy, by index.
    for (std::size_t i = 0; i < onClipMove.size(); ++i)
        if (auto listener = onClipMove[i])
            listener(*this);
}

std::array<Vector3, 4> UIPanel::worldCorners() const
{
    float cx = clipCenter.x + offset.x, cy = clipCenter.y + offset.y;
    float hx = clipSize.x * 0.5f, hy = clipSize.y * 0.5f;
    const GameObject& o = *gameObject();
    return {o.TransformPoint({cx - hx, cy - hy, 0}), o.TransformPoint({cx - hx, cy + hy, 0}),
            o.TransformPoint({cx + hx, cy + hy, 0}), o.TransformPoint({cx + hx, cy - hy, 0})};
}

bool UIPanel::Contains(Vector3 world) const
{
    std::array<Vector3, 4> c = worldCorners();
    // A mirrored panel swaps its corners.
    return world.x >= std::min(c[0].x, c[2].x) && world.x <= std::max(c[0].x, c[2].x) &&
           world.y >= std::min(c[0].y, c[2].y) && world.y <= std::max(c[0].y, c[2].y);
}

UIPanel* UIPanel::Find(const GameObject& object)
{
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* panel = o->GetComponent<UIPanel>())
            return panel;
    return nullptr;
}

Vector3 UIPanel::WorldToLocal(const GameObject& space, Vector3 world)
{
    // Position, rotation and scale are undone in the reverse of the order they are applied.
    Vector3 turned = space.rotation().Inverse() * (world - space.position());
    Vector3 scale = space.lossyScale();
    // A zero scale gives 0 on that axis instead of infinity or NaN.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(turned.x, scale.x), div(turned.y, scale.y), div(turned.z, scale.z)};
}

} // namespace rd
