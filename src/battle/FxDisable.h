#pragma once
#include "battle/EffectClock.h"
#include "core/Component.h"

namespace rd {

// Hides its object one second (real time, less pauses) after each activation.
class FxDisable : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    EffectClock shown;
};

} // namespace rd
