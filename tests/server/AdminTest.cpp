/*
 * Runs the server executable's admin commands as child processes against the SQLite or Redis store
 * that a server in this process is serving, and checks the exit status, the log text and what the
 * game's requests then return. SetUp opens the store before the server that serves it; the tests
 * fill it through Send, change it through Admin or ExpectAdmin and read it back through Ranking.
 * The last test needs no server and starts the executable on a missing database file.
 */
#include "ChildProcess.h"
#include "RunningServer.h"
#include "TempDir.h"
#include "TestHttp.h"
#include "TestStore.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace rd::server::test {
namespace {

using namespace std::chrono_literals;

// exit stays -1 when the program did not start or did not end in time; a program ended by a signal
// gives 128 plus the signal's number.
struct AdminRun {
    int exit = -1;
    std::vector<std::string> lines;
    std::string log;
};

// The real executable's admin commands on the store a server in this process is serving.
class AdminTest : public ::testing::TestWithParam<TestStore::Kind> {
protected:
    void SetUp() override
    {
        // Other servers' changes would otherwise show only once the kept top rows expire.
        store = std::make_unique<TestStore>(GetParam(), 1000, 0ms);
        // Skipping returns before the server is made, and GoogleTest then leaves out the test
        // body, which would use a null server.
        if (!store->Get()) {
            GTEST_SKIP() << store->Why();
        }
        server = std::make_unique<RunningServer>(*store->Get());
    }

    AdminRun Admin(const std::vector<std::string>& args) const
    {
        std::vector<std::string> argv{RD_SERVER_BINARY, "admin"};
        argv.insert(argv.end(), args.begin(), args.end());
        if (GetParam() == TestStore::Kind::Sqlite) {
            argv.insert(argv.end(), {"--db", store->SqlitePath()});
        } else {
            argv.insert(argv.end(), {"--redis", store->Redis()->Url()});
        }
        std::string logFile = (dir.Path() / "admin.log").string();
        AdminRun run;
        {
            // The inner block makes sure the child is gone before the log is read: the destructor
            // kills what is still running.
            ChildProcess process(argv, logFile);
            // Reading to the end comes before Wait, so the child can't block on a full pipe; the
            // loop also ends when no line comes for 10 seconds.
            while (auto line = process.ReadLine(10s)) {
                run.lines.push_back(*line);
            }
            run.exit = process.Wait(10s).value_or(-1);
        }
        std::stringstream log;
        log << std::ifstream(logFile).rdbuf();
        run.log = log.str();
        return run;
    }

    // Runs the command and checks how it ended and what it logged.
    void ExpectAdmin(const std::vector<std::string>& args, int exit, const char* logged) const
    {
        AdminRun run = Admin(args);
        EXPECT_EQ(run.exit, exit) << run.log;
        EXPECT_NE(run.log.find(logged), std::string::npos) << run.log;
    }

    // The values go into the form body unescaped, so callers pass only text that needs no
    // percent-encoding.
    int Send(const std::string& account, const std::string& nickname, int score) const
    {
        return TestHttp::Post(server->Port(), "/Send",
                              "account=" + account + "&nickname=" + nickname + "&score=" + std::to_string(score))
            .status;
    }

    std::string Ranking(const std::string& account) const
    {
        return TestHttp::Get(server->Port(), "/ReceiveAll/?account=" + account).body;
    }

