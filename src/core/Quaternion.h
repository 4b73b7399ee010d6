#pragma once
#include "core/Vector3.h"

#include <bit>
#include <cstdint>

namespace rd {

// A rotation. Euler angles are degrees, applied Z, then X, then Y (the big engines' order).
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static Quaternion Identity() { return {}; }
    // The rotation of the given Euler angles in degrees.
    static Quaternion Euler(Vector3 degrees);
    // The rotation about a unit axis by degrees.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // The Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const;

    Quaternion operator*(const Quaternion& o) const;
    // Rotates a vector.
    Vector3 operator*(Vector3 v) const;
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    // The identity with positive zeros, the one the short cut below is exact for. A w of 1 has a
    // single bit pattern, so the test is two looks at 64 bits each (it runs at every level of every
    // walk up an object's parents).
    bool IsPlainIdentity() const
    {
        struct Halves {
            std::uint64_t xy, zw;
        };
        constexpr Halves identity = std::bit_cast<Halves>(Quaternion{});
        Halves h = std::bit_cast<Halves>(*this);
        return h.xy == identity.xy && h.zw == identity.zw;
    }
    // The short cut for unrotated objects: exactly what the plain identity turns a finite vector
    // into (its zeros come out positive).
    static Vector3 Unrotated(Vector3 v) { return v + Vector3{0, 0, 0}; }
};

} // namespace rd
