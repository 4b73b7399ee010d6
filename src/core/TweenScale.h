#pragma once
#include "core/GameObject.h"
#include "core/Ref.h"
#include "core/Tween.h"
#include "core/Vector3.h"

namespace rd {

// Scales an object's local scale between two values.
class TweenScale : public Tween {
public:
    // Local scale at factor 0.
    Vector3 from = Vector3::One();
    // Local scale at factor 1.
    Vector3 to = Vector3::One();
    // The object scaled; none given = its own object.
    Ref<GameObject> target;

protected:
    void Apply(float t) override;
};

} // namespace rd
