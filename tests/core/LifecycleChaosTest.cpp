/*
 * Drives seeded random scenes through an engine and reports a component whose callbacks come in a
 * wrong order. Run fills a World, whose Spawn gives each object one or two Chaos components; their
 * callbacks check and update a Track, then may call World::Act, which can set off further
 * callbacks before it returns. After each frame CheckSettled compares the flags with what was
 * heard, and Prune drops references to freed objects. The World must outlive the engine, since the
 * components refer to it up to their destructor.
 */
#include "core/GameObject.h"
#include "core/Routine.h"
#include "core/SceneManager.h"
#include "core/SphereCollider.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace rd {
namespace {

// Components that, from every callback, destroy, deactivate, disable, spawn, move, re-parent, keep
// across loads, load scenes and start or stop routines at random, over many frames. Whatever they
// do, each component must hear Awake at most once, OnEnable and OnDisable in pairs, OnDestroy once
// (when it woke) and last, and nothing may stay marked for destruction past a frame.

// What one component has heard; kept here because the component itself goes.
struct Track {
    // Counts rather than flags, so that a second call can be told from the first.
    int awake = 0;
    int start = 0;
    int destroyed = 0;
    // True between OnEnable and OnDisable; the other callbacks are judged against it.
    bool live = false;
};

class Chaos;

struct World {
    std::uint32_t seed = 0;
    std::mt19937 rng;
    // One entry per component made during the run, found by its id and never removed. Callbacks
    // that add components make the vector grow, so no Track reference may be held across Act.
    std::vector<Track> tracks;
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<Chaos>> chaos;
    // Actions left this frame, so that callbacks calling callbacks come to an end.
    int budget = 0;
    int depth = 0;
    int spawned = 0;

    // Gives 0 to n - 1, so n must be at least 1. The order of the rolls decides the run: one added
    // or moved changes what a seed does.
    int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    void Fail(const std::string& who, const std::string& what)
    {
        ADD_FAILURE() << "seed " << seed << ", " << who << ": " << what;
    }
    void Fail(std::size_t id, const std::string& what) { Fail("component " + std::to_string(id), what); }
    template <class T>
    T* Any(const std::vector<Ref<T>>& list)
    {
        // An empty list gives null without using a roll, and a reference whose object was freed
        // since the last Prune gives null too, so null is a normal draw.
        return list.empty() ? nullptr : list[static_cast<std::size_t>(Roll(static_cast<int>(list.size())))].Get();
    }
    GameObject* AnyObject() { return Any(objects); }
    void Spawn(GameObject* parent);
    void AddChaos(GameObject* object);
    void Act(Chaos& self);
    void Prune()
    {
        std::erase_if(objects, [](const Ref<GameObject>& o) { return !o; });
        std::erase_if(chaos, [](const Ref<Chaos>& c) { return !c; });
    }
};

class Chaos : public Component {
public:
    // The id is the index of the Track appended in the body, so the size has to be read before
    // emplace_back.
    explicit Chaos(World& world) : id(world.tracks.size()), world(world) { world.tracks.emplace_back(); }
    ~Chaos() override
    {
        // A component that woke must have heard exactly one OnDestroy by now, one that never woke
        // none.
        const Track& t = track();
        if (t.destroyed != (t.awake ? 1 : 0))
            world.Fail(id, "freed after " + std::to_string(t.destroyed) + " OnDestroy");
    }

    Routine Wander()
    {
        // Roll(4) gives 0 to 3, so the routine waits one to four times.
        for (int k = world.Roll(4); k >= 0; --k) {
            switch (world.Roll(3)) {
            case 0: co_await NextFrame{}; break;
            case 1: co_await EndOfFrame{}; break;
            default: co_await Seconds{0.05f}; break;
            }
            Hear("routine");
            if (!gameObject()->activeInHierarchy())
                world.Fail(id, "routine resumed on an inactive object");
            world.Act(*this);
        }
    }

