/*
 * Pins down the exact order in which the engine calls a component's lifecycle callbacks. The tests
 * build small object trees, add Recorder components that append lines such as "a.Awake" to the
 * shared log, run frames, and compare the whole log. Clearing the log after the setup leaves only
 * the calls under test. Small components declared inside the tests act from within a callback, to
 * reach states that calls between frames cannot. Destruction has two stages throughout: Destroy
 * marks, and a pass at the end of the frame carries it out.
 */
#include "core/Engine.h"
#include "core/GameObject.h"
#include "support/EngineFixture.h"
#include "support/Recorder.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace rd {
namespace {

class LifecycleTest : public EngineFixture {
protected:
    // Recorders of one test share it, so it shows the order between components, not just within
    // one.
    std::vector<std::string> log;
};

TEST_F(LifecycleTest, ActiveObjectWakesAtCreationAndStartsBeforeItsFirstUpdate)
{
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Recorder>(log, "a");
    o->AddComponent<Recorder>(log, "b");
    // Awake and OnEnable ran inside AddComponent: a has heard both before b exists, and no frame
    // has run yet.
    EXPECT_THAT(log, ElementsAre("a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"));
    log.clear();
    Frames(2);
    // Start comes right before the component's own first Update, not in a round of its own: a is
    // started and updated before b starts.
    EXPECT_THAT(log, ElementsAre("a.Start", "a.Update", "b.Start", "b.Update", "a.Update", "b.Update"));
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenFirstActivatedAndEnablesEachTime)
{
    GameObject* parent = GameObject::Create("parent");
    // Switching off the parent alone is enough to keep the child's component from waking.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", parent);
    auto* r = child->AddComponent<Recorder>(log, "c");
    r->recordUpdate = false;
    Frames(1);
    EXPECT_THAT(log, IsEmpty());

    // Three switches without a frame between them are each heard. Awake comes with the first only,
    // and Start waits for the next frame, so it appears once, at the end.
    parent->SetActive(true);
    parent->SetActive(false);
    parent->SetActive(true);
    Frames(1);
    EXPECT_THAT(log, ElementsAre("c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start"));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndHearsEnableDisable)
{
    GameObject* o = GameObject::Create("o");
    auto* r = o->AddComponent<Recorder>(log, "r");
    // Switched off before the first frame, so Start is held back as well; it comes in the second
    // frame, after the second OnEnable.
    r->SetEnabled(false);
    Frames(1);
    r->SetEnabled(true);
    Frames(1);
    EXPECT_THAT(log, ElementsAre("r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable", "r.Start", "r.Update"));
}

TEST_F(LifecycleTest, DestroyRunsAtTheEndOfTheFrameWithDisableThenDestroy)
{
    GameObject* parent = GameObject::Create("p");
    auto* pr = parent->AddComponent<Recorder>(log, "p");
    GameObject* child = GameObject::Create("c", parent);
    auto* cr = child->AddComponent<Recorder>(log, "c");
    // Leaves the Update lines out, so that the log holds only what destruction causes.
    pr->recordUpdate = cr->recordUpdate = false;
    Frames(1);
    log.clear();

    Object::Destroy(parent);
    // Destroy has only marked the tree; no callback runs until the frame.
    EXPECT_THAT(log, IsEmpty());
    Frames(1);
    // The whole tree is disabled, parent first, before the first OnDestroy, so an OnDestroy finds
    // the components of the tree already switched off.
    EXPECT_THAT(log, ElementsAre("p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"));
    EXPECT_EQ(GameObject::Find("c"), nullptr);
}

// A child taken out of a tree marked for destruction before the pass lives on whole: unmarked, able
// to run routines, to be destroyed later; one moved into such a tree dies with it.
TEST_F(LifecycleTest, ChildMovedOutOfADyingTreeBeforeThePassSurvivesUnmarked)
{
    GameObject* parent = GameObject::Create("p");
    GameObject* escapee = GameObject::Create("escapee", parent);
    GameObject* grandchild = GameObject::Create("grandchild", escapee);
    GameObject* newcomer = GameObject::Create("newcomer");
    escapee->AddComponent<Recorder>(log, "e")->recordUpdate = false;
    grandchild->AddComponent<Recorder>(log, "g")->recordUpdate = false;
    newcomer->AddComponent<Recorder>(log, "n")->recordUpdate = false;
    Frames(1);
    log.clear();

    Object::Destroy(parent);
    // The mark reaches the whole tree as soon as Destroy is called, down to the grandchild.
    ASSERT_TRUE(grandchild->IsDestroying());
    // Moving out clears the mark on the moved object, on those below it and on their components;
    // moving in, on the next line, sets it.
    escapee->SetParent(nullptr);
    newcomer->SetParent(parent);
    EXPECT_FALSE(escapee->IsDestroying());
    EXPECT_FALSE(grandchild->IsDestroying());
    EXPECT_FALSE(grandchild->GetComponent<Recorder>()->IsDestroying());
    EXPECT_TRUE(newcomer->IsDestroying());
    Frames(1);
    // Only the newcomer is heard: the dying parent has no Recorder, and the two that escaped stay
    // switched on.
    EXPECT_THAT(log, ElementsAre("n.OnDisable", "n.OnDestroy"));

    struct Waiter : Component {
        Routine Wait() { co_await NextFrame{}; }
    };
    auto* waiter = grandchild->AddComponent<Waiter>();
    // A routine that starts shows that the grandchild counts as alive again, not merely as
    // unmarked.
    EXPECT_TRUE(waiter->StartRoutine(waiter->Wait()));
    // Turns false once the object is freed, which a plain pointer could not tell.
    Ref<GameObject> kept(escapee);
    Object::Destroy(escapee);
    Frames(1);
    EXPECT_FALSE(kept);
    // The log was not cleared, so the newcomer's two lines still lead.
    EXPECT_THAT(log, ElementsAre("n.OnDisable", "n.OnDestroy", "e.OnDisable", "g.OnDisable", "e.OnDestroy",
                                 "g.OnDestroy"));
}

// What the pass is taking down stays together, whatever its callbacks try: a child moved out of it or
// an object moved into it is refused, and each component hears its lifecycle once.
TEST_F(LifecycleTest, TreeBeingTornDownNeitherLosesNorGainsObjects)
{
    // The two moves fall into different halves of the teardown: one while the tree is being
    // disabled, the other while its OnDestroy calls run.
    struct Mover : Component {
        GameObject* out = nullptr;
        GameObject* in = nullptr;
        void OnDisable() override { out->SetParent(nullptr); }
        void OnDestroy() override { in->SetParent(gameObject()); }
    };
    GameObject* parent = GameObject::Create("p");
    auto* mover = parent->AddComponent<Mover>();
    GameObject* child = GameObject::Create("c", parent);
    child->AddComponent<Recorder>(log, "c")->recordUpdate = false;
    GameObject* outsider = GameObject::Create("outsider");
    outsider->AddComponent<Recorder>(log, "o")->recordUpdate = false;
    mover->out = child;
    mover->in = outsider;
    Ref<GameObject> childRef(child);
    Frames(1);
    log.clear();

    Object::Destroy(parent);
    // The second frame would bring out a callback heard twice or a late effect of the refused
    // moves.
    Frames(2);
    EXPECT_FALSE(childRef);
    EXPECT_THAT(log, ElementsAre("c.OnDisable", "c.OnDestroy"));
    EXPECT_EQ(outsider->parent(), nullptr);
    EXPECT_FALSE(outsider->IsDestroying());
    EXPECT_TRUE(Debug::Contains("Cannot move c: it is being destroyed", Debug::Level::Error));
    EXPECT_TRUE(Debug::Contains("Cannot move outsider under p: it is being destroyed", Debug::Level::Error));
}

// Nothing marked for destruction wakes again: not by its parent switching on in an OnDestroy, not by
// being switched on before the pass.
TEST_F(LifecycleTest, NothingMarkedForDestructionWakesAgain)
{
    // Switches the parent on in the middle of the pass, while the child that is being destroyed
    // still hangs under it.
    struct WakeParent : Component {
        void OnDestroy() override { gameObject()->parent()->SetActive(true); }
    };
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent);
    child->AddComponent<Recorder>(log, "c")->recordUpdate = false;
    child->AddComponent<WakeParent>();
    GameObject* asleep = GameObject::Create("asleep");
    asleep->AddComponent<Recorder>(log, "a")->recordUpdate = false;
    auto* component = GameObject::Create("host")->AddComponent<Recorder>(log, "k");
    component->recordUpdate = false;
    Frames(1);
    parent->SetActive(false);
    asleep->SetActive(false);
    component->SetEnabled(false);
    log.clear();

