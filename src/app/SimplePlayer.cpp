#include "app/SimplePlayer.h"

#include "battle/MonsterManager.h"
#include "board/GameInfo.h"
#include "core/Engine.h"
#include "data/PlayerData.h"
#include "screens/UIGameMenu.h"
#include "screens/UIManager.h"

#include <algorithm>
#include <numeric>

namespace rd {

void SimplePlayer::Update()
{
    // Quiet look-up: between battles there is no stage loop.
    MonsterManager* stages = Engine::FindObjectOfType<MonsterManager>();
    if (!stages)
        return;
    if (battle.Get() != stages) {
        battle = stages;
        lastStage = 0;
        if (GameInfo* board = GameInfo::Inst())
            board->SetGameTime(speed);
    }
    // Auto play goes off after some stage ends; a player would switch it on again.
    stages->isAuto = true;
    if (stages->stageNumber != lastStage) {
        lastStage = stages->stageNumber;
        Act();
    }
}

void SimplePlayer::Act()
{
    Summon();
    BuyUpgrades();
}

void SimplePlayer::Summon()
{
    GameInfo* board = GameInfo::Inst();
    PlayerData* player = PlayerData::Inst();
    if (!board || !player)
        return;
    while (!board->posList.empty() && player->totalCoin >= 10 * board->randomCount)
        board->OnRandomSelect();
}

void SimplePlayer::BuyUpgrades()
{
    GameInfo* board = GameInfo::Inst();
    PlayerData* player = PlayerData::Inst();
    UIManager* manager = UIManager::Inst();
    UIGameMenu* menu = manager ? manager->GetUI<UIGameMenu>() : nullptr;
    if (!board || !player || !menu)
        return;
    // Cheapest upgrade first, as long as the coins last.
    for (;;) {
        auto cheapest = std::min_element(board->upgrade.begin(), board->upgrade.end());
        auto k = static_cast<std::size_t>(cheapest - board->upgrade.begin());
        if (UIGameMenu::UpgradePrice(*cheapest) > player->totalCoin)
            return;
        menu->OnClickUpgrade(menu->labelUpgrade[k].Get(), menu->labelUpgradeCost[k].Get());
    }
}

} // namespace rd
