/*
 * Checks how the games manager signs in, reports stage achievements and opens the achievements
 * screen. Some tests use the manager alone through Create or SignedIn; those that look at screens
 * or notices start the full set of managers through WithScreens. Sign-in answers arrive on the
 * next frame, so a test steps one frame after each request before reading the result. The local
 * service records requests and reports, which lets a test tell a call that was never made from one
 * that showed nothing.
 */
#include "content/GameContent.h"
#include "content/Managers.h"
#include "core/GameObject.h"
#include "core/SettingsStore.h"
#include "data/PlayerSettings.h"
#include "screens/NoticeBanner.h"
#include "screens/UIAchievement.h"
#include "screens/UIManager.h"
#include "screens/UIOption.h"
#include "services/GPGSIds.h"
#include "ServicesFixture.h"

#include <gmock/gmock.h>

#include <fmt/format.h>

namespace rd {
namespace {

class GooglePlayGameInfoTest : public ServicesFixture {
protected:
    // The manager on its own object, past its first frame.
    GooglePlayGameInfo& Create()
    {
        info = GameObject::Create("GooglePlayGameInfo")->AddComponent<GooglePlayGameInfo>();
        // The service is initialised only by this first frame, so SignIn has to come after it.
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
            // A milestone is reported as complete in one go, never as partial progress.
            EXPECT_EQ(r.percent, 100.0) << r.id;
            ids.push_back(r.id);
        }
        return ids;
    }
    // The launch's managers and screens, with the games manager they made, past its first frame.
    GooglePlayGameInfo& WithScreens()
    {
        // No score server: its calls fail at once instead of finding one that happens to listen.
        GameConfig::Set("serverUrl", "http://127.0.0.1:1/");
        GameContent::Register();
        // Language 1 gives the English texts the tests expect, and Kim is the name in the sign-in
        // notice. Both are stored before the managers are created.
        SettingsStore::SetInt("Language", 1);
        SettingsStore::SetString("NickName", "Kim");
        Managers::Create();
        Frames(1);
        // Managers::Create has already made the manager, so it is looked up here instead of adding
        // a second one with Create.
        info = GooglePlayGameInfo::Inst();
        return *info;
    }
    // The achievements screen, when it is loaded.
    static UIAchievement* Awards()
    {
        UIManager* screens = UIManager::Inst();
        // Asking isExist first means GetUI is reached only for a screen that is already loaded, so
        // looking does not change what is being tested.
        return screens && screens->isExist<UIAchievement>() ? screens->GetUI<UIAchievement>() : nullptr;
    }
    static bool AwardsShown() { return Awards() && Awards()->isShow(); }
    // The notice's text while it shows, else empty.
    static std::string Notice()
    {
        NoticeBanner* notice = NoticeBanner::Find();
        // The strip can exist while inactive; its old text must then not count as a notice.
        GameObject* strip = notice ? notice->beat.object.Get() : nullptr;
        return strip && strip->activeSelf() ? notice->label->text() : std::string();
    }

