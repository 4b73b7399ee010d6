#include "core/BoxCollider.h"
#include "core/Debug.h"
#include "core/GameObject.h"
#include "core/Layers.h"
#include "core/Physics.h"
#include "core/Random.h"
#include "core/Ray.h"
#include "core/RaycastHit.h"
#include "core/SphereCollider.h"
#include "core/Time.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace rd {
namespace {

// Writes each trigger callback as "<frame> <Callback> <other object>" and checks on the way that
// they come in order: Enter before any Stay, Exit only after Enter, no second Enter in between.
class Contacts : public Component {
public:
    std::vector<std::string> log;
    std::set<Collider*> touching;
    // Runs after an Enter is written, for callbacks that meddle with the scene.
    std::function<void(Collider*)> onEnter;

protected:
    void OnTriggerEnter(Collider* other) override
    {
        Write("Enter", other);
        EXPECT_TRUE(touching.insert(other).second) << gameObject()->name << " entered twice";
        if (onEnter)
            onEnter(other);
    }
    void OnTriggerStay(Collider* other) override
    {
        Write("Stay", other);
        EXPECT_TRUE(touching.contains(other)) << gameObject()->name << " stays without enter";
    }
    void OnTriggerExit(Collider* other) override
    {
        Write("Exit", other);
        EXPECT_EQ(touching.erase(other), 1u) << gameObject()->name << " exits without enter";
    }
    // An object that leaves play hears no exits; its contacts start over when it is back.
    void OnDisable() override
    {
        if (!gameObject()->activeInHierarchy())
            touching.clear();
    }

private:
    void Write(const char* what, Collider* other)
    {
        log.push_back(std::to_string(Time::frameCount) + " " + what + " " + other->gameObject()->name);
    }
};

// Destroys a target from its Update, so the destruction lands at the end of a frame, after its steps.
class DestroyInUpdate : public Component {
public:
    Object* target = nullptr;
    bool component = false;

protected:
    void Update() override
    {
        if (component)
            Object::Destroy(static_cast<Component*>(target));
        else
            Object::Destroy(static_cast<GameObject*>(target));
        Object::Destroy(this);
    }
};

// One physics step per frame unless a test sets a longer frame.
class PhysicsTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        platform.frameTime = Time::fixedDeltaTime;
    }

    template <class Shape = BoxCollider>
    static GameObject* Make(const char* name, Vector3 position, bool trigger, GameObject* parent = nullptr)
    {
        GameObject* o = GameObject::Create(name, parent);
        o->localPosition = position;
        o->AddComponent<Shape>()->isTrigger = trigger;
        o->AddComponent<Contacts>();
        return o;
    }
    static std::vector<std::string>& Log(GameObject* o) { return o->GetComponent<Contacts>()->log; }
    static Collider* ColliderOf(GameObject* o) { return o->GetComponent<Collider>(); }
};

TEST_F(PhysicsTest, EnterOnceThenStayEveryStepThenExit)
{
    GameObject* trigger = Make("T", {}, true);
    GameObject* ball = Make<SphereCollider>("B", {5, 0, 0}, false);
    auto* second = trigger->AddComponent<Contacts>();
    second->SetEnabled(false);
    Frames(1);
    ball->localPosition = {0.9f, 0, 0};
    Frames(2);
    // Three steps in one frame: a stay each.
    platform.frameTime = 3 * Time::fixedDeltaTime;
    Frames(1);
    platform.frameTime = Time::fixedDeltaTime;
    ball->localPosition = {1.1f, 0, 0};
    Frames(2);

    EXPECT_THAT(Log(trigger), ElementsAre("2 Enter B", "3 Stay B", "4 Stay B", "4 Stay B", "4 Stay B", "5 Exit B"));
    EXPECT_THAT(Log(ball), ElementsAre("2 Enter T", "3 Stay T", "4 Stay T", "4 Stay T", "4 Stay T", "5 Exit T"));
    // Every component of the object hears, a disabled one too (it may switch itself on in response).
    EXPECT_EQ(second->log, Log(trigger));
}

