#include "content/BulletTemplates.h"

#include "battle/Bullet.h"
#include "content/Palette.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/SphereCollider.h"
#include "ui/Sprite.h"

#include <string>

namespace rd {

namespace {
// Small enough that a shot touches the monster it is meant for, not the one beside it (monsters
// walk about a unit apart).
constexpr float kHitRadius = 0.15f;
constexpr float kPictureScale = 0.3f;

// Built inactive: the unit names and places it, and only a launch activates it.
GameObject* Build(GameObject* parent, std::size_t colourClass)
{
    GameObject* root = GameObject::Create(BulletTemplates::names[colourClass], parent);
    root->SetActive(false);
    root->AddComponent<Bullet>();
    auto* hit = root->AddComponent<SphereCollider>();
    hit->isTrigger = true;
    hit->radius = kHitRadius;

    GameObject* picture = GameObject::Create("bullet", root);
    picture->localScale = Vector3::One() * kPictureScale;
    auto* sprite = picture->AddComponent<Sprite>();
    sprite->spriteName = "bullet";
    sprite->color = Palette::unitClass[colourClass];
    return root;
}
} // namespace

void BulletTemplates::Register()
{
    for (std::size_t k = 0; k < names.size(); ++k)
        Resources::RegisterTemplate(std::string("Bullets/") + names[k], [k](GameObject* parent) { return Build(parent, k); });
}

} // namespace rd