    Object::Destroy(child);
    Object::Destroy(asleep);
    Object::Destroy(component);
    // Both calls come after Destroy but before the pass, and neither may lead to an OnEnable.
    asleep->SetActive(true);
    component->SetEnabled(true);
    Frames(1);
    // The component goes first although it was queued last; the two objects follow in the order
    // they were queued. No OnDisable appears, since all three were already off.
    EXPECT_THAT(log, ElementsAre("k.OnDestroy", "c.OnDestroy", "a.OnDestroy"));
    // Shows that the OnDestroy above did switch the parent on, so the child's silence means
    // something.
    EXPECT_TRUE(parent->activeInHierarchy());
}

// A component Destroy was asked of, asleep, stays asleep when its object wakes: no Awake, OnEnable,
// Start or Update before its end.
TEST_F(LifecycleTest, ComponentMarkedForDestructionStaysAsleepWhenItsObjectWakes)
{
    struct Sleeper : Component {
        std::vector<std::string>* log = nullptr;
        void Start() override
        {
            log->push_back("Start");
            // Marks itself while awake, then goes through off and on: the switch off is still
            // heard, the switch on is not, and neither is the Update that would have followed
            // Start.
            Object::Destroy(this);
            gameObject()->SetActive(false);
            gameObject()->SetActive(true);
        }
        void Update() override { log->push_back("Update"); }
        void OnEnable() override { log->push_back("OnEnable"); }
        void OnDisable() override { log->push_back("OnDisable"); }
    };
    GameObject* o = GameObject::Create("o");
    // Sleeper gets its log only after AddComponent has returned. On an active object OnEnable
    // would run before that, with log still null.
    o->SetActive(false);
    o->AddComponent<Recorder>(log, "r");
    Object::Destroy(o->GetComponent<Recorder>());
    o->AddComponent<Sleeper>()->log = &log;
    o->SetActive(true);
    Frames(2);
    // The Recorder leaves no line at all, not even an OnDestroy, because it never woke.
    EXPECT_THAT(log, ElementsAre("OnEnable", "Start", "OnDisable"));
}

