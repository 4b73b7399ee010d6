#pragma once
#include "core/Vector3.h"

namespace rd {

// An axis-aligned box in world space: a collider's extent for the broad phase and box tests.
struct Bounds {
    Vector3 center;
    // Half the size on each axis.
    Vector3 extents;

    // The lowest corner.
    constexpr Vector3 min() const { return center - extents; }
    // The highest corner.
    constexpr Vector3 max() const { return center + extents; }
    // The full size on each axis.
    constexpr Vector3 size() const { return extents * 2.0f; }
    // Whether the boxes overlap; touching faces count.
    constexpr bool Intersects(const Bounds& o) const
    {
        Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z && b0.z <= a1.z;
    }
    // Whether the point is inside or on the surface.
    constexpr bool Contains(Vector3 p) const
    {
        Vector3 a0 = min(), a1 = max();
        return p.x >= a0.x && p.x <= a1.x && p.y >= a0.y && p.y <= a1.y && p.z >= a0.z && p.z <= a1.z;
    }
};

} // namespace rd
