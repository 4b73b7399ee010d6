/*
 * Runs the stages from one coroutine: GamePlay takes a turn each frame, lets monsterTime run down,
 * calls Spawn when it is spent and StageEnd once numberOfMonsters has fallen to 0. stageNumber is
 * the value the others derive from: hit points, direction, tint and the number of monsters all
 * follow it, so StageEnd raises it first and recomputes them afterwards. Normal monsters come from
 * a pool indexed by monsterCount, while a boss is created anew and kept in bossList. Listeners
 * hear of changes through BattleEvents, after the fields they may read have been set.
 */
#include "battle/MonsterManager.h"

#include "battle/BattleClock.h"
#include "battle/BattleEvents.h"
#include "battle/Monster.h"
#include "board/GameInfo.h"
#include "core/Format.h"
#include "core/Resources.h"
#include "core/Saturating.h"
#include "core/SettingsStore.h"
#include "data/PlayerData.h"
#include "ui/Label.h"
#include "ui/Sprite.h"

namespace rd {

// Compares addresses one by one. Bosses are kept in bossList, so they get -1.
std::int32_t MonsterManager::PoolIndexOf(const GameObject& monster) const
{
    for (std::size_t k = 0; k < monsters.size(); ++k)
        if (monsters[k].Get() == &monster)
            return static_cast<std::int32_t>(k);
    return -1;
}

// The integer division raises the factor after every tenth stage: stage 10 gives 10 * 1 = 10,
// stage 11 gives 11 * 2 = 22.
float MonsterManager::MonsterHpOf(std::int32_t s)
{
    // 32-bit as the stage rules say, held at the top from stage 146,541 on: a wrapped value would
    // send monsters that die at once.
    return static_cast<float>(Saturating::Mul(s, (s - 1) / 10 + 1));
}

bool MonsterManager::IsSpecialStage(std::int32_t s) { return s > 100 && s % 10 == 5; }

bool MonsterManager::IsReversed(std::int32_t s, bool boss)
{
    if (s <= 100)
        return false;
    // Boss stages are multiples of 10 and so always even; the tens decide instead: 110 gives 11,
    // reversed, and 120 gives 12, forward. Normal monsters are reversed on 101 and forward on 102.
    return boss ? (s / 10) % 2 == 1 : s % 2 == 1;
}

void MonsterManager::Awake()
{
    if (PlayerData* player = PlayerData::Inst()) {
        stageNumber = player->stageNumber;
        score = player->startScore;
    }
    neverEffect = 0;
    neverCount = 0;
    if (stageNumber != 1) {
        if (stageNumber >= 105 && stageNumber % 10 == 5) {
            // Finds the cycle position directly for a run that starts on a special stage: 105
            // gives 1, 155 gives 6 and 165 gives 1 again.
            neverCount = ((stageNumber - 105) / 10) % 6 + 1;
            neverEffect = neverCount;
        }
        monsterHp = MonsterHpOf(stageNumber);
    }
    BattleEvents::Announce(&BattleListener::OnRunStarted, *this);
    StartRoutine("GamePlay", GamePlay());
}

Routine MonsterManager::GamePlay()
{
    monsterTime = responeTime;
    numberOfMonsters = stageNumber;
    if (GameInfo* board = GameInfo::Inst()) {
        if (SettingsStore::HasKey("SaveFile"))
            board->LoadFile();
        else
            board->OnRandomSelect();
    }
    co_await NextFrame{};

    bool first = true;
    for (;;) {
        // A paused battle neither ends its stage nor runs its spawn clock.
        if (BattleClock::Paused()) {
            co_await EndOfFrame{};
            continue;
        }
        // StageEnd refills numberOfMonsters, so a cleared stage ends once and not on every
        // following frame.
        if (!first && numberOfMonsters <= 0)
            StageEnd();
        first = false;
        float gameTime = GameInfo::Inst() ? GameInfo::Inst()->gameTime : 1.0f;
        float step = BattleClock::DeltaTime() * gameTime;
        monsterTime -= step;
        // The clock keeps running below zero while the game waits for NEXT, so the first monster
        // may then come at once.
        if (monsterTime <= 0 && monsterCount < stageNumber && (!isNext || isAuto)) {
            // A clock that ran out within this frame is late by what the frame overshot, so the next
            // monster comes that much sooner: one a game second at every frame time.
            float late = monsterTime > -step ? -monsterTime : 0;
            // Spawn sets monsterTime back to the full interval, so late must be taken off
            // afterwards. With 0.01 left, a step of 0.03 and an interval of 1, late is 0.02 and
            // the next countdown starts at 0.98. A clock already spent in an earlier frame gives
            // no credit.
            Spawn();
            monsterTime -= late;
        }
        co_await EndOfFrame{};
    }
}

Routine MonsterManager::SaveFile()
{
    GameInfo* board = GameInfo::Inst();
    PlayerData* player = PlayerData::Inst();
    if (!dontSave && board && player) {
        SaveData& save = player->save;
        // The six lists run in parallel: index k in each describes the same board entry, so they
        // are cleared and filled together.
        save.isUse.clear();
        save.unitID.clear();
        save.x.clear();
        save.y.clear();
        save.indexWidth.clear();
        save.indexHeight.clear();
        for (const ClassPos* entry : board->saveList) {
            save.isUse.push_back(entry->save_use);
            save.unitID.push_back(entry->save_unitID);
            save.x.push_back(entry->x);
            save.y.push_back(entry->y);
            save.indexWidth.push_back(entry->indexWidth);
            save.indexHeight.push_back(entry->indexHeight);
        }
        // Counts on StageEnd not having raised stageNumber yet: clearing stage 12 stores 13.
        save.stage = Saturating::Add(stageNumber, 1);
        save.score = score;
        save.coin = player->totalCoin;
        save.randomCount = board->randomCount;
        save.upgrade = board->upgrade;
        BattleEvents::Announce(&BattleListener::OnSaveRun, save);
    }
    co_await NextFrame{};
}

void MonsterManager::StageEnd()
{
    if (stageNumber >= 10)
        StartRoutine("SaveFile", SaveFile());
    if (stageNumber >= 50 && stageNumber % 10 == 0) {
        // Remembered because isAuto is cleared before the announcements; with isNext set and
        // isAuto off, GamePlay spawns nothing.
        bool wasAuto = isAuto;
        isNext = true;
        isAuto = false;
        BattleEvents::Announce(&BattleListener::OnAdBreak, stageNumber);
        if (wasAuto)
            BattleEvents::Announce(&BattleListener::OnAutoPlayStopped, stageNumber);
    }
    BattleEvents::Announce(&BattleListener::OnStageCleared, stageNumber);
    // The first monster of a stage gets twice the usual interval.
    monsterTime = 2 * responeTime;
    isNext = true;
    stageNumber = Saturating::Add(stageNumber, 1);
    numberOfMonsters = stageNumber;
    monsterCount = 0;
    // Needs the raised stageNumber, as does the hit point line below.
    ApplySpecialStage();
    monsterHp = MonsterHpOf(stageNumber);
    BattleEvents::Announce(&BattleListener::OnStageStarted, *this);
}

void MonsterManager::ApplySpecialStage()
{
    // neverCount steps through 1 to 6 and keeps its place across ordinary stages, where only
    // neverEffect drops to 0.
    if (IsSpecialStage(stageNumber)) {
        neverCount += 1;
        if (neverCount > 6)
            neverCount = 1;
        neverEffect = neverCount;
    } else {
        neverEffect = 0;
    }
}

void MonsterManager::Spawn()
{
    // Reset before anything can fail, so a failed Instantiate is tried again after a full
    // interval.
    monsterTime = responeTime;
    bool boss = stageNumber % 10 == 0;
    GameObject* monster = nullptr;
    // On stage 20 a normal monster would have 20 * 2 = 40, so the boss gets 400.
    float hp = boss ? 10 * monsterHp : monsterHp;
    if (!boss) {
        auto index = static_cast<std::size_t>(monsterCount);
        if (index < monsters.size())
            monster = monsters[index].Get();
        if (!monster) {
            monster = Resources::Instantiate(enemyItem, monsterStore.Get());
            if (!monster)
                return;
            // An entry whose object is gone is refilled in place, which keeps entry k the k-th
            // monster of a stage; otherwise the pool grows by one.
            if (index < monsters.size())
                monsters[index] = monster;
            else
                monsters.emplace_back(monster);
        }
    } else {
        monster = Resources::Instantiate(bossItem, monsterStore.Get());
        if (!monster)
            return;
    }
    Monster* m = monster->GetComponent<Monster>();
    if (m) {
        m->hp = hp;
        m->maxHp = hp;
        if (Label* label = m->labelHp.Get())
            label->SetText(FormatN0(static_cast<double>(hp)));
    }
    // Hit points, tint and place are set before SetActive, so a reused monster starts its new life
    // with them.
    Tint(*monster);
    Place(*monster, IsReversed(stageNumber, boss));
    monster->SetActive(true);
    if (boss) {
        // One boss fills the whole stage: the count reaches stageNumber and GamePlay spawns no
        // more.
        monsterCount = stageNumber;
        bossList.emplace_back(monster);
        if (m)
            BattleEvents::Announce(&BattleListener::OnBossSpawned, *m);
    } else {
        monsterCount += 1;
    }
}

void MonsterManager::Tint(GameObject& monster)
{
    Monster* m = monster.GetComponent<Monster>();
    Sprite* sprite = m ? m->spriteMonster.Get() : nullptr;
    if (!sprite)
        return;
    GameInfo* board = GameInfo::Inst();
    // Effects 1 to 6 map to colours 0 to 5. White clears the tint a pooled monster may still have
    // from a special stage.
    if (neverEffect != 0 && board)
        sprite->color = board->unitColor[static_cast<std::size_t>(neverEffect - 1)];
    else
        sprite->color = Color::White();
}

void MonsterManager::Place(GameObject& monster, bool reversed)
{
    Monster* m = monster.GetComponent<Monster>();
    GameObject* at = reversed ? endPoint.Get() : startPoint.Get();
    if (at)
        monster.SetPosition(at->position());
    if (m) {
        m->isReverse = reversed;
        // A reversed monster starts with the last of the four waypoints, index 3.
        m->posCount = reversed ? 3 : 0;
    }
}

void MonsterManager::SetMonsterNumber(bool isBoss, const Monster* killed)
{
    // A boss on stage 30 pays 300, any normal monster 10. The sum is held at the top instead of
    // wrapping.
    std::int32_t coins = isBoss ? Saturating::Mul(stageNumber, 10) : 10;
    if (PlayerData* player = PlayerData::Inst())
        player->totalCoin = Saturating::Add(player->totalCoin, coins);
    BattleEvents::Announce(&BattleListener::OnMonsterKilled, *this, BattleListener::Kill{killed, isBoss, coins});
}

void MonsterManager::SetGameEnd()
{
    isNext = true;
    isAuto = false;
    // A refilled count keeps GamePlay from taking the ended stage for a cleared one.
    numberOfMonsters = stageNumber;
    for (auto& m : monsters)
        if (GameObject* o = m.Get())
            o->SetActive(false);
    for (auto& b : bossList)
        if (GameObject* o = b.Get())
            o->SetActive(false);
}

void MonsterManager::SetContinueGame()
{
    dontSave = true;
    // Spawning starts again from pool entry 0 on the same stage.
    monsterCount = 0;
    BattleEvents::Announce(&BattleListener::OnRunContinued, *this);
}

} // namespace rd
