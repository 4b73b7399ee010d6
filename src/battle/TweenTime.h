#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "core/TweenRotation.h"

namespace rd {

// Keeps the rotation tween of its object in step with the game speed.
class TweenTime : public Component {
public:
    // The object's rotation tween.
    Ref<TweenRotation> tweenRot;
    // The tween's duration as authored (at game speed 1).
    float duTime = 0;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Follow();
};

} // namespace rd
