#include "battle/MonsterManager.h"

#include "battle/Monster.h"
#include "board/GameInfo.h"
#include "core/Format.h"
#include "core/Resources.h"
#include "core/Saturating.h"
#include "core/SettingsStore.h"
#include "core/Time.h"
#include "data/PlayerData.h"
#include "screens/UIGameMenu.h"
#include "screens/UIManager.h"
#include "services/AdsManager.h"
#include "services/GooglePlayGameInfo.h"
#include "ui/Label.h"
#include "ui/Sprite.h"

#include <fmt/format.h>

#include <iterator>

namespace rd {

namespace {
void SetLabel(const Ref<Label>& label, std::string_view text)
{
    if (Label* l = label.Get())
        l->SetText(text);
}

bool ScreenExists()
{
    UIManager* manager = UIManager::Inst();
    return manager && manager->isExist<UIGameMenu>();
}
} // namespace

template <class... Args>
void MonsterManager::FormatLabel(const Ref<Label>& label, fmt::format_string<Args...> format, Args&&... args)
{
    labelText.clear();
    fmt::format_to(std::back_inserter(labelText), format, std::forward<Args>(args)...);
    SetLabel(label, std::string_view(labelText.data(), labelText.size()));
}

std::int32_t MonsterManager::PoolIndexOf(const GameObject& monster) const
{
    for (std::size_t k = 0; k < monsters.size(); ++k)
        if (monsters[k].Get() == &monster)
            return static_cast<std::int32_t>(k);
    return -1;
}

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
    return boss ? (s / 10) % 2 == 1 : s % 2 == 1;
}

void MonsterManager::Awake()
{
    if (UIManager* manager = UIManager::Inst())
        if (manager->isExist<UIGameMenu>())
            uiGameMenu = manager->GetUI<UIGameMenu>();
    if (PlayerData* player = PlayerData::Inst()) {
        stageNumber = player->stageNumber;
        score = player->startScore;
    }
    neverEffect = 0;
    neverCount = 0;
    UIGameMenu* menu = uiGameMenu.Get();
    if (stageNumber != 1) {
        if (stageNumber >= 105 && stageNumber % 10 == 5) {
            neverCount = ((stageNumber - 105) / 10) % 6 + 1;
            neverEffect = neverCount;
        }
        if (menu)
            menu->SetSpecialStage(neverEffect);
        monsterHp = MonsterHpOf(stageNumber);
    }
    if (menu) {
        FormatLabel(menu->labelScore, "SCORE : {0}", score);
        menu->NextRound(stageNumber);
    }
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
        if (!first && numberOfMonsters <= 0)
            StageEnd();
        first = false;
        float gameTime = GameInfo::Inst() ? GameInfo::Inst()->gameTime : 1.0f;
        float step = Time::deltaTime * gameTime;
        monsterTime -= step;
        if (monsterTime <= 0 && monsterCount < stageNumber && (!isNext || isAuto)) {
            // A clock that ran out within this frame is late by what the frame overshot, so the next
            // monster comes that much sooner: one a game second at every frame time.
            float late = monsterTime > -step ? -monsterTime : 0;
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
        save.stage = Saturating::Add(stageNumber, 1);
        save.score = score;
        save.coin = player->totalCoin;
        save.randomCount = board->randomCount;
        save.upgrade = board->upgrade;
        SettingsStore::SetString("SaveFile", save.ToJson());
    }
    co_await NextFrame{};
}

void MonsterManager::StageEnd()
{
    if (stageNumber >= 10)
        StartRoutine("SaveFile", SaveFile());
    if (stageNumber >= 50 && stageNumber % 10 == 0) {
        if (AdsManager* ads = AdsManager::Inst())
            ads->ShowVideo();
        isNext = true;
        isAuto = false;
        if (UIGameMenu* menu = uiGameMenu.Get())
            SetLabel(menu->labelMode, "NEXT");
    }
    if (GooglePlayGameInfo* games = GooglePlayGameInfo::Inst())
        games->UnlockAchievement(stageNumber);
    monsterTime = 2 * responeTime;
    isNext = true;
    stageNumber = Saturating::Add(stageNumber, 1);
    numberOfMonsters = stageNumber;
    monsterCount = 0;
    ApplySpecialStage();
    monsterHp = MonsterHpOf(stageNumber);

    if (!ScreenExists())
        return;
    UIGameMenu* menu = uiGameMenu.Get();
    if (!menu)
        return;
    menu->SetSpecialStage(neverEffect);
    if (isAuto) {
        FormatLabel(menu->labelEnemyNumber, "[FF6F6F]{0}[-] / {1}", stageNumber - numberOfMonsters, stageNumber);
    } else {
        SetLabel(menu->labelEnemyNumber, "[a0fa00]READY[-]");
        if (Tween* warning = menu->imgNextWarning.Get())
            warning->gameObject()->SetActive(true);
    }
    FormatLabel(menu->labelStage, "STAGE {0}", stageNumber);
}

void MonsterManager::ApplySpecialStage()
{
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
    monsterTime = responeTime;
    bool boss = stageNumber % 10 == 0;
    GameObject* monster = nullptr;
    float hp = boss ? 10 * monsterHp : monsterHp;
    if (!boss) {
        auto index = static_cast<std::size_t>(monsterCount);
        if (index < monsters.size())
            monster = monsters[index].Get();
        if (!monster) {
            monster = Resources::Instantiate(enemyItem, monsterStore.Get());
            if (!monster)
                return;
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
    if (Monster* m = monster->GetComponent<Monster>()) {
        m->hp = hp;
        m->maxHp = hp;
        SetLabel(m->labelHp, FormatN0(static_cast<double>(hp)));
    }
    Tint(*monster);
    Place(*monster, IsReversed(stageNumber, boss));
    monster->SetActive(true);
    if (boss) {
        monsterCount = stageNumber;
        bossList.emplace_back(monster);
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
        m->posCount = reversed ? 3 : 0;
    }
}

void MonsterManager::SetMonsterNumber(bool isBoss)
{
    if (PlayerData* player = PlayerData::Inst())
        player->totalCoin = Saturating::Add(player->totalCoin, isBoss ? Saturating::Mul(stageNumber, 10) : 10);
    if (UIGameMenu* menu = uiGameMenu.Get())
        menu->SetCoin();
    if (!ScreenExists())
        return;
    if (UIGameMenu* menu = uiGameMenu.Get()) {
        FormatLabel(menu->labelScore, "SCORE : {0}", score);
        FormatLabel(menu->labelEnemyNumber, "[FF6F6F]{0}[-] / {1}", stageNumber - numberOfMonsters, stageNumber);
    }
}

void MonsterManager::SetGameEnd()
{
    isNext = true;
    isAuto = false;
    if (UIGameMenu* menu = uiGameMenu.Get())
        SetLabel(menu->labelMode, "NEXT");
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
    monsterCount = 0;
    UIGameMenu* menu = uiGameMenu.Get();
    if (!menu)
        return;
    menu->isEnd = false;
    if (GameObject* panel = menu->gameEnd.Get())
        panel->SetActive(false);
    SetLabel(menu->labelEnemyNumber, "[a0fa00]READY[-]");
    FormatLabel(menu->labelStage, "STAGE {0}", stageNumber);
    if (BoxCollider* box = menu->boxContinue.Get())
        box->SetEnabled(false);
}

} // namespace rd
