// Frames of the desktop game drawn by SDL's software renderer (the screenshot path, no display):
// a battle at stage 100 with a full board of 25 units and the stage's boss on the path, as a quick
// start from the lobby gets there. The undrawn case is the same battle without painting, to show
// what of a frame is drawing. Allocations are counted twice: the game's through operator new, and
// SDL's own (the renderer's buffers and surfaces, SDL_ttf's text), which C code makes with SDL_malloc.
#include "CountingAllocator.h"
#include "app/DesktopRunner.h"
#include "app/ScreenLookup.h"
#include "battle/MonsterManager.h"
#include "board/GameInfo.h"
#include "core/Debug.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/SettingsStore.h"
#include "data/PlayerData.h"
#include "screens/UIGameMenu.h"
#include "screens/UIGameStart.h"
#include "screens/UILoading.h"
#include "screens/UIMessage.h"
#include "services/GameConfig.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace rd {
namespace {

// SDL's allocator, wrapped so that its calls while counting are counted.
std::atomic<bool> countingSdl{false};
std::atomic<long long> sdlAllocations{0};
SDL_malloc_func sdlMalloc;
SDL_calloc_func sdlCalloc;
SDL_realloc_func sdlRealloc;
SDL_free_func sdlFree;

void CountSdlCall()
{
    if (countingSdl.load(std::memory_order_relaxed))
        sdlAllocations.fetch_add(1, std::memory_order_relaxed);
}
void* CountedMalloc(size_t size)
{
    CountSdlCall();
    return sdlMalloc(size);
}
void* CountedCalloc(size_t count, size_t size)
{
    CountSdlCall();
    return sdlCalloc(count, size);
}
void* CountedRealloc(void* p, size_t size)
{
    CountSdlCall();
    return sdlRealloc(p, size);
}
void CountedFree(void* p) { sdlFree(p); }

// Before SDL allocates anything; the wrappers hand every call on to SDL's own functions.
void WrapSdlAllocator()
{
    SDL_GetMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
    SDL_SetMemoryFunctions(CountedMalloc, CountedCalloc, CountedRealloc, CountedFree);
}

// Plays undrawn frames until the condition holds; false when it never did.
template <class F>
bool PlayUntil(DesktopRunner& runner, F condition, int maxFrames = 60 * 60)
{
    for (int i = 0; i < maxFrames && !condition(); ++i)
        runner.Frame(false);
    return condition();
}

// From the lobby of a player whose best is stage 200: quick start at stage 100 with its coins,
// the board filled with summons, NEXT, and three seconds for the boss to walk out.
bool IntoStage100(DesktopRunner& runner)
{
    ScreenLookup screens;
    SettingsStore::SetInt("Language", 1);
    SettingsStore::SetString("NickName", "Bench");
    SettingsStore::SetInt("BestStage", 200);
    if (!PlayUntil(runner, [&] { return screens.Shown<UIGameStart>() && !screens.Shown<UILoading>() && !screens.Shown<UIMessage>(); }))
        return false;
    UIGameStart* lobby = screens.Loaded<UIGameStart>();
    lobby->OnClickGameStart();
    lobby->OnClickStartYes();
    lobby->OnClickStartJust();
    if (!PlayUntil(runner, [&] {
            return screens.Shown<UIGameMenu>() && !screens.Shown<UILoading>() && !screens.Shown<UIGameStart>() &&
                   Engine::FindObjectOfType<GameInfo>() && Engine::FindObjectOfType<MonsterManager>();
        }))
        return false;
    GameInfo* board = GameInfo::Inst();
    while (!board->posList.empty() && PlayerData::Inst()->totalCoin >= 10 * board->randomCount)
        board->OnRandomSelect();
    if (!board->posList.empty() || MonsterManager::Inst()->stageNumber != 100)
        return false;
    screens.Loaded<UIGameMenu>()->OnClickNext();
    for (int i = 0; i < 180; ++i)
        runner.Frame(false);
    return !MonsterManager::Inst()->bossList.empty();
}

void Measure(benchmark::State& state, const std::filesystem::path& folder)
{
    DesktopRunner::Options options;
    options.offscreen = true;
    options.width = static_cast<int>(state.range(0));
    options.height = static_cast<int>(state.range(1));
    options.seed = 1;
    options.dataDir = folder;
    bool draw = state.range(2) != 0;
    DesktopRunner runner(options);
    if (!runner.IsReady() || !IntoStage100(runner)) {
        state.SkipWithError("could not get into a full battle at stage 100");
        return;
    }
    // The battle's text runs are rendered and cached once before the clock starts.
    for (int i = 0; i < 30; ++i)
        runner.Frame(draw);

    long long frames = 0;
    sdlAllocations = 0;
    countingSdl = true;
    bench::StartCountingAllocations();
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        runner.Frame(draw);
        ++frames;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    long long allocations = bench::StopCountingAllocations();
    countingSdl = false;
    if (frames > 0 && seconds > 0) {
        state.counters["fps"] = static_cast<double>(frames) / seconds;
        state.counters["ms_per_frame"] = 1000 * seconds / static_cast<double>(frames);
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
        state.counters["sdl_allocs_per_frame"] = static_cast<double>(sdlAllocations) / static_cast<double>(frames);
    }
}

void BM_SoftwareFrame(benchmark::State& state)
{
    Debug::SetEcho(false);
    // No score server: its calls fail at once.
    GameConfig::Set("serverUrl", "http://127.0.0.1:1/");
    // The game's files of this run only, never the player's own folder.
    static int runs = 0;
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("rd-render-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    std::filesystem::create_directories(folder);
    Measure(state, folder);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    GameConfig::Reset();
}
// Width, height, drawn. The boss's lap takes about half a minute of game time; every case is
// capped well below it so that every measured frame is of the battle, not of its end panel, and
// the drawn cases play the same five seconds of it however fast a frame is drawn.
BENCHMARK(BM_SoftwareFrame)->ArgNames({"w", "h", "drawn"})->Args({720, 1280, 1})->Args({1080, 1920, 1})->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFrame)->ArgNames({"w", "h", "drawn"})->Args({720, 1280, 0})->Iterations(1200)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rd

int main(int argc, char** argv)
{
    rd::WrapSdlAllocator();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
