#pragma once
#include "battle/EffectClock.h"
#include "core/Component.h"
#include "core/Light.h"
#include "core/Ref.h"

namespace rd {

// Fades the light of its object towards a target intensity after each activation, in small timed
// steps; puts the intensity back when the object is hidden, and may destroy the object when done.
class AutoLightOff : public Component {
public:
    // Destroy the object when the fade is over; template setting.
    bool destroy = true;
    // Fade length, counted in the frame times of the steps; template setting.
    float duration = 0.2f;
    // Seconds between two steps; template setting.
    float delayTime = 0.1f;
    // Intensity at the end of the fade; template setting.
    float targetValue = 0;
    // Intensity the fade starts from; constant.
    float startValue = 1;
    // The light's intensity when the fade began.
    float oldValue = 0;
    // The light of the object.
    Ref<Light> light;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Step();

    bool fading = false;
    float current = 0;
    float elapsed = 0;
    EffectClock nextStep;
};

} // namespace rd
