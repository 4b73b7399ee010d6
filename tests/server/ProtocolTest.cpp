#include "RunningServer.h"
#include "TestHttp.h"
#include "TestStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rd::server::test {
namespace {

class ProtocolTest : public ::testing::TestWithParam<TestStore::Kind> {
protected:
    void SetUp() override
    {
        store = std::make_unique<TestStore>(GetParam());
        if (!store->Get()) {
            GTEST_SKIP() << store->Why();
        }
        server = std::make_unique<RunningServer>(*store->Get());
    }

    int Port() const { return server->Port(); }

    std::unique_ptr<TestStore> store;
    std::unique_ptr<RunningServer> server;
};

// One history, request by request, as the game speaks it; each answer exactly as the game reads it.
TEST_P(ProtocolTest, FiveRequestsAnswerAsTheGameReadsThem)
{
    struct Step {
        const char* method;
        const char* target;
        const char* body;
        int status;
        const char* answer;
    };
    const Step steps[] = {
        {"GET", "/Version", "", 200, "1.0.6.0"},
        {"GET", "/Receive/?account=dev-a", "", 200, R"({"score":null})"},
        {"GET", "/ReceiveAll/?account=dev-a", "", 200, R"([{"account":"0","score":null}])"},
        {"POST", "/Send", "nickname=Kim&account=dev-a&score=120", 200, "OK\n"},
        {"GET", "/Receive/?account=dev-a", "", 200, R"({"score":120})"},
        {"GET", "/Receive?account=dev-a", "", 200, R"({"score":120})"},
        // A lower score keeps the best, but the nickname follows.
        {"POST", "/Send", "nickname=Kim+Jr&account=dev-a&score=80", 200, "OK\n"},
        {"GET", "/Receive/?account=dev-a", "", 200, R"({"score":120})"},
        {"POST", "/Send", "nickname=Lee&account=dev-b&score=300", 200, "OK\n"},
        {"POST", "/Send", "nickname=Park&account=dev-c&score=120", 200, "OK\n"},
        {"POST", "/Send", "nickname=Choi&account=dev-d&score=0", 200, "OK\n"},
        // Equal scores: whoever reached 120 first stands first.
        {"GET", "/ReceiveAll/?account=dev-c", "", 200,
         R"([{"account":"3","score":120},{"nickname":"Lee","score":300},{"nickname":"Kim Jr","score":120},)"
         R"({"nickname":"Park","score":120},{"nickname":"Choi","score":0}])"},
        // Sending the same best again does not make it "reached" later.
        {"POST", "/Send", "nickname=Kim+Jr&account=dev-a&score=120", 200, "OK\n"},
        {"GET", "/ReceiveAll/?account=dev-a", "", 200,
         R"([{"account":"2","score":120},{"nickname":"Lee","score":300},{"nickname":"Kim Jr","score":120},)"
         R"({"nickname":"Park","score":120},{"nickname":"Choi","score":0}])"},
        {"POST", "/Send", "nickname=Park&account=dev-c&score=121", 200, "OK\n"},
        {"GET", "/ReceiveAll/?account=dev-a", "", 200,
         R"([{"account":"3","score":120},{"nickname":"Lee","score":300},{"nickname":"Park","score":121},)"
         R"({"nickname":"Kim Jr","score":120},{"nickname":"Choi","score":0}])"},
        {"GET", "/ReceiveAll/?account=stranger", "", 200,
         R"([{"account":"0","score":null},{"nickname":"Lee","score":300},{"nickname":"Park","score":121},)"
         R"({"nickname":"Kim Jr","score":120},{"nickname":"Choi","score":0}])"},
        // A renamed player shows under the new name even though the ranking itself did not move.
        {"POST", "/Send", "nickname=Lee+II&account=dev-b&score=1", 200, "OK\n"},
        {"GET", "/ReceiveAll/?account=stranger", "", 200,
         R"([{"account":"0","score":null},{"nickname":"Lee II","score":300},{"nickname":"Park","score":121},)"
         R"({"nickname":"Kim Jr","score":120},{"nickname":"Choi","score":0}])"},
        // Both ends of the score range; controls are stripped and an empty name becomes the game's default.
        {"POST", "/Send", "nickname=Ki%01m%7F&account=dev-e&score=2147483647", 200, "OK\n"},
        {"POST", "/Send", "nickname=&account=dev-f&score=0", 200, "OK\n"},
        {"GET", "/ReceiveAll/?account=dev-f", "", 200,
         R"([{"account":"6","score":0},{"nickname":"Kim","score":2147483647},{"nickname":"Lee II","score":300},)"
         R"({"nickname":"Park","score":121},{"nickname":"Kim Jr","score":120},{"nickname":"Choi","score":0},)"
         R"({"nickname":"GUEST","score":0}])"},
        {"POST", "/Log", "account=dev-a&contents=Game+in", 200, "OK\n"},
    };
    for (const auto& step : steps) {
        auto answer = std::string_view(step.method) == "GET" ? TestHttp::Get(Port(), step.target)
                                                             : TestHttp::Post(Port(), step.target, step.body);
        EXPECT_EQ(answer.status, step.status) << step.method << " " << step.target << " " << step.body;
        EXPECT_EQ(answer.body, step.answer) << step.method << " " << step.target << " " << step.body;
    }
    EXPECT_EQ(store->Get()->LogLength(), 1u);
}

TEST_P(ProtocolTest, NicknamesComeBackIntactAndEscaped)
{
    const std::string nickname = "a\"b\\c</script>김🎮";
    std::string body = "nickname=a%22b%5Cc%3C%2Fscript%3E%EA%B9%80%F0%9F%8E%AE&account=dev-x&score=5";
    ASSERT_EQ(TestHttp::Post(Port(), "/Send", body).status, 200);
    auto answer = TestHttp::Get(Port(), "/ReceiveAll/?account=dev-x");
    ASSERT_EQ(answer.status, 200);
    auto json = nlohmann::json::parse(answer.body);
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["account"], "1");
    EXPECT_EQ(json[1]["nickname"], nickname);
    EXPECT_NE(answer.headers.find("Content-Type: application/json"), std::string::npos);
}

TEST_P(ProtocolTest, ReceiveAllListsOnlyTheTopRowsButRanksEveryone)
{
    ServerOptions options = RunningServer::Quiet();
    options.top = 3;
    RunningServer small(*store->Get(), options);
    for (int i = 1; i <= 6; ++i) {
        std::string body = "nickname=p" + std::to_string(i) + "&account=acct-" + std::to_string(i) +
                           "&score=" + std::to_string(i * 10);
        ASSERT_EQ(TestHttp::Post(small.Port(), "/Send", body).status, 200);
    }
    auto json = nlohmann::json::parse(TestHttp::Get(small.Port(), "/ReceiveAll/?account=acct-1").body);
    ASSERT_EQ(json.size(), 4u);
    EXPECT_EQ(json[0]["account"], "6");
    EXPECT_EQ(json[0]["score"], 10);
    EXPECT_EQ(json[1]["nickname"], "p6");
    EXPECT_EQ(json[3]["nickname"], "p4");
}

INSTANTIATE_TEST_SUITE_P(Stores, ProtocolTest, ::testing::Values(TestStore::Kind::Sqlite, TestStore::Kind::Redis),
                         [](const auto& info) { return TestStore::Name(info.param); });

} // namespace
} // namespace rd::server::test
