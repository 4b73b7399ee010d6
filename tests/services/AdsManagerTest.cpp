/*
 * Checks when a video ad may be shown and how its outcome is reported. The tests create the
 * manager on its own object, set adTime directly instead of running ten minutes of frames, and
 * then step frames to let the local ads service finish. Outcomes are read from the service's
 * request count, the log lines and the presence of the video card.
 */
#include "core/GameObject.h"
#include "services/VideoAdCard.h"
#include "ServicesFixture.h"

namespace rd {
namespace {

class AdsManagerTest : public ServicesFixture {
protected:
    AdsManager& Create()
    {
        manager = GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        return *manager;
    }
    static GameObject* Card() { return GameObject::Find("VideoAdCard"); }

    AdsManager* manager = nullptr;
};

const char* const kFinished = "Video completed - Offer a reward to the player";
const char* const kSkipped = "Video was skipped - Do NOT reward the player";
const char* const kFailed = "Video failed to show";

TEST_F(AdsManagerTest, CreationInitialisesWithTheConfiguredGameIdWithoutTestMode)
{
    // The id has to be set before Create, because the service is initialised while the component
    // is being added, with no frame run.
    GameConfig::Set("adGameId", "7654321");
    Create();
    EXPECT_TRUE(ads->IsInitialized());
    EXPECT_EQ(ads->GameId(), "7654321");
    EXPECT_FALSE(ads->TestMode());
}

TEST_F(AdsManagerTest, AdTimeSumsTheFrameTime)
{
    platform.frameTime = 0.25f;
    Create();
    EXPECT_EQ(manager->adTime, 0.0f);
    // Eight frames of 0.25 s add up to 2.0 s.
    Frames(8);
    EXPECT_FLOAT_EQ(manager->adTime, 2.0f);
}

TEST_F(AdsManagerTest, AVideoNeedsMoreThanTenMinutes)
{
    struct Case {
        float adTime;
        bool shows;
    };
    // The limit is strict: exactly 600 s is still refused, and 600.01 s is the first value here
    // that shows a video.
    for (Case c : {Case{0.0f, false}, Case{599.9f, false}, Case{600.0f, false}, Case{600.01f, true}}) {
        UseServices(games, std::make_shared<LocalAdsService>());
        Create();
        Frames(1);
        manager->adTime = c.adTime;
        manager->ShowVideo();
        EXPECT_EQ(ads->ShowRequests(), c.shows ? 1 : 0) << c.adTime;
        // A shown video resets the count at once, while a refused request must leave it exactly as
        // it was.
        EXPECT_EQ(manager->adTime, c.shows ? 0.0f : c.adTime) << c.adTime;
        EXPECT_EQ(Card() != nullptr, c.shows) << c.adTime;
        // The count goes on either way.
        Frames(1);
        EXPECT_FLOAT_EQ(manager->adTime, (c.shows ? 0.0f : c.adTime) + platform.frameTime) << c.adTime;
        Object::Destroy(manager->gameObject());
        // Runs as many frames as a video takes, so one shown in this round is over before the next
        // round swaps the service.
        Frames(ads->showFrames);
    }
}

TEST_F(AdsManagerTest, TwoRequestsWithinTenMinutesShowOneVideo)
{
    ads->showFrames = 2;
    // 601 s lets the first request through and resets the count; the two later requests come only
    // 1 and 11 frames after that, so both are refused.
    Create().adTime = 601.0f;
    manager->ShowVideo();
    Frames(1);
    manager->ShowVideo();
    Frames(10);
    manager->ShowVideo();
    EXPECT_EQ(ads->ShowRequests(), 1);
    EXPECT_EQ(CountLines(kFinished), 1);
}

TEST_F(AdsManagerTest, EachResultIsLoggedOnceAtItsLevelAfterTheVideoCloses)
{
    using R = AdsService::ShowResult;
    struct Case {
        R result;
        const char* line;
        Debug::Level level;
    };
    for (Case c : {Case{R::Finished, kFinished, Debug::Level::Info}, Case{R::Skipped, kSkipped, Debug::Level::Warning},
                   Case{R::Failed, kFailed, Debug::Level::Error}}) {
        Debug::Clear();
        UseServices(games, std::make_shared<LocalAdsService>());
        // With three frames per video, the card must still be up and the log silent after two
        // frames, and both must change on the third.
        ads->showFrames = 3;
        ads->result = c.result;
        Create().adTime = 700.0f;
        manager->ShowVideo();
        ASSERT_NE(Card(), nullptr) << c.line;
        Frames(2);
        EXPECT_EQ(CountLines(c.line), 0) << c.line;
        EXPECT_NE(Card(), nullptr) << c.line;
        Frames(1);
        EXPECT_TRUE(Debug::Contains(c.line, c.level)) << c.line;
        EXPECT_EQ(Card(), nullptr) << c.line;
        Frames(5);
        // Nothing but the line: no other result's line, no second report, the count untouched.
        EXPECT_EQ(Debug::Lines().size(), 1u) << c.line;
        // The count restarted at ShowVideo and has run 2 + 1 + 5 = 8 frames since; the result
        // callback must not reset it again.
        EXPECT_FLOAT_EQ(manager->adTime, 8 * platform.frameTime) << c.line;
        Object::Destroy(manager->gameObject());
    }
}

TEST_F(AdsManagerTest, AnUnreadyServiceReportsFailureThroughTheCallback)
{
    GameConfig::Set("adGameId", "");
    Create().adTime = 601.0f;
    EXPECT_TRUE(Debug::Contains("Ads service: no game id; videos will fail to show", Debug::Level::Error));
    manager->ShowVideo();
    // The count is spent even though no video can be shown.
    EXPECT_EQ(manager->adTime, 0.0f);
    // The failure arrives on the next frame, not from inside ShowVideo.
    EXPECT_FALSE(Debug::Contains(kFailed));
    Frames(1);
    EXPECT_TRUE(Debug::Contains(kFailed, Debug::Level::Error));
    EXPECT_EQ(Card(), nullptr);
}

} // namespace
} // namespace rd
