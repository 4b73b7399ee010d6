// The battle's cost as stages grow. Every benchmark prints its ratios as counters; a battle frame
// that touches the heap after warm-up is reported on stderr (the allocation test looks for it).
#include "BattleField.h"
#include "BattleLoop.h"
#include "CountingAllocator.h"
#include "battle/MonsterManager.h"
#include "core/SpatialGrid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rd {
namespace {

using Clock = std::chrono::steady_clock;

// A frame of a full board of top-level units (every class at upgrade 10, game speed 3) against
// every monster of the stage at once, spread along the path. Between frames the field is tended
// untimed, so each frame meets the same crowd. Each frame is followed by a frame of the plain loop
// with as many monsters and units and the skill areas the field has, timed apart: the ratio is how
// far the engine is from the bound.
void BM_BattleFrame(benchmark::State& state)
{
    BattleField field(static_cast<int>(state.range(0)), 10, 3);
    field.SpreadMonsters();
    // Pools fill on first need (an effect's death marker the first time its rare roll comes up), so
    // the warm-up lasts until two stretches of frames in a row have left the heap alone.
    for (int stretch = 0, quiet = 0; stretch < 30 && quiet < 2; ++stretch) {
        bench::StartCountingAllocations();
        for (int i = 0; i < 600; ++i) {
            field.Frame();
            field.Tend();
        }
        quiet = bench::StopCountingAllocations() == 0 ? quiet + 1 : 0;
    }
    BattleLoop loop(field.LiveMonsters(), 25, field.WalkSpeed());
    std::vector<BattleLoop::Area> areas;
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 600; ++i)
        loop.Frame(dt, 3);
    long long areaCount = 0;

