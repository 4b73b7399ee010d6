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
    // Rotates a vector. Most objects are not rotated, and every world position goes through here,
    // so the unrotated case is short-cut.
    Vector3 operator*(Vector3 v) const { return IsPlainIdentity() && v.SumIsFinite() ? Unrotated(v) : Rotate(v); }
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    // The identity with positive zeros, the one the short cut is exact for. A w of 1 has a single
    // bit pattern, so the test is two looks at 64 bits each (it runs at every level of every walk).
    bool IsPlainIdentity() const
    {
        struct Halves {
            std::uint64_t xy, zw;
        };
        constexpr Halves identity = std::bit_cast<Halves>(Quaternion{});
        Halves h = std::bit_cast<Halves>(*this);
        return h.xy == identity.xy && h.zw == identity.zw;
    }
    // The short cut: exactly what the full formula gives for the plain identity and a finite vector
    // (its zeros come out positive).
    static Vector3 Unrotated(Vector3 v) { return v + Vector3{0, 0, 0}; }

private:
    // The full formula.
    Vector3 Rotate(Vector3 v) const;
};

} // namespace rd
