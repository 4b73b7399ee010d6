#pragma once
#include "battle/EffectClock.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "core/TweenAlpha.h"
#include "core/TweenScale.h"

#include <cstdint>
#include <string_view>

namespace rd {

class Monster;

// The picture a projectile shows where it hits, and the skill of the unit's colour class applied
// to the monster hit. Owned by its projectile and reused for every hit.
class Effect final : public Component {
public:
    // The skill of an effect; the same numbers as the colour classes and neverEffect.
    enum class EffectType : std::int32_t { None = 0, Splash = 1, Ice = 2, Poison = 3, Death = 4, Summons = 5, Speed = 6 };

    // The skill this effect applies; template setting.
    EffectType effectType = EffectType::None;
    // Seconds (real time, less pauses) the effect stays visible; template setting.
    float effectTime = 0.5f;
    // Damage of the shot, copied from the projectile at each hit.
    float damage = 0;
    // Upgrade level of the shot, copied from the projectile at each hit.
    std::int32_t level = 1;
    // The monster hit.
    Ref<Monster> monster;
    // The Splash area, Death marker or Summons area this effect spawned; made on first need.
    Ref<GameObject> objSkill;
    // Fade of the effect's picture, found among its children.
    Ref<TweenAlpha> tween_A;
    // Growth of the effect's picture, found among its children.
    Ref<TweenScale> tween_S;

    // The skill forbidden on the current stage (0 when none or when there is no stage manager).
    static std::int32_t NeverEffect();
    // Percent of hits (0..100) on which a skill acts, at an upgrade level: Death and Summons
    // gamble, the others act on every hit.
    static std::int32_t SkillChance(EffectType type, std::int32_t level);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;

private:
    void ApplySkill();
    // objSkill, cloned from the template on first need; null when the template is missing.
    GameObject* SkillObject(std::string_view path);
    // Places a skill area at the monster with the small random offset areas get.
    static void PlaceNear(GameObject& area, const GameObject& at);

    EffectClock shown;
};

} // namespace rd
