#pragma once
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "battle/Unit.h"
#include "board/GameInfo.h"
#include "board/UnitMove.h"
#include "content/GameContent.h"
#include "content/Managers.h"
#include "content/PlayScene.h"
#include "core/Resources.h"
#include "core/SceneManager.h"
#include "data/PlayerData.h"
#include "screens/UIGameMenu.h"
#include "screens/UIGameStart.h"
#include "screens/UIManager.h"
#include "support/EngineFixture.h"

#include <string>
#include <vector>

namespace rd {

// A battle as the lobby starts it: the managers of a launch, the battle screen shown, then the
// play scene loaded at a chosen stage.
class PlayFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GameContent::Register();
        Managers::Create();
    }

    // Starts a battle at a stage with a score and coins, as the lobby would.
    void StartBattle(int stage = 1, int score = 0, int coins = 0)
    {
        PlayerData* player = PlayerData::Inst();
        player->stageNumber = stage;
        player->startScore = score;
        player->startCoin = coins;
        UIManager::Inst()->LoadUI(UITYPE::UIGameMenu, true);
        // The lobby hides behind a battle, so that its panels take no touches.
        if (UIManager::Inst()->isExist<UIGameStart>())
            UIManager::Inst()->GetUI<UIGameStart>()->Show(false);
        SceneManager::LoadScene(PlayScene::name);
        Frames(1);
    }

    MonsterManager& stages() { return *MonsterManager::Inst(); }
    GameInfo& board() { return *GameInfo::Inst(); }
    UIGameMenu& menu() { return *UIManager::Inst()->GetUI<UIGameMenu>(); }
    PlayerData& player() { return *PlayerData::Inst(); }

    // Puts a unit of the entry on slot [w, h] the way a summon does, and activates it.
    GameObject* PlaceUnitObject(const UnitInfo& info, int w = 2, int h = 2)
    {
        GameInfo& b = board();
        ClassPos* slot = b.unitPos[static_cast<std::size_t>(w)][static_cast<std::size_t>(h)];
        GameObject* unit = Resources::Instantiate(b.prefabUnit[static_cast<std::size_t>(info.Level() - 1)],
                                                  b.unitStore.Get());
        auto* move = unit->GetComponent<UnitMove>();
        move->_myUnitInfo->SetItem(info);
        move->number = b.unitCount++;
        unit->localPosition = {slot->x, 1.5f, slot->y};
        unit->name = std::to_string(info.unitID);
        slot->SetPos(unit);
        slot->isUse = true;
        std::erase(b.posList, slot);
        b.SaveEntry(w, h)->SaveFile(true, info.unitID);
        unit->SetActive(true);
        return unit;
    }
    // Live monsters and bosses on the field (dying ones are untagged).
    std::vector<Monster*> LiveMonsters()
    {
        std::vector<Monster*> out;
        for (auto* list : {&stages().monsters, &stages().bossList})
            for (auto& ref : *list)
                if (ref && ref->activeInHierarchy() && ref->tag == "Monster")
                    out.push_back(ref->GetComponent<Monster>());
        return out;
    }

    // Runs frames until the condition holds or the frame budget is spent; true when it held.
    template <class F>
    bool RunUntil(F condition, int maxFrames = 100000)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition())
                return true;
            engine->Frame();
        }
        return condition();
    }

    // Puts every unit on the board out of the fight (deactivated), for tests of the stage loop and
    // monsters that count hit points and kills exactly.
    void HoldFire()
    {
        for (const auto& column : board().unitPos)
            for (ClassPos* slot : column)
                if (slot && slot->isUse)
                    if (GameObject* unit = slot->unit.Get())
                        unit->SetActive(false);
    }

    // Presses NEXT the way the battle screen does.
    void PressNext() { stages().isNext = false; }

    // Presses NEXT and runs until the stage's first monster is out (one game second after the
    // stage began, at the earliest).
    Monster* NextAndFirstMonster()
    {
        PressNext();
        RunUntil([&] { return !LiveMonsters().empty(); });
        return LiveMonsters().at(0);
    }

    // Spawns and kills every monster of the current stage; returns once the next stage began.
    void ClearStage()
    {
        int stage = stages().stageNumber;
        PressNext();
        RunUntil([&] {
            for (Monster* m : LiveMonsters())
                m->hp = 0;
            return stages().stageNumber > stage;
        });
    }

    std::string Text(const Ref<Label>& label) { return label ? label->text() : std::string("<none>"); }
};

} // namespace rd
