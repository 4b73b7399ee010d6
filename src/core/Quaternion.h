#pragma once
#include "core/Vector3.h"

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
    Vector3 operator*(Vector3 v) const;
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
};

} // namespace rd
