#include "app/HeadlessRunner.h"

#include "app/SimplePlayer.h"
#include "battle/MonsterManager.h"
#include "board/GameInfo.h"
#include "content/GameContent.h"
#include "content/Managers.h"
#include "content/PlayScene.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Random.h"
#include "core/SceneManager.h"
#include "core/Time.h"
#include "data/PlayerData.h"
#include "data/SaveGame.h"
#include "platform/headless/HeadlessPlatform.h"
#include "screens/UIGameMenu.h"
#include "screens/UIManager.h"

#include <chrono>
#include <fmt/format.h>
#include <memory>

namespace rd {

std::string HeadlessRunner::Result::ToJson() const
{
    return fmt::format(
        R"({{"stage":{},"score":{},"coins":{},"units":{},"frames":{},"gameSeconds":{:.3f},"wallSeconds":{:.3f},"ended":{}}})",
        stage, score, coins, units, frames, gameSeconds, wallSeconds, ended ? "true" : "false");
}

HeadlessRunner::Result HeadlessRunner::Run(const Options& options)
{
    auto started = std::chrono::steady_clock::now();
    std::unique_ptr<HeadlessPlatform> platform = options.dataDir ? std::make_unique<HeadlessPlatform>(*options.dataDir)
                                                                 : std::make_unique<HeadlessPlatform>();
    platform->frameTime = options.dt;
    Engine engine(*platform);
    Random::InitState(options.seed);
    GameContent::Register();
    Managers::Create();

    // Until the lobby exists the runner starts the battle itself, as the lobby would: a stored
    // run is continued, anything else starts a new one.
    PlayerData* player = PlayerData::Inst();
    if (!SaveGame::Continue(*player)) {
        player->stageNumber = 1;
        player->startScore = 0;
        player->startCoin = 0;
    }
    UIManager::Inst()->LoadUI(UITYPE::UIGameMenu, true);
    SceneManager::LoadScene(PlayScene::name);
    engine.Frame();
    GameInfo::Inst()->SetGameTime(options.speed);
    GameObject* bot = GameObject::Create("SimplePlayer");
    bot->AddComponent<SimplePlayer>();

    Result result;
    result.frames = 1;
    UIGameMenu* menu = UIManager::Inst()->GetUI<UIGameMenu>();
    for (;;) {
        MonsterManager* stages = MonsterManager::Inst();
        if (options.untilStage > 0 && stages->stageNumber >= options.untilStage)
            break;
        if (menu && menu->isEnd) {
            result.ended = true;
            break;
        }
        if (options.maxFrames > 0 && result.frames >= options.maxFrames)
            break;
        engine.Frame();
        ++result.frames;
        result.gameSeconds += static_cast<double>(Time::deltaTime) * GameInfo::Inst()->gameTime;
    }

    MonsterManager* stages = MonsterManager::Inst();
    GameInfo* board = GameInfo::Inst();
    result.stage = stages->stageNumber;
    result.score = stages->score;
    result.coins = player->totalCoin;
    result.units = GameInfo::arrSlot * GameInfo::arrSlot - static_cast<int>(board->posList.size());
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

} // namespace rd
