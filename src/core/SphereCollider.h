#pragma once
#include "core/Collider.h"
#include "core/Vector3.h"

namespace rd {

// A sphere collider; its radius grows with the largest axis of the object's world scale, so it stays
// a sphere under uneven scaling.
class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}

    // Center in the object's local space.
    Vector3 center;
    // Radius in the object's local space.
    float radius = 0.5f;

    // The world-space center.
    Vector3 worldCenter() const;
    // The world-space radius.
    float worldRadius() const;
    // The box around the world sphere.
    Bounds bounds() const override;
};

} // namespace rd
