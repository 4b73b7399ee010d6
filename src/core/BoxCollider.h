#pragma once
#include "core/Collider.h"
#include "core/Vector3.h"

namespace rd {

// A box collider. The world box is axis-aligned: the object's rotation moves its center but does not
// turn the box (board units and monsters never tilt, so that is all the game needs).
class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}

    // Center in the object's local space.
    Vector3 center;
    // Size in the object's local space, scaled by the object's world scale.
    Vector3 size = Vector3::One();

    // The world box: center through the transform, size scaled by the world scale.
    Bounds bounds() const override;
};

} // namespace rd
