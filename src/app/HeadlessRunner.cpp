/*
 * Plays a whole run in a loop without a window and gathers its figures. Run sets up the backend,
 * the engine and the start scene, then adds a menu pilot and a bot that share one finger. The stop
 * conditions are tested before each frame, and the bot's outcome is copied when the loop ends. The
 * result can be written as one JSON line and read back.
 */
#include "app/HeadlessRunner.h"

#include "app/MenuPilot.h"
#include "app/Finger.h"
#include "battle/BattleClock.h"
#include "battle/MonsterManager.h"
#include "board/GameInfo.h"
#include "content/GameContent.h"
#include "content/StartScene.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Random.h"
#include "core/SceneManager.h"
#include "platform/headless/HeadlessPlatform.h"

#include <chrono>
#include <fmt/format.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace rd {

std::string HeadlessRunner::Result::ToJson() const
{
    // Doubled braces print as single ones. The times keep three decimals, so 1.23456 is read back
    // as 1.235.
    return fmt::format(
        R"({{"stage":{},"score":{},"coins":{},"units":{},"frames":{},"gameSeconds":{:.3f},"wallSeconds":{:.3f},"ended":{}}})",
        stage, score, coins, units, frames, gameSeconds, wallSeconds, ended ? "true" : "false");
}

std::optional<HeadlessRunner::Result> HeadlessRunner::Result::FromJson(const std::string& line)
{
    // With exceptions off, a broken line gives a discarded value, which is not an object and so
    // fails the next test.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object())
        return std::nullopt;
    Result r;
    // A missing key and a value of the wrong type both throw, so a partly filled result is not
    // returned.
    try {
        r.stage = j.at("stage").get<int>();
        r.score = j.at("score").get<int>();
        r.coins = j.at("coins").get<int>();
        r.units = j.at("units").get<int>();
        r.frames = j.at("frames").get<std::int64_t>();
        r.gameSeconds = j.at("gameSeconds").get<double>();
        r.wallSeconds = j.at("wallSeconds").get<double>();
        r.ended = j.at("ended").get<bool>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    return r;
}

HeadlessRunner::Result HeadlessRunner::Run(const Options& options)
{
    auto started = std::chrono::steady_clock::now();
    std::unique_ptr<HeadlessPlatform> platform = options.dataDir ? std::make_unique<HeadlessPlatform>(*options.dataDir)
                                                                 : std::make_unique<HeadlessPlatform>();
    platform->frameTime = options.dt;
    platform->recordSounds = false;
    // Declared after the platform it refers to, so it is destroyed first.
    Engine engine(*platform);
    Random::InitState(options.seed);
    GameContent::Register();
    // A launch starts at the start scene; the players get in through the screens.
    SceneManager::LoadScene(StartScene::name);
    GameObject* players = GameObject::Create("Players");
    // Loading another scene would otherwise destroy the finger, the pilot and the bot in the
    // middle of the run.
    Object::DontDestroyOnLoad(players);
    auto* finger = players->AddComponent<Finger>();
    finger->platform = platform.get();
    auto* pilot = players->AddComponent<MenuPilot>();
    pilot->finger = finger;
    auto* bot = players->AddComponent<Bot>();
    bot->finger = finger;
    bot->speed = options.speed;
    bot->skill = options.skill;
    bot->onStageCleared = options.onStageCleared;

    Result result;
    for (;;) {
        MonsterManager* stages = bot->Stages();
        if (stages && options.untilStage > 0 && stages->stageNumber >= options.untilStage)
            break;
        // A lost run is over once the bot is back in the lobby.
        if (bot->Result().ended && pilot->InLobby())
            break;
        // Tested before the frame is played, so a limit of 100 gives exactly 100 frames.
        if (options.maxFrames > 0 && result.frames >= options.maxFrames)
            break;
        // The game asked to quit (its unit catalogue is unusable, say): nothing more will happen.
        if (platform->quitRequests > 0)
            break;
        engine.Frame();
        ++result.frames;
        if (bot->Stages())
            if (GameInfo* board = GameInfo::Inst())
                result.gameSeconds += static_cast<double>(BattleClock::DeltaTime()) * board->gameTime;
    }

    Bot::Outcome outcome = bot->Result();
    result.stage = outcome.stage;
    result.score = outcome.score;
    result.coins = outcome.coins;
    result.units = outcome.units;
    result.ended = outcome.ended;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // After the figures, which are about the play: a run against a server waits for its last Send.
    engine.FinishRequests();
    return result;
}

} // namespace rd