    // Where its track is kept.
    const std::size_t id;

protected:
    void Awake() override
    {
        Hear("Awake");
        // Counted before Act, as in the callbacks below: Act may switch this same component, and
        // the nested callback checks itself against the Track.
        if (++track().awake > 1)
            world.Fail(id, "Awake twice");
        if (!gameObject()->activeInHierarchy())
            world.Fail(id, "Awake on an inactive object");
        world.Act(*this);
    }
    void OnEnable() override
    {
        Hear("OnEnable");
        if (track().live)
            world.Fail(id, "OnEnable twice");
        track().live = true;
        world.Act(*this);
    }
    void Start() override
    {
        Hear("Start");
        // The old count is compared: the first call sees 0 and passes, a second sees 1 and fails.
        if (track().start++ > 0 || !track().live)
            world.Fail(id, "Start twice or while switched off");
        world.Act(*this);
    }
    void Update() override
    {
        Hear("Update");
        if (!track().live || track().start == 0)
            world.Fail(id, "Update while switched off or before Start");
        if (world.Roll(4) == 0)
            world.Act(*this);
    }
    void OnDisable() override
    {
        Hear("OnDisable");
        if (!track().live)
            world.Fail(id, "OnDisable without OnEnable");
        track().live = false;
        world.Act(*this);
    }
    void OnDestroy() override
    {
        Hear("OnDestroy");
        if (track().live || track().awake == 0)
            world.Fail(id, "OnDestroy while switched on or before Awake");
        // Raised after Hear has looked at it, so the first OnDestroy passes, while a repeat or a
        // callback set off by the Act below is reported.
        ++track().destroyed;
        world.Act(*this);
    }
    void OnTriggerEnter(Collider*) override { Contact(); }
    void OnTriggerStay(Collider*) override { Contact(); }
    void OnTriggerExit(Collider*) override { Contact(); }

private:
    friend struct World;
    Track& track() { return world.tracks[id]; }
    void Hear(const char* what)
    {
        if (track().destroyed)
            world.Fail(id, std::string(what) + " after OnDestroy");
    }
    void Contact()
    {
        Hear("contact");
        if (!gameObject()->activeInHierarchy())
            world.Fail(id, "contact on an inactive object");
        if (world.Roll(8) == 0)
            world.Act(*this);
    }

