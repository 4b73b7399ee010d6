#pragma once
#include "core/GameObject.h"
#include "core/Ref.h"
#include "core/Tween.h"
#include "core/Vector3.h"

namespace rd {

// Moves an object's local position between two points.
class TweenPosition : public Tween {
public:
    // Local position at factor 0.
    Vector3 from = Vector3{};
    // Local position at factor 1.
    Vector3 to = Vector3{};
    // The object moved; none given = its own object.
    Ref<GameObject> target;

protected:
    void Apply(float t) override;
};

} // namespace rd
