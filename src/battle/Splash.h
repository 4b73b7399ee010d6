#pragma once
#include "battle/EffectClock.h"
#include "core/Component.h"

#include <cstdint>

namespace rd {

// The short-lived damage area a Splash hit leaves: every monster entering it loses the damage once
// per entry. It grows with the Splash upgrade and lives in game time.
class Splash final : public Component {
public:
    // Game seconds the area lives; template setting.
    float effectTime = 0.5f;
    // Damage dealt to each monster entering.
    float damage = 0;

    // Local scale factor of the area at a Splash upgrade level: 20 % more per level above 1.
    static float ScaleAt(std::int32_t upgrade);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;

private:
    EffectClock life;
};

} // namespace rd
