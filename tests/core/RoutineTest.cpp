/*
 * Runs coroutine routines frame by frame and checks when they resume, what stops them and what
 * happens when they fail. Small components hold the routines and write their progress to a log; a
 * test starts them, advances the engine with Frames, then compares the log and the number of
 * routines the scheduler still holds. A routine runs up to its first wait inside StartRoutine, so
 * its first entry is there before any frame. Stopping is tied to the owner: its routines end when
 * it is deactivated or destroyed.
 */
#include "core/AsyncOperation.h"
#include "core/GameObject.h"
#include "core/Routine.h"
#include "core/RoutineScheduler.h"
#include "core/Time.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

#include <stdexcept>

using ::testing::Each;
using ::testing::ElementsAre;

namespace rd {
namespace {

// Offers one routine for each kind of wait, with a shared log that shows how far they got.
class Host : public Component {
public:
    std::vector<std::string> log;
    bool flag = false;

    // The name is taken by value because the coroutine keeps its own copy across waits; a
    // reference to a caller's temporary would dangle after the first one.
    Routine Steps(std::string name, int count)
    {
        for (int i = 0; i < count; ++i) {
            log.push_back(name + std::to_string(i));
            co_await NextFrame{};
        }
        log.push_back(name + " done");
    }
    Routine WaitSeconds(float s)
    {
        co_await Seconds{s};
        log.push_back("after " + std::to_string(Time::frameCount));
    }
    Routine WaitFlag()
    {
        co_await Until{[this] { return flag; }};
        log.push_back("flag");
    }
    Routine Forever()
    {
        // This loop has no end of its own, so only stopping the routine takes it out of the
        // scheduler.
        for (;;) {
            log.push_back("tick");
            co_await EndOfFrame{};
        }
    }
};

class RoutineTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        object = GameObject::Create("host");
        host = object->AddComponent<Host>();
    }
    GameObject* object = nullptr;
    Host* host = nullptr;
};

