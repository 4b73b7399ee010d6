#include "ChildProcess.h"
#include "TempDir.h"
#include "TestHttp.h"

#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace rd::server::test {
namespace {

// The real executable on the given SQLite file and a free port.
class ServerProcess {
public:
    explicit ServerProcess(const TempDir& dir)
        : process({RD_SERVER_BINARY, "--port", "0", "--db", (dir.Path() / "scores.db").string(), "--rate-limit", "0"},
                  (dir.Path() / "server.log").string())
    {
        auto line = process.ReadLine(std::chrono::seconds(20));
        if (line && line->rfind(':') != std::string::npos) {
            port = std::stoi(line->substr(line->rfind(':') + 1));
        }
    }

    int port = 0;
    ChildProcess process;
};

std::string SendBody(const std::string& account, int score)
{
    return "nickname=n&account=" + account + "&score=" + std::to_string(score);
}

TEST(DurabilityTest, NoAcknowledgedScoreIsLostWhenTheServerIsKilled)
{
    TempDir dir;
    std::map<std::string, int> acknowledged;
    std::mutex mutex;
    {
        ServerProcess server(dir);
        ASSERT_GT(server.port, 0) << "the server did not start";
        std::atomic<bool> dead{false};
        std::atomic<int> acks{0};
        std::vector<std::thread> writers;
        for (int t = 0; t < 8; ++t) {
            writers.emplace_back([&, t] {
                // Each account's scores only rise, so the last acknowledged one is what must survive.
                for (int i = 1; i <= 4000 && !dead; ++i) {
                    std::string account = "acct-" + std::to_string(t) + "-" + std::to_string(i % 16);
                    if (TestHttp::Post(server.port, "/Send", SendBody(account, i)).status == 200) {
                        std::lock_guard lock(mutex);
                        acknowledged[account] = i;
                        ++acks;
                    }
                }
            });
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (acks < 400 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        server.process.Signal(SIGKILL);
        EXPECT_EQ(server.process.Wait(std::chrono::seconds(5)), 128 + SIGKILL);
        dead = true;
        for (auto& writer : writers) {
            writer.join();
        }
    }
    ASSERT_GE(acknowledged.size(), 64u) << "the load ran too short to mean anything";

    ServerProcess restarted(dir);
    ASSERT_GT(restarted.port, 0) << "the server did not start again on the killed server's file";
    for (const auto& [account, score] : acknowledged) {
        auto answer = TestHttp::Get(restarted.port, "/Receive/?account=" + account);
        ASSERT_EQ(answer.status, 200) << account;
        EXPECT_GE(nlohmann::json::parse(answer.body)["score"].get<int>(), score) << account;
    }
}

TEST(DurabilityTest, TermSignalStopsTheServerCleanly)
{
    TempDir dir;
    {
        ServerProcess server(dir);
        ASSERT_GT(server.port, 0);
        ASSERT_EQ(TestHttp::Post(server.port, "/Send", SendBody("dev-1", 77)).status, 200);
        server.process.Signal(SIGTERM);
        EXPECT_EQ(server.process.Wait(std::chrono::seconds(10)), 0);
    }
    ServerProcess again(dir);
    ASSERT_GT(again.port, 0);
    EXPECT_EQ(TestHttp::Get(again.port, "/Receive/?account=dev-1").body, R"({"score":77})");
    again.process.Signal(SIGINT);
    EXPECT_EQ(again.process.Wait(std::chrono::seconds(10)), 0);
}

} // namespace
} // namespace rd::server::test
