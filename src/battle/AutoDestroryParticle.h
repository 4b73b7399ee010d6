#pragma once
#include "battle/EffectClock.h"
#include "core/Component.h"

namespace rd {

// Watches the particle system of its object (children included) after each activation and, once
// the particles have died out, destroys the object or only hides it.
class AutoDestroryParticle : public Component {
public:
    // Destroy the object when its particles are done; false hides it for reuse.
    bool destroy = true;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Look();

    // The watch waits one frame, then looks again every half second.
    std::uint64_t enabledFrame = 0;
    bool watching = false;
    bool firstLookDone = false;
    EffectClock nextLook;
};

} // namespace rd
