/*
 * Each activation arms a watch that Update polls. The first look comes in a later frame, the next
 * ones every 0.5 battle seconds while particles live. The look that finds none disarms the watch,
 * then destroys or hides the object.
 */
#include "battle/AutoDestroryParticle.h"

#include "core/GameObject.h"
#include "core/ParticleSystem.h"

namespace rd {

namespace {
// Any particle system on the object or below it still emitting or holding particles.
bool AnyAlive(const GameObject& object)
{
    // The topmost system on a branch answers for all below it, since IsAlive(true) counts child
    // systems; the walk goes deeper only where an object has none.
    if (const auto* own = object.GetComponent<ParticleSystem>())
        return own->IsAlive(true);
    for (const auto& child : object.children())
        if (AnyAlive(*child))
            return true;
    return false;
}
} // namespace

void AutoDestroryParticle::OnEnable()
{
    // Each activation starts the watch afresh.
    nextLook.Stop();
    enabledFrame = Time::frameCount;
    watching = true;
    firstLookDone = false;
}

void AutoDestroryParticle::OnDisable()
{
    watching = false;
    nextLook.Stop();
}

void AutoDestroryParticle::Update()
{
    if (!watching)
        return;
    if (!firstLookDone) {
        if (Time::frameCount <= enabledFrame)
            return;
        firstLookDone = true;
        Look();
    } else if (nextLook.Passed()) {
        Look();
    }
}

void AutoDestroryParticle::Look()
{
    if (AnyAlive(*gameObject())) {
        nextLook.Start(0.5f);
        return;
    }
    watching = false;
    if (destroy)
        Object::Destroy(gameObject());
    else
        gameObject()->SetActive(false);
}

} // namespace rd
