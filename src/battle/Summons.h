#pragma once
#include "battle/EffectClock.h"
#include "core/Component.h"

namespace rd {

// The lasting damage area a Summons hit may leave: every monster inside loses the damage on every
// physics step it stays in contact. Lives in real time; a pause stops it.
class Summons final : public Component {
public:
    // Seconds (real time, less pauses) the area lives; template setting.
    float effectTime = 2;
    // Damage per physics step to each monster inside.
    float damage = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerStay(Collider* other) override;

private:
    void Hurt(Collider& other) const;

    EffectClock life;
};

} // namespace rd