    GooglePlayGameInfo* info = nullptr;
};

TEST_F(GooglePlayGameInfoTest, SetsTheServiceUpBeforeItsFirstFrameWithoutSigningIn)
{
    info = GameObject::Create("GooglePlayGameInfo")->AddComponent<GooglePlayGameInfo>();
    // Adding the component alone does nothing to the service; set-up waits for the first frame.
    EXPECT_FALSE(games->IsInitialized());
    Frames(1);
    EXPECT_TRUE(games->IsInitialized());
    EXPECT_TRUE(games->Configuration().savedGames);
    EXPECT_TRUE(games->DebugLogOn());
    EXPECT_TRUE(games->IsActive());
    Frames(10);
    // Ten further frames show that sign-in is left to the player and does not start by itself.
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

    // The user was signed in a moment ago, so this shows that a failed attempt actively clears the
    // flag instead of leaving the old success.
    games->failSignIn = true;
    info->SignIn();
    Frames(1);
    EXPECT_FALSE(info->isLogin);
    EXPECT_TRUE(Debug::Contains(">>> Fail Login <<<", Debug::Level::Info));
    info->UnlockAchievement(10);
    // With isLogin false the unlock is dropped before it reaches the service.
    EXPECT_TRUE(games->Reports().empty());
}

TEST_F(GooglePlayGameInfoTest, OnlyTheTenMilestoneStagesAreReported)
{
    SignedIn();
    // Sweeps each stage from -10 to 120, which covers zero, negative tens, the stages between
    // milestones, and 110 and 120 just past the last one.
    for (int stage = -10; stage <= 120; ++stage)
        info->UnlockAchievement(stage);
    info->UnlockAchievement(1000);
    // ElementsAre demands exactly these ids in this order, so a single extra or repeated report
    // fails.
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
    // Also points info at the new manager; until here it still refers to the one from before the
    // restart.
    SignedIn();
    // This service object is new, so the unlock must have been kept somewhere that outlives the
    // old one.
    EXPECT_TRUE(games->IsUnlocked("CgkI_stage_20"));
    info->UnlockAchievement(20);
    // The new service starts with no reports, so the single entry is the repeated unlock and not a
    // leftover.
    EXPECT_THAT(ReportedIds(), ::testing::ElementsAre("CgkI_stage_20"));
}

TEST_F(GooglePlayGameInfoTest, AStageClearedBeforeSignInIsNeverReported)
{
    Create().UnlockAchievement(10);
    info->SignIn();
    Frames(5);
    ASSERT_TRUE(info->isLogin);
    // An unlock made too early is not queued: signing in later does not send it.
    EXPECT_TRUE(games->Reports().empty());
    EXPECT_FALSE(games->IsUnlocked(GPGSIds::achievement_stage_10()));
}

TEST_F(GooglePlayGameInfoTest, AchievementsScreenStaysClosedUntilASignInSucceeded)
{
    // The screen is asked for twice, once before any sign-in and once after a failed one; both
    // requests must be ignored.
    WithScreens().ShowAchievementUI();
    games->failSignIn = true;
    info->SignIn();
    Frames(1);
    info->ShowAchievementUI();
    Frames(1);
    EXPECT_EQ(games->AchievementsUiRequests(), 0);
    // The one request is the explicit SignIn above, so ShowAchievementUI does not try to sign in
    // by itself here.
    EXPECT_EQ(games->SignInRequests(), 1);
    // Null means the screen was not even loaded, which is stricter than being hidden.
    EXPECT_EQ(Awards(), nullptr);
}

TEST_F(GooglePlayGameInfoTest, AchievementsScreenAfterTheServiceLostTheUserSignsInAndAsksTwice)
{
    WithScreens().SignIn();
    Frames(1);
    // The manager's sign-in succeeded and only the service has dropped the user, so the request
    // goes ahead here instead of being ignored as in the previous test.
    games->LoseUser();
    info->ShowAchievementUI();
    // The first request came from SignIn, the second from ShowAchievementUI noticing that nobody
    // is signed in.
    EXPECT_EQ(games->SignInRequests(), 2);
    EXPECT_EQ(games->AchievementsUiRequests(), 1);
    // Asked at once, while nobody is signed in: the service shows nothing yet.
    EXPECT_FALSE(AwardsShown());

    Frames(1);
    // When the sign-in answers, the screen is requested again, and this time it opens.
    EXPECT_EQ(games->AchievementsUiRequests(), 2);
    EXPECT_TRUE(AwardsShown());
    EXPECT_TRUE(info->isLogin);
    // That sign-in only reopens the screen; it writes no login line of its own.
    EXPECT_EQ(CountLines(">>> Sucess Login <<<"), 1);
}

TEST_F(GooglePlayGameInfoTest, AchievementsScreenListsTheStageAchievementsLitWhenReachedAndIsReused)
{
    WithScreens().SignIn();
    Frames(1);
    info->UnlockAchievement(10);
    info->UnlockAchievement(30);
    info->ShowAchievementUI();
    // The service still has its user, so opening the screen needs no second sign-in.
    EXPECT_EQ(games->SignInRequests(), 1);
    UIAchievement* screen = Awards();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isShow());
    ASSERT_EQ(screen->entries.size(), 10u);
    for (std::size_t i = 0; i < screen->entries.size(); ++i) {
        SCOPED_TRACE(i);
        const UIAchievement::Entry& e = screen->entries[i];
        const UIAchievement::Row& row = screen->rows[i];
        bool reached = e.stage == 10 || e.stage == 30;
        // Rows follow the stages in order: index 0 is stage 10 and index 2 is stage 30, so those
        // two are the ones lit.
        EXPECT_EQ(e.stage, static_cast<int>(i + 1) * 10);
        EXPECT_EQ(e.id, GPGSIds::StageAchievements()[i]);
        EXPECT_EQ(e.unlocked, reached);
        EXPECT_EQ(row.labelStage->text(), fmt::format("STAGE {}", e.stage));
        EXPECT_EQ(row.labelState->text(), reached ? "REACHED" : "NOT YET");
        EXPECT_EQ(row.imgCheck->activeSelf(), reached);
        EXPECT_EQ(row.imgOpen->activeSelf(), !reached);
        EXPECT_EQ(row.face->color, reached ? UIAchievement::reachedFace : UIAchievement::openFace);
    }
    EXPECT_EQ(screen->labelCount->text(), "2 / 10 REACHED");