TEST_F(PhysicsTest, HeldStepsHearNothingAndTheirClockWaits)
{
    platform.frameTime = 1.5f * Time::fixedDeltaTime;
    GameObject* trigger = Make("T", {}, true);
    Make<SphereCollider>("B", {0.9f, 0, 0}, false);
    Frames(1);
    Physics::Hold(true);
    Frames(3);
    Physics::Hold(false);
    // Half a step was left over before the hold: this frame makes two.
    Frames(1);
    EXPECT_THAT(Log(trigger), ElementsAre("1 Enter B", "5 Stay B", "5 Stay B"));
}

// A stall makes at most five steps and leaves no debt: the frame after it makes one again.
TEST_F(PhysicsTest, ALongFrameMakesFiveStepsAndDropsTheRest)
{
    GameObject* trigger = Make("T", {}, true);
    Make<SphereCollider>("B", {0.9f, 0, 0}, false);
    Frames(1);
    platform.frameTime = 12 * Time::fixedDeltaTime;
    Frames(1);
    platform.frameTime = Time::fixedDeltaTime;
    Frames(1);
    EXPECT_THAT(Log(trigger), ElementsAre("1 Enter B", "2 Stay B", "2 Stay B", "2 Stay B", "2 Stay B", "2 Stay B",
                                          "3 Stay B"));
}

TEST_F(PhysicsTest, ContactsNeedATriggerOnOneSide)
{
    struct Case {
        bool triggerA, triggerB, heard;
    } cases[] = {{true, false, true}, {false, true, true}, {true, true, true}, {false, false, false}};
    for (const Case& c : cases) {
        GameObject* a = Make("A", {}, c.triggerA);
        GameObject* b = Make<SphereCollider>("B", {0.5f, 0, 0}, c.triggerB);
        Frames(1);
        std::string frame = std::to_string(Time::frameCount);
        if (c.heard) {
            EXPECT_THAT(Log(a), ElementsAre(frame + " Enter B"));
            EXPECT_THAT(Log(b), ElementsAre(frame + " Enter A"));
        } else {
            EXPECT_THAT(Log(a), IsEmpty());
            EXPECT_THAT(Log(b), IsEmpty());
        }
        Object::Destroy(a);
        Object::Destroy(b);
        Frames(1);
    }
    // Colliders of one object never touch each other.
    GameObject* solo = Make("solo", {}, true);
    solo->AddComponent<SphereCollider>();
    Frames(2);
    EXPECT_THAT(Log(solo), IsEmpty());
}

TEST_F(PhysicsTest, SwitchingOneSideOffEndsTheContactAtOnce)
{
    // T is a trigger at the origin; O a solid box under a holder, overlapping it.
    struct SwitchCase {
        const char* name;
        std::function<void(GameObject* t, GameObject* o, bool on)> set;
        std::vector<std::string> tLog, oLog;
    };
    const SwitchCase cases[] = {
        {"other deactivated", [](GameObject*, GameObject* o, bool on) { o->SetActive(on); },
         {"1 Enter O", "1 Exit O", "2 Enter O", "2 Exit O"}, {"1 Enter T", "2 Enter T"}},
        {"other's parent deactivated", [](GameObject*, GameObject* o, bool on) { o->parent()->SetActive(on); },
         {"1 Enter O", "1 Exit O", "2 Enter O", "2 Exit O"}, {"1 Enter T", "2 Enter T"}},
        {"trigger deactivated", [](GameObject* t, GameObject*, bool on) { t->SetActive(on); },
         {"1 Enter O", "2 Enter O"}, {"1 Enter T", "1 Exit T", "2 Enter T", "2 Exit T"}},
        // A switched-off collider leaves its object active, so both sides hear the exit.
        {"other's collider disabled", [](GameObject*, GameObject* o, bool on) { ColliderOf(o)->SetEnabled(on); },
         {"1 Enter O", "1 Exit O", "2 Enter O", "2 Exit O"}, {"1 Enter T", "1 Exit T", "2 Enter T", "2 Exit T"}},
        {"trigger's collider disabled", [](GameObject* t, GameObject*, bool on) { ColliderOf(t)->SetEnabled(on); },
         {"1 Enter O", "1 Exit O", "2 Enter O", "2 Exit O"}, {"1 Enter T", "1 Exit T", "2 Enter T", "2 Exit T"}},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();
        engine = std::make_unique<Engine>(platform);
        GameObject* t = Make("T", {}, true);
        GameObject* o = Make("O", {0.5f, 0, 0}, false, GameObject::Create("holder"));
        Frames(1);
        // Off and on again before the next step still counts as leaving: a pooled object taken
        // back at once must be entered anew.
        c.set(t, o, false);
        c.set(t, o, true);
        Frames(1);
        c.set(t, o, false);
        Frames(2);
        EXPECT_EQ(Log(t), c.tLog);
        EXPECT_EQ(Log(o), c.oLog);
    }
}

