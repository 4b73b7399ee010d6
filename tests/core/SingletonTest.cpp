#include "core/GameObject.h"
#include "core/SceneManager.h"
#include "core/Singleton.h"
#include "support/EngineFixture.h"

namespace rd {

// Outside the anonymous namespace so that the type name reads plainly; named unlike the game's
// managers, so that no reader takes them for those.
class SceneWideManager : public Singleton<SceneWideManager> {};
class PersistentManager : public Singleton<PersistentManager> {};

namespace {

using SingletonTest = EngineFixture;

TEST_F(SingletonTest, MissingManagerLogsTheErrorLineAndGivesNull)
{
    EXPECT_EQ(SceneWideManager::Inst(), nullptr);
    EXPECT_TRUE(Debug::Contains("Singleton SceneWideManager is needed in the scene.", Debug::Level::Error));
}

TEST_F(SingletonTest, FindsTheFirstActiveInstanceAndCachesIt)
{
    GameObject* off = GameObject::Create("off");
    off->AddComponent<SceneWideManager>();
    off->SetActive(false);
    auto* on = GameObject::Create("on")->AddComponent<SceneWideManager>();
    EXPECT_EQ(SceneWideManager::Inst(), on);

    // Cached: a newer active instance does not replace it, and deactivation does not drop it.
    GameObject::Create("newer")->AddComponent<SceneWideManager>();
    on->gameObject()->SetActive(false);
    EXPECT_EQ(SceneWideManager::Inst(), on);
}

TEST_F(SingletonTest, SceneWideManagerIsFoundAnewAfterReloadPersistentOneStaysCached)
{
    SceneManager::RegisterScene("Scenes/scPlay", [] { GameObject::Create("manager")->AddComponent<SceneWideManager>(); });
    GameObject* keeper = GameObject::Create("PersistentManager");
    auto* player = keeper->AddComponent<PersistentManager>();
    Object::DontDestroyOnLoad(keeper);

    SceneManager::LoadScene("Scenes/scPlay");
    Frames(1);
    SceneWideManager* first = SceneWideManager::Inst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PersistentManager::Inst(), player);

    SceneManager::LoadScene("Scenes/scPlay");
    Frames(1);
    SceneWideManager* second = SceneWideManager::Inst();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, GameObject::Find("manager")->GetComponent<SceneWideManager>());
    EXPECT_EQ(PersistentManager::Inst(), player);
    EXPECT_FALSE(Debug::Contains("Singleton PersistentManager is needed in the scene."));
}

TEST_F(SingletonTest, CacheFromAnEarlierEngineIsDropped)
{
    GameObject::Create("manager")->AddComponent<SceneWideManager>();
    ASSERT_NE(SceneWideManager::Inst(), nullptr);
    engine.reset();
    engine = std::make_unique<Engine>(platform);
    EXPECT_EQ(SceneWideManager::Inst(), nullptr);
}

} // namespace
} // namespace rd
