#pragma once
#include "battle/EffectClock.h"
#include "core/Component.h"

namespace rd {

// Hides its object a set time (real time, less pauses) after each activation.
class ActiveTimer : public Component {
public:
    // Seconds the object stays visible; template setting.
    float effectTime = 0.5f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    EffectClock shown;
};

} // namespace rd
