#include "content/MonsterTemplates.h"

#include "battle/BattleClock.h"
#include "battle/Monster.h"
#include "content/Palette.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/SphereCollider.h"
#include "core/TweenScale.h"
#include "ui/Label.h"
#include "ui/Sprite.h"

namespace rd {

namespace {
// Walking speed in units per game second: a lap of the path takes about 10 game seconds. Set
// with the catalogue by the bot's balance runs (README, "Balance").
constexpr float kWalkSpeed = 2.3f;
// The body is drawn larger than the hit sphere and the hit points in a large font, so that both
// can be followed on a phone; neither touches the collider. The label clears a boss's crown.
constexpr float kBodySize = 1.35f;
constexpr int kHpFontSize = 32;

// Spawned inactive: the stage manager sets hit points and place first, then activates it.
GameObject* BuildMonster(GameObject* parent, bool boss)
{
    GameObject* root = GameObject::Create(boss ? "Boss" : "Enemy", parent);
    root->SetActive(false);
    root->localScale = Vector3::Zero();

    GameObject* body = GameObject::Create("body", root);
    body->localPosition = {0, 0.5f, 0};
    GameObject* visual = GameObject::Create("objMonster", body);
    auto* sprite = visual->AddComponent<Sprite>();
    sprite->spriteName = boss ? "boss" : "monster";
    sprite->size = {kBodySize, kBodySize};
    GameObject* hpObject = GameObject::Create("labelHp", body);
    hpObject->localPosition = {0, 0.1f, 0.8f};
    auto* label = hpObject->AddComponent<Label>();
    label->fontSize = kHpFontSize;

    auto* collider = root->AddComponent<SphereCollider>();
    collider->center = {0, 0.5f, 0};
    collider->radius = 0.32f;

    auto* tween = root->AddComponent<TweenScale>();
    tween->from = Vector3::Zero();
    tween->to = Vector3::One() * (boss ? 1.7f : 1.0f);
    tween->duration = 0.5f;
    tween->timeScale = BattleClock::Pace;
    tween->SetEnabled(false);

    auto* monster = root->AddComponent<Monster>();
    monster->moveSpeed = boss ? kWalkSpeed * 0.8f : kWalkSpeed;
    monster->isBoss = boss;
    monster->body = body;
    monster->objMonster = visual;
    monster->spriteMonster = sprite;
    monster->labelHp = label;
    monster->tween = tween;
    return root;
}

GameObject* BuildMarker(GameObject* parent, const char* name)
{
    GameObject* marker = GameObject::Create(name, parent);
    marker->AddComponent<Sprite>()->spriteName = name;
    return marker;
}
} // namespace

void MonsterTemplates::Register()
{
    Resources::RegisterTemplate(enemy, [](GameObject* parent) { return BuildMonster(parent, false); });
    Resources::RegisterTemplate(boss, [](GameObject* parent) { return BuildMonster(parent, true); });
    Resources::RegisterTemplate("Items/Poison", [](GameObject* parent) { return BuildMarker(parent, "poison"); });
    Resources::RegisterTemplate("Items/Ice", [](GameObject* parent) { return BuildMarker(parent, "ice"); });
}

} // namespace rd
