/*
 * Shows a hit picture for effectTime and applies its skill to the monster hit. The projectile must
 * write damage, level and monster before it activates the object, because OnEnable runs the skill
 * at once from those fields. Areas and markers come from SkillObject as siblings, so they outlast
 * the picture, and are kept for later hits.
 */
#include "battle/Effect.h"

#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "battle/Splash.h"
#include "battle/Summons.h"
#include "core/Collider.h"
#include "core/GameObject.h"
#include "core/Random.h"
#include "core/Resources.h"

#include <algorithm>
#include <cmath>

namespace rd {

std::int32_t Effect::NeverEffect()
{
    MonsterManager* stages = MonsterManager::Inst();
    return stages ? stages->neverEffect : 0;
}

void Effect::Awake()
{
    for (const auto& child : gameObject()->children()) {
        // The first match in child order wins; inactive objects are searched too.
        if (!tween_A)
            tween_A = child->GetComponentInChildren<TweenAlpha>(true);
        if (!tween_S)
            tween_S = child->GetComponentInChildren<TweenScale>(true);
    }
}

void Effect::OnEnable()
{
    for (Tween* t : {static_cast<Tween*>(tween_A.Get()), static_cast<Tween*>(tween_S.Get())}) {
        if (!t)
            continue;
        t->PlayForward();
        // The object is reused, so without the rewind a later hit would show the finished tween.
        t->ResetToBeginning();
    }
    ApplySkill();
    shown.Start(effectTime);
}

void Effect::OnDisable() { shown.Stop(); }

void Effect::Update()
{
    if (shown.Passed())
        gameObject()->SetActive(false);
}

void Effect::OnTriggerEnter(Collider* other)
{
    // Bullet leaves the direct hit of a Splash shot to this contact; when the stage forbids
    // Splash, the bullet deals the damage itself and this must stay out.
    if (effectType != EffectType::Splash || NeverEffect() == 1)
        return;
    GameObject* o = other->gameObject();
    if (o->tag != "Monster")
        return;
    if (Monster* m = o->GetComponent<Monster>())
        m->Hit(damage);
}

GameObject* Effect::SkillObject(std::string_view path)
{
    if (!objSkill) {
        GameObject* made = Resources::Instantiate(path, gameObject()->parent());
        if (!made)
            return nullptr;
        // Handed out inactive, so the caller can set damage and place before the area wakes.
        made->SetActive(false);
        objSkill = made;
    }
    return objSkill.Get();
}

void Effect::PlaceNear(GameObject& area, const GameObject& at)
{
    float r1 = Random::Range(-0.2f, 0.2f);
    float r2 = Random::Range(-0.2f, 0.2f);
    area.SetPosition(at.position() + Vector3{r1, 0, r2});
    area.localScale = Vector3::One();
}

std::int32_t Effect::SkillChance(EffectType type, std::int32_t level)
{
    switch (type) {
    // A draw r of 0..99 kills when r < 0.4 level, compared as floats: ceil(0.4 level) of the 100 draws.
    case EffectType::Death:
        // Level 5 gives 2 percent, level 6 gives ceil(2.4) = 3 (draws 0, 1 and 2), and level 250
        // reaches the cap of 100.
        return static_cast<std::int32_t>(std::clamp(std::ceil(0.4f * static_cast<float>(level)), 0.0f, 100.0f));
    case EffectType::Summons: return std::clamp(level, 0, 100);
    case EffectType::None: return 0;
    default: return 100;
    }
}

void Effect::ApplySkill()
{
    Monster* m = monster.Get();
    // NeverEffect uses the enum's numbers, so the stage's forbidden skill stops here while the
    // picture still shows.
    if (!m || effectType == EffectType::None || NeverEffect() == static_cast<std::int32_t>(effectType))
        return;
    GameObject& target = *m->gameObject();
    switch (effectType) {
    case EffectType::Splash:
        if (GameObject* area = SkillObject("Items/Splash")) {
            if (auto* splash = area->GetComponent<rd::Splash>())
                splash->damage = damage;
            PlaceNear(*area, target);
            area->SetActive(true);
        }
        break;
    case EffectType::Ice:
        m->ShowIce();
        // Takes level percent off the current speed, so hits compound: at level 10 a speed of 1
        // goes to 0.9, then 0.81. The floor is a fifth of maxMoveSpeed.
        m->moveSpeed = m->moveSpeed + m->moveSpeed * -0.01f * static_cast<float>(level);
        if (m->moveSpeed <= 0.2f * m->maxMoveSpeed)
            m->moveSpeed = 0.2f * m->maxMoveSpeed;
        break;
    case EffectType::Poison:
        m->Poison(damage);
        break;
    case EffectType::Death: {
        int r = Random::Range(0, 100);
        if (r < SkillChance(effectType, level) && !m->isBoss) {
            if (GameObject* marker = SkillObject("Items/Death")) {
                marker->SetPosition(target.position());
                marker->localScale = Vector3::One();
                marker->SetActive(true);
            }
            // Bypasses Hit, so OnMonsterHit is not announced; the monster's own Update finds hp at
            // 0 and runs Die.
            m->hp = 0;
        }
        break;
    }
    case EffectType::Summons: {
        int r = Random::Range(0, 100);
        if (r >= SkillChance(effectType, level))
            break;
        GameObject* area = SkillObject("Items/Summons");
        // One living area per effect object.
        if (!area || area->activeSelf())
            break;
        if (auto* summons = area->GetComponent<rd::Summons>())
            summons->damage = damage;
        PlaceNear(*area, target);
        area->SetActive(true);
        break;
    }
    // Speed does nothing to the monster; None has already returned above.
    case EffectType::Speed:
    case EffectType::None:
        break;
    }
}

} // namespace rd
