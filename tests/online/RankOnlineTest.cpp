/*
 * Drives the ranking screen through the whole game: a test launches to the lobby, taps into the
 * ranking, then reads back the labels, the visible rows and PlayerData. The rankings come from the
 * fixture's real server and store, filled by SeedRanking before the launch, or from a
 * ScriptedServer that UseServer puts in its place for bad answers and failures. Opening the screen
 * only starts the fetches, so a test waits with Loaded or RunUntil before it trusts the list.
 */
#include "OnlineFixture.h"
#include "data/PlayerData.h"
#include "screens/RankItem.h"
#include "screens/UIMessage.h"
#include "screens/UIRank.h"
#include "support/ScriptedServer.h"
#include "ui/Label.h"
#include "ui/UIWrapContentExt.h"

#include <algorithm>
#include <atomic>
#include <fmt/format.h>

namespace rd {
namespace {

using test::ScriptedServer;

class RankOnlineTest : public OnlineFixture {
protected:
    // Restart reaches this override through the virtual call, so the language and nickname are
    // written again after it has emptied the data folder.
    void SetUp() override
    {
        OnlineFixture::SetUp();
        SettingsStore::SetInt("Language", 1);
        SettingsStore::SetString("NickName", "Tester");
    }

    // Thirty players with scores 1000, 1100, ... 3900; this device holds 3750, the third place.
    void SeedRanking()
    {
        // P00 gets 1000 and P29 gets 1000 + 2900 = 3900. The 3750 sent below falls between P28
        // (3800) and P27 (3700), which makes it third of 31.
        for (int i = 0; i < 30; ++i)
            store->Send(fmt::format("player-{}", i), fmt::format("P{:02}", i), 1000 + 100 * i);
        store->Send(account, "Tester", 3750);
    }

    // Returns right after the tap, with the fetches possibly still under way; call Loaded before
    // reading rows.
    UIRank* OpenRanking()
    {
        Tap("btnRank");
        UIRank* rank = screens()->GetUI<UIRank>();
        return rank;
    }

    // Both conditions are needed: opening the screen starts two fetches, so one may have ended the
    // loading while the other is still on its way. Gives false if the frame limit of RunUntil runs
    // out first.
    bool Loaded(UIRank* rank)
    {
        return RunUntil([&] { return !rank->isLoading && platform.http.RunningCount() == 0; });
    }

    // The rows that show now, top first, as "rank|name|score|mine".
    std::vector<std::string> VisibleRows(UIRank* rank)
    {
        std::vector<RankItem*> rows;
        // The false leaves out inactive rows, so pooled rows that are not in use do not appear;
        // the pool count further down passes true instead.
        rank->content->gameObject()->GetComponentsInChildren(rows, false);
        // Recycled rows need not stand in child order, so the order comes from the position: the
        // larger y is higher on the screen.
        std::sort(rows.begin(), rows.end(), [](RankItem* a, RankItem* b) {
            return a->gameObject()->localPosition.y > b->gameObject()->localPosition.y;
        });
        std::vector<std::string> shown;
        for (RankItem* row : rows)
            shown.push_back(row->labelRank->text() + "|" + row->labelName->text() + "|" + row->labelScore->text() +
                            (row->imgMyRank->activeSelf() ? "|mine" : ""));
        return shown;
    }

    // Drags the list by dy screen pixels (positive = finger moves up) in small steps.
    void Drag(UIRank* rank, float dy)
    {
        // The middle of the window: the frame around the scrolling panel stays put.
        Vector2 at = ScreenPointOf(rank->content->gameObject()->parent()->parent());
        platform.PressPointer(at);
        Frames(1);
        // A drag of 3000 takes 150 moves of 20 pixels with a frame after each, so the list sees a
        // moving finger and not one jump. If dy is no multiple of 20 the last move overshoots, and
        // the release is still at exactly dy.
        for (float moved = 0; std::abs(moved) < std::abs(dy);) {
            moved += dy > 0 ? 20 : -20;
            platform.MovePointer({at.x, at.y - moved});
            Frames(1);
        }
        platform.ReleasePointer({at.x, at.y - dy});
        // Gives the list a second of frames after the release before anyone reads its rows.
        Seconds(1);
    }
};

TEST_F(RankOnlineTest, ShowsTheServersRankingWithThePlayersOwnRowHighlighted)
{
    SeedRanking();
    ToLobby();
    UIRank* rank = OpenRanking();
    ASSERT_NE(rank, nullptr);
    ASSERT_TRUE(Loaded(rank));
    EXPECT_EQ(rank->labelRank->text(), "MY RANK : 3");
    EXPECT_EQ(PlayerData::Inst()->userInfo.rank, 3);
    // Thirty seeded players and the device's own entry.
    ASSERT_EQ(PlayerData::Inst()->rankList.size(), 31u);
    EXPECT_EQ(rank->labelRankLoad->text(), "");

    auto rows = VisibleRows(rank);
    // Stops here on a short list, since the checks below index up to rows[3].
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0], "1|P29|3,900");
    EXPECT_EQ(rows[1], "2|P28|3,800");
    EXPECT_EQ(rows[2], "3|Tester|3,750|mine");
    EXPECT_EQ(rows[3], "4|P27|3,700");
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r.ends_with("|mine"); }), 1);
}

