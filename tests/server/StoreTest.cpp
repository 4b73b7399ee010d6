/*
 * Tests the SQLite and Redis stores against the same rules. History makes a repeatable list of
 * Sends, Apply plays it into a store and Model works out the right ranking in memory. Standings
 * and Expected turn the store's and the model's results into text of one layout, so a single
 * comparison covers ranks, scores and nicknames. StoreTest cases run once per store kind, while
 * StoresTest cases deal with one store in particular or compare the two. Tests that need Redis are
 * skipped when it cannot be started.
 */
#include "RedisAddress.h"
#include "RedisConnection.h"
#include "RedisStore.h"
#include "RunningServer.h"
#include "SqliteStore.h"
#include "StoreError.h"
#include "TestHttp.h"
#include "TestStore.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <map>
#include <random>
#include <thread>

namespace rd::server::test {
namespace {

// A history of Sends with many equal scores, so the tie rule decides much of the order.
struct Send {
    std::string account;
    std::string nickname;
    std::int32_t score;
};

// 600 Sends over 60 accounts are about 10 each, and with 41 possible scores the bests crowd near
// 40 and often tie. A nickname such as n12v3 is the third-numbered variant for account 12, so an
// outdated one shows in the comparison.
std::vector<Send> History(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> account(0, 59);
    std::uniform_int_distribution<int> score(0, 40);
    std::uniform_int_distribution<int> name(0, 3);
    std::vector<Send> history;
    for (int i = 0; i < 600; ++i) {
        int a = account(random);
        history.push_back({"acct-" + std::to_string(a), "n" + std::to_string(a) + "v" + std::to_string(name(random)),
                           score(random)});
    }
    return history;
}

// What the ranking must be: best score, then the moment that best was first reached; latest nickname.
struct Model {
    struct Player {
        std::int32_t score;
        // The index in the history, which stands for the time of arrival.
        std::size_t reached;
        std::string nickname;
    };
    std::map<std::string, Player> players;

    explicit Model(const std::vector<Send>& history)
    {
        for (std::size_t i = 0; i < history.size(); ++i) {
            const Send& send = history[i];
            auto [it, isNew] = players.try_emplace(send.account, Player{send.score, i, send.nickname});
            // Strictly greater, so repeating a best does not move its moment: with A 10, B 10, A
            // 10 at indexes 0, 1 and 2, A keeps reached 0 and stays ahead of B.
            if (!isNew && send.score > it->second.score) {
                it->second.score = send.score;
                it->second.reached = i;
            }
            // Taken from every Send, even one with a lower score.
            it->second.nickname = send.nickname;
        }
    }

    std::vector<std::string> Order() const
    {
        std::vector<std::string> order;
        for (const auto& entry : players) {
            order.push_back(entry.first);
        }
        std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
            const Player& pa = players.at(a);
            const Player& pb = players.at(b);
            // No two players share a reached index, so there are no ties left and sort gives one
            // possible order.
            return pa.score != pb.score ? pa.score > pb.score : pa.reached < pb.reached;
        });
        return order;
    }
};

void Apply(ScoreStore& store, const std::vector<Send>& history)
{
    for (const Send& send : history) {
        store.Send(send.account, send.nickname, send.score);
    }
}

// Every player's rank and best, and the full top list, in one comparable text.
std::string Standings(ScoreStore& store, const Model& model)
{
    std::string text;
    for (const auto& entry : model.players) {
        Ranking ranking = store.ReceiveAll(entry.first, 0);
        text += entry.first + "#" + std::to_string(ranking.rank) + "=" + std::to_string(ranking.score) + " ";
    }
    for (const auto& row : *store.ReceiveAll("nobody", 1000).top) {
        text += row.nickname + ":" + std::to_string(row.score) + " ";
    }
    return text;
}

// Must keep the layout of Standings to the character, such as "acct-7#3=40 ", and walk the players
// in the same map order.
std::string Expected(const Model& model)
{
    std::string text;
    auto order = model.Order();
    for (const auto& entry : model.players) {
        auto rank = std::find(order.begin(), order.end(), entry.first) - order.begin() + 1;
        text += entry.first + "#" + std::to_string(rank) + "=" + std::to_string(entry.second.score) + " ";
    }
    for (const auto& account : order) {
        text += model.players.at(account).nickname + ":" + std::to_string(model.players.at(account).score) + " ";
    }
    return text;
}

class StoreTest : public ::testing::TestWithParam<TestStore::Kind> {
protected:
    void SetUp() override
    {
        // The 3 is the log cap that the log test below counts on.
        store = std::make_unique<TestStore>(GetParam(), 3);
        // Skipping in SetUp keeps the test body from running with a null store.
        if (!store->Get()) {
            GTEST_SKIP() << store->Why();
        }
    }

