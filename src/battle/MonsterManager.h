#pragma once
#include "battle/MonsterRoster.h"
#include "core/GameObject.h"
#include "core/Ref.h"
#include "core/Routine.h"
#include "core/Singleton.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rd {

class Monster;

// Runs a run of stages in the play scene: numbers the stages, spawns each stage's monsters from
// the pool, notices a cleared stage and keeps the score. What happens goes out as announcements
// (BattleEvents): the run to save, the ad break, the cleared and the next stage, every kill.
class MonsterManager final : public Singleton<MonsterManager> {
public:
    // Monsters of the current stage still to be killed; cleared at 0 or less.
    std::int32_t numberOfMonsters = 0;
    // Where a forward monster is placed.
    Ref<GameObject> startPoint;
    // Where a reversed monster is placed.
    Ref<GameObject> endPoint;
    // The four waypoints of the path.
    std::array<Ref<GameObject>, 4> pos{};
    // Countdown to the next spawn, game seconds.
    float monsterTime = 0;
    std::int32_t stageNumber = 1;
    // Pool of normal monsters: entry k is the k-th monster of every stage.
    std::vector<Ref<GameObject>> monsters;
    // The pool's live monsters, which units look over for the nearest.
    MonsterRoster roster;
    // Every boss of the run.
    std::vector<Ref<GameObject>> bossList;
    // Hit points of a normal monster of the current stage.
    float monsterHp = 1;
    // Parent of every monster and boss.
    Ref<GameObject> monsterStore;
    // Templates of a normal monster and of a boss.
    std::string enemyItem;
    std::string bossItem;
    // True while the game waits for NEXT.
    bool isNext = true;
    bool isAuto = false;
    // Spawn interval, game seconds.
    float responeTime = 1;
    std::int32_t score = 0;
    // Skill forbidden in the current stage (EffectType number); 0 = none.
    std::int32_t neverEffect = 0;
    // Position in the cycle of special stages.
    std::int32_t neverCount = 0;
    // Monsters spawned so far in the current stage.
    std::int32_t monsterCount = 0;
    // Set by a continue: the run is no longer saved.
    bool dontSave = false;

    // Pays a kill's coins and announces the kill; the dying monster has already counted itself.
    void SetMonsterNumber(bool isBoss, const Monster* killed = nullptr);
    // The run ended: freezes the stage.
    void SetGameEnd();
    // Continue after the end: restarts the current stage once per run.
    void SetContinueGame();

    // The pool entry that holds a monster, or -1 when none does.
    std::int32_t PoolIndexOf(const GameObject& monster) const;

    // Hit points of a normal monster on stage s.
    static float MonsterHpOf(std::int32_t stage);
    // Whether stage s forbids a skill.
    static bool IsSpecialStage(std::int32_t stage);
    // Whether a monster of stage s walks the path backwards.
    static bool IsReversed(std::int32_t stage, bool boss);

protected:
    void Awake() override;

private:
    Routine GamePlay();
    // Announces the run to save (unless continued after a game over); the stage is not yet raised.
    Routine SaveFile();
    void StageEnd();
    void Spawn();
    void ApplySpecialStage();
    void Place(GameObject& monster, bool reversed);
    void Tint(GameObject& monster);
};

} // namespace rd