    screen->OnClickClose();
    EXPECT_FALSE(screen->isShow());
    // Unlocked while the screen is hidden, so the reused screen has to refresh its rows when shown
    // again and not only when first built.
    info->UnlockAchievement(50);
    info->ShowAchievementUI();
    EXPECT_EQ(Awards(), screen) << "the same screen shows again";
    EXPECT_TRUE(screen->isShow());
    // Index 4 is stage (4 + 1) * 10 = 50, which raises the count from 2 to 3.
    EXPECT_TRUE(screen->entries[4].unlocked);
    EXPECT_TRUE(screen->rows[4].imgCheck->activeSelf());
    EXPECT_EQ(screen->labelCount->text(), "3 / 10 REACHED");
}

TEST_F(GooglePlayGameInfoTest, AwardsSignsInFirstWhenNobodyHasAndEverySignInOrOutIsTold)
{
    WithScreens();
    games->failSignIn = true;
    // Unlike ShowAchievementUI, the button starts a sign-in when nobody is signed in, and opens
    // the screen only if that succeeds.
    info->OnClickAchievements();
    Frames(1);
    EXPECT_EQ(Notice(), "Sign-in failed");
    EXPECT_FALSE(AwardsShown());

    games->failSignIn = false;
    info->OnClickAchievements();
    Frames(1);
    EXPECT_EQ(Notice(), "Signed in as Kim");
    EXPECT_TRUE(AwardsShown());
    // One sign-in per click: the failed one and the one that worked.
    EXPECT_EQ(games->SignInRequests(), 2);

    // The options offer the way out, and back in.
    UIOption* options = UIManager::Inst()->GetUI<UIOption>();
    EXPECT_EQ(options->labelAccount->label->text(), "SIGN OUT");
    options->OnClickAccount();
    // Signing out takes effect at once, with no frame in between, whereas signing in again needs
    // one.
    EXPECT_FALSE(games->IsAuthenticated());
    EXPECT_EQ(Notice(), "Signed out");
    EXPECT_EQ(options->labelAccount->label->text(), "SIGN IN");
    options->OnClickAccount();
    Frames(1);
    EXPECT_TRUE(games->IsAuthenticated());
    EXPECT_EQ(Notice(), "Signed in as Kim");
    // The options screen is not reopened, so its button has to follow the account state by itself.
    EXPECT_EQ(options->labelAccount->label->text(), "SIGN OUT");

    // In Korean, with the name the player goes by now.
    PlayerSettings::Current().language = 0;
    SettingsStore::SetString("NickName", "[ff0000]철수");
    // Signing in again while already signed in still shows a notice, built from the language and
    // name as they are now.
    info->SignIn();
    Frames(1);
    EXPECT_EQ(Notice(), "[ff0000]철수님으로 로그인되었습니다");
    EXPECT_FALSE(NoticeBanner::Find()->label->markup) << "a name is shown as typed";
}

TEST_F(GooglePlayGameInfoTest, TheNoticeGoesAwayByItselfAfterItsFadeOrWhenPutAway)
{
    WithScreens().SignIn();
    Frames(1);
    ASSERT_FALSE(Notice().empty());
    // 180 frames are enough for the notice to fade out with nobody touching it.
    Frames(60 * 3);
    EXPECT_EQ(Notice(), "") << "gone after its fade";

    info->SignIn();
    Frames(1);
    ASSERT_FALSE(Notice().empty());
    // Hide works at once; no frame is run before the check.
    NoticeBanner::Find()->Hide();
    EXPECT_EQ(Notice(), "");
}

TEST_F(GooglePlayGameInfoTest, DestroyingTheManagerSignsOut)
{
    SignedIn();
    Object::Destroy(info->gameObject());
    // The sign-out is read from the service after a frame, since the manager behind info has been
    // destroyed.
    Frames(1);
    EXPECT_FALSE(games->IsAuthenticated());
}

} // namespace
} // namespace rd
