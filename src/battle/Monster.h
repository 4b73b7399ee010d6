#pragma once
#include "core/GameObject.h"
#include "core/Ref.h"
#include "core/Routine.h"
#include "core/TweenScale.h"
#include "ui/Label.h"
#include "ui/Sprite.h"

#include <cstdint>
#include <string>

namespace rd {

class MonsterManager;
class MonsterRoster;

// Every enemy, normal or boss: walks the stage manager's path, shows its hit points, carries the
// poison and ice markers, counts its own death and shrinks away. Pooled: each activation is a
// fresh life.
class Monster final : public Component {
public:
    // Current target point on the path.
    Vector3 pos;
    // Index of the waypoint it heads for.
    std::int32_t posCount = 0;
    // Walking speed, units per game second; lowered by ice.
    float moveSpeed = 1;
    // The template's speed, restored at every activation.
    float maxMoveSpeed = 1;
    // The body: its height is the walking height, and projectiles fly at it.
    Ref<GameObject> body;
    Vector3 direction;
    float distance = 0;
    float hp = 10;
    float maxHp = 10;
    // Damage reserved against this monster by units of the spreading attack type.
    float addedDamage = 0;
    Ref<GameObject> objMonster;
    Ref<Sprite> spriteMonster;
    Ref<Label> labelHp;
    bool isBoss = false;
    // Stands still; its death is not counted.
    bool isStoryBoss = false;
    bool isDie = false;
    bool isPoison = false;
    Ref<GameObject> poisonSkull;
    Ref<GameObject> objIce;
    // The grow / shrink tween.
    Ref<TweenScale> tween;
    bool isReverse = false;

    // Lowers the hit points by damage, and the battle hears of it.
    void Hit(float damage);
    // Starts poison for this life (once per life).
    void Poison(float damage);
    // Shows the ice marker until death.
    void ShowIce();
    // Puts the monster at a world place; the stage manager's roster hears of it.
    void PlaceAt(Vector3 world);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Die();
    // Tells the stage manager's roster where the monster stands now.
    void ShowPlace();
    // Takes the monster off the roster.
    void LeaveRoster();
    // The roster this monster is on while it lives, or null (a boss, or no stage manager).
    MonsterRoster* Roster() const;
    void Walk();
    // Turns towards the next waypoint, or ends the run at the end of the path; false once the
    // monster has been put away.
    bool ReachWaypoint();
    void ShowHp();
    void Hide(const Ref<GameObject>& marker);
    float GameTime() const;
    Routine CoDie();
    Routine CoPoison(float damage);

    // How near a waypoint counts as reaching it.
    static constexpr float kReach = 0.1f;
    // The hit points the label shows, so an unchanged value is not formatted again.
    float shownHp = -1;
    // Kept between hits so that a new text reuses its room.
    std::string hpText;
    // The stage manager whose pool holds this monster, and the entry; -1 outside the pool (a boss).
    Ref<MonsterManager> stageManager;
    std::int32_t poolIndex = -1;
};

} // namespace rd
