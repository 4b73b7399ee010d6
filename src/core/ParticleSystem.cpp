/*
 * Simulates a small emitter: a play releases its burst, then each update ages and moves the live
 * particles, drops the expired ones and emits new ones at the set rate. Stopping only ends
 * emission, while disabling also clears what is left.
 */
#include "core/ParticleSystem.h"

#include "core/GameObject.h"
#include "core/Time.h"

#include <algorithm>
#include <cmath>

namespace rd {

namespace {
bool AnyAliveBelow(const GameObject& object)
{
    for (const auto& child : object.children()) {
        // Asks each system about itself only, since the recursion below already visits its
        // children.
        if (const auto* system = child->GetComponent<ParticleSystem>())
            if (system->IsAlive(false))
                return true;
        if (AnyAliveBelow(*child))
            return true;
    }
    return false;
}
} // namespace

void ParticleSystem::Awake()
{
    live.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
    noise ^= Slot() * 2654435761u;
}

void ParticleSystem::OnEnable()
{
    if (playOnEnable)
        Play();
}

void ParticleSystem::OnDisable()
{
    emitting = false;
    Clear();
}

void ParticleSystem::Play()
{
    emitting = true;
    playTime = 0;
    emitDebt = 0;
    for (int i = 0; i < burst; ++i)
        Emit();
}

void ParticleSystem::Stop() { emitting = false; }

void ParticleSystem::Clear() { live.clear(); }

bool ParticleSystem::IsAlive(bool withChildren) const
{
    if (emitting || !live.empty())
        return true;
    return withChildren && gameObject() && AnyAliveBelow(*gameObject());
}

float ParticleSystem::NextUnit()
{
    // xorshift32: cheap and plenty for scattering dots.
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
    return static_cast<float>(noise >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit()
{
    if (live.size() >= static_cast<std::size_t>(std::max(maxParticles, 0)))
        return;
    float angle = NextUnit() * 6.2831853f;
    live.push_back({{}, {std::cos(angle) * speed, 0, std::sin(angle) * speed}, 0});
}

void ParticleSystem::Update()
{
    // A negative scale counts as 0, so it cannot make particles younger.
    float dt = Time::deltaTime * (timeScale ? std::max(timeScale(), 0.0f) : 1.0f);
    for (Particle& p : live) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before new ones are emitted, which frees room under maxParticles.
    std::erase_if(live, [this](const Particle& p) { return p.age >= lifetime; });

    if (!emitting)
        return;
    playTime += dt;
    // Carries fractions between frames: at rate 20 and 0.02 s a frame adds 0.4, so the third
    // reaches 1.2, emits one and keeps 0.2.
    emitDebt += rate * dt;
    while (emitDebt >= 1) {
        emitDebt -= 1;
        Emit();
    }
    if (playTime >= duration) {
        if (loop)
            playTime = 0;
        else
            emitting = false;
    }
}

} // namespace rd