// Something moved or switched off by a callback while its object goes to sleep ends in the state its
// flags say, with its OnDisable heard.
TEST_F(LifecycleTest, CallbacksDuringDeactivationLeaveEveryoneSettled)
{
    struct Meddler : Component {
        GameObject* leaving = nullptr;
        Component* switchedOff = nullptr;
        // Changes the scene while the engine is still working through the deactivation that called
        // it: either its object leaves the parent, or a neighbour is disabled and the object
        // switched on again.
        void OnDisable() override
        {
            if (leaving)
                leaving->SetParent(nullptr);
            if (switchedOff) {
                switchedOff->SetEnabled(false);
                gameObject()->SetActive(true);
            }
        }
    };
    GameObject* parent = GameObject::Create("p");
    GameObject* first = GameObject::Create("first", parent);
    GameObject* second = GameObject::Create("second", parent);
    first->AddComponent<Meddler>()->leaving = first;
    second->AddComponent<Recorder>(log, "second")->recordUpdate = false;
    GameObject* flicker = GameObject::Create("flicker");
    auto* meddler = flicker->AddComponent<Meddler>();
    auto* recorder = flicker->AddComponent<Recorder>(log, "f");
    recorder->recordUpdate = false;
    meddler->switchedOff = recorder;
    Frames(1);
    log.clear();

    parent->SetActive(false);
    // Out from under the parent only its own flag counts, and that is still on.
    EXPECT_TRUE(first->activeInHierarchy());
    // The sibling must be reached even though the parent lost a child halfway through.
    EXPECT_FALSE(second->activeInHierarchy());
    flicker->SetActive(false);
    EXPECT_TRUE(flicker->activeInHierarchy());
    recorder->SetEnabled(true);
    // The recorder was hit twice, by its object going off and by SetEnabled, yet hears a single
    // OnDisable. OnEnable comes only with the last call, because its own flag was off when the
    // object came back.
    EXPECT_THAT(log, ElementsAre("second.OnDisable", "f.OnDisable", "f.OnEnable"));
}

