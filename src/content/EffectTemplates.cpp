#include "content/EffectTemplates.h"

#include "battle/BattleClock.h"
#include "battle/Effect.h"
#include "content/Palette.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/TweenAlpha.h"
#include "core/TweenScale.h"
#include "ui/Sprite.h"

#include <string>

namespace rd {

namespace {
constexpr float kShowTime = 0.5f;

// A flash in the class colour that grows and fades over its display time. No effect carries a
// trigger of its own: Splash damage comes from its area alone, so each monster takes it once.
GameObject* Build(GameObject* parent, std::size_t skill)
{
    GameObject* root = GameObject::Create(std::string("Effect") + EffectTemplates::names[skill], parent);
    root->SetActive(false);
    auto* effect = root->AddComponent<Effect>();
    effect->effectType = static_cast<Effect::EffectType>(skill + 1);
    effect->effectTime = kShowTime;

    GameObject* picture = GameObject::Create("picture", root);
    auto* sprite = picture->AddComponent<Sprite>();
    sprite->spriteName = "hit";
    sprite->color = Palette::unitClass[skill];
    auto* fade = picture->AddComponent<TweenAlpha>();
    fade->from = 1;
    fade->to = 0;
    fade->duration = kShowTime;
    fade->timeScale = BattleClock::Pace;
    fade->SetEnabled(false);
    auto* grow = picture->AddComponent<TweenScale>();
    grow->from = Vector3::One() * 0.5f;
    grow->to = Vector3::One() * 1.3f;
    grow->duration = kShowTime;
    grow->timeScale = BattleClock::Pace;
    grow->SetEnabled(false);
    return root;
}
} // namespace

void EffectTemplates::Register()
{
    for (std::size_t k = 0; k < names.size(); ++k)
        Resources::RegisterTemplate(std::string("Effects/") + names[k], [k](GameObject* parent) { return Build(parent, k); });
}

} // namespace rd
