#include "content/BoardTemplates.h"

#include "battle/BattleClock.h"
#include "battle/Unit.h"
#include "board/SlotPos.h"
#include "board/UnitMove.h"
#include "core/BoxCollider.h"
#include "core/GameObject.h"
#include "core/Layers.h"
#include "core/Resources.h"
#include "core/TweenScale.h"
#include "ui/Sprite.h"

#include <string>

namespace rd {

namespace {
GameObject* BuildSlot(GameObject* parent)
{
    GameObject* slot = GameObject::Create("Slot", parent);
    slot->tag = "Slot";
    slot->layer = Layers::NameToLayer("Slot");
    slot->AddComponent<SlotPos>();
    auto* box = slot->AddComponent<BoxCollider>();
    box->size = {1.0f, 0.2f, 1.0f};
    slot->AddComponent<Sprite>()->spriteName = "slot";
    return slot;
}

// Spawned inactive: the board gives it its entry, number and place, then activates it.
GameObject* BuildUnit(GameObject* parent, int level)
{
    GameObject* root = GameObject::Create("Unit", parent);
    root->SetActive(false);
    root->layer = Layers::NameToLayer("Unit");
    auto* box = root->AddComponent<BoxCollider>();
    box->size = {0.9f, 0.6f, 0.9f};

    GameObject* body = GameObject::Create("body", root);
    auto* unit = body->AddComponent<Unit>();
    auto* square = body->AddComponent<Sprite>();
    square->spriteName = "unitBox";
    unit->unitBox = square;
    // One circle per level, so the level reads at a glance.
    for (int i = 0; i < level; ++i) {
        GameObject* circle = GameObject::Create("unitBox_Circle" + std::to_string(i), body);
        auto* sprite = circle->AddComponent<Sprite>();
        sprite->spriteName = "circle";
        unit->unitBox_Circle.emplace_back(sprite);
    }

    // The muzzles: shots leave from each in turn, and its pulse shows the shot. Higher levels
    // carry more of them along the square's far edge.
    int muzzles = 1 + (level - 1) / 2;
    for (int i = 0; i < muzzles; ++i) {
        GameObject* muzzle = GameObject::Create("muzzle" + std::to_string(i), body);
        float across = muzzles == 1 ? 0.0f : -0.25f + 0.5f * static_cast<float>(i) / static_cast<float>(muzzles - 1);
        muzzle->localPosition = {across, 0.1f, 0.3f};
        muzzle->AddComponent<Sprite>()->spriteName = "muzzle";
        auto* pulse = muzzle->AddComponent<TweenScale>();
        pulse->from = Vector3::One() * 1.5f;
        pulse->to = Vector3::One();
        pulse->duration = 0.15f;
    pulse->timeScale = BattleClock::Pace;
        pulse->SetEnabled(false);
    }

    // The level-up sign, shown for a second when the unit's class is upgraded.
    GameObject* sign = GameObject::Create("imgLevelUp", root);
    sign->localPosition = {0, 0.5f, 0.45f};
    sign->AddComponent<Sprite>()->spriteName = "levelUp";
    auto* pop = sign->AddComponent<TweenScale>();
    pop->from = Vector3::One() * 0.5f;
    pop->to = Vector3::One();
    pop->duration = 0.3f;
    pop->SetEnabled(false);
    sign->SetActive(false);

    auto* move = root->AddComponent<UnitMove>();
    move->boxCollider = box;
    move->_myUnitInfo = unit;
    move->imgLevelUp = pop;
    return root;
}
} // namespace

void BoardTemplates::Register()
{
    Resources::RegisterTemplate(slot, [](GameObject* parent) { return BuildSlot(parent); });
    for (int level = 1; level <= 6; ++level)
        Resources::RegisterTemplate(units[static_cast<std::size_t>(level - 1)],
                                    [level](GameObject* parent) { return BuildUnit(parent, level); });
}

} // namespace rd
