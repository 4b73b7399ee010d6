#pragma once
#include "core/Vector3.h"

namespace rd {

// A half-line from an origin along a direction (need not be unit length; ray casts normalise it).
struct Ray {
    Vector3 origin;
    Vector3 direction;

    // The point at a distance along the normalised direction.
    Vector3 GetPoint(float distance) const { return origin + direction.Normalized() * distance; }
};

} // namespace rd