TEST_F(RankOnlineTest, TwentyRowsScrollThroughALongerRankingBothWays)
{
    SeedRanking();
    ToLobby();
    UIRank* rank = OpenRanking();
    ASSERT_TRUE(Loaded(rank));
    std::vector<RankItem*> pool;
    // Inactive rows count too, so this is the size of the whole pool and not just of what shows.
    rank->content->gameObject()->GetComponentsInChildren(pool, true);
    EXPECT_EQ(pool.size(), 20u);

    Drag(rank, 3000);
    auto bottom = VisibleRows(rank);
    ASSERT_FALSE(bottom.empty());
    EXPECT_EQ(bottom.back(), "31|P00|1,000") << "the last entry shows at the end of the list";
    // The bar in the prefix matters: without it ranks 10 to 19 would match as well.
    EXPECT_TRUE(std::none_of(bottom.begin(), bottom.end(), [](const std::string& r) { return r.starts_with("1|"); }));

    Drag(rank, -3000);
    auto top = VisibleRows(rank);
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.front(), "1|P29|3,900");
    // Emptied first so that the second count cannot include pointers from the first query.
    pool.clear();
    rank->content->gameObject()->GetComponentsInChildren(pool, true);
    EXPECT_EQ(pool.size(), 20u) << "rows are recycled, never created";
}

TEST_F(RankOnlineTest, AnUnreachableServerIsAskedAgainWithGrowingPausesWhileTheLoadingTextRuns)
{
    UseServer(ScriptedServer::RefusingUrl());
    ToLobby();
    UIRank* rank = OpenRanking();
    ASSERT_NE(rank, nullptr);
    Frames(1);
    EXPECT_EQ(rank->labelRankLoad->text(), "LOADING") << "the first text shows at the screen's first frame";
    std::vector<std::string> texts;
    // One sample each half second, in which the text gains a dot; after three dots it starts again
    // with none.
    for (int i = 0; i < 4; ++i) {
        Seconds(0.5f);
        texts.push_back(rank->labelRankLoad->text());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"LOADING.", "LOADING..", "LOADING...", "LOADING"}));
    Seconds(8);
    auto tries = std::count_if(Debug::Lines().begin(), Debug::Lines().end(),
                               [](const Debug::Line& l) { return l.text == "Null error"; });
    // Two fetches (creation and activation) over ten seconds: 1, 2, 4 s apart, not one per frame.
    EXPECT_GE(tries, 4);
    // With those pauses one fetch asks at about 0, 1, 3 and 7 s, which is four tries, or eight for
    // both. An ask on every frame would go far past the upper bound.
    EXPECT_LE(tries, 10);
    EXPECT_TRUE(rank->isLoading);
}

TEST_F(RankOnlineTest, AFailedAttemptSaysTheRankingIsOfflineUntilAnAnswerComes)
{
    // The first asks of both fetches (creation and activation) get nothing, as from a network that
    // is down; the next ones the ranking.
    std::atomic<int> asked{0};
    ScriptedServer server([&](const ScriptedServer::Request& r) {
        if (!r.target.starts_with("/ReceiveAll"))
            return ScriptedServer::Reply{200, "{\"score\":null}"};
        // The counter is read before it grows, so asks 0 and 1 get an empty body and ask 2 onwards
        // the ranking. It is declared before the server, so it outlives the handler that refers to
        // it.
        bool down = asked++ < 2;
        return ScriptedServer::Reply{200, down ? "" : R"([{"account":"1","score":5},{"nickname":"A","score":5}])"};
    });
    UseServer(server.Url());
    ToLobby();
    UIRank* rank = OpenRanking();
    ASSERT_NE(rank, nullptr);
    GameObject* line = rank->objOffline.Get();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Debug::Contains("Null error"); }));
    Frames(2);
    EXPECT_TRUE(line->activeInHierarchy());
    EXPECT_EQ(line->GetComponent<Label>()->text(), "OFFLINE: THE SERVER CANNOT BE REACHED");
    EXPECT_TRUE(rank->isLoading);
    EXPECT_NE(rank->labelRankLoad->text(), "") << "the loading text runs on above the line";

    ASSERT_TRUE(Loaded(rank));
    EXPECT_FALSE(line->activeSelf()) << "an answer takes the line away";
    // The answer has two elements, but the first is the header with the player's own rank; only
    // the second becomes a list entry.
    EXPECT_EQ(PlayerData::Inst()->rankList.size(), 1u);
}

