/*
 * Pins down the order of callbacks and routine wake-ups inside a frame. Components append a word
 * to a shared log whenever one of their callbacks or routines runs, and the tests compare that log
 * after a known number of frames. Updates come first, then waiting routines, then end-of-frame
 * routines, and destruction last. The final test checks the clock that the engine builds from the
 * backend's frame times.
 */
#include "core/GameObject.h"
#include "core/Routine.h"
#include "core/Time.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace rd {
namespace {

// Records where in the frame each kind of callback runs.
class Probe : public Component {
public:
    std::vector<std::string>* log = nullptr;
    Ref<GameObject> victim;

    void Start() override
    {
        StartRoutine(Waiter(NextFrame{}, "next"));
        StartRoutine(Waiter(Seconds{0.0f}, "seconds"));
        StartRoutine(EndWaiter());
    }
    void Update() override { log->push_back("Update"); }
    void OnDestroy() override { log->push_back("Destroy"); }

    template <class W>
    Routine Waiter(W wait, const char* name)
    {
        // The wait and the name pointer are parameters taken by value, so they live in the
        // coroutine's own frame while it is suspended.
        co_await wait;
        log->push_back(name);
    }
    Routine EndWaiter()
    {
        co_await EndOfFrame{};
        log->push_back("endOfFrame");
        // Destroying the object in the first frame also ends the two other routines, so "next" and
        // "seconds" do not reach the log.
        Object::Destroy(gameObject());
    }
};

TEST(FrameOrder, UpdateThenWaitsThenEndOfFrameThenDestruction)
{
    HeadlessPlatform platform;
    Engine engine(platform);
    std::vector<std::string> log;
    GameObject::Create("probe")->AddComponent<Probe>()->log = &log;

    engine.Frame();
    // Routines started in Start wait for the next frame; the end of the frame comes in this one.
    EXPECT_THAT(log, ElementsAre("Update", "endOfFrame", "Destroy"));
}

TEST(FrameOrder, WaitsForTheNextFrameResumeAfterThatFramesUpdate)
{
    HeadlessPlatform platform;
    Engine engine(platform);
    std::vector<std::string> log;
    struct Late : Component {
        std::vector<std::string>* log = nullptr;
        int frame = 0;
        void Update() override
        {
            log->push_back("Update" + std::to_string(++frame));
            if (frame == 1)
                StartRoutine(Body());
        }
        Routine Body()
        {
            co_await NextFrame{};
            log->push_back("next");
            // Zero seconds still costs a frame: the routine logs "next" in frame 2 and "seconds"
            // only in frame 3, after Update3.
            co_await Seconds{0.0f};
            log->push_back("seconds");
        }
    };
    GameObject::Create("late")->AddComponent<Late>()->log = &log;
    engine.RunFrames(3);
    EXPECT_THAT(log, ElementsAre("Update1", "Update2", "next", "Update3", "seconds"));
}

TEST(FrameOrder, TimeSumsTheBackendsFrameTimes)
{
    HeadlessPlatform platform;
    Engine engine(platform);
    platform.frameTime = 1.0f / 60.0f;
    engine.RunFrames(3);
    // Three frames of 1/60 s add up to 0.05 s.
    EXPECT_NEAR(Time::time, 0.05, 1e-6);
    EXPECT_EQ(Time::frameCount, 3u);
    EXPECT_FLOAT_EQ(Time::deltaTime, 1.0f / 60.0f);
}

} // namespace
} // namespace rd
