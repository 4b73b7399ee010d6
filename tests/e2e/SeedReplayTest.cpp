#include "app/HeadlessRunner.h"
#include "battle/MonsterManager.h"
#include "core/BoxCollider.h"
#include "core/Debug.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/SphereCollider.h"
#include "core/Time.h"
#include "platform/headless/HeadlessPlatform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fmt/format.h>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace rd {
namespace {

// A seed must play the same game in every engine of a process, whatever engines ran before it:
// the bot's series and the tests play many runs one after another.

// The whole scene in one line: how many objects, and a hash of their names, states and places.
std::string SceneLine()
{
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](const void* data, std::size_t size) {
        for (std::size_t k = 0; k < size; ++k) {
            hash ^= static_cast<const unsigned char*>(data)[k];
            hash *= 1099511628211ull;
        }
    };
    int count = 0;
    for (const GameObject* o : Engine::Current().objects()) {
        if (!o)
            continue;
        ++count;
        mix(o->name.data(), o->name.size());
        bool active = o->activeInHierarchy();
        mix(&active, sizeof active);
        Vector3 at = o->position();
        mix(&at, sizeof at);
    }
    return fmt::format("{} objects, {:016x}", count, hash);
}

// What a run looks like at each cleared stage (score and scene), then its result line without the
// wall-clock time.
std::vector<std::string> Play(std::uint32_t seed, int untilStage)
{
    Debug::SetEcho(false);
    std::vector<std::string> seen;
    HeadlessRunner::Options options;
    options.seed = seed;
    options.speed = 3;
    options.untilStage = untilStage;
    options.onStageCleared = [&seen](int stage) {
        MonsterManager* stages = MonsterManager::Inst();
        seen.push_back(fmt::format("stage {} score {}: {}", stage, stages ? stages->score : -1, SceneLine()));
    };
    HeadlessRunner::Result result = HeadlessRunner::Run(options);
    result.wallSeconds = 0;
    seen.push_back(result.ToJson());
    return seen;
}

TEST(SeedReplayTest, ASeedPlaysTheSameRunAfterOtherRunsInTheProcess)
{
    std::vector<std::string> first = Play(2, 12);
    ASSERT_EQ(first.size(), 11u) << "ten cleared stages and the result";
    Play(1, 20);
    EXPECT_EQ(Play(2, 12), first) << "after another seed";
    EXPECT_EQ(Play(2, 12), first) << "after itself";
}

// Records the order in which a trigger hears its contacts.
class EnterOrder : public Component {
public:
    std::vector<std::string> heard;

protected:
    void OnTriggerEnter(Collider* other) override { heard.push_back(other->gameObject()->name); }
};

// Trigger callbacks follow object slots; a new engine hands them out as a fresh process does, so
// the objects made first are heard first, however the engine before left the slots.
TEST(SeedReplayTest, ANewEngineHearsContactsInCreationOrderWhateverTheEngineBeforeFreed)
{
    HeadlessPlatform platform;
    platform.frameTime = Time::fixedDeltaTime;
    {
        Engine earlier(platform);
        std::vector<GameObject*> made;
        for (int k = 0; k < 40; ++k)
            made.push_back(GameObject::Create("old"));
        for (GameObject* o : made)
            Object::Destroy(o);
        earlier.Frame();
        // Remade objects take the freed slots last-out-first: they hold them backwards.
        for (int k = 0; k < 40; ++k)
            GameObject::Create("remade");
    }
    Engine engine(platform);
    GameObject* area = GameObject::Create("area");
    auto* trigger = area->AddComponent<SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 5;
    auto* order = area->AddComponent<EnterOrder>();
    for (const char* name : {"a", "b", "c", "d"})
        GameObject::Create(name)->AddComponent<BoxCollider>();
    engine.Frame();
    EXPECT_THAT(order->heard, ElementsAre("a", "b", "c", "d"));
}

} // namespace
} // namespace rd
