#include "RunningServer.h"
#include "SqliteStore.h"
#include "TempDir.h"
#include "app/HeadlessRunner.h"
#include "core/Debug.h"
#include "core/Engine.h"
#include "core/Platform.h"
#include "services/GameConfig.h"
#include "support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace rd {
namespace {

using test::ScriptedServer;
using namespace std::chrono_literals;

// Our real store behind our real server, with every Send taking a while: the Send the lobby makes
// when a lost run comes back to it is still on its way when the run ends.
class SlowSendStore : public server::ScoreStore {
public:
    explicit SlowSendStore(server::ScoreStore& inner) : inner(inner) {}

    void Send(std::string_view account, std::string_view nickname, std::int32_t score) override
    {
        std::this_thread::sleep_for(300ms);
        inner.Send(account, nickname, score);
    }
    void Log(std::string_view account, std::string_view contents) override { inner.Log(account, contents); }
    std::optional<std::int32_t> Receive(std::string_view account) override { return inner.Receive(account); }
    server::Ranking ReceiveAll(std::string_view account, std::size_t top) override
    {
        return inner.ReceiveAll(account, top);
    }
    std::size_t LogLength() override { return inner.LogLength(); }
    std::string Describe() const override { return "slow " + inner.Describe(); }

private:
    server::ScoreStore& inner;
};

// Whole headless runs, each in a fresh temporary data folder, against a server of the test's: by
// default the real one with the slow store.
class QuitOnlineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Debug::Clear();
        server::ServerOptions options = server::test::RunningServer::Quiet();
        options.limits.keepAliveTimeout = 0s;
        running = std::make_unique<server::test::RunningServer>(slow, options);
    }
    void TearDown() override { GameConfig::Reset(); }

    HeadlessRunner::Options OptionsFor(const std::string& serverUrl) const
    {
        GameConfig::Set("serverUrl", serverUrl);
        HeadlessRunner::Options options;
        options.seed = 1;
        options.speed = 3;
        options.skill = Bot::Skill::Novice;
        return options;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(running->Port()) + "/"; }
    std::optional<std::int32_t> BestOnServer() { return sqlite.Receive("headless-device"); }

    server::test::TempDir folder;
    server::SqliteStore sqlite{(folder.Path() / "scores.db").string(), 1000};
    SlowSendStore slow{sqlite};
    std::unique_ptr<server::test::RunningServer> running;
};

TEST_F(QuitOnlineTest, AHeadlessRunEndsOnlyOnceItsLastSendHasLanded)
{
    HeadlessRunner::Result result = HeadlessRunner::Run(OptionsFor(Url()));
    ASSERT_TRUE(result.ended);
    ASSERT_GT(result.score, 0);
    // Read at once: the store took the score before the server answered the Send.
    EXPECT_EQ(BestOnServer(), result.score);
}

TEST_F(QuitOnlineTest, TheGamesOwnQuitEndsTheRunThereAndStillWaitsForItsRequests)
{
    HeadlessRunner::Options options = OptionsFor(Url());
    options.onStageCleared = [](int stage) {
        if (stage == 2)
            Engine::Current().platform().Quit();
    };
    HeadlessRunner::Result result = HeadlessRunner::Run(options);
    EXPECT_FALSE(result.ended);
    EXPECT_LE(result.stage, 3);
    // The lobby sent the best of 0 on its way into the battle.
    EXPECT_EQ(BestOnServer(), 0);
}

TEST_F(QuitOnlineTest, RequestsToAServerThatNeverAnswersAreAbandonedWhenTheRunEnds)
{
    ScriptedServer silent([](const ScriptedServer::Request&) { return ScriptedServer::Reply{200, "", 1h}; });
    HeadlessRunner::Result result = HeadlessRunner::Run(OptionsFor(silent.Url()));
    EXPECT_TRUE(result.ended);
    EXPECT_TRUE(Debug::Contains("HTTP request to " + silent.Url() + "Send abandoned: the game quit before it finished",
                                Debug::Level::Warning));
}

} // namespace
} // namespace rd