    std::unique_ptr<TestStore> store;
};

TEST_P(StoreTest, RanksFollowTheBestScoreThenWhoReachedItFirst)
{
    auto history = History(7);
    Model model(history);
    Apply(*store->Get(), history);
    EXPECT_EQ(Standings(*store->Get(), model), Expected(model));
}

TEST_P(StoreTest, ConcurrentSendsForOneAccountKeepTheMaximum)
{
    // Goes through HTTP, so the server's own threads call the store at the same time: 8 senders
    // with 40 Sends each, 320 in all.
    RunningServer server(*store->Get());
    constexpr int threads = 8;
    constexpr int sendsPerThread = 40;
    // Below the lowest possible score, so the first success replaces it.
    std::atomic<int> highest{-1};
    std::atomic<int> failures{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t) {
        senders.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t) * 7919u + 1);
            std::uniform_int_distribution<int> score(0, 1000000);
            for (int i = 0; i < sendsPerThread; ++i) {
                int s = score(random);
                std::string body = "nickname=t" + std::to_string(t) + "&account=racer&score=" + std::to_string(s);
                if (TestHttp::Post(server.Port(), "/Send", body).status != 200) {
                    // A refused Send is left out of highest, which must hold the best score the
                    // server accepted.
                    ++failures;
                    continue;
                }
                int seen = highest.load();
                // Raises highest to s unless it is already as high. A failed exchange reloads
                // seen: with s 500 and seen 300, another thread's 400 leads to a retry, while its
                // 700 ends the loop.
                while (s > seen && !highest.compare_exchange_weak(seen, s)) {
                }
            }
        });
    }
    for (auto& sender : senders) {
        sender.join();
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(store->Get()->Receive("racer"), highest.load());
    Ranking ranking = store->Get()->ReceiveAll("racer", 10);
    EXPECT_EQ(ranking.rank, 1);
    ASSERT_EQ(ranking.top->size(), 1u) << "one account stays one row";
    EXPECT_EQ(ranking.top->front().score, highest.load());
}

TEST_P(StoreTest, LogKeepsOnlyTheNewestLinesUpToItsCap)
{
    for (int i = 0; i < 7; ++i) {
        store->Get()->Log("dev-1", "line " + std::to_string(i));
    }
    EXPECT_EQ(store->Get()->LogLength(), 3u);
}

// These become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values(TestStore::Kind::Sqlite, TestStore::Kind::Redis),
                         [](const auto& info) { return TestStore::Name(info.param); });

TEST(StoresTest, BothStoresGiveTheSameRanksForTheSameHistory)
{
    TestStore sqlite(TestStore::Kind::Sqlite);
    TestStore redis(TestStore::Kind::Redis);
    if (!redis.Get()) {
        GTEST_SKIP() << redis.Why();
    }
    auto history = History(2024);
    Apply(*sqlite.Get(), history);
    Apply(*redis.Get(), history);
    Model model(history);
    // The stores are compared with each other; the model just supplies the accounts to ask about.
    EXPECT_EQ(Standings(*sqlite.Get(), model), Standings(*redis.Get(), model));
}

TEST(StoresTest, RedisKeepsOneArrivalCounterPerScoreHeld)
{
    TestStore redis(TestStore::Kind::Redis);
    if (!redis.Get()) {
        GTEST_SKIP() << redis.Why();
    }
    RedisConnection connection(*RedisAddress::Parse(redis.Redis()->Url()), std::chrono::milliseconds(2000));
    auto counters = [&] { return connection.Command({"HLEN", "rd:reached"})->integer; };
    // Each new best leaves the previous score without a holder, so 199 of the 200 counters must be
    // gone by the end.
    for (int score = 1; score <= 200; ++score) {
        redis.Get()->Send("climber", "c", score);
    }
    EXPECT_EQ(counters(), 1) << "one account holds one score";

    // A score still held keeps its counter, so who reaches it next still comes after who holds it.
    redis.Get()->Send("first", "f", 100);
    redis.Get()->Send("second", "s", 100);
    redis.Get()->Send("first", "f", 150);
    redis.Get()->Send("third", "t", 100);
    // The scores held are 200, 150 and 100. Had the counter for 100 gone when "first" moved on to
    // 150, "third" would start a new count and might not rank after "second".
    EXPECT_EQ(counters(), 3);
    auto ranking = redis.Get()->ReceiveAll("third", 10);
    ASSERT_EQ(ranking.top->size(), 4u);
    EXPECT_EQ((*ranking.top)[2].nickname, "s");
    EXPECT_EQ((*ranking.top)[3].nickname, "t");
}