TEST_F(RankOnlineTest, BrokenAnswersLeaveTheListAsItWas)
{
    // The last three fields are the expected outcome: the text of labelRank, the size of rankList,
    // and whether the screen still counts as loading.
    struct Case {
        const char* name;
        const char* answer;
        const char* header;
        std::size_t entries;
        bool loading;
    };
    // An answer that is no array keeps the one entry planted below. A header rank that is no
    // number still reaches the label, but the list ends empty and loading goes on. In the skipping
    // case B has no score, C a negative one and D a null, so A and E remain.
    const Case cases[] = {
        {"not an array", R"({"score":5})", "MY RANK : 0", 1, true},
        {"rank not a number", R"([{"account":"abc","score":1},{"nickname":"A","score":9}])", "MY RANK : abc", 0, true},
        {"rows without score skipped", R"([{"account":"2","score":1},{"nickname":"A","score":9},{"nickname":"B"},)"
                                       R"({"nickname":"C","score":-1},{"nickname":"D","score":null},{"nickname":"E","score":3}])",
         "MY RANK : 2", 2, false},
        {"header without score", R"([{"account":"7"},{"nickname":"A","score":9}])", "MY RANK : 0", 1, false},
        {"empty array", "[]", "MY RANK : 0", 0, false},
    };
    for (const Case& c : cases) {
        Restart();
        SettingsStore::SetInt("Language", 1);
        SettingsStore::SetString("NickName", "Tester");
        ScriptedServer server([&](const ScriptedServer::Request& r) {
            return ScriptedServer::Reply{200, r.target.starts_with("/ReceiveAll") ? c.answer : "{\"score\":null}"};
        });
        UseServer(server.Url());
        ToLobby();
        // Planted before the screen opens, so that a list left alone (one entry) can be told from
        // one that was emptied.
        PlayerData::Inst()->rankList = {UserInfo{1, 50, "before"}};
        UIRank* rank = OpenRanking();
        ASSERT_NE(rank, nullptr) << c.name;
        // Loaded would not do here, because the first two cases are expected to keep isLoading
        // true.
        RunUntil([&] { return platform.http.RunningCount() == 0; });
        Frames(2);
        EXPECT_EQ(rank->labelRank->text(), c.header) << c.name;
        EXPECT_EQ(PlayerData::Inst()->rankList.size(), c.entries) << c.name;
        EXPECT_EQ(rank->isLoading, c.loading) << c.name;
        // Valid indexes end at entries - 1, so the index equal to the size must be refused, also
        // for an empty list.
        EXPECT_FALSE(rank->OnCheckContent(static_cast<int>(c.entries))) << c.name;
        if (std::string(c.name) == "rows without score skipped") {
            EXPECT_EQ(PlayerData::Inst()->rankList[1].nickname, "E");
            EXPECT_EQ(PlayerData::Inst()->rankList[1].rank, 2) << "skipped rows leave no gap";
        }
    }
}

TEST_F(RankOnlineTest, OneBackPressClosesTheRankingAndNothingMore)
{
    SeedRanking();
    ToLobby();
    UIRank* rank = OpenRanking();
    ASSERT_TRUE(Loaded(rank));
    UIMessage* box = screens()->GetUI<UIMessage>();
    // A full press and release with frames after each, so that the second call counts as a new
    // press.
    auto back = [&] {
        platform.PressBack();
        Frames(1);
        platform.ReleaseBack();
        Frames(2);
    };
    back();
    EXPECT_FALSE(rank->isShow());
    EXPECT_FALSE(box->isShow()) << "the lobby below is not asked";
    back();
    EXPECT_TRUE(box->isShow()) << "the next press is the lobby's: it asks whether to quit";
}

} // namespace
} // namespace rd
