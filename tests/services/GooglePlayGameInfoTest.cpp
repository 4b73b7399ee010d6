#include "core/GameObject.h"
#include "services/AchievementsOverlay.h"
#include "services/GPGSIds.h"
#include "ServicesFixture.h"

#include <gmock/gmock.h>

namespace rd {
namespace {

class GooglePlayGameInfoTest : public ServicesFixture {
protected:
    // The manager on its own object, past its first frame.
    GooglePlayGameInfo& Create()
    {
        info = GameObject::Create("GooglePlayGameInfo")->AddComponent<GooglePlayGameInfo>();
        Frames(1);
        return *info;
    }
    GooglePlayGameInfo& SignedIn()
    {
        Create().SignIn();
        Frames(1);
        EXPECT_TRUE(info->isLogin);
        return *info;
    }
    std::vector<std::string> ReportedIds() const
    {
        std::vector<std::string> ids;
        for (const LocalGamesService::Report& r : games->Reports()) {
            EXPECT_EQ(r.percent, 100.0) << r.id;
            ids.push_back(r.id);
        }
        return ids;
    }
    static int OverlayObjects()
    {
        int count = 0;
        for (GameObject* o : Engine::Current().objects())
            if (o && o->name == "AchievementsOverlay")
                ++count;
        return count;
    }