TEST(StoresTest, SqliteRanksSurviveAReopen)
{
    TempDir dir;
    std::string path = (dir.Path() / "scores.db").string();
    auto history = History(99);
    Model model(history);
    {
        // The block closes this store before the file is opened again below; while it is open, a
        // second one must fail.
        SqliteStore store(path, 10);
        Apply(store, history);
        EXPECT_THROW({ SqliteStore second(path, 10); }, StoreError) << "one server per file";
    }
    SqliteStore reopened(path, 10);
    EXPECT_EQ(Standings(reopened, model), Expected(model));
    // New bests after the reopen still come after the old ones at equal scores.
    reopened.Send("late", "late", 40);
    // 40 is the highest score History can give, so "late", at index 600, ties with whoever reached
    // 40 and must come after them.
    history.push_back({"late", "late", 40});
    EXPECT_EQ(Standings(reopened, Model(history)), Expected(Model(history)));
}

TEST(StoresTest, RedisStoreRecoversWhenRedisRestarts)
{
    TestStore redis(TestStore::Kind::Redis);
    if (!redis.Get()) {
        GTEST_SKIP() << redis.Why();
    }
    redis.Get()->Send("dev-1", "Kim", 10);
    ASSERT_TRUE(redis.Redis()->Restart());
    // Pooled connections are dead and the scripts are gone; the next calls reconnect and reload them.
    EXPECT_NO_THROW(redis.Get()->Send("dev-1", "Kim", 20));
    // Redis came back empty, so the 20 and the rank below come from the Send after the restart.
    EXPECT_EQ(redis.Get()->Receive("dev-1"), 20);
    EXPECT_EQ(redis.Get()->ReceiveAll("dev-1", 5).rank, 1);
}

TEST(StoresTest, SeveralServersShareOneRedis)
{
    RedisProcess redis;
    if (!redis.Ready()) {
        GTEST_SKIP() << "Redis tests skipped: " << redis.Why();
    }
    auto address = *RedisAddress::Parse(redis.Url());
    constexpr auto ttl = std::chrono::milliseconds(100);
    RedisStore storeA(address, 10, ttl);
    RedisStore storeB(address, 10, ttl);
    RunningServer serverA(storeA);
    RunningServer serverB(storeB);
    ASSERT_EQ(TestHttp::Post(serverA.Port(), "/Send", "nickname=Kim&account=dev-1&score=10").status, 200);
    // The first element is the asking player's own rank, given as text under "account", and score;
    // the rows follow. This call also gives B the rows it will reuse.
    EXPECT_EQ(TestHttp::Get(serverB.Port(), "/ReceiveAll/?account=dev-1").body,
              R"([{"account":"1","score":10},{"nickname":"Kim","score":10}])");

    // B now holds those rows for a moment; a Send through A shows in B's own rank at once and in B's rows
    // once they are older than the reuse time.
    ASSERT_EQ(TestHttp::Post(serverA.Port(), "/Send", "nickname=Lee&account=dev-2&score=20").status, 200);
    EXPECT_EQ(TestHttp::Get(serverB.Port(), "/Receive/?account=dev-2").body, R"({"score":20})");
    // Checks just the rank, since on a slow run the rows may already have been renewed.
    EXPECT_NE(TestHttp::Get(serverB.Port(), "/ReceiveAll/?account=dev-1").body.find(R"({"account":"2","score":10})"),
              std::string::npos);
    // 120 ms is past the 100 ms reuse time, whichever of the calls above last fetched the rows.
    std::this_thread::sleep_for(ttl + std::chrono::milliseconds(20));
    EXPECT_EQ(TestHttp::Get(serverB.Port(), "/ReceiveAll/?account=dev-1").body,
              R"([{"account":"2","score":10},{"nickname":"Lee","score":20},{"nickname":"Kim","score":10}])");
}

TEST(StoresTest, RequestsGet503WhileRedisIsDown)
{
    TestStore redis(TestStore::Kind::Redis);
    if (!redis.Get()) {
        GTEST_SKIP() << redis.Why();
    }
    RunningServer server(*redis.Get());
    // Stopped once the server is up, so the requests meet a store that was there when the server
    // started.
    redis.Redis()->Stop();
    auto send = TestHttp::Post(server.Port(), "/Send", "nickname=Kim&account=dev-1&score=1");
    EXPECT_EQ(send.status, 503);
    EXPECT_NE(send.body.find("unavailable"), std::string::npos);
    EXPECT_EQ(TestHttp::Get(server.Port(), "/ReceiveAll/?account=dev-1").status, 503);
    EXPECT_EQ(TestHttp::Get(server.Port(), "/Version").status, 200) << "what needs no store still answers";
}

} // namespace
} // namespace rd::server::test
