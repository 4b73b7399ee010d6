#pragma once
#include "core/GameObject.h"
#include "core/Ref.h"
#include "core/Tween.h"
#include "core/Vector3.h"

namespace rd {

// Turns an object between two sets of Euler angles. Each angle runs through the degrees between, so
// 0 -> 360 spins a full turn instead of standing still.
class TweenRotation : public Tween {
public:
    // Euler angles in degrees at factor 0.
    Vector3 from;
    // Euler angles in degrees at factor 1.
    Vector3 to;
    // The object turned; none given = its own object.
    Ref<GameObject> target;

protected:
    void Apply(float t) override;
};

} // namespace rd
