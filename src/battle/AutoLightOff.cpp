/*
 * Each activation saves the light's intensity, and OnDisable puts it back. In between, Update runs
 * one Step per ended wait. A step closes the share elapsed / duration of the gap left, so the
 * last, at share 1, lands on the target.
 */
#include "battle/AutoLightOff.h"

#include "battle/BattleClock.h"
#include "core/GameObject.h"

#include <algorithm>

namespace rd {

void AutoLightOff::Awake()
{
    light = GetComponent<Light>();
    if (Light* l = light.Get())
        oldValue = l->intensity;
}

void AutoLightOff::OnEnable()
{
    Light* l = light.Get();
    if (!l)
        return;
    oldValue = l->intensity;
    current = startValue;
    elapsed = 0;
    // No fade starts without a positive duration, which Step divides by.
    fading = duration > 0;
    if (fading)
        nextStep.Start(delayTime);
    else if (destroy)
        Object::Destroy(gameObject());
}

void AutoLightOff::OnDisable()
{
    if (Light* l = light.Get())
        l->intensity = oldValue;
    fading = false;
    nextStep.Stop();
}

void AutoLightOff::Update()
{
    if (fading && nextStep.Passed())
        Step();
}

void AutoLightOff::Step()
{
    Light* l = light.Get();
    if (!l) {
        fading = false;
        return;
    }
    // The step advances by the frame that ended the wait, not by the wait itself.
    elapsed += BattleClock::DeltaTime();
    // With the defaults and 0.05 s frames the shares are 0.25, 0.5, 0.75 and 1, taking 1 to 0.75,
    // 0.375, about 0.09 and 0.
    float intensity = current + (targetValue - current) * std::min(1.0f, elapsed / duration);
    l->intensity = intensity;
    current = intensity;
    if (elapsed / duration < 1) {
        nextStep.Start(delayTime);
        return;
    }
    fading = false;
    if (destroy)
        Object::Destroy(gameObject());
}

} // namespace rd