// The collider made last is the later side of all its contacts, whose keys lie among others'.
TEST_F(PhysicsTest, ALaterSideLeavingEndsEachOfItsContactsAndNoOther)
{
    GameObject* wide = Make("W", {3, 0, 0}, true);
    wide->GetComponent<BoxCollider>()->size = {8, 1, 1};
    GameObject* a = Make("A", {0, 0, 0}, false);
    GameObject* b = Make("B", {3, 0, 0}, false);
    GameObject* c = Make("C", {6, 0, 0}, false);
    GameObject* late = Make("L", {3, 0, 0}, true);
    late->GetComponent<BoxCollider>()->size = {7, 1, 1};
    Frames(1);
    ColliderOf(late)->SetEnabled(false);
    Frames(1);
    EXPECT_THAT(Log(late), ElementsAre("1 Enter W", "1 Enter A", "1 Enter B", "1 Enter C", "1 Exit W", "1 Exit A",
                                       "1 Exit B", "1 Exit C"));
    for (GameObject* o : {a, b, c})
        EXPECT_THAT(Log(o), ElementsAre("1 Enter W", "1 Enter L", "1 Exit L", "2 Stay W")) << o->name;
}

TEST_F(PhysicsTest, InactiveOrDisabledCollidersTakeNoPartUntilSwitchedOn)
{
    struct Case {
        const char* name;
        // Builds O's collider switched off, the way pooled objects wait; returns how to switch it on.
        std::function<std::function<void()>(GameObject* holder, GameObject* o)> build;
    } cases[] = {
        {"object inactive before its collider was added",
         [](GameObject*, GameObject* o) -> std::function<void()> {
             o->SetActive(false);
             o->AddComponent<BoxCollider>();
             return [o] { o->SetActive(true); };
         }},
        {"parent inactive",
         [](GameObject* holder, GameObject* o) -> std::function<void()> {
             holder->SetActive(false);
             o->AddComponent<BoxCollider>();
             return [holder] { holder->SetActive(true); };
         }},
        {"collider disabled",
         [](GameObject*, GameObject* o) -> std::function<void()> {
             auto* box = o->AddComponent<BoxCollider>();
             box->SetEnabled(false);
             return [box] { box->SetEnabled(true); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();
        engine = std::make_unique<Engine>(platform);
        GameObject* holder = GameObject::Create("holder");
        GameObject* o = GameObject::Create("O", holder);
        o->localPosition = {0.5f, 0, 0};
        o->AddComponent<Contacts>();
        std::function<void()> switchOn = c.build(holder, o);
        GameObject* t = Make("T", {}, true);
        Frames(2);
        RaycastHit hit;
        Ray onlyO{{0.75f, 5, 0}, {0, -1, 0}};
        EXPECT_FALSE(Physics::Raycast(onlyO, hit, 10, "Default"));
        EXPECT_THAT(Log(t), IsEmpty());
        EXPECT_THAT(Log(o), IsEmpty());
        switchOn();
        Frames(1);
        EXPECT_THAT(Log(t), ElementsAre("3 Enter O"));
        EXPECT_THAT(Log(o), ElementsAre("3 Enter T"));
        EXPECT_TRUE(Physics::Raycast(onlyO, hit, 10, "Default"));
    }
}

TEST_F(PhysicsTest, DestroyedSideEndsItsContactsWhileItStillExists)
{
    struct Case {
        const char* name;
        bool destroyTrigger;
        bool onlyCollider;
        bool fromUpdate;
        std::vector<std::string> tLog, oLog;
    } cases[] = {
        // Destroyed at the end of frame 2, after that frame's stay.
        {"other object", false, false, true, {"1 Enter O", "2 Stay O", "2 Exit O"}, {"1 Enter T", "2 Stay T"}},
        {"trigger object", true, false, true, {"1 Enter O", "2 Stay O"}, {"1 Enter T", "2 Stay T", "2 Exit T"}},
        {"other's collider only", false, true, true,
         {"1 Enter O", "2 Stay O", "2 Exit O"}, {"1 Enter T", "2 Stay T", "2 Exit T"}},
        // Marked between frames: it takes no part in frame 2's step any more.
        {"other object, marked before the step", false, false, false, {"1 Enter O", "2 Exit O"}, {"1 Enter T"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();
        engine = std::make_unique<Engine>(platform);
        GameObject* t = Make("T", {}, true);
        GameObject* o = Make("O", {0.5f, 0, 0}, false);
        Frames(1);
        GameObject* victim = c.destroyTrigger ? t : o;
        Object* target = c.onlyCollider ? static_cast<Object*>(ColliderOf(victim)) : victim;
        if (c.fromUpdate) {
            auto* killer = GameObject::Create("killer")->AddComponent<DestroyInUpdate>();
            killer->target = target;
            killer->component = c.onlyCollider;
        } else {
            Object::Destroy(victim);
        }
        // The exit names the dying object, so reading it after its end would trip the sanitizers.
        Frames(1);
        GameObject* alive = c.destroyTrigger ? o : t;
        EXPECT_EQ(Log(alive), c.destroyTrigger ? c.oLog : c.tLog);
        if (c.onlyCollider) {
            EXPECT_EQ(Log(victim), c.oLog);
        }
        Frames(1);
        EXPECT_EQ(Log(alive), c.destroyTrigger ? c.oLog : c.tLog) << "nothing after the destruction";
    }
}

TEST_F(PhysicsTest, CallbackThatSwitchesItsObjectOffEndsItsOtherContactsThatStep)
{
    // A bullet goes back to its pool on its first hit while it overlaps four monsters at once; the
    // pool may also hand it out again at once, on the same spot.
    for (bool takenBack : {false, true}) {
        SCOPED_TRACE(takenBack ? "taken back at once" : "left in the pool");
        engine.reset();
        engine = std::make_unique<Engine>(platform);
        GameObject* bullet = Make<SphereCollider>("bullet", {}, true);
        bullet->GetComponent<Contacts>()->onEnter = [bullet, takenBack, first = true](Collider*) mutable {
            if (!first)
                return;
            first = false;
            bullet->SetActive(false);
            bullet->SetActive(takenBack);
        };
        std::vector<GameObject*> monsters;
        for (int i = 0; i < 4; ++i)
            monsters.push_back(Make(("M" + std::to_string(i)).c_str(), {0.1f * static_cast<float>(i), 0, 0}, false));
        Frames(2);

        // One hit in the first step; a bullet taken back enters every monster anew in the next.
        std::vector<std::string>& hits = Log(bullet);
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits[0].rfind("1 Enter M", 0), 0u) << hits[0];
        EXPECT_EQ(hits.size(), takenBack ? 5u : 1u);
        for (std::size_t i = 1; i < hits.size(); ++i)
            EXPECT_EQ(hits[i].rfind("2 Enter M", 0), 0u) << hits[i];
        // A monster whose side came before the bullet's heard it and hears it leave; the others
        // never hear it in that step, though they overlapped it.
        int heard = 0;
        for (GameObject* m : monsters) {
            SCOPED_TRACE(m->name);
            std::vector<std::string> rest = Log(m);
            if (rest.size() >= 2 && rest[0] == "1 Enter bullet") {
                ++heard;
                EXPECT_EQ(rest[1], "1 Exit bullet");
                rest.erase(rest.begin(), rest.begin() + 2);
            }
            EXPECT_EQ(rest, takenBack ? std::vector<std::string>{"2 Enter bullet"} : std::vector<std::string>{});
        }
        EXPECT_LE(heard, 1);
    }
}

// A component destroyed alone hears no contact after its OnDestroy, though its object stays in play
// and its other components hear on.
TEST_F(PhysicsTest, ComponentPastItsOnDestroyHearsNoExit)
{
    struct Leaving : Component {
        GameObject* trigger = nullptr;
        std::vector<std::string>* log = nullptr;
        void OnTriggerExit(Collider*) override { log->push_back("Exit"); }
        void OnDestroy() override
        {
            log->push_back("OnDestroy");
            trigger->SetActive(false);
        }
    };
    std::vector<std::string> log;
    GameObject* trigger = Make("T", {}, true);
    GameObject* ball = Make<SphereCollider>("B", {0.9f, 0, 0}, false);
    auto* leaving = ball->AddComponent<Leaving>();
    leaving->trigger = trigger;
    leaving->log = &log;
    Frames(1);
    Object::Destroy(leaving);
    Frames(1);
    EXPECT_THAT(log, ElementsAre("OnDestroy"));
    EXPECT_THAT(Log(ball), ElementsAre("1 Enter T", "2 Stay T", "2 Exit T"));
}

TEST_F(PhysicsTest, CallbacksMayDestroyAndSpawnCollidersMidStep)
{
    // Each monster kills the trigger that reached it and puts a fresh one in its place: the new one
    // joins from the next step, the dying one takes no part in the steps left of the frame.
    int spawned = 0;
    std::function<void(Collider*)> kill = [&](Collider* other) {
        // The cap keeps a faulty step from spawning without end.
        if (!other->isTrigger || spawned >= 50)
            return;
        Object::Destroy(other->gameObject());
        ++spawned;
        Make<SphereCollider>(("S" + std::to_string(spawned)).c_str(), {}, true);
    };
    for (int i = 0; i < 3; ++i)
        Make(("M" + std::to_string(i)).c_str(), {0.2f * static_cast<float>(i), 0, 0}, false)
            ->GetComponent<Contacts>()
            ->onEnter = kill;
    Make<SphereCollider>("S0", {}, true);
    platform.frameTime = 5 * Time::fixedDeltaTime;
    Frames(1);
    EXPECT_EQ(spawned, 5);
    Frames(1);
    EXPECT_EQ(spawned, 10);
    int triggersLeft = 0;
    for (GameObject* o : engine->objects())
        if (o && o->GetComponent<Collider>()->isTrigger)
            ++triggersLeft;
    EXPECT_EQ(triggersLeft, 1);
}

// A seeded scene of boxes and spheres, some under scaled parents, moved and switched about between
// steps; after every step what the colliders heard must equal a check of all pairs.
struct Scene {
    const char* name;
    int count;
    float spread;
    float maxSize;
    float cellSize;
};

TEST_F(PhysicsTest, GridFindsTheSameContactsAsCheckingAllPairs)
{
    const Scene scenes[] = {
        {"bunched in one cell", 120, 0.4f, 0.3f, 1.0f},
        {"spread over many cells", 400, 30.0f, 2.0f, 1.0f},
        {"shapes far larger than the cells", 120, 5.0f, 6.0f, 0.25f},
        {"cells larger than the board", 150, 6.0f, 1.0f, 50.0f},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        engine.reset();
        engine = std::make_unique<Engine>(platform);
        Random::InitState(7);
        Physics::SetCellSize(scene.cellSize);
        GameObject* scaled = GameObject::Create("scaled");
        scaled->localScale = {1.5f, 0.5f, 2.0f};
        std::vector<GameObject*> objects;
        auto place = [&](GameObject* o) {
            o->localPosition = {Random::Range(-scene.spread, scene.spread), Random::Range(-0.5f, 0.5f),
                                Random::Range(-scene.spread, scene.spread)};
        };
        for (int i = 0; i < scene.count; ++i) {
            GameObject* parent = Random::Range(0, 4) == 0 ? scaled : nullptr;
            GameObject* o = GameObject::Create("o" + std::to_string(i), parent);
            place(o);
            bool trigger = Random::Range(0, 2) == 0;
            if (Random::Range(0, 2) == 0) {
                auto* box = o->AddComponent<BoxCollider>();
                box->size = {Random::Range(0.05f, scene.maxSize), Random::Range(0.05f, scene.maxSize),
                             Random::Range(0.05f, scene.maxSize)};
                box->isTrigger = trigger;
            } else {
                auto* ball = o->AddComponent<SphereCollider>();
                ball->radius = Random::Range(0.05f, scene.maxSize) * 0.5f;
                ball->isTrigger = trigger;
            }
            o->AddComponent<Contacts>();
            objects.push_back(o);
        }
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            Frames(1);
            std::set<std::pair<Collider*, Collider*>> heard, expected;
            for (GameObject* o : objects)
                for (Collider* other : o->GetComponent<Contacts>()->touching)
                    heard.insert({ColliderOf(o), other});
            for (std::size_t i = 0; i < objects.size(); ++i) {
                for (std::size_t j = i + 1; j < objects.size(); ++j) {
                    Collider* a = ColliderOf(objects[i]);
                    Collider* b = ColliderOf(objects[j]);
                    if ((a->isTrigger || b->isTrigger) && a->Participates() && b->Participates() &&
                        a->Intersects(*b)) {
                        expected.insert({a, b});
                        expected.insert({b, a});
                    }
                }
            }
            EXPECT_EQ(heard, expected);
            if (round == 0) {
                EXPECT_GT(expected.size(), 20u) << "the scene should be crowded enough to mean something";
            }
            for (GameObject* o : objects) {
                if (Random::Range(0, 3) == 0)
                    place(o);
                if (Random::Range(0, 10) == 0)
                    o->SetActive(!o->activeSelf());
                if (Random::Range(0, 10) == 0)
                    ColliderOf(o)->SetEnabled(!ColliderOf(o)->enabled());
            }
        }
    }
}

// Writes the pair of collider slots of each Enter into one list shared by every object.
class EnterOrder : public Component {
public:
    static inline std::vector<std::pair<std::uint32_t, std::uint32_t>> heard;

protected:
    void OnTriggerEnter(Collider* other) override
    {
        std::uint32_t self = GetComponent<Collider>()->Slot();
        heard.emplace_back(std::min(self, other->Slot()), std::max(self, other->Slot()));
    }
};

// A seeded game hears its callbacks in the same order every run: by the slots of the pair, also for a
// crowd whose pairs the grid meets in quite another order.
TEST_F(PhysicsTest, ACrowdHearsItsContactsInSlotOrder)
{
    Random::InitState(3);
    std::vector<GameObject*> crowd;
    auto join = [&crowd](int count) {
        for (int i = 0; i < count; ++i) {
            GameObject* o = GameObject::Create("o" + std::to_string(crowd.size()));
            o->localPosition = {Random::Range(-2.0f, 2.0f), 0, Random::Range(-2.0f, 2.0f)};
            auto* ball = o->AddComponent<SphereCollider>();
            ball->radius = 1.2f;
            ball->isTrigger = crowd.size() % 2 == 0;
            o->AddComponent<EnterOrder>();
            crowd.push_back(o);
        }
    };
    join(70);
    EnterOrder::heard.clear();
    Frames(1);
    EXPECT_GT(EnterOrder::heard.size(), 600u) << "enough contacts for a large sort";
    EXPECT_TRUE(std::is_sorted(EnterOrder::heard.begin(), EnterOrder::heard.end()));

    // Newcomers take the slots of the destroyed, low among the old ones.
    for (std::size_t k = 0; k < crowd.size(); k += 3)
        Object::Destroy(crowd[k]);
    Frames(1);
    join(25);
    EnterOrder::heard.clear();
    Frames(1);
    EXPECT_GT(EnterOrder::heard.size(), 300u);
    EXPECT_TRUE(std::is_sorted(EnterOrder::heard.begin(), EnterOrder::heard.end()));
}

TEST_F(PhysicsTest, CellSizeMustBePositive)
{
    Physics::SetCellSize(2.5f);
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Debug::Clear();
        Physics::SetCellSize(bad);
        EXPECT_EQ(Physics::CellSize(), 2.5f);
        EXPECT_FALSE(Debug::Lines().empty());
    }
    // A fresh engine starts from the default.
    engine.reset();
    engine = std::make_unique<Engine>(platform);
    EXPECT_EQ(Physics::CellSize(), 1.0f);
}

class ColliderTest : public PhysicsTest {};

TEST_F(ColliderTest, ShapesOverlapInThreeDimensions)
{
    enum Shape { Box, Ball };
    struct Case {
        const char* name;
        Shape b;
        Vector3 at;
        bool overlap;
    } cases[] = {
        // Against a unit box at the origin; the other shape is unit too (a ball of radius 0.5).
        {"boxes apart on x", Box, {1.01f, 0, 0}, false},
        {"boxes touching", Box, {1.0f, 0, 0}, true},
        {"boxes above each other", Box, {0.5f, 1.2f, 0.5f}, false},
        {"boxes apart on z", Box, {0, 0, -1.1f}, false},
        {"box and ball face to face", Ball, {0.99f, 0, 0}, true},
        {"ball off the box corner", Ball, {0.9f, 0.9f, 0}, false},
        {"ball off the box top corner", Ball, {0.9f, 0.9f, 0.9f}, false},
        {"ball inside the box", Ball, {0.1f, 0, 0.1f}, true},
        {"ball above the box", Ball, {0, 1.05f, 0}, false},
    };
    GameObject* box = GameObject::Create("box");
    box->AddComponent<BoxCollider>();
    GameObject* ball = GameObject::Create("ball");
    ball->AddComponent<SphereCollider>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = GameObject::Create("o");
        o->localPosition = c.at;
        Collider* shape = c.b == Box ? static_cast<Collider*>(o->AddComponent<BoxCollider>())
                                     : static_cast<Collider*>(o->AddComponent<SphereCollider>());
        EXPECT_EQ(shape->Intersects(*ColliderOf(box)), c.overlap);
        EXPECT_EQ(ColliderOf(box)->Intersects(*shape), c.overlap);
        Object::Destroy(o);
    }
    struct BallCase {
        Vector3 at;
        bool overlap;
    } balls[] = {
        // Two unit balls: the diagonal ones sit just inside and just outside a center distance of 1.
        {{0.99f, 0, 0}, true}, {{0.57f, 0.57f, 0.57f}, true}, {{0.58f, 0.58f, 0.58f}, false}, {{0, -1.01f, 0}, false}};
    for (const BallCase& c : balls) {
        ball->localPosition = c.at;
        auto* other = GameObject::Create("other")->AddComponent<SphereCollider>();
        EXPECT_EQ(other->Intersects(*ColliderOf(ball)), c.overlap) << c.at.x << "," << c.at.y << "," << c.at.z;
        Object::Destroy(other->gameObject());
    }
}

TEST_F(ColliderTest, ShapesFollowTheScaleOfTheirParents)
{
    GameObject* parent = GameObject::Create("parent");
    parent->localPosition = {10, 0, 0};
    parent->localScale = {2, 3, -4};
    GameObject* child = GameObject::Create("child", parent);
    child->localPosition = {1, 0, 0};
    auto* box = child->AddComponent<BoxCollider>();
    box->center = {0, 1, 0};
    box->size = {1, 1, 1};
    auto* ball = child->AddComponent<SphereCollider>();
    ball->center = {0, 0, 1};
    ball->radius = 0.5f;

    Bounds b = box->bounds();
    EXPECT_NEAR(b.center.x, 12, 1e-5f);
    EXPECT_NEAR(b.center.y, 3, 1e-5f);
    EXPECT_NEAR(b.extents.x, 1, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1.5f, 1e-5f);
    EXPECT_NEAR(b.extents.z, 2, 1e-5f) << "a mirrored axis still covers the same box";
    EXPECT_NEAR(ball->worldCenter().z, -4, 1e-5f);
    EXPECT_NEAR(ball->worldRadius(), 2, 1e-5f) << "the largest axis of the scale";

    // The physics uses the scaled shapes: a probe only the scaled box reaches, and a ray onto its top.
    GameObject* probe = Make<SphereCollider>("probe", {12.9f, 4.4f, 1.9f}, true);
    probe->GetComponent<SphereCollider>()->radius = 0.05f;
    Frames(1);
    EXPECT_THAT(Log(probe), ElementsAre("1 Enter child"));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{12, 10, 0}, {0, -1, 0}}, hit, 100, "Default"));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 10 - 4.5f, 1e-4f);
    // Turning the parent moves the center but leaves the box axis-aligned.
    parent->localScale = {2, 3, 4};
    parent->SetLocalEulerAngles({0, 90, 0});
    b = box->bounds();
    EXPECT_NEAR(b.center.z, -2, 1e-4f);
    EXPECT_NEAR(b.extents.x, 1, 1e-4f);
    EXPECT_NEAR(b.extents.z, 2, 1e-4f);
}

