/*
 * Drives the game on the desktop backend, either until a quit is requested or for a set number of
 * frames that ends in a screenshot. The constructor seeds the random numbers, registers the
 * content and loads the start scene before a frame runs. In a screenshot run a helper calls the
 * screens' own handlers ahead of each frame, and only the last frame is drawn.
 */
#include "app/DesktopRunner.h"

#include "battle/MonsterManager.h"
#include "board/GameInfo.h"
#include "content/GameContent.h"
#include "content/StartScene.h"
#include "core/Debug.h"
#include "core/Random.h"
#include "core/SceneManager.h"
#include "data/PlayerData.h"
#include "screens/GameStart.h"
#include "screens/UIGameStart.h"
#include "screens/UIManager.h"
#include "services/GameConfig.h"

#include <chrono>

namespace rd {

namespace {
// Screenshots need no player: the shot walks the screens' own operations.
void StepTowardsTheShot(bool battle, int frame)
{
    if (GameStart* start = Engine::FindObjectOfType<GameStart>())
        if (start->panelLanguage && start->panelLanguage->activeSelf())
            start->OnLanguage_English();
    UIManager* screens = Engine::FindObjectOfType<UIManager>();
    UIGameStart* lobby = screens && screens->isExist<UIGameStart>() ? screens->GetUI<UIGameStart>() : nullptr;
    if (lobby && lobby->panelNickName && lobby->panelNickName->activeSelf())
        lobby->OnClickEnterNickName();
    if (!battle)
        return;
    // The start is asked for at frame 400 alone, so it happens once at most, and a battle shot
    // needs more than 400 frames to reach it.
    if (lobby && lobby->isShow() && frame == 400)
        lobby->OnClickGameStart();
    if (MonsterManager* stages = Engine::FindObjectOfType<MonsterManager>()) {
        stages->isNext = false;
        GameInfo* board = Engine::FindObjectOfType<GameInfo>();
        PlayerData* player = Engine::FindObjectOfType<PlayerData>();
        if (board && player && board->randomCount < 8) {
            // Coins are raised to the summon's price and never lowered: with randomCount 5, 20
            // coins become 50 and 80 stay 80.
            player->totalCoin = std::max(player->totalCoin, 10 * board->randomCount);
            board->OnRandomSelect();
        }
    }
}

SdlPlatform::Options BackendOptions(const DesktopRunner::Options& options)
{
    bool offscreen = options.offscreen || !options.screenshot.empty();
    SdlPlatform::Options backend;
    backend.width = options.width;
    backend.height = options.height;
    backend.headless = offscreen;
    backend.dataFolder = options.dataDir;
    backend.canvas.font = options.font;
    backend.audio = !offscreen;
    if (offscreen)
        backend.fixedFrameTime = 1.0f / 60.0f;
    return backend;
}
} // namespace

DesktopRunner::DesktopRunner(const Options& options) : platform(BackendOptions(options)), engine(platform)
{
    // A seed of 0 means none was given, and the clock supplies one; another value repeats the same
    // random sequence.
    auto seed = options.seed ? options.seed
                             : static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);
    GameContent::Register();
    // Before the first frame, so the start-up requests and the lobby's ranking find it.
    if (!options.serverProgram.empty())
        localServer.emplace(
            LocalServer::Options{GameConfig::Get("serverUrl"), options.serverProgram, platform.DataFolder(),
                                 options.webSite});
    // The drawer keeps a pointer to this runner, so the runner must stay at its address while the
    // engine lives. Frame sets the flag it reads.
    engine.SetDrawer([this](Canvas& canvas) {
        if (drawing)
            sceneRenderer.Draw(canvas);
    });
    SceneManager::LoadScene(StartScene::name);
}

void DesktopRunner::Frame(bool draw)
{
    drawing = draw;
    engine.Frame();
}

int DesktopRunner::Run(const Options& options)
{
    DesktopRunner runner(options);
    int exitCode = runner.Play(options);
    // Runs whatever the exit code, while the runner and its server still exist.
    runner.engine.FinishRequests();
    return exitCode;
}

int DesktopRunner::Play(const Options& options)
{
    if (!IsReady()) {
        Debug::LogError("The game window could not be opened");
        return 1;
    }
    if (options.screenshot.empty()) {
        while (!platform.QuitRequested())
            Frame();
        return 0;
    }
    int frames = options.frames > 0 ? options.frames : (options.battle ? 900 : 300);
    for (int i = 0; i < frames; ++i) {
        StepTowardsTheShot(options.battle, i);
        // With 300 frames, only the one at i = 299 is drawn, and that is the picture saved.
        Frame(i + 1 == frames);
    }
    if (!platform.SaveScreenshot(options.screenshot)) {
        Debug::LogError("Could not write the screenshot " + options.screenshot.string());
        return 1;
    }
    return 0;
}

} // namespace rd