// Destruction queued while the pass runs is carried out in the same pass, components included.
TEST_F(LifecycleTest, DestructionQueuedDuringThePassHappensInIt)
{
    struct Takes : Component {
        Component* victim = nullptr;
        void OnDestroy() override { Object::Destroy(victim); }
    };
    GameObject* killer = GameObject::Create("killer");
    auto* takes = killer->AddComponent<Takes>();
    auto* victim = GameObject::Create("other")->AddComponent<Recorder>(log, "v");
    takes->victim = victim;
    Frames(1);
    log.clear();

    Object::Destroy(killer);
    Frames(1);
    // The victim still gets its Update, being unmarked until the killer's OnDestroy runs, and is
    // gone by the end of that same frame.
    EXPECT_THAT(log, ElementsAre("v.Update", "v.OnDisable", "v.OnDestroy"));
    Frames(1);
    // Another frame adds nothing, so the victim was not taken down twice.
    EXPECT_THAT(log, ElementsAre("v.Update", "v.OnDisable", "v.OnDestroy"));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame)
{
    struct Spawner : Component {
        std::vector<std::string>* log = nullptr;
        void Update() override
        {
            // Without the guard a further Recorder would be added on each Update.
            if (!done) {
                done = true;
                gameObject()->AddComponent<Recorder>(*log, "late");
            }
        }
        bool done = false;
    };
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Spawner>()->log = &log;
    Frames(1);
    // Waking happens at once, inside the Update that adds the component; Start and Update wait for
    // the next frame.
    EXPECT_THAT(log, ElementsAre("late.Awake", "late.OnEnable"));
    Frames(1);
    EXPECT_THAT(log, ElementsAre("late.Awake", "late.OnEnable", "late.Start", "late.Update"));
}

// The pass skips sleeping components without looking at them; what an update wakes or stops further
// on is heard in the same pass, what it wakes behind it from the next frame on.
TEST_F(LifecycleTest, UpdateThatWakesOrStopsOthersIsHeardInTheSamePass)
{
    struct Switcher : Component {
        std::vector<GameObject*> objects;
        void Update() override
        {
            // Index 0 was created before the switcher, so its turn in this frame has passed; the
            // other indices lie further on.
            objects[0]->SetActive(true);
            objects[70]->SetActive(false);
            objects[130]->SetActive(true);
            objects[150]->GetComponent<Recorder>()->SetEnabled(false);
            objects[199]->SetActive(true);
        }
    };
    std::vector<GameObject*> objects;
    GameObject* early = GameObject::Create("early");
    early->SetActive(false);
    early->AddComponent<Recorder>(log, "early");
    objects.push_back(early);
    auto* switcher = GameObject::Create("switcher")->AddComponent<Switcher>();
    for (int k = 1; k < 200; ++k) {
        GameObject* o = GameObject::Create("o");
        // Set before the Recorder is added, so that only 70 and 150 wake during the setup. Early
        // holds index 0, so each number is also its object's index.
        o->SetActive(k == 70 || k == 150);
        o->AddComponent<Recorder>(log, std::to_string(k));
        objects.push_back(o);
    }
    switcher->objects = objects;
    auto frameUpdates = [this] {
        log.clear();
        Frames(1);
        std::vector<std::string> updates;
        // Drops the OnEnable and OnDisable lines that the switching itself causes.
        for (const std::string& line : log)
            if (line.ends_with(".Start") || line.ends_with(".Update"))
                updates.push_back(line);
        return updates;
    };
    // 70 and 150 were awake but are stopped before their turn, so they never start; 130 and 199
    // start in the frame that wakes them.
    EXPECT_THAT(frameUpdates(), ElementsAre("130.Start", "130.Update", "199.Start", "199.Update"));
    // The switcher repeats the same calls, which now change nothing. Early, woken behind it last
    // frame, gets its Start.
    EXPECT_THAT(frameUpdates(), ElementsAre("early.Start", "early.Update", "130.Update", "199.Update"));
}