    World& world;
};

// On an active object AddComponent runs Awake and OnEnable, and through them Act, before it
// returns; until then the new component is not in the list and cannot be drawn from it.
void World::AddChaos(GameObject* object) { chaos.emplace_back(object->AddComponent<Chaos>(*this)); }

void World::Spawn(GameObject* parent)
{
    GameObject* o = GameObject::Create("object " + std::to_string(spawned++), parent);
    // Listed before its components are added, so that their first callbacks can already draw it.
    objects.emplace_back(o);
    // Two rolls of five leave 25 places, so objects often share one and contacts arise.
    o->localPosition = {static_cast<float>(Roll(5)), 0, static_cast<float>(Roll(5))};
    o->AddComponent<SphereCollider>()->isTrigger = Roll(2) == 0;
    for (int k = Roll(2); k >= 0; --k)
        AddChaos(o);
}

void World::Act(Chaos& self)
{
    // Acts nest through the callbacks they cause. One may begin at depth 0 to 4, so at most five
    // are open at once.
    if (budget <= 0 || depth > 4)
        return;
    --budget;
    ++depth;
    GameObject* o = AnyObject();
    Chaos* c = Any(chaos);
    // Of the 13 values, 5 and 6 both re-parent, and default is reached by 12 alone. Each case
    // leaves by break, not return, so that depth is lowered again.
    switch (Roll(13)) {
    case 0: Object::Destroy(o); break;
    case 1: Object::Destroy(c); break;
    case 2:
        if (o)
            o->SetActive(Roll(2) == 0);
        break;
    case 3:
        if (c)
            c->SetEnabled(Roll(2) == 0);
        break;
    case 4:
        if (objects.size() < 40)
            Spawn(Roll(2) ? o : nullptr);
        break;
    case 5:
    case 6:
        // Two times in three the new parent is a drawn object, which may be the object itself or
        // one below it.
        if (o)
            o->SetParent(Roll(3) ? AnyObject() : nullptr, Roll(2) == 0);
        break;
    case 7: self.StartRoutine(Roll(2) ? "wander" : "", self.Wander()); break;
    case 8:
        if (c && Roll(2))
            c->StopRoutine("wander");
        else if (c)
            c->StopAllRoutines();
        break;
    case 9:
        if (o && chaos.size() < 80)
            AddChaos(o);
        break;
    case 10: Object::DontDestroyOnLoad(o); break;
    case 11:
        if (Roll(6) == 0) {
            // Run registers the first two names only, so the third asks for a scene that is not
            // there.
            const char* names[] = {"Chaos/A", "Chaos/B", "Chaos/Missing"};
            const char* name = names[Roll(3)];
            if (Roll(2))
                SceneManager::LoadScene(name);
            else
                SceneManager::LoadSceneAsync(name);
        }
        break;
    default:
        if (o)
            o->localPosition = {static_cast<float>(Roll(5)), 0, static_cast<float>(Roll(5))};
        break;
    }
    --depth;
}

class LifecycleChaosTest : public EngineFixture {
protected:
    // Between frames every object and component is in a settled state.
    static void CheckSettled(World& world)
    {
        for (const Ref<GameObject>& ref : world.objects) {
            GameObject* o = ref.Get();
            if (!o)
                continue;
            if (o->IsDestroying())
                world.Fail(o->name, "outlived its frame marked for destruction");
            // Looking one level up is enough: the parents come from Spawn as well, so they are in
            // the list and get the same check.
            bool expected = o->activeSelf() && (!o->parent() || o->parent()->activeInHierarchy());
            if (o->activeInHierarchy() != expected)
                world.Fail(o->name, "active in the hierarchy against its flags");
        }
        for (const Ref<Chaos>& ref : world.chaos) {
            Chaos* c = ref.Get();
            if (!c)
                continue;
            if (c->IsDestroying())
                world.Fail(c->id, "outlived its frame marked for destruction");
            if (world.tracks[c->id].live != c->isActiveAndEnabled())
                world.Fail(c->id, "OnEnable/OnDisable do not match its state");
        }
    }

    void Run(std::uint32_t seed)
    {
        World world;
        world.seed = seed;
        world.rng.seed(seed);
        // Assigning alone would build the new engine while the old one still exists.
        engine.reset();
        engine = std::make_unique<Engine>(platform);
        for (const char* name : {"Chaos/A", "Chaos/B"})
            SceneManager::RegisterScene(name, [&world] {
                for (int k = 0; k < 3; ++k)
                    world.Spawn(nullptr);
            });
        world.budget = 30;
        for (int k = 0; k < 12; ++k)
            world.Spawn(world.Roll(2) ? world.AnyObject() : nullptr);
        for (int frame = 0; frame < 300 && !HasFailure(); ++frame) {
            world.budget = 40;
            // Destruction may have emptied the scene; topping up keeps at least eight objects in
            // the list at the start of a frame.
            while (world.objects.size() < 8)
                world.Spawn(world.Roll(2) ? world.AnyObject() : nullptr);
            Frames(1);
            CheckSettled(world);
            world.Prune();
            Debug::Clear();
        }
        // Shutting the engine down runs the last lifecycles, which may still meddle.
        world.budget = 40;
        // Must happen before world goes out of scope, because the destructors and last callbacks
        // still write to its tracks.
        engine.reset();
    }
};

TEST_F(LifecycleChaosTest, EveryComponentHearsItsLifecycleInOrderWhateverTheCallbacksDo)
{
    // RD_CHAOS_SEEDS=n runs n seeds instead of the usual handful.
    const char* more = std::getenv("RD_CHAOS_SEEDS");
    // Text that does not start with a number parses as 0, and then no seed runs.
    std::uint32_t seeds = more ? static_cast<std::uint32_t>(std::strtoul(more, nullptr, 10)) : 20;
    for (std::uint32_t seed = 1; seed <= seeds && !HasFailure(); ++seed)
        Run(seed);
}

} // namespace
} // namespace rd
