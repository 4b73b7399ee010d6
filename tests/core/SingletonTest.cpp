#include "core/GameObject.h"
#include "core/SceneManager.h"
#include "core/Singleton.h"
#include "support/EngineFixture.h"

namespace rd {

// Outside the anonymous namespace so that the type name reads plainly.
class MonsterManager : public Singleton<MonsterManager> {};
class PlayerData : public Singleton<PlayerData> {};

namespace {

using SingletonTest = EngineFixture;

TEST_F(SingletonTest, MissingManagerLogsTheErrorLineAndGivesNull)
{
    EXPECT_EQ(MonsterManager::Inst(), nullptr);
    EXPECT_TRUE(Debug::Contains("Singleton MonsterManager is needed in the scene.", Debug::Level::Error));
}

TEST_F(SingletonTest, FindsTheFirstActiveInstanceAndCachesIt)
{
    GameObject* off = GameObject::Create("off");
    off->AddComponent<MonsterManager>();
    off->SetActive(false);
    auto* on = GameObject::Create("on")->AddComponent<MonsterManager>();
    EXPECT_EQ(MonsterManager::Inst(), on);

    // Cached: a newer active instance does not replace it, and deactivation does not drop it.
    GameObject::Create("newer")->AddComponent<MonsterManager>();
    on->gameObject()->SetActive(false);
    EXPECT_EQ(MonsterManager::Inst(), on);
}

TEST_F(SingletonTest, SceneManagerIsFoundAnewAfterReloadPersistentOneStaysCached)
{
    SceneManager::RegisterScene("Scenes/scPlay", [] { GameObject::Create("mm")->AddComponent<MonsterManager>(); });
    GameObject* keeper = GameObject::Create("PlayerData");
    auto* player = keeper->AddComponent<PlayerData>();
    Object::DontDestroyOnLoad(keeper);

    SceneManager::LoadScene("Scenes/scPlay");
    Frames(1);
    MonsterManager* first = MonsterManager::Inst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PlayerData::Inst(), player);

    SceneManager::LoadScene("Scenes/scPlay");
    Frames(1);
    MonsterManager* second = MonsterManager::Inst();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, GameObject::Find("mm")->GetComponent<MonsterManager>());
    EXPECT_EQ(PlayerData::Inst(), player);
    EXPECT_FALSE(Debug::Contains("Singleton PlayerData is needed in the scene."));
}

TEST_F(SingletonTest, CacheFromAnEarlierEngineIsDropped)
{
    GameObject::Create("mm")->AddComponent<MonsterManager>();
    ASSERT_NE(MonsterManager::Inst(), nullptr);
    engine.reset();
    engine = std::make_unique<Engine>(platform);
    EXPECT_EQ(MonsterManager::Inst(), nullptr);
}

} // namespace
} // namespace rd
