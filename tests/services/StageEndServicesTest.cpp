/*
 * Plays a real battle at stage 50 and checks what the end of the stage asks of the games and ads
 * services. The test keeps shared pointers to both services, so it can read their reports and show
 * requests afterwards.
 */
#include "services/AdsManager.h"
#include "services/GameConfig.h"
#include "services/GooglePlayGameInfo.h"
#include "services/LocalAdsService.h"
#include "services/LocalGamesService.h"
#include "support/PlayFixture.h"

#include <gmock/gmock.h>

namespace rd {
namespace {

// The stage loop's calls into the services at the end of a cleared stage, in a real battle.
class StageEndServicesTest : public PlayFixture {
protected:
    void SetUp() override
    {
        // The services are set before the base class creates the managers, so the managers start
        // with these and not with others.
        GameConfig::Reset();
        GooglePlayGameInfo::SetService(games);
        AdsManager::SetService(ads);
        PlayFixture::SetUp();
    }
    void TearDown() override
    {
        // The engine is torn down first, while the services are still in place.
        PlayFixture::TearDown();
        GooglePlayGameInfo::SetService(nullptr);
        AdsManager::SetService(nullptr);
        GameConfig::Reset();
    }

    std::shared_ptr<LocalGamesService> games = std::make_shared<LocalGamesService>();
    std::shared_ptr<LocalAdsService> ads = std::make_shared<LocalAdsService>();
};

TEST_F(StageEndServicesTest, StageFiftyReportsItsAchievementAndShowsAVideoOnlyAfterTenMinutes)
{
    for (bool longRun : {false, true}) {
        // Each pass builds everything anew, the first one included, although SetUp() has already
        // run once. Fresh services bring the report and show counts back to zero.
        engine.reset();
        games = std::make_shared<LocalGamesService>();
        ads = std::make_shared<LocalAdsService>();
        SetUp();
        Frames(1);
        GooglePlayGameInfo::Inst()->SignIn();
        Frames(1);
        StartBattle(50);
        if (longRun)
            AdsManager::Inst()->adTime = 601.0f;
        ClearStage();
        EXPECT_EQ(ads->ShowRequests(), longRun ? 1 : 0) << longRun;
        EXPECT_EQ(GameObject::Find("VideoAdCard") != nullptr, longRun) << longRun;
        ASSERT_EQ(games->Reports().size(), 1u) << longRun;
        EXPECT_EQ(games->Reports()[0].id, "CgkI_stage_50");
    }
}

} // namespace
} // namespace rd
