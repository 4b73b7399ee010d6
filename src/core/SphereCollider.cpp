/*
 * Derives the world-space sphere and its box from the object's transform on each call.
 */
#include "core/SphereCollider.h"

#include "core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace rd {

Vector3 SphereCollider::worldCenter() const { return gameObject()->TransformPoint(center); }

float SphereCollider::worldRadius() const
{
    Vector3 s = gameObject()->lossyScale();
    // Absolute values keep mirrored scales positive: radius 0.5 under scale (-3, 1, 2) gives 1.5.
    return std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

Bounds SphereCollider::bounds() const
{
    float r = worldRadius();
    return {worldCenter(), {r, r, r}};
}

} // namespace rd
