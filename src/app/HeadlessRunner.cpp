#include "app/HeadlessRunner.h"

#include "app/MenuPilot.h"
#include "app/SimplePlayer.h"
#include "battle/MonsterManager.h"
#include "board/GameInfo.h"
#include "content/GameContent.h"
#include "content/StartScene.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Random.h"
#include "core/SceneManager.h"
#include "core/Time.h"
#include "data/PlayerData.h"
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
    platform->recordSounds = false;
    Engine engine(*platform);
    Random::InitState(options.seed);
    GameContent::Register();
    // A launch starts at the start scene; the players get in through the screens.
    SceneManager::LoadScene(StartScene::name);
    GameObject* players = GameObject::Create("Players");
    Object::DontDestroyOnLoad(players);
    players->AddComponent<MenuPilot>()->platform = platform.get();
    players->AddComponent<SimplePlayer>()->speed = options.speed;

    Result result;
    for (;;) {
        // Quiet look-ups: before the first battle there is no stage loop.
        MonsterManager* stages = Engine::FindObjectOfType<MonsterManager>();
        UIGameMenu* menu = Engine::FindObjectOfType<UIGameMenu>();
        if (stages && options.untilStage > 0 && stages->stageNumber >= options.untilStage)
            break;
        if (menu && menu->isEnd) {
            result.ended = true;
            break;
        }
        if (options.maxFrames > 0 && result.frames >= options.maxFrames)
            break;
        engine.Frame();
        ++result.frames;
        if (GameInfo* board = Engine::FindObjectOfType<GameInfo>())
            result.gameSeconds += static_cast<double>(Time::deltaTime) * board->gameTime;
    }

    if (MonsterManager* stages = Engine::FindObjectOfType<MonsterManager>()) {
        result.stage = stages->stageNumber;
        result.score = stages->score;
    }
    if (PlayerData* player = Engine::FindObjectOfType<PlayerData>())
        result.coins = player->totalCoin;
    if (GameInfo* board = Engine::FindObjectOfType<GameInfo>())
        result.units = GameInfo::arrSlot * GameInfo::arrSlot - static_cast<int>(board->posList.size());
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

} // namespace rd
