/*
 * Drives the headless game from launch to lobby against a score server and checks what it logs,
 * stores, shows and sends. Most tests talk to the server backed by the fixture's store; those that
 * need odd answers, or none, redirect the game with UseServer before ToLobby. In the tables each
 * row calls Restart first and writes its settings after it, so the launch finds them in place.
 * Requests finish while frames run, so a test waits for a log line or for idle HTTP before it
 * reads the results. The last test checks the version parser alone, without the fixture.
 */
#include "OnlineFixture.h"
#include "battle/MonsterManager.h"
#include "data/PlayerData.h"
#include "screens/UIMessage.h"
#include "services/Global.h"
#include "support/ScriptedServer.h"
#include "ui/InputField.h"

#include <fmt/format.h>
#include <optional>

namespace rd {
namespace {

using test::ScriptedServer;
using namespace std::chrono_literals;

class GlobalOnlineTest : public OnlineFixture {
protected:
    void SetUp() override
    {
        OnlineFixture::SetUp();
        // Language 1 gives the English texts that the tests compare; the one test that expects
        // Korean switches to 0 itself.
        SettingsStore::SetInt("Language", 1);
    }
    std::string NicknameOnServer()
    {
        // The only player on the server is this device.
        auto ranking = store->ReceiveAll(account, 10);
        // Anything but exactly one ranked player gives an empty name, so a missing or doubled
        // entry fails the caller's comparison instead of passing on the first row.
        return ranking.top->size() == 1 ? ranking.top->front().nickname : "";
    }
};

TEST_F(GlobalOnlineTest, ALaunchWritesGameInToTheServerLog)
{
    Launch();
    // The wait comes before the look into the store: the request is answered while frames run, so
    // the count of 1 is settled only once the game has logged it.
    EXPECT_TRUE(RunUntilLogged("<<<<<< Log => account : headless-device , contents : Game in >>>>>>"));
    EXPECT_EQ(store->LogLength(), 1u);
    EXPECT_TRUE(RunUntilLogged("<<<<<< VERSION : 1.0.6.0 >>>>>>"));
}

TEST_F(GlobalOnlineTest, ReceiveAdoptsOnlyAHigherServerScore)
{
    struct Case {
        const char* name;
        std::optional<int> server;
        std::optional<int> local;
        int expected;
    };
    // The larger score wins, and a null from the server counts as no score. The unknown account
    // must come first, because the later rows create it with Send. The first-launch row relies on
    // Restart leaving no BestScore behind: a leftover 40 would beat the server's 0.
    const Case cases[] = {
        {"unknown account (null)", std::nullopt, 40, 40},
        {"0 over a first launch", 0, std::nullopt, 0},
        {"lower", 10, 40, 40},
        {"equal", 40, 40, 40},
        {"higher", 1234, 40, 1234},
    };
    for (const Case& c : cases) {
        Restart();
        if (c.server)
            store->Send(account, "Tester", *c.server);
        if (c.local)
            SettingsStore::SetInt("BestScore", *c.local);
        SettingsStore::SetString("NickName", "Tester");
        ToLobby();
        // The line carries the score after the choice, not the server's answer: in the row "lower"
        // the server says 10 and the line says 40.
        std::string line =
            fmt::format("<<<<<< Receive => account : headless-device , score : {0} >>>>>>", c.expected);
        ASSERT_TRUE(RunUntilLogged(line)) << c.name;
        // The default of -1 tells a stored 0 from a missing key, which matters for the
        // first-launch row, where 0 must really be written.
        EXPECT_EQ(SettingsStore::GetInt("BestScore", -1), c.expected) << c.name;
        EXPECT_EQ(PlayerData::Inst()->bestScore, c.expected) << c.name;
        EXPECT_EQ(lobby()->labelBestScore->text(), fmt::format("Best Score : {0}", c.expected)) << c.name;
    }
}

TEST_F(GlobalOnlineTest, SendPostsGuestFirstThenTheTypedNickname)
{
    SettingsStore::SetInt("BestScore", 70);
    ToLobby();
    // With no stored name at the moment of the click, the score goes out at once under GUEST,
    // before the player has typed anything.
    SettingsStore::DeleteKey("NickName");
    Global::Inst()->OnClickSend();
    ASSERT_TRUE(RunUntilLogged("<<<<<< Send => account : headless-device , score : 70 >>>>>>"));
    EXPECT_EQ(NicknameOnServer(), "GUEST");
    EXPECT_EQ(store->Receive(account), 70);

    // Both posts log the same line. Without clearing, the second wait would be met by the first
    // post's line and the nickname could be read too early.
    Debug::Clear();
    // Hangul, spaces and an ampersand must reach the server unchanged, so this name also checks
    // how the request encodes its text.
    lobby()->uiInput->SetValue("별빛 & Co");
    Tap("btnOk");
    ASSERT_TRUE(RunUntilLogged("<<<<<< Send => account : headless-device , score : 70 >>>>>>"));
    EXPECT_EQ(NicknameOnServer(), "별빛 & Co");
}

// A run continued at stage 51 with 12,750 points, left through MENU, LOBBY, YES: it counts toward
// the bests as a lost run does, the lobby shows and sends the best, and the run cannot be resumed.
TEST_F(GlobalOnlineTest, LeavingABattleThroughTheMenuKeepsItsScoreAndSendsIt)
{
    struct Case {
        const char* name;
        std::optional<int> storedScore;
        std::optional<int> storedStage;
        int bestScore;
        int bestStage;
    };
    // An empty optional leaves the key unset. The run's 12,750 points and stage 51 replace 9000
    // and 40 but not 20000 and 80, and in that last row the lobby sends 20000, the best, not the
    // score of the run just left.
    const Case cases[] = {
        {"first bests", std::nullopt, std::nullopt, 12750, 51},
        {"lower bests", 9000, 40, 12750, 51},
        {"higher bests stay", 20000, 80, 20000, 80},
    };
    for (const Case& c : cases) {
        Restart();
        SettingsStore::SetString("NickName", "Tester");
        if (c.storedScore)
            SettingsStore::SetInt("BestScore", *c.storedScore);
        if (c.storedStage)
            SettingsStore::SetInt("BestStage", *c.storedStage);
        ContinueStoredRun(51, 12750, 300, {1, 1, 1, 1, 1, 1});
        ASSERT_EQ(MonsterManager::Inst()->stageNumber, 51) << c.name;
        ASSERT_EQ(MonsterManager::Inst()->score, 12750) << c.name;

        Tap("btnOption");
        Seconds(0.5f);
        Tap("btnHome");
        Tap("btnYes");
        // These three checks stand before the wait for the lobby on purpose: the tap on YES must
        // already have dropped the run and written the bests, not the later scene change or the
        // answer from the server.
        EXPECT_FALSE(SettingsStore::HasKey("SaveFile")) << c.name;
        EXPECT_EQ(SettingsStore::GetInt("BestScore"), c.bestScore) << c.name << ": stored at once";
        EXPECT_EQ(SettingsStore::GetInt("BestStage"), c.bestStage) << c.name << ": stored at once";

        std::string sent = fmt::format("<<<<<< Send => account : headless-device , score : {0} >>>>>>", c.bestScore);
        // There may be no lobby while the scene changes, so the pointer is tested before isShow.
        // The sent line is awaited too, since the store is read below.
        ASSERT_TRUE(RunUntil([&] { return lobby() && lobby()->isShow() && Debug::Contains(sent); })) << c.name;
        EXPECT_EQ(lobby()->labelBestScore->text(), fmt::format("Best Score : {0}", c.bestScore)) << c.name;
        EXPECT_EQ(PlayerData::Inst()->bestStage, c.bestStage) << c.name;
        EXPECT_EQ(store->Receive(account), c.bestScore) << c.name;
    }
}

TEST_F(GlobalOnlineTest, ANewerServerVersionAsksToGoToTheStore)
{
    struct Case {
        const char* version;
        bool asks;
    };
    for (Case c : {Case{"1.0.7.0", true}, Case{"1.0.6.9", false}}) {
        Restart();
        StartServer(c.version);
        SettingsStore::SetString("NickName", "Tester");
        ToLobby();
        ASSERT_TRUE(RunUntilLogged(fmt::format("<<<<<< VERSION : {0} >>>>>>", c.version))) << c.version;
        // Gives the box time to open after the log line; otherwise a hidden box in the second row
        // would prove little.
        Frames(2);
        UIMessage* box = UIMessage::Inst();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isShow(), c.asks) << c.version;
        if (!c.asks)
            continue;
        EXPECT_EQ(box->labelText->text(), "[ff0000]★[-] new version [ff0000]★[-]\ngo to the market");
        Tap("btnNo");
        // NO asks the platform to quit. The plain count of 1 holds because the first row is the
        // only one that answers the box.
        EXPECT_EQ(platform.quitRequests, 1);
    }
}

// The new-version question opens over the saved-game question of the same launch: each hears only
// its own answer.
TEST_F(GlobalOnlineTest, TheVersionQuestionOverTheSavedGameQuestionHearsItsOwnAnswer)
{
    struct Case {
        const char* versionAnswer;
        int quits;
        std::size_t storePages;
    };
    for (Case c : {Case{"btnNo", 1, 0}, Case{"btnYes", 0, 1}}) {
        SCOPED_TRACE(c.versionAnswer);
        Restart();
        StartServer("1.0.7.0");
        SettingsStore::SetInt("Language", 1);
        SettingsStore::SetString("NickName", "Tester");
        // An empty JSON object is enough to raise the question about the saved game; the run is
        // not continued here, so its contents do not matter.
        SettingsStore::SetString("SaveFile", "{}");
        ToLobby();
        ASSERT_TRUE(RunUntilLogged("<<<<<< VERSION : 1.0.7.0 >>>>>>"));
        UIMessage* box = UIMessage::Inst();
        ASSERT_TRUE(box->isShow());
        // Both questions share one box, so isShow alone cannot tell which of them is in front; the
        // text can.
        EXPECT_EQ(box->labelText->text(), "[ff0000]★[-] new version [ff0000]★[-]\ngo to the market");
        // The platform lives across the cases.
        int quits = platform.quitRequests;
        std::size_t pages = platform.openedUrls.size();
        Tap(c.versionAnswer);
        EXPECT_EQ(platform.quitRequests - quits, c.quits);
        EXPECT_EQ(platform.openedUrls.size() - pages, c.storePages);
        EXPECT_TRUE(SettingsStore::HasKey("SaveFile")) << "the saved run is not the version question's to delete";
        ASSERT_TRUE(box->isShow());
        EXPECT_EQ(box->labelText->text(), "Continue the game\nyou left unfinished?");
        // The same button name now answers the question underneath: it deletes the run, while the
        // quit count below must stay where the version answer left it, 1 after btnNo and 0 after
        // btnYes.
        Tap("btnNo");
        EXPECT_FALSE(SettingsStore::HasKey("SaveFile"));
        EXPECT_FALSE(box->isShow());
        EXPECT_EQ(platform.quitRequests - quits, c.quits);
    }
}

TEST_F(GlobalOnlineTest, VersionAnswersAreComparedUpToTheServersLastComponent)
{
    struct Case {
        const char* answer;
        bool review;
        bool asks;
        bool finalLine;
    };
    const Case cases[] = {
        {"1.0.5.0", true, false, true},
        {"2", false, false, true},
        {"1.1", false, false, true},
        {"1.1.0", false, true, true},
        {"1.0.6.0.0.1", false, false, false},
    };
    for (const Case& c : cases) {
        Restart();
        SettingsStore::SetInt("Language", 0);
        SettingsStore::SetString("NickName", "Tester");
        // Every path but /Version gets a null score, so the other requests of the launch end
        // without changing the best.
        ScriptedServer versions([&](const ScriptedServer::Request& r) {
            return ScriptedServer::Reply{200, r.target == "/Version" ? c.answer : "{\"score\":null}"};
        });
        UseServer(versions.Url());
        ToLobby();
        // This text gets logged in every row, even the one without a final line, so it is the one
        // wait that suits them all. The idle check after it makes the absence of lines and boxes
        // meaningful.
        ASSERT_TRUE(RunUntilLogged("1.0.6.0")) << c.answer;
        RunUntil([&] { return platform.http.RunningCount() == 0; });
        Frames(2);
        EXPECT_TRUE(Debug::Contains(c.answer)) << c.answer;
        EXPECT_EQ(Debug::Contains("Review Version"), c.review) << c.answer;
        EXPECT_EQ(UIMessage::Inst()->isShow(), c.asks) << c.answer;
        if (c.asks) {
            EXPECT_EQ(UIMessage::Inst()->labelText->text(), "새로운 버전이 있습니다.\n[ff0000]★[-] 마켓으로 가기 [ff0000]★[-]");
            Tap("btnYes");
            // Only the row 1.1.0 opens a page, so the whole list can be compared although the
            // platform outlives Restart.
            EXPECT_EQ(platform.openedUrls, std::vector<std::string>{GameConfig::Get("storePage")});
        }
        EXPECT_EQ(Debug::Contains(fmt::format("<<<<<< VERSION : {0} >>>>>>", c.answer)), c.finalLine) << c.answer;
    }
}

// Answers that the game must survive: each leaves the state as it was and writes its line.
TEST_F(GlobalOnlineTest, ABrokenServerChangesNothing)
{
    struct Case {
        const char* name;
        ScriptedServer::Reply reply;
        const char* receiveLine;
        const char* versionLine;
    };
    // The same reply goes to every request. The 999 is above the local 40, so a score wrongly
    // taken from a failed, late or text answer would show. A null line means that no error line is
    // expected for that row.
    const Case cases[] = {
        {"server error", {500, "{\"score\":999}"}, "ReceiveScore Error!!", "ReceiveVersion Error!!"},
        {"slow past the timeout", {200, "{\"score\":999}", 2000ms}, "ReceiveScore Error!!", "ReceiveVersion Error!!"},
        {"garbage", {200, "<html>not json"}, nullptr, nullptr},
        {"score as text", {200, "{\"score\":\"999\"}"}, nullptr, nullptr},
        {"empty answer", {200, ""}, "ReceiveScore Error!!", "ReceiveVersion Error!!"},
    };
    for (const Case& c : cases) {
        Restart();
        // The total limit of 400 ms cuts off the reply that is held back for 2000 ms, and keeps
        // the wait for it short.
        platform.http.SetLimits({.connectTimeoutMs = 500, .totalTimeoutMs = 400});
        ScriptedServer broken([&](const ScriptedServer::Request&) { return c.reply; });
        UseServer(broken.Url());
        SettingsStore::SetString("NickName", "Tester");
        SettingsStore::SetInt("BestScore", 40);
        ToLobby();
        // Idle HTTP alone would not do: the running count is also 0 before the requests start.
        // Four arrivals first show that the launch has really asked.
        RunUntil([&] { return broken.Received().size() >= 4; });
        // Every request has ended by now, one way or the other.
        RunUntil([&] { return platform.http.RunningCount() == 0; });
        Frames(2);
        if (c.receiveLine) {
            EXPECT_TRUE(Debug::Contains(c.receiveLine)) << c.name;
        }
        if (c.versionLine) {
            EXPECT_TRUE(Debug::Contains(c.versionLine)) << c.name;
        }
        // Binds only the rows without an error line: there the closing line with score 40 must be
        // absent. In the other rows the second half is false and the line may appear or not.
        EXPECT_FALSE(Debug::Contains("<<<<<< Receive => account : headless-device , score : 40 >>>>>>") &&
                     c.receiveLine == nullptr)
            << c.name << ": an unreadable answer ends the routine before its last line";
        EXPECT_EQ(SettingsStore::GetInt("BestScore"), 40) << c.name;
        EXPECT_EQ(PlayerData::Inst()->bestScore, 40) << c.name;
        EXPECT_FALSE(UIMessage::Inst()->isShow()) << c.name;
        EXPECT_EQ(platform.quitRequests, 0) << c.name;
    }
}

TEST_F(GlobalOnlineTest, NoServerAtAllGivesTheErrorLines)
{
    UseServer(ScriptedServer::RefusingUrl());
    SettingsStore::SetString("NickName", "Tester");
    ToLobby();
    // Entering the lobby does not stand in for this click: it is made so that a send is attempted
    // and can log its own error.
    Global::Inst()->OnClickSend();
    for (const char* line : {"Log Error!!", "ReceiveVersion Error!!", "ReceiveScore Error!!", "Send Error!!"})
        EXPECT_TRUE(RunUntilLogged(line)) << line;
}

TEST(VersionTextTest, ComponentsAreDecimalIntegersWithSpaceAround)
{
    using V = std::vector<long long>;
    EXPECT_EQ(Global::ParseVersion("1.0.7.0"), V({1, 0, 7, 0}));
    EXPECT_EQ(Global::ParseVersion(" 2 .\t3\n"), V({2, 3}));
    EXPECT_EQ(Global::ParseVersion("2"), V({2}));
    // One bad component voids the whole text: an empty one in the middle or at the end, a lone
    // sign, or a letter after digits. "1.0a" gives no value rather than 1 and 0.
    for (const char* bad : {"", "1..0", "1.x.0", "1.0.", "-", "1.0a"})
        EXPECT_FALSE(Global::ParseVersion(bad)) << bad;
}

} // namespace
} // namespace rd