TEST_F(LifecycleTest, EngineShutdownDestroysEverything)
{
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Recorder>(log, "r")->recordUpdate = false;
    Object::DontDestroyOnLoad(GameObject::Create("kept"));
    GameObject::Find("kept")->AddComponent<Recorder>(log, "k");
    log.clear();
    engine.reset();
    // Each object is taken down whole before the next, and the one kept across loads goes too. No
    // frame has run, so there is no Start.
    EXPECT_THAT(log, ElementsAre("r.OnDisable", "r.OnDestroy", "k.OnDisable", "k.OnDestroy"));
}

// An OnDestroy on the way out of the engine may still create objects: they go through their lifecycle
// too, not freed unheard.
TEST_F(LifecycleTest, ObjectsCreatedDuringShutdownAreDestroyedToo)
{
    struct Heir : Component {
        std::vector<std::string>* log = nullptr;
        void OnDestroy() override { GameObject::Create("heir")->AddComponent<Recorder>(*log, "h"); }
    };
    GameObject* kept = GameObject::Create("kept");
    Object::DontDestroyOnLoad(kept);
    kept->AddComponent<Heir>()->log = &log;
    engine.reset();
    // The heir goes through its whole life within the shutdown, without a Start, as no frame
    // follows.
    EXPECT_THAT(log, ElementsAre("h.Awake", "h.OnEnable", "h.OnDisable", "h.OnDestroy"));
}

// The engine skips the calls a component type does not override; overrides further down a class
// tree, whatever their access, are still heard, in registry order with the others.
class StartsOnly : public Component {
public:
    std::vector<std::string>* log = nullptr;

private:
    void Start() override { log->push_back("starts.Start"); }
};
// Inherits the private Start and adds a private Update, so both calls have to be found at
// different levels of the class tree.
class UpdatesToo : public StartsOnly {
    void Update() override { GetComponent<StartsOnly>()->log->push_back("updates.Update"); }
};
class Silent : public Component {};

TEST_F(LifecycleTest, OverridesAnywhereInTheClassTreeAreHeardAndOthersSkipped)
{
    GameObject* o = GameObject::Create("o");
    o->AddComponent<StartsOnly>()->log = &log;
    o->AddComponent<Silent>();
    o->AddComponent<Recorder>(log, "r");
    o->AddComponent<UpdatesToo>()->log = &log;
    log.clear();
    Frames(2);
    // The second "starts.Start" comes from UpdatesToo, through its base class. In the second frame
    // only the two components that override Update are heard.
    EXPECT_THAT(log, ElementsAre("starts.Start", "r.Start", "r.Update", "starts.Start", "updates.Update", "r.Update",
                                 "updates.Update"));
    // A component without calls of its own is still found.
    EXPECT_NE(Engine::FindObjectOfType<Silent>(), nullptr);
}

} // namespace
} // namespace rd
