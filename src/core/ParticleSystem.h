#pragma once
#include "core/Component.h"
#include "core/Vector3.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace rd {

// A small particle emitter: particles leave the object's origin, drift outwards and fade over
// their lifetime (drawn as fading dots). Particles live in the object's local space and in engine
// time. The buffer is sized once, so a playing system allocates nothing.
class ParticleSystem final : public Component {
public:
    // One live particle.
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;
    };

    // Starts playing each time the object becomes active.
    bool playOnEnable = true;
    // Emits again from the start when the duration is over.
    bool loop = false;
    // Seconds of emission per play.
    float duration = 0.5f;
    // Particles per second while emitting.
    float rate = 20;
    // Particles released at once when a play starts.
    int burst = 0;
    // Seconds a particle lives.
    float lifetime = 0.5f;
    // Speed of a particle, units per second.
    float speed = 1;
    // Most particles alive at once; later ones are not emitted.
    int maxParticles = 32;
    // Multiplies engine time, so game code can hold the particles still; empty = engine time.
    std::function<float()> timeScale;

    // Starts emitting from the beginning of the duration.
    void Play();
    // Stops emitting; live particles fade out.
    void Stop();
    // Removes every live particle.
    void Clear();
    // Whether it is emitting now.
    bool isEmitting() const { return emitting; }
    // The live particles.
    const std::vector<Particle>& particles() const { return live; }
    // Emitting or holding live particles; with children, also any system on an object below.
    bool IsAlive(bool withChildren = true) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Emit();
    float NextUnit();

    std::vector<Particle> live;
    bool emitting = false;
    float playTime = 0;
    float emitDebt = 0;
    // Directions come from a generator of its own, so visuals never shift the game's random draws.
    std::uint32_t noise = 0x9E3779B9u;
};

} // namespace rd
