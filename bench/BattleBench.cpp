// The battle's cost as stages grow. Every benchmark prints its ratios as counters; a battle frame
// that touches the heap after warm-up is reported on stderr (the allocation test looks for it).
#include "BattleField.h"
#include "CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace rd {
namespace {

using Clock = std::chrono::steady_clock;

// A frame of a full board of top-level units (every class at upgrade 10, game speed 3) against
// every monster of the stage at once, spread along the path. Between frames the field is tended
// untimed, so each frame meets the same crowd.
void BM_BattleFrame(benchmark::State& state)
{
    BattleField field(static_cast<int>(state.range(0)), 10, 3);
    field.SpreadMonsters();
    for (int i = 0; i < 600; ++i) {
        field.Frame();
        field.Tend();
    }
    long long frames = 0, allocations = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        bench::StartCountingAllocations();
        field.Frame();
        allocations += bench::StopCountingAllocations();
        double frame = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(frame);
        seconds += frame;
        ++frames;
        field.Tend();
    }
    double perFrame = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    int live = field.LiveObjects();
    state.counters["monsters"] = field.LiveMonsters();
    state.counters["live_objects"] = live;
    state.counters["ns_per_object"] = frames ? seconds * 1e9 / static_cast<double>(frames) / live : 0;
    state.counters["allocs_per_frame"] = perFrame;
    // Reported beside the timings rather than instead of them.
    if (allocations > 0)
        std::fprintf(stderr, "stage %lld: %.2f heap allocations per battle frame after warm-up (must be 0)\n",
                     static_cast<long long>(state.range(0)), perFrame);
}
// Stages 100, 500 and 1000 send a single boss; the stage after each sends all its monsters.
BENCHMARK(BM_BattleFrame)->Arg(101)->Arg(501)->Arg(1001)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rd

BENCHMARK_MAIN();
