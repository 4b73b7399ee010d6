/*
 * Runs LocalServer with the real server program on loopback ports and checks when it starts a
 * score server, when it keeps its hands off, and that a server it started goes away again. The
 * constructor does the deciding and starting, so each test builds the options, creates the object
 * in a scope and then asks /Version or /play/ over HTTP from outside. The logged line is checked
 * as well, because it tells which decision was taken. A started server ends with the object or, in
 * the last test, with the process that held it.
 */
#include "app/LocalServer.h"
#include "core/Debug.h"
#include "RunningServer.h"
#include "SqliteStore.h"
#include "TempDir.h"
#include "TestHttp.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rd {
namespace {

using server::test::TestHttp;
using namespace std::chrono_literals;

// A loopback port nothing listens on now.
int FreePort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which makes bind pick an unused one; getsockname then reads back the
    // choice, in network byte order. Closing the socket releases the port for the server under
    // test.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

bool Answers(int port) { return TestHttp::Get(port, "/Version").status == 200; }

// Whether the server on port is gone within a few seconds.
bool GoneSoon(int port)
{
    // Status 0 is what TestHttp reports when nobody answers, so any HTTP status, even an error,
    // counts as still running. The loop polls every 50 ms and gives up after 10 s.
    for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
        if (TestHttp::Get(port, "/Version").status == 0)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

class LocalServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Debug::Clear();
        Debug::SetEcho(false);
    }
    // The data folder is the fixture's own temporary one, so the database and log of a test stay
    // apart from those of other tests.
    LocalServer::Options For(const std::string& url) const { return {url, RD_SERVER_BINARY, folder.Path()}; }

    server::test::TempDir folder;
};

TEST_F(LocalServerTest, StartsOneWhereNothingAnswersAndStopsItWithTheGame)
{
    // Both spellings must count as this machine.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        int port = FreePort();
        std::string url = "http://" + std::string(host) + ":" + std::to_string(port) + "/";
        {
            LocalServer local(For(url));
            ASSERT_TRUE(local.Started()) << url;
            // Waited for: the first request finds it.
            auto version = TestHttp::Get(port, "/Version");
            EXPECT_EQ(version.status, 200) << url;
            EXPECT_EQ(version.body, "1.0.6.0") << url;
            std::string data = folder.Path().string();
            EXPECT_TRUE(Debug::Contains("Started a score server at " + url + " for this game: scores in " + data +
                                        "/scores.db, its log in " + data + "/server.log"))
                << url;
        }
        // Asked once, without polling: when the destructor returns, the server must already be
        // gone. Its database stays, so scores last beyond the game.
        EXPECT_EQ(TestHttp::Get(port, "/Version").status, 0) << url;
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / "scores.db")) << url;
    }
}

TEST_F(LocalServerTest, ServesTheWebBuildAtPlayWhenItIsThere)
{
    server::test::TempDir site;
    std::ofstream(site.Path() / "index.html") << "<p>rdefence</p>";
    struct Case {
        std::filesystem::path webSite;
        int status;
    };
    // A folder that is missing and a path left empty both mean no web build: the score server
    // still starts, and only /play/ answers 404.
    for (const Case& c : {Case{site.Path(), 200}, Case{site.Path() / "missing", 404}, Case{{}, 404}}) {
        int port = FreePort();
        std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
        LocalServer::Options options = For(url);
        options.webSite = c.webSite;
        Debug::Clear();
        LocalServer local(options);
        ASSERT_TRUE(local.Started()) << c.webSite;
        auto page = TestHttp::Get(port, "/play/");
        EXPECT_EQ(page.status, c.status) << c.webSite;
        bool served = c.status == 200;
        EXPECT_EQ(Debug::Contains("It serves the web build of " + c.webSite.string() + " at " + url + "play/"), served)
            << c.webSite;
        if (served) {
            EXPECT_EQ(page.body, "<p>rdefence</p>");
        }
    }
}

TEST_F(LocalServerTest, LeavesARunningServerAlone)
{
    // The other server keeps its scores under a different name in the same folder, so a scores.db
    // there could only come from a second server.
    server::SqliteStore store((folder.Path() / "theirs.db").string(), 100);
    server::test::RunningServer theirs(store);
    std::string url = "http://127.0.0.1:" + std::to_string(theirs.Port()) + "/";
    {
        LocalServer local(For(url));
        EXPECT_FALSE(local.Started());
        EXPECT_TRUE(Debug::Contains("A score server already answers at " + url + "; the game uses it"));
    }
    // Asked after the scope has closed: the destructor must not stop a server that the object did
    // not start.
    EXPECT_TRUE(Answers(theirs.Port()));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "scores.db"));
}

TEST_F(LocalServerTest, StartsNoneForAnotherMachineAnotherSchemeOrAMissingProgram)
{
    int port = FreePort();
    std::string loopback = "http://127.0.0.1:" + std::to_string(port) + "/";
    struct Case {
        std::string url;
        std::string program;
        std::string line;
    };
    std::string missing = (folder.Path() / "no-such-server").string();
    std::string https = "https://127.0.0.1:" + std::to_string(port) + "/";
    std::string bare = "127.0.0.1:" + std::to_string(port);
    // Each row fails one condition: the host, the scheme, a missing scheme, and last the program
    // file. The https and bare rows name a loopback host, so it is the form of the address alone
    // that rules them out.
    const Case cases[] = {
        // A documentation address: never this machine's, and never contacted.
        {"http://192.0.2.1:15003/", RD_SERVER_BINARY,
         "The score server http://192.0.2.1:15003/ is on another machine; the game uses it as it is"},
        {https, RD_SERVER_BINARY,
         "The score server " + https + " is not a plain http:// address; no server of our own is started"},
        {bare, RD_SERVER_BINARY,
         "The score server " + bare + " is not a plain http:// address; no server of our own is started"},
        {loopback, missing,
         "No score server program at " + missing + "; the ranking stays empty until a server answers at " + loopback},
    };
    for (const Case& c : cases) {
        Debug::Clear();
        LocalServer local({c.url, c.program, folder.Path()});
        EXPECT_FALSE(local.Started()) << c.url;
        EXPECT_TRUE(Debug::Contains(c.line)) << c.url;
        EXPECT_FALSE(Answers(port)) << c.url;
    }
}

// A game that crashes or is killed runs no destructor: the server must go all the same.
TEST_F(LocalServerTest, TheServerGoesWhenTheGameDiesAbruptly)
{
    int port = FreePort();
    // The child reports through this pipe once its LocalServer is built, so the parent does not
    // kill it before there is a server to lose.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        close(ready[0]);
        LocalServer local(For("http://127.0.0.1:" + std::to_string(port) + "/"));
        char started = local.Started() ? '1' : '0';
        if (write(ready[1], &started, 1) != 1)
            _exit(2);
        // Keeps the object alive until the signal comes. The child leaves by _exit on every path,
        // so it runs no destructors and does not return into the test runner it was forked from.
        pause();
        _exit(0);
    }
    // While the parent held a write end of its own, its read could not see end of file if the
    // child died before reporting.
    close(ready[1]);
    char started = 0;
    ASSERT_EQ(read(ready[0], &started, 1), 1);
    close(ready[0]);
    EXPECT_EQ(started, '1');
    EXPECT_TRUE(Answers(port));

    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    // Polled, unlike after a normal stop: nobody waits for the server here, and it needs a moment
    // to go after the game's death.
    EXPECT_TRUE(GoneSoon(port));
}

} // namespace
} // namespace rd