    long long frames = 0, allocations = 0;
    double seconds = 0, loopSeconds = 0;
    for (auto _ : state) {
        // The loop meets the areas the field has now.
        field.Areas(areas);
        loop.SetAreas(areas);
        areaCount += static_cast<long long>(areas.size());
        auto start = Clock::now();
        bench::StartCountingAllocations();
        field.Frame();
        allocations += bench::StopCountingAllocations();
        auto end = Clock::now();
        loop.Frame(dt, 3);
        auto loopEnd = Clock::now();
        double frame = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(frame);
        seconds += frame;
        loopSeconds += std::chrono::duration<double>(loopEnd - end).count();
        ++frames;
        field.Tend();
    }
    double perFrame = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    int live = field.LiveObjects();
    state.counters["monsters"] = field.LiveMonsters();
    state.counters["live_objects"] = live;
    state.counters["ns_per_object"] = frames ? seconds * 1e9 / static_cast<double>(frames) / live : 0;
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["areas"] = frames ? static_cast<double>(areaCount) / static_cast<double>(frames) : 0;
    state.counters["loop_us"] = frames ? loopSeconds * 1e6 / static_cast<double>(frames) : 0;
    state.counters["frame_over_loop"] = loopSeconds > 0 ? seconds / loopSeconds : 0;
    // Reported beside the timings rather than instead of them.
    if (allocations > 0)
        std::fprintf(stderr, "stage %lld: %.2f heap allocations per battle frame after warm-up (must be 0)\n",
                     static_cast<long long>(state.range(0)), perFrame);
}
// Stages 100, 500 and 1000 send a single boss; the stage after each sends all its monsters.
BENCHMARK(BM_BattleFrame)->Arg(101)->Arg(501)->Arg(1001)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Monsters (plain solids) and half as many projectiles (triggers) as the physics step sees them,
// either spread along the path or bunched on one board tile: all touching pairs by every pair and by
// our grid, timed apart in each iteration.
void BM_BroadPhase(benchmark::State& state)
{
    auto monsters = static_cast<int>(state.range(0));
    bool bunched = state.range(1) != 0;
    struct Ball {
        float x, z, r;
        bool solid;
    };
    std::vector<Ball> balls;
    std::uint32_t seed = 7;
    auto unit = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int k = 0; k < monsters + monsters / 2; ++k) {
        bool monster = k < monsters;
        float x, z;
        if (bunched) {
            // The tile in the board's corner, 1.12 on a side.
            x = -2.5f + 1.12f * unit();
            z = -2.24f + 1.12f * unit();
        } else {
            // Along the four legs of the path around the board.
            float along = 4 * unit();
            int leg = static_cast<int>(along);
            float t = along - static_cast<float>(leg);
            const float px[] = {-3.66f, -3.66f, 3.14f, 3.14f, -3.66f}, pz[] = {3.4f, -3.4f, -3.4f, 3.4f, 3.4f};
            x = px[leg] + (px[leg + 1] - px[leg]) * t;
            z = pz[leg] + (pz[leg + 1] - pz[leg]) * t;
        }
        balls.push_back({x, z, monster ? 0.32f : 0.15f, monster});
    }
    auto touch = [&](std::uint32_t i, std::uint32_t j) {
        float dx = balls[i].x - balls[j].x, dz = balls[i].z - balls[j].z, r = balls[i].r + balls[j].r;
        return dx * dx + dz * dz <= r * r;
    };

    SpatialGrid grid;
    long long gridPairs = 0, brutePairs = 0;
    double gridSeconds = 0, bruteSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        grid.Clear();
        for (std::size_t k = 0; k < balls.size(); ++k) {
            const Ball& b = balls[k];
            grid.Insert(static_cast<std::uint32_t>(k), b.x - b.r, b.z - b.r, b.x + b.r, b.z + b.r, b.solid);
        }
        long long found = 0;
        grid.ForEachPair([&](std::uint32_t i, std::uint32_t j) { found += touch(i, j); });
        auto mid = Clock::now();
        long long brute = 0;
        for (std::uint32_t i = 0; i < balls.size(); ++i)
            for (std::uint32_t j = i + 1; j < balls.size(); ++j)
                if (!(balls[i].solid && balls[j].solid))
                    brute += touch(i, j);
        auto end = Clock::now();
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(brute);
        gridPairs = found;
        brutePairs = brute;
        double g = std::chrono::duration<double>(mid - start).count();
        gridSeconds += g;
        bruteSeconds += std::chrono::duration<double>(end - mid).count();
        state.SetIterationTime(g);
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["contacts"] = static_cast<double>(gridPairs);
    state.counters["same_as_brute"] = gridPairs == brutePairs;
    state.counters["grid_us"] = gridSeconds * 1e6 / n;
    state.counters["brute_us"] = bruteSeconds * 1e6 / n;
    state.counters["brute_over_grid"] = gridSeconds > 0 ? bruteSeconds / gridSeconds : 0;
}
BENCHMARK(BM_BroadPhase)
    ->ArgNames({"monsters", "bunched"})
    ->ArgsProduct({{100, 1000, 4000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// What a child process reports of a long run.
struct LongRun {
    double gameSeconds = 0;
    double wallSeconds = 0;
    long long frames = 0;
    long startRssKb = 0;
    long peakRssKb = 0;
    int stage = 0;
};

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Plays stages 1 to 100 in auto mode at speed 3 with a full board, in a child process of its own so
// that its peak memory is its alone.
LongRun PlayLongRun(int lastStage)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        LongRun run;
        {
            BattleField field(1, 10, 3);
            run.startRssKb = PeakRssKb();
            auto start = Clock::now();
            field.RunUntilStage(lastStage + 1, 10'000'000);
            run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
            run.gameSeconds = field.gameSeconds();
            run.frames = field.frames();
            run.stage = field.stages().stageNumber;
            run.peakRssKb = PeakRssKb();
        }
        ssize_t written = write(fds[1], &run, sizeof run);
        _exit(written == static_cast<ssize_t>(sizeof run) ? 0 : 1);
    }
    close(fds[1]);
    LongRun run;
    if (read(fds[0], &run, sizeof run) != static_cast<ssize_t>(sizeof run))
        run = {};
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return run;
}

// Simulation speed and peak memory of stages 1 to 100 played through.
void BM_LongRun(benchmark::State& state)
{
    LongRun run;
    for (auto _ : state) {
        run = PlayLongRun(static_cast<int>(state.range(0)));
        state.SetIterationTime(run.wallSeconds);
    }
    if (run.stage <= state.range(0))
        state.SkipWithError("the run did not get through its stages");
    state.counters["game_s_per_wall_s"] = run.wallSeconds > 0 ? run.gameSeconds / run.wallSeconds : 0;
    state.counters["game_seconds"] = run.gameSeconds;
    state.counters["frames"] = static_cast<double>(run.frames);
    state.counters["peak_rss_MB"] = static_cast<double>(run.peakRssKb) / 1024.0;
    state.counters["growth_MB"] = static_cast<double>(run.peakRssKb - run.startRssKb) / 1024.0;
}
BENCHMARK(BM_LongRun)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
} // namespace rd

BENCHMARK_MAIN();