class RaycastTest : public PhysicsTest {};

TEST_F(RaycastTest, NearestHitOnTheNamedLayerOnly)
{
    int units = Layers::Declare("Units");
    auto put = [](const char* name, Vector3 at, int layer, bool ball) {
        GameObject* o = GameObject::Create(name);
        o->localPosition = at;
        o->layer = layer;
        if (ball)
            o->AddComponent<SphereCollider>()->isTrigger = true;
        else
            o->AddComponent<BoxCollider>();
        return o;
    };
    // A column under a tap at (0, 10, 0): the nearer three must all be passed over.
    put("board", {0, 8, 0}, Layers::Declare("Board"), false);
    put("hidden", {0, 7, 0}, units, false)->SetActive(false);
    ColliderOf(put("off", {0, 6, 0}, units, false))->SetEnabled(false);
    put("range", {0, 5, 0}, units, true);
    put("unit", {0, 2, 0}, units, false);
    Frames(1);

    constexpr float kFar = std::numeric_limits<float>::infinity();
    struct Case {
        Ray ray;
        float maxDistance;
        const char* layer;
        const char* hit;
        float distance;
    } cases[] = {
        {{{0, 10, 0}, {0, -1, 0}}, kFar, "Units", "range", 4.5f},
        {{{0, 10, 0}, {0, -5, 0}}, kFar, "Units", "range", 4.5f},
        {{{0, 10, 0}, {0, -1, 0}}, 4.4f, "Units", nullptr, 0},
        {{{0, 10, 0}, {0, -1, 0}}, kFar, "Board", "board", 1.5f},
        {{{0, 10, 0}, {0, -1, 0}}, kFar, "Nobody", nullptr, 0},
        {{{0, 4.4f, 0}, {0, -1, 0}}, kFar, "Units", "unit", 1.9f},
        {{{0, 2, 0}, {0, -1, 0}}, kFar, "Units", "unit", 0},
        {{{0.2f, 5, 0}, {0, 1, 0}}, kFar, "Units", "range", 0},
        {{{-10, 2.2f, 0.3f}, {1, 0, 0}}, kFar, "Units", "unit", 9.5f},
        {{{-10, 2, 0}, {1, 0, 0}}, 9.4f, "Units", nullptr, 0},
        {{{0.6f, 10, 0}, {0, -1, 0}}, kFar, "Units", nullptr, 0},
        {{{-3, 6, 0}, {0.6f, -0.8f, 0}}, kFar, "Units", "unit", 4.375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " from " + std::to_string(c.ray.origin.x) + "," +
                     std::to_string(c.ray.origin.y));
        RaycastHit hit;
        bool found = Physics::Raycast(c.ray, hit, c.maxDistance, c.layer);
        ASSERT_EQ(found, c.hit != nullptr);
        if (!found)
            continue;
        EXPECT_EQ(hit.gameObject->name, c.hit);
        EXPECT_EQ(hit.collider, ColliderOf(hit.gameObject));
        Vector3 point = c.ray.origin + c.ray.direction.Normalized() * hit.distance;
        EXPECT_NEAR(hit.point.x, point.x, 1e-4f);
        EXPECT_NEAR(hit.point.y, point.y, 1e-4f);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    }

    EXPECT_TRUE(Debug::Contains("Layer not declared: Nobody", Debug::Level::Error));
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({{0, 10, 0}, {}}, hit, kFar, "Units"));
    EXPECT_TRUE(Debug::Contains("Raycast needs a direction", Debug::Level::Error));
}

} // namespace
} // namespace rd
