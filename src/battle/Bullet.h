#pragma once
#include "core/Component.h"
#include "core/Ref.h"

#include <cstdint>
#include <string>

namespace rd {

// A unit's projectile: homes in on a monster's body, and on touching any live monster plays the hit
// sound, shows its effect there and (but for Splash) deals its damage. Pooled by its unit.
class Bullet final : public Component {
public:
    // The body of the monster aimed at.
    Ref<GameObject> target;
    // Flight rate; constant.
    float bulletSpeed = 1;
    // Flight progress, 0 at every launch.
    float acceleration = 0;
    // This projectile's effect object, made on its first launch and reused for every hit.
    Ref<GameObject> effect;
    // Damage of the shot.
    float damage = 1;
    // Upgrade level of the shot.
    std::int32_t level = 1;
    // Name of the effect template ("Effects/" + effectName).
    std::string effectName;
    // Name of the hit sound.
    std::string audioName;
    // The unit whose pool holds it.
    Ref<GameObject> shooter;

    // One frame of flight. Its unit calls it at the end of the frame, after every monster has
    // walked, so the projectile stands where its monster now is when the next physics step looks
    // for the hit, however far a frame takes the monster.
    void Fly();

protected:
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;

private:
    // The frame rate the flight was tuned at.
    static constexpr float kTunedFrameRate = 60;

    // The share of the way left that the flight closes while its progress goes from `from` to
    // `to` at a flight rate: the same over a flight whatever the frames, and all of it at 1.
    static float Pull(float from, float to, float rate);

    // The frame of the last flight step.
    std::uint64_t flownFrame = 0;
    // Whether the effect was looked for: a missing template is reported once, not every launch.
    bool effectMade = false;
};

} // namespace rd
