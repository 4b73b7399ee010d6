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
            progress.push_back(op->Progress());
            scenes.push_back(SceneManager::ActiveSceneName());
            co_await NextFrame{};
        }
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
    Object::DontDestroyOnLoad(keeper);
    auto* loader = keeper->AddComponent<Loader>();
    loader->StartRoutine(loader->Load("Scenes/B"));
    Frames(5);

    EXPECT_THAT(loader->progress, ElementsAre(0.0f, FloatEq(0.3f), FloatEq(0.6f), FloatEq(0.9f), 1.0f));
    EXPECT_THAT(loader->scenes, ElementsAre("Scenes/A", "Scenes/A", "Scenes/A", "Scenes/A", "Scenes/B"));
    EXPECT_EQ(GameObject::Find("inA"), nullptr);
    EXPECT_NE(GameObject::Find("inB"), nullptr);
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
    EXPECT_THAT(log, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.OnDisable", "a.OnDestroy"));
}

TEST_F(SceneTest, LoadingTheSameSceneAgainBuildsItAfresh)
{
    SceneManager::LoadScene("Scenes/A");
    Frames(1);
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
    auto op = SceneManager::LoadSceneAsync("Scenes/Missing");
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(Debug::Contains("Scene not found: Scenes/Missing", Debug::Level::Error));
    Frames(5);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Scenes/A");
}

} // namespace
} // namespace rd
