// One engine frame under a battle-sized load: 10,000 updating components, 2,000 trigger colliders
// walking a loop (so contacts begin and end every frame) and 500 waiting routines. After warm-up a
// frame must not touch the heap; the program exits non-zero when one does.
#include "CountingAllocator.h"
#include "core/Debug.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Random.h"
#include "core/Routine.h"
#include "core/SphereCollider.h"
#include "core/Time.h"
#include "platform/headless/HeadlessPlatform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {
long long worstAllocationsPerFrame = 0;
} // namespace

namespace rd {
namespace {

// Busy work of a typical per-frame component.
class Spinner : public Component {
public:
    float angle = 0;
    void Update() override
    {
        angle += Time::deltaTime * 90.0f;
        if (angle > 360.0f)
            angle -= 360.0f;
    }
};

// Walks a square loop, like a monster on its path.
class Walker : public Component {
public:
    float phase = 0;
    void Update() override
    {
        phase += Time::deltaTime * 0.05f;
        float t = phase - std::floor(phase);
        float side = 20.0f;
        float d = t * 4 * side;
        Vector3 p;
        if (d < side)
            p = {d, 0, 0};
        else if (d < 2 * side)
            p = {side, 0, d - side};
        else if (d < 3 * side)
            p = {3 * side - d, 0, side};
        else
            p = {0, 0, 4 * side - d};
        gameObject()->localPosition = p;
    }
    void OnTriggerEnter(Collider*) override { ++contacts; }
    int contacts = 0;
};

// Fires on a timer, like a unit's attack routine.
class Shooter : public Component {
public:
    int shots = 0;
    void Start() override { StartRoutine(Attack()); }
    Routine Attack()
    {
        for (;;) {
            co_await Seconds{Random::Range(0.2f, 0.6f)};
            ++shots;
            co_await EndOfFrame{};
        }
    }
};

void BM_BattleFrame(benchmark::State& state)
{
    Debug::SetEcho(false);
    HeadlessPlatform platform;
    Engine engine(platform);
    Random::InitState(1);
    for (int i = 0; i < 10000; ++i)
        GameObject::Create("spinner")->AddComponent<Spinner>();
    for (int i = 0; i < 2000; ++i) {
        GameObject* o = GameObject::Create("walker");
        auto* w = o->AddComponent<Walker>();
        w->phase = Random::Range(0.0f, 1.0f);
        auto* c = o->AddComponent<SphereCollider>();
        c->radius = 0.3f;
        c->isTrigger = i % 2 == 0;
    }
    for (int i = 0; i < 500; ++i)
        GameObject::Create("shooter")->AddComponent<Shooter>();

    engine.RunFrames(300);
    long long frames = 0;
    bench::StartCountingAllocations();
    for (auto _ : state) {
        engine.Frame();
        ++frames;
    }
    long long allocations = bench::StopCountingAllocations();
    double perFrame = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["allocs_per_frame"] = perFrame;
    if (allocations > 0) {
        worstAllocationsPerFrame = std::max(worstAllocationsPerFrame, static_cast<long long>(std::ceil(perFrame)));
        state.SkipWithError("a frame allocated on the heap after warm-up");
    }
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rd

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (worstAllocationsPerFrame > 0) {
        std::fprintf(stderr, "heap allocations after warm-up: up to %lld per frame (must be 0)\n",
                     worstAllocationsPerFrame);
        return 1;
    }
    return 0;
}
