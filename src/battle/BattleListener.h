#pragma once
#include <cstdint>
#include <string>

namespace rd {

class GameObject;
class Monster;
class MonsterManager;
struct SaveData;

// What the rules announce while a battle runs. The screens, the services and sound listen; a
// listener overrides what it wants to hear and holds a BattleEvents::Subscription for as long as
// it lives. Calls come in the order the rules make them, inside the frame where it happens.
class BattleListener {
public:
    // A monster was killed and paid its coins; monster is null when the kill names none.
    struct Kill {
        const Monster* monster = nullptr;
        bool boss = false;
        std::int32_t coins = 0;
    };

    // The stage loop took up its run: the first stage or the saved one, with its score.
    virtual void OnRunStarted(const MonsterManager& /*stages*/) {}
    // What to keep of a run whose stage ends, so that it can be continued.
    virtual void OnSaveRun(const SaveData& /*save*/) {}
    // A cleared stage of 50 or more that ends in 0: auto play stopped, a video may come.
    virtual void OnAdBreak(std::int32_t /*stage*/) {}
    // Auto play was on when that ad break switched it off; heard right after the ad break.
    virtual void OnAutoPlayStopped(std::int32_t /*stage*/) {}
    // Every monster of a stage is down; the next stage is not yet numbered.
    virtual void OnStageCleared(std::int32_t /*stage*/) {}
    // The next stage is numbered and waits for NEXT, or runs on in auto play.
    virtual void OnStageStarted(const MonsterManager& /*stages*/) {}
    // A boss entered the path.
    virtual void OnBossSpawned(const Monster& /*boss*/) {}
    // Kills change the score, the coins and the count of the stage at once.
    virtual void OnMonsterKilled(const MonsterManager& /*stages*/, const Kill& /*kill*/) {}
    // A monster walked the whole path.
    virtual void OnRunLost() {}
    // The lost run goes on, once, from the first monster of its stage.
    virtual void OnRunContinued(const MonsterManager& /*stages*/) {}
    // A unit came onto the board from a summon, or from a merge of two.
    virtual void OnUnitSummoned(const GameObject& /*unit*/) {}
    virtual void OnUnitMerged(const GameObject& /*unit*/) {}
    // The player's coins changed outside a kill (a summon, a restored run).
    virtual void OnCoinsChanged(std::int32_t /*coins*/) {}
    // A restored run gave colour class k (0..5) its upgrade level back.
    virtual void OnUpgradeRestored(std::size_t /*k*/) {}
    // A short sound by name ("hit", "comb"...) at a volume scale.
    virtual void OnSound(const std::string& /*name*/, float /*volume*/) {}
    // A press rested on a unit long enough to read its card; released when the press lets go.
    virtual void OnUnitHeld(const GameObject& /*unit*/) {}
    virtual void OnUnitReleased() {}
    // A hit took damage off a monster's hit points (a projectile, a skill area, a poison tick).
    virtual void OnMonsterHit(const Monster& /*monster*/, float /*damage*/) {}

protected:
    ~BattleListener() = default;
};

} // namespace rd
