#pragma once
#include "core/Graphic.h"
#include "core/Ref.h"
#include "core/Tween.h"

namespace rd {

// Fades a Graphic's alpha between two values.
class TweenAlpha : public Tween {
public:
    // Alpha at factor 0.
    float from = 1;
    // Alpha at factor 1.
    float to = 1;
    // The graphic faded; none given = the Graphic on its own object.
    Ref<Graphic> target;

protected:
    void Awake() override;
    void Apply(float t) override;
};

} // namespace rd