    GooglePlayGameInfo* info = nullptr;
};

TEST_F(GooglePlayGameInfoTest, SetsTheServiceUpBeforeItsFirstFrameWithoutSigningIn)
{
    info = GameObject::Create("GooglePlayGameInfo")->AddComponent<GooglePlayGameInfo>();
    EXPECT_FALSE(games->IsInitialized());
    Frames(1);
    EXPECT_TRUE(games->IsInitialized());
    EXPECT_TRUE(games->Configuration().savedGames);
    EXPECT_TRUE(games->DebugLogOn());
    EXPECT_TRUE(games->IsActive());
    Frames(10);
    EXPECT_EQ(games->SignInRequests(), 0);
    EXPECT_FALSE(games->IsAuthenticated());
    EXPECT_FALSE(info->isLogin);
}

TEST_F(GooglePlayGameInfoTest, SignInAnswersOnTheNextFrameAndAFailureClearsIsLogin)
{
    Create().SignIn();
    EXPECT_FALSE(info->isLogin);
    Frames(1);
    EXPECT_TRUE(info->isLogin);
    EXPECT_TRUE(Debug::Contains(">>> Sucess Login <<<", Debug::Level::Info));

    games->failSignIn = true;
    info->SignIn();
    Frames(1);
    EXPECT_FALSE(info->isLogin);
    EXPECT_TRUE(Debug::Contains(">>> Fail Login <<<", Debug::Level::Info));
    info->UnlockAchievement(10);
    EXPECT_TRUE(games->Reports().empty());
}

TEST_F(GooglePlayGameInfoTest, OnlyTheTenMilestoneStagesAreReported)
{
    SignedIn();
    for (int stage = -10; stage <= 120; ++stage)
        info->UnlockAchievement(stage);
    info->UnlockAchievement(1000);
    EXPECT_THAT(ReportedIds(), ::testing::ElementsAre("CgkI_stage_10", "CgkI_stage_20", "CgkI_stage_30",
                                                      "CgkI_stage_40", "CgkI_stage_50", "CgkI_stage_60",
                                                      "CgkI_stage_70", "CgkI_stage_80", "CgkI_stage_90",
                                                      "CgkI_stage_100"));
}

TEST_F(GooglePlayGameInfoTest, AStageClearedAgainInAContinuedRunIsReportedAgain)
{
    SignedIn().UnlockAchievement(20);
    info->UnlockAchievement(20);
    EXPECT_THAT(ReportedIds(), ::testing::ElementsAre("CgkI_stage_20", "CgkI_stage_20"));

    // The game closed and the saved run is continued: the service already has it, it is sent anyway.
    engine.reset();
    engine = std::make_unique<Engine>(platform);
    Resources::SetRoots({RD_RESOURCE_DIR});
    UseServices(std::make_shared<LocalGamesService>(), ads);
    SignedIn();
    EXPECT_TRUE(games->IsUnlocked("CgkI_stage_20"));
    info->UnlockAchievement(20);
    EXPECT_THAT(ReportedIds(), ::testing::ElementsAre("CgkI_stage_20"));
}

TEST_F(GooglePlayGameInfoTest, AStageClearedBeforeSignInIsNeverReported)
{
    Create().UnlockAchievement(10);
    info->SignIn();
    Frames(5);
    ASSERT_TRUE(info->isLogin);
    EXPECT_TRUE(games->Reports().empty());
    EXPECT_FALSE(games->IsUnlocked(GPGSIds::achievement_stage_10()));
}

TEST_F(GooglePlayGameInfoTest, AchievementsScreenStaysClosedUntilASignInSucceeded)
{
    Create().ShowAchievementUI();
    games->failSignIn = true;
    info->SignIn();
    Frames(1);
    info->ShowAchievementUI();
    Frames(1);
    EXPECT_EQ(games->AchievementsUiRequests(), 0);
    EXPECT_EQ(games->SignInRequests(), 1);
    EXPECT_EQ(OverlayObjects(), 0);
}

TEST_F(GooglePlayGameInfoTest, AchievementsScreenAfterTheServiceLostTheUserSignsInAndAsksTwice)
{
    SignedIn();
    games->LoseUser();
    info->ShowAchievementUI();
    EXPECT_EQ(games->SignInRequests(), 2);
    EXPECT_EQ(games->AchievementsUiRequests(), 1);
    // Asked at once, while nobody is signed in: the service shows nothing yet.
    EXPECT_EQ(GameObject::Find("AchievementsOverlay"), nullptr);

    Frames(1);
    EXPECT_EQ(games->AchievementsUiRequests(), 2);
    EXPECT_NE(GameObject::Find("AchievementsOverlay"), nullptr);
    EXPECT_TRUE(info->isLogin);
    // That sign-in only reopens the screen; it writes no login line of its own.
    EXPECT_EQ(CountLines(">>> Sucess Login <<<"), 1);
}

TEST_F(GooglePlayGameInfoTest, AchievementsScreenListsTheStageAchievementsAndIsReused)
{
    SignedIn().UnlockAchievement(10);
    info->UnlockAchievement(30);
    info->ShowAchievementUI();
    EXPECT_EQ(games->SignInRequests(), 1);
    GameObject* screen = GameObject::Find("AchievementsOverlay");
    ASSERT_NE(screen, nullptr);
    auto* overlay = screen->GetComponent<AchievementsOverlay>();
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(overlay->entries.size(), 10u);
    for (std::size_t i = 0; i < overlay->entries.size(); ++i) {
        const AchievementsOverlay::Entry& e = overlay->entries[i];
        EXPECT_EQ(e.stage, static_cast<int>(i + 1) * 10);
        EXPECT_EQ(e.id, GPGSIds::StageAchievements()[i]);
        EXPECT_EQ(e.unlocked, e.stage == 10 || e.stage == 30) << e.stage;
    }

    overlay->Close();
    info->UnlockAchievement(50);
    info->ShowAchievementUI();
    EXPECT_TRUE(screen->activeInHierarchy());
    EXPECT_TRUE(overlay->entries[4].unlocked);
    EXPECT_EQ(OverlayObjects(), 1);
}

TEST_F(GooglePlayGameInfoTest, DestroyingTheManagerSignsOut)
{
    SignedIn();
    Object::Destroy(info->gameObject());
    Frames(1);
    EXPECT_FALSE(games->IsAuthenticated());
}

} // namespace
} // namespace rd
