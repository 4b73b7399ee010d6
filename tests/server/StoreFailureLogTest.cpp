/*
 * Checks that a server whose store throws StoreError answers 503 and logs the failure, and that
 * two servers do so independently. Each server gets its own DownStore, and stderr is captured
 * around one request to each.
 */
#include "RunningServer.h"
#include "StoreError.h"
#include "TestHttp.h"

#include <gtest/gtest.h>

namespace rd::server::test {
namespace {

// Every call fails as a store that is down does.
class DownStore : public ScoreStore {
public:
    void Send(std::string_view, std::string_view, std::int32_t) override { throw StoreError("down"); }
    void Log(std::string_view, std::string_view) override { throw StoreError("down"); }
    std::optional<std::int32_t> Receive(std::string_view) override { throw StoreError("down"); }
    Ranking ReceiveAll(std::string_view, std::size_t) override { throw StoreError("down"); }
    std::size_t LogLength() override { throw StoreError("down"); }
    std::string Describe() const override { return "down"; }
};

// Each server keeps its own one-line-a-second count: one server's failures never hide another's.
TEST(StoreFailureLogTest, EachServerLogsItsOwnFirstFailure)
{
    DownStore storeA;
    DownStore storeB;
    RunningServer serverA(storeA);
    RunningServer serverB(storeB);

    ::testing::internal::CaptureStderr();
    // The two requests normally fall within the same second, so a count shared by the servers
    // would drop the second line.
    int statusA = TestHttp::Get(serverA.Port(), "/Receive/?account=dev-a").status;
    int statusB = TestHttp::Get(serverB.Port(), "/ReceiveAll/?account=dev-b").status;
    // Ends the capture and restores stderr before the checks can print anything.
    std::string log = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(statusA, 503);
    EXPECT_EQ(statusB, 503);
    EXPECT_NE(log.find("Receive failed: down"), std::string::npos) << log;
    EXPECT_NE(log.find("ReceiveAll failed: down"), std::string::npos) << log;
}

} // namespace
} // namespace rd::server::test
