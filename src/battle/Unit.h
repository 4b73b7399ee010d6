#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Routine.h"
#include "core/TweenScale.h"
#include "data/UnitInfo.h"
#include "ui/Sprite.h"

#include <cstdint>
#include <vector>

namespace rd {

class GameObject;

// The fighting part of a unit on the board: tints itself by its colour class, keeps a pool of
// projectiles, picks a target by the board's attack type every frame and fires at its own rate.
class Unit final : public Component {
public:
    // The unit's square, tinted with the class colour.
    Ref<Sprite> unitBox;
    // The unit's circles (one per level), tinted with the class colour.
    std::vector<Ref<Sprite>> unitBox_Circle;
    // The catalogue entry (owned by the catalogue).
    const UnitInfo* unitInfo = nullptr;
    // The unit has a target.
    bool isTarget = false;
    // The monster object aimed at (not its body).
    Ref<GameObject> target;
    // The projectile pool, used in turn.
    std::vector<Ref<GameObject>> bullets;
    // Index of the next projectile to fire.
    std::int32_t bulletCount = 0;
    // Parent of every projectile: the object named "GameInfo".
    Ref<GameObject> bulletSlot;
    // The scale tweens among the unit's children: one muzzle per shot, in turn.
    std::vector<Ref<TweenScale>> tweens;
    // Index of the next muzzle.
    std::int32_t tweenCount = 0;
    // Cursor of the in-turn attack type.
    std::int32_t attackCount = 0;

    // Stores the entry and sets the unit up.
    void SetItem(const UnitInfo& info);
    // Sets the unit up from unitInfo: tint, projectile pool, attack routine.
    void init();
    // Gives back unitAttack x U of the damage reserved on the current target.
    void ResetDamage();

    // Projectiles in the pool of a unit: unitSpeed x 8 for the speed class, else x 2.
    static std::int32_t PoolSize(const UnitInfo& info);
    // How many times as often the speed class fires at an upgrade level: trunc(0.4 U) + 2.
    static std::int32_t SpeedDivisor(std::int32_t upgrade);
    // The countdown a shot sets (counted down at 5 per game second), given the level and the
    // stage's forbidden skill.
    static float ShotCountdown(const UnitInfo& info, std::int32_t upgrade, std::int32_t neverEffect);
    // Damage the spreading attack type reserves on the monster a unit picks.
    static float Reservation(const UnitInfo& info, std::int32_t upgrade);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void BuildPool();
    void StartAttack();
    Routine CoAttack();
    // Moves the projectiles of the pool that are in flight.
    void FlyShots();
    void Fire(float& countdown);
    std::int32_t Upgrade() const;
    GameObject* InTurn(const std::vector<Ref<GameObject>>& pool);
    GameObject* Spread(const std::vector<Ref<GameObject>>& pool);

    bool ready = false;
};

} // namespace rd
