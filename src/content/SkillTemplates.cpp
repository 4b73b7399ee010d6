#include "content/SkillTemplates.h"

#include "battle/BattleClock.h"
#include "battle/AutoLightOff.h"
#include "battle/FxDisable.h"
#include "battle/Splash.h"
#include "battle/Summons.h"
#include "battle/TweenTime.h"
#include "content/Palette.h"
#include "core/GameObject.h"
#include "core/Light.h"
#include "core/ParticleSystem.h"
#include "core/Resources.h"
#include "core/SphereCollider.h"
#include "core/TweenRotation.h"
#include "ui/Sprite.h"

namespace rd {

namespace {
// At upgrade 1 the area reaches a monster beside the one hit only when they bunch up (monsters
// walk about 1.15 apart); each Splash upgrade widens it by a fifth.
constexpr float kSplashRadius = 0.8f;
constexpr float kSummonsRadius = 0.6f;
// Areas are placed at a monster's feet; their spheres sit at the height of the monsters' bodies.
constexpr float kBodyHeight = 0.5f;

// A ring that turns for as long as it is shown.
TweenRotation* AddSpinningRing(GameObject* parent, std::size_t colourClass, float turnSeconds)
{
    GameObject* ring = GameObject::Create("ring", parent);
    auto* sprite = ring->AddComponent<Sprite>();
    sprite->spriteName = "ring";
    sprite->color = Palette::unitClass[colourClass];
    auto* spin = ring->AddComponent<TweenRotation>();
    spin->from = {0, 0, 0};
    spin->to = {0, 360, 0};
    spin->duration = turnSeconds;
    spin->timeScale = BattleClock::Pace;
    spin->onFinished = [spin] {
        spin->ResetToBeginning();
        spin->PlayForward();
    };
    return spin;
}

// Built inactive, like every skill object: the effect places it and activates it.
GameObject* BuildSplash(GameObject* parent)
{
    GameObject* root = GameObject::Create("Splash", parent);
    root->SetActive(false);
    root->AddComponent<Splash>()->effectTime = 0.5f;
    auto* area = root->AddComponent<SphereCollider>();
    area->isTrigger = true;
    area->center = {0, kBodyHeight, 0};
    area->radius = kSplashRadius;
    // The ring turns once per lifetime at every game speed.
    AddSpinningRing(root, 0, 0.5f)->gameObject()->AddComponent<TweenTime>();
    return root;
}

GameObject* BuildDeath(GameObject* parent)
{
    GameObject* root = GameObject::Create("Death", parent);
    root->SetActive(false);
    auto* skull = root->AddComponent<Sprite>();
    skull->spriteName = "death";
    skull->color = Palette::unitClass[3];
    root->AddComponent<FxDisable>();
    auto* glow = root->AddComponent<Light>();
    glow->color = Palette::unitClass[3];
    glow->range = 1.2f;
    // A flash that dies down over about half a second; the marker is reused, so it is kept.
    auto* flash = root->AddComponent<AutoLightOff>();
    flash->destroy = false;
    flash->duration = 0.25f;
    flash->delayTime = 0.03f;
    GameObject* burst = GameObject::Create("burst", root);
    auto* particles = burst->AddComponent<ParticleSystem>();
    particles->timeScale = BattleClock::Pace;
    particles->burst = 12;
    particles->rate = 0;
    particles->duration = 0.1f;
    particles->lifetime = 0.6f;
    particles->speed = 1.5f;
    return root;
}

GameObject* BuildSummons(GameObject* parent)
{
    GameObject* root = GameObject::Create("Summons", parent);
    root->SetActive(false);
    root->AddComponent<Summons>()->effectTime = 2.0f;
    auto* area = root->AddComponent<SphereCollider>();
    area->isTrigger = true;
    area->center = {0, kBodyHeight, 0};
    area->radius = kSummonsRadius;
    AddSpinningRing(root, 4, 1.0f);
    GameObject* motes = GameObject::Create("motes", root);
    auto* particles = motes->AddComponent<ParticleSystem>();
    particles->timeScale = BattleClock::Pace;
    particles->loop = true;
    particles->duration = 1.0f;
    particles->rate = 12;
    particles->lifetime = 0.8f;
    particles->speed = 0.4f;
    return root;
}
} // namespace

void SkillTemplates::Register()
{
    Resources::RegisterTemplate(splash, [](GameObject* parent) { return BuildSplash(parent); });
    Resources::RegisterTemplate(death, [](GameObject* parent) { return BuildDeath(parent); });
    Resources::RegisterTemplate(summons, [](GameObject* parent) { return BuildSummons(parent); });
}

} // namespace rd