    TempDir dir;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<RunningServer> server;
};

TEST_P(AdminTest, TopListsRankAccountNicknameAndScore)
{
    ASSERT_EQ(Send("dev-a", "Kim", 100), 200);
    ASSERT_EQ(Send("dev-b", "Lee", 300), 200);
    ASSERT_EQ(Send("dev-c", "Park", 200), 200);

    // Three accounts hold scores, so a limit of 2 must drop the lowest, dev-a with 100; without a
    // number all three are listed.
    AdminRun top = Admin({"top", "2"});
    EXPECT_EQ(top.exit, 0) << top.log;
    EXPECT_EQ(top.lines, (std::vector<std::string>{"1\tdev-b\tLee\t300", "2\tdev-c\tPark\t200"}));
    EXPECT_EQ(Admin({"top"}).lines.size(), 3u);
}

// Each command, one after the other on a served store, as the game then sees the ranking.
TEST_P(AdminTest, EachCommandShowsThroughTheProtocol)
{
    ASSERT_EQ(Send("dev-a", "Kim", 100), 200);
    ASSERT_EQ(Send("dev-b", "Lee", 300), 200);
    ASSERT_EQ(Send("dev-c", "Park", 200), 200);

    struct Step {
        std::vector<std::string> admin;
        const char* logged;
        const char* ranking; // dev-a's ReceiveAll afterwards
    };
    // The steps build on each other and can't be reordered. dev-a's rank goes from 3 to 2 when
    // dev-c's 200 is removed, and to 1 when the ban takes away dev-b's 300. Lifting the ban does
    // not bring that score back, so dev-a stays first.
    const Step steps[] = {
        {{"remove", "dev-c"}, "removed the score of account dev-c",
         R"([{"account":"2","score":100},{"nickname":"Lee","score":300},{"nickname":"Kim","score":100}])"},
        {{"ban", "dev-b"}, "banned account dev-b",
         R"([{"account":"1","score":100},{"nickname":"Kim","score":100}])"},
        // A ban holds without a score to remove.
        {{"ban", "dev-b"}, "banned account dev-b", R"([{"account":"1","score":100},{"nickname":"Kim","score":100}])"},
        {{"rename", "dev-a", "Kim II"}, "renamed account dev-a to \"Kim II\"",
         R"([{"account":"1","score":100},{"nickname":"Kim II","score":100}])"},
        {{"unban", "dev-b"}, "unbanned account dev-b",
         R"([{"account":"1","score":100},{"nickname":"Kim II","score":100}])"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.admin.front() + " " + step.admin[1]);
        ExpectAdmin(step.admin, 0, step.logged);
        EXPECT_EQ(Ranking("dev-a"), step.ranking);
    }
    EXPECT_EQ(TestHttp::Get(server->Port(), "/Receive/?account=dev-c").body, R"({"score":null})");
}

TEST_P(AdminTest, ABannedAccountsSendsAreRefusedUntilUnbanned)
{
    ASSERT_EQ(Send("dev-a", "Kim", 100), 200);
    ASSERT_EQ(Send("cheat", "Forged", 2147483647), 200);
    ASSERT_EQ(Admin({"ban", "cheat"}).exit, 0);

    EXPECT_EQ(Send("cheat", "Forged", 2147483647), 403);
    EXPECT_EQ(Send("cheat", "Forged", 5), 403);
    // A banned account can still read the ranking; without a score its rank is "0" and its score
    // null.
    EXPECT_EQ(Ranking("cheat"), R"([{"account":"0","score":null},{"nickname":"Kim","score":100}])");

    ASSERT_EQ(Admin({"unban", "cheat"}).exit, 0);
    // 50 becomes the score although the account once had 2147483647, since the ban took that one
    // away.
    EXPECT_EQ(Send("cheat", "Honest", 50), 200);
    EXPECT_EQ(Ranking("cheat"),
              R"([{"account":"2","score":50},{"nickname":"Kim","score":100},{"nickname":"Honest","score":50}])");
}

// A removed player who plays again starts afresh, and everyone's rank still counts only who is there.
TEST_P(AdminTest, RanksStayRightWhenARemovedPlayerSendsAgain)
{
    ASSERT_EQ(Send("dev-a", "Kim", 100), 200);
    ASSERT_EQ(Send("dev-b", "Lee", 300), 200);
    ASSERT_EQ(Admin({"remove", "dev-b"}).exit, 0);
    ASSERT_EQ(Send("dev-b", "Lee", 50), 200);
    ASSERT_EQ(Send("dev-c", "Park", 70), 200);

    // The rank is one more than the number of higher scores present: only Kim's 100 beats 70, so
    // Park is 2. Had Lee's old 300 been left behind, this would be 3.
    EXPECT_EQ(Ranking("dev-c"), R"([{"account":"2","score":70},{"nickname":"Kim","score":100},)"
                                R"({"nickname":"Park","score":70},{"nickname":"Lee","score":50}])");
    EXPECT_EQ(Ranking("dev-b"), R"([{"account":"3","score":50},{"nickname":"Kim","score":100},)"
                                R"({"nickname":"Park","score":70},{"nickname":"Lee","score":50}])");
}

TEST_P(AdminTest, RefusesWhatItCannotActOnAndChangesNothing)
{
    ASSERT_EQ(Send("dev-a", "Kim", 100), 200);
    std::string before = Ranking("dev-a");

    struct Case {
        std::vector<std::string> admin;
        int exit;
        const char* logged;
    };
    // Exit 1 means a well-formed command found nothing to act on; exit 2 means an argument was
    // refused for its form, such as 25 characters where 24 are allowed, or the byte 0xFF, which
    // never occurs in UTF-8.
    const Case cases[] = {
        {{"remove", "ghost"}, 1, "no score to remove for account ghost"},
        {{"ban", "ghost"}, 1, "no score and no ban for account ghost"},
        {{"unban", "dev-a"}, 1, "no ban to lift for account dev-a"},
        {{"rename", "ghost", "Boo"}, 1, "no score to rename for account ghost"},
        {{"rename", "dev-a", std::string(25, 'x')}, 2, "a nickname is UTF-8 of at most 24 characters"},
        {{"rename", "dev-a", "Kim\xff"}, 2, "a nickname is UTF-8"},
        // Not an account: the store is never asked, whatever the text would do to a key or a query.
        {{"remove", "dev-a' OR '1'='1"}, 2, "an account is 1 to 64 letters"},
        {{"ban", "rd:ranking dev-a"}, 2, "an account is 1 to 64 letters"},
        {{"rename", std::string(65, 'a'), "Boo"}, 2, "an account is 1 to 64 letters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.admin.front() + " " + c.admin[1]);
        ExpectAdmin(c.admin, c.exit, c.logged);
    }
    EXPECT_EQ(Ranking("dev-a"), before);
    // An accepted Send shows that no refused command left a ban on dev-a.
    EXPECT_EQ(Send("dev-a", "Kim", 100), 200);
}

INSTANTIATE_TEST_SUITE_P(Stores, AdminTest, ::testing::Values(TestStore::Kind::Sqlite, TestStore::Kind::Redis),
                         [](const auto& info) { return TestStore::Name(info.param); });

TEST(AdminStoreTest, AMissingSqliteFileIsAnErrorAndStaysMissing)
{
    TempDir dir;
    auto path = dir.Path() / "typo.db";
    std::string logFile = (dir.Path() / "admin.log").string();
    ChildProcess process({RD_SERVER_BINARY, "admin", "top", "--db", path.string()}, logFile);
    // A timeout gives an empty optional, which also differs from 1 and fails the check.
    EXPECT_EQ(process.Wait(10s), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace rd::server::test