TEST_F(RoutineTest, RunsUpToItsFirstWaitInsideStartThenOncePerFrame)
{
    host->StartRoutine(host->Steps("a", 2));
    EXPECT_THAT(host->log, ElementsAre("a0"));
    Frames(1);
    EXPECT_THAT(host->log, ElementsAre("a0", "a1"));
    Frames(1);
    EXPECT_THAT(host->log, ElementsAre("a0", "a1", "a done"));
    // A routine that runs to its end leaves the scheduler without being stopped.
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(RoutineTest, SecondsCountEngineTime)
{
    // Three frames add up to 0.3 s, short of 0.35; the fourth reaches 0.4, so the routine logs
    // frame 4.
    platform.frameTime = 0.1f;
    host->StartRoutine(host->WaitSeconds(0.35f));
    Frames(3);
    EXPECT_TRUE(host->log.empty());
    Frames(1);
    EXPECT_THAT(host->log, ElementsAre("after 4"));
}

TEST_F(RoutineTest, UntilIsTestedEveryFrame)
{
    host->StartRoutine(host->WaitFlag());
    Frames(3);
    EXPECT_TRUE(host->log.empty());
    host->flag = true;
    Frames(1);
    EXPECT_THAT(host->log, ElementsAre("flag"));
}

TEST_F(RoutineTest, AwaitsAnOperationAndAnotherRoutine)
{
    auto op = std::make_shared<AsyncOperation>();
    struct Waiter : Component {
        std::vector<std::string> log;
        Routine Child()
        {
            co_await NextFrame{};
            co_await NextFrame{};
            log.push_back("child");
        }
        // Taking the shared pointer by value keeps the operation alive for as long as the routine
        // waits on it.
        Routine Parent(std::shared_ptr<AsyncOperation> op)
        {
            co_await op;
            log.push_back("op");
            // StartRoutine runs the child to its first wait and returns a handle; awaiting that
            // handle holds the parent until the child has ended.
            co_await StartRoutine(Child());
            log.push_back("parent");
        }
    };
    auto* w = object->AddComponent<Waiter>();
    w->StartRoutine(w->Parent(op));
    Frames(2);
    EXPECT_TRUE(w->log.empty());
    op->Complete();
    Frames(1);
    EXPECT_THAT(w->log, ElementsAre("op"));
    // The child began in the frame that logged "op" and has two waits to get through before the
    // parent can go on.
    Frames(3);
    EXPECT_THAT(w->log, ElementsAre("op", "child", "parent"));
}

TEST_F(RoutineTest, StopByNameByHandleAndAll)
{
    host->StartRoutine("keep", host->Steps("k", 10));
    host->StartRoutine("drop", host->Steps("d", 10));
    RoutineHandle other = host->StartRoutine(host->Steps("o", 10));
    host->StopRoutine("drop");
    host->StopRoutine(other);
    EXPECT_FALSE(other.IsRunning());
    Frames(1);
    // All three logged their first step on starting, before the stops; only "keep" was left to
    // take a second one.
    EXPECT_THAT(host->log, ElementsAre("k0", "d0", "o0", "k1"));
    host->StopAllRoutines();
    Frames(2);
    EXPECT_EQ(host->log.size(), 4u);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheObjectStopsItsRoutines)
{
    // The child hangs under the object, so deactivating the parent must stop the child's routine
    // as well.
    GameObject* child = GameObject::Create("child", object);
    auto* inner = child->AddComponent<Host>();
    host->StartRoutine(host->Forever());
    inner->StartRoutine(inner->Forever());
    Frames(1);
    object->SetActive(false);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
    object->SetActive(true);
    // Activating the object again does not bring its routines back: the two ticks are the one from
    // starting and the one from the first frame.
    Frames(2);
    EXPECT_THAT(host->log, ElementsAre("tick", "tick"));

    host->StartRoutine(host->Forever());
    Object::Destroy(object);
    Frames(1);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(RoutineTest, ARoutineMayDeactivateOrDestroyItsOwnObject)
{
    struct SelfEnding : Component {
        // Deactivating its own object does not cut the routine off in mid-step: it runs on to the
        // next wait, setting reached once, and is not resumed after that wait.
        Routine Deactivate()
        {
            co_await NextFrame{};
            gameObject()->SetActive(false);
            // Stopped: this line must never run.
            reached = true;
            co_await NextFrame{};
            reached = true;
        }
        Routine DestroyLast()
        {
            co_await NextFrame{};
            Object::Destroy(gameObject());
        }
        bool reached = false;
    };
    auto* a = object->AddComponent<SelfEnding>();
    a->StartRoutine(a->Deactivate());
    Frames(3);
    EXPECT_TRUE(a->reached) << "the code up to the next wait still runs";
    // After this reset, only the assignment behind the second wait could set the flag again, so
    // activating the object shows whether the routine was really dropped.
    a->reached = false;
    object->SetActive(true);
    Frames(2);
    EXPECT_FALSE(a->reached);

    GameObject* other = GameObject::Create("other");
    auto* b = other->AddComponent<SelfEnding>();
    b->StartRoutine(b->DestroyLast());
    // The Ref turns false once the object is gone; the raw pointers other and b must not be used
    // after that.
    Ref<GameObject> ref(other);
    Frames(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

// On its way out a component cannot start routines of its own (they would outlive it), but it may
// start them on a component that stays.
TEST_F(RoutineTest, RoutinesStartedFromOnDisableAndOnDestroy)
{
    struct Leaving : Component {
        Host* stays = nullptr;
        std::vector<bool>* ownStarted = nullptr;
        Routine Own() { co_await NextFrame{}; }
        void Begin()
        {
            // The handle converts to false when the start was refused, which is what a leaving
            // component must get.
            ownStarted->push_back(static_cast<bool>(StartRoutine(Own())));
            // The count so far serves as the name, giving the first call "1" and a second call
            // "2".
            stays->StartRoutine(stays->Steps(std::to_string(ownStarted->size()), 1));
        }
        void OnDisable() override { Begin(); }
        void OnDestroy() override { Begin(); }
    };
    struct Case {
        const char* name;
        void (*leave)(Component*);
    } cases[] = {
        {"disabled", [](Component* c) { c->SetEnabled(false); }},
        {"deactivated", [](Component* c) { c->gameObject()->SetActive(false); }},
        {"component destroyed", [](Component* c) { Object::Destroy(c); }},
        {"object destroyed", [](Component* c) { Object::Destroy(c->gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> ownStarted;
        // Resetting first ends the old engine before the new one is built; assigning alone would
        // have both alive for a moment.
        engine.reset();
        engine = std::make_unique<Engine>(platform);
        auto* stays = GameObject::Create("stays")->AddComponent<Host>();
        auto* leaving = GameObject::Create("leaving")->AddComponent<Leaving>();
        leaving->stays = stays;
        leaving->ownStarted = &ownStarted;
        c.leave(leaving);
        // A destroy may call Begin during the first frame, and the routine it starts there needs
        // the second to finish.
        Frames(2);
        EXPECT_THAT(ownStarted, Each(false));
        // Steps with a count of 1 logs two lines, such as "10" and "1 done", for each call of
        // Begin.
        EXPECT_EQ(stays->log.size(), 2 * ownStarted.size());
        EXPECT_EQ(RoutineScheduler::Count(), 0u);
        // The engine must end while ownStarted still exists, because a component that was only
        // disabled still gets OnDestroy and writes to it then.
        engine.reset();
    }
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefusedAndAThrowIsLogged)
{
    object->SetActive(false);
    // The refusal comes before the body runs, so not even the first step is logged.
    RoutineHandle h = host->StartRoutine(host->Steps("x", 1));
    EXPECT_FALSE(h);
    EXPECT_TRUE(host->log.empty());
    EXPECT_EQ(Debug::Lines().back().level, Debug::Level::Warning);

    object->SetActive(true);
    struct Thrower : Component {
        Routine Body()
        {
            // The wait moves the throw out of StartRoutine and into a frame, where it must become
            // a log line and not escape from Frames.
            co_await NextFrame{};
            throw std::runtime_error("boom");
        }
    };
    auto* t = object->AddComponent<Thrower>();
    t->StartRoutine(t->Body());
    Frames(2);
    EXPECT_TRUE(Debug::Contains("Routine failed: boom", Debug::Level::Error));
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

} // namespace
} // namespace rd
