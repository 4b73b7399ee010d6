/*
 * Checks how scenes are loaded, replaced and left, with two scenes registered as small builder
 * functions. Loading goes on across frames, so a test requests a scene, advances the engine and
 * then looks up objects by name. Scene A counts its builds and records the lifecycle of its
 * object, which shows when a scene was really built or torn down. Objects marked with
 * DontDestroyOnLoad outlive the switch, and one of them carries the routine that watches a load
 * from start to end.
 */
#include "core/GameObject.h"
#include "core/Routine.h"
#include "core/SceneManager.h"
#include "support/EngineFixture.h"
#include "support/Recorder.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::FloatEq;

namespace rd {
namespace {

class SceneTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        SceneManager::RegisterScene("Scenes/A", [this] {
            ++builtA;
            // Recording of updates is turned off, so the log does not grow with the number of
            // frames run.
            GameObject::Create("inA")->AddComponent<Recorder>(log, "a")->recordUpdate = false;
        });
        SceneManager::RegisterScene("Scenes/B", [] { GameObject::Create("inB"); });
    }
    std::vector<std::string> log;
    int builtA = 0;
};

// Watches a load from a persistent object, frame by frame.
class Loader : public Component {
public:
    std::vector<float> progress;
    std::vector<std::string> scenes;
    Routine Load(const char* name)
    {
        auto op = SceneManager::LoadSceneAsync(name);
        while (!op->IsDone()) {
            // Sampling before the wait catches the state at the moment of the request, before any
            // frame has passed.
            progress.push_back(op->Progress());
            scenes.push_back(SceneManager::ActiveSceneName());
            co_await NextFrame{};
        }
        // One last sample after the loop shows the finished progress together with the new scene's
        // name.
        scenes.push_back(SceneManager::ActiveSceneName());
        progress.push_back(op->Progress());
    }
};

TEST_F(SceneTest, AsyncLoadRisesToNineTenthsThenSwitchesAndPersistentObjectsStay)
{
    SceneManager::LoadScene("Scenes/A");
    Frames(1);
    ASSERT_EQ(SceneManager::ActiveSceneName(), "Scenes/A");
    ASSERT_NE(GameObject::Find("inA"), nullptr);

    GameObject* keeper = GameObject::Create("keeper");
    // The routine lives on this object, so without the mark it would be destroyed in the switch
    // and never take its last sample.
    Object::DontDestroyOnLoad(keeper);
    auto* loader = keeper->AddComponent<Loader>();
    loader->StartRoutine(loader->Load("Scenes/B"));
    Frames(5);

    // The steps of 0.3 may carry rounding errors and are compared loosely; the start and the end
    // must be exact.
    EXPECT_THAT(loader->progress, ElementsAre(0.0f, FloatEq(0.3f), FloatEq(0.6f), FloatEq(0.9f), 1.0f));
    EXPECT_THAT(loader->scenes, ElementsAre("Scenes/A", "Scenes/A", "Scenes/A", "Scenes/A", "Scenes/B"));
    EXPECT_EQ(GameObject::Find("inA"), nullptr);
    EXPECT_NE(GameObject::Find("inB"), nullptr);
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
    // Leaving scene A disables its object before destroying it.
    EXPECT_THAT(log, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.OnDisable", "a.OnDestroy"));
}

TEST_F(SceneTest, LoadingTheSameSceneAgainBuildsItAfresh)
{
    SceneManager::LoadScene("Scenes/A");
    Frames(1);
    // The rebuilt object has the same name, so only a Ref to the old one can show that it was
    // destroyed.
    Ref<GameObject> first(GameObject::Find("inA"));
    SceneManager::LoadScene("Scenes/A");
    Frames(1);
    EXPECT_EQ(builtA, 2);
    EXPECT_FALSE(first);
    EXPECT_NE(GameObject::Find("inA"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndNothingChanges)
{
    SceneManager::LoadScene("Scenes/A");
    Frames(1);
    // A failed request still returns an operation, already done, so a caller that waits on it goes
    // straight on.
    auto op = SceneManager::LoadSceneAsync("Scenes/Missing");
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(Debug::Contains("Scene not found: Scenes/Missing", Debug::Level::Error));
    // Five frames are more than a whole load takes, so a switch that was wrongly left pending
    // would show up.
    Frames(5);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Scenes/A");
}

// A load asked for while another is under way replaces it: the first reports done without its scene
// being built, and the second takes its own frames. An unknown name replaces nothing and hurries
// nothing.
TEST_F(SceneTest, LaterLoadReplacesAPendingOneAndAnUnknownNameLeavesItAlone)
{
    SceneManager::LoadScene("Scenes/A");
    Frames(1);
    auto first = SceneManager::LoadSceneAsync("Scenes/B");
    Frames(1);
    auto second = SceneManager::LoadSceneAsync("Scenes/A");
    // The replaced load is done at once, with no frame in between, so a routine waiting for it is
    // not left hanging.
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(Debug::Contains("Scene load of Scenes/B replaced by Scenes/A", Debug::Level::Warning));

    SceneManager::LoadScene("Scenes/Missing");
    SceneManager::LoadSceneAsync("Scenes/Missing");
    // Progress counts from the second request: three frames bring it to 0.9 and the fourth builds
    // the scene. The frame spent on the first load is not credited.
    Frames(3);
    EXPECT_FALSE(second->IsDone());
    EXPECT_THAT(second->Progress(), FloatEq(0.9f));
    EXPECT_EQ(builtA, 1);
    Frames(1);
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(builtA, 2);
    EXPECT_EQ(GameObject::Find("inB"), nullptr);
}

// Keeping a child across loads keeps that child alone, where it stands in the world.
TEST_F(SceneTest, KeepingAChildAcrossLoadsDetachesItFromItsTree)
{
    SceneManager::LoadScene("Scenes/A");
    Frames(1);
    GameObject* parent = GameObject::Create("parent");
    parent->localPosition = {1, 2, 3};
    GameObject* kept = GameObject::Create("kept", parent);
    kept->localPosition = {10, 0, 0};
    Ref<GameObject> sibling(GameObject::Create("sibling", parent));
    Object::DontDestroyOnLoad(kept);
    EXPECT_EQ(kept->parent(), nullptr);
    // The local position (10, 0, 0) under a parent at (1, 2, 3) gives (11, 2, 3), which must
    // survive the detaching.
    EXPECT_EQ(kept->position(), Vector3(11, 2, 3));

    SceneManager::LoadScene("Scenes/B");
    Frames(1);
    EXPECT_EQ(GameObject::Find("kept"), kept);
    // The former parent and the sibling were not marked, so they go with the old scene.
    EXPECT_EQ(GameObject::Find("parent"), nullptr);
    EXPECT_FALSE(sibling);
}

} // namespace
} // namespace rd
