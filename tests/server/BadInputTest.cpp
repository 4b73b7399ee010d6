/*
 * Sends malformed, oversized and too frequent requests to a running server and checks that they
 * are refused with the right status and leave the store as it was. The helpers build raw request
 * text, so a case can carry bytes and headers that a normal client would not send. SetUp fills a
 * new SQLite store with two scores and a log entry, Snapshot turns that state into text, and the
 * tests compare it, or the stored score, after the refusals.
 */
#include "RunningServer.h"
#include "TestHttp.h"
#include "TestStore.h"

#include <gtest/gtest.h>

namespace rd::server::test {
namespace {

// The unit is passed in already percent-encoded: 25 times "%EA%B0%80" is 225 characters here, but
// 75 bytes and 25 Hangul letters once decoded.
std::string Encoded(std::size_t count, std::string_view unit)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += unit;
    }
    return text;
}

// Nothing is escaped or checked; each extra header must bring its own CRLF, or it would run into
// Content-Length. The length is counted from the body, so a case is refused for its content and
// not for a wrong frame.
std::string Request(std::string_view method, std::string_view target, std::string_view extraHeaders,
                    std::string_view body)
{
    return std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
           std::string(extraHeaders) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           std::string(body);
}

std::string Form(std::string_view body)
{
    return Request("POST", "/Send", "Content-Type: application/x-www-form-urlencoded\r\n", body);
}

std::string LogForm(std::string_view body)
{
    return Request("POST", "/Log", "Content-Type: application/x-www-form-urlencoded\r\n", body);
}

std::string Get(std::string_view target)
{
    return Request("GET", target, "", "");
}

class BadInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.Get()->Send("dev-1", "Kim", 500);
        store.Get()->Send("dev-2", "Lee", 300);
        store.Get()->Log("dev-1", "Game in");
    }

    // Everything a request could have changed: every row in rank order, and the log length.
    std::string Snapshot() const
    {
        std::string text;
        for (const auto& row : *store.Get()->ReceiveAll("dev-1", 1000).top) {
            text += row.nickname + "=" + std::to_string(row.score) + ";";
        }
        return text + "log=" + std::to_string(store.Get()->LogLength());
    }

    // Each test gets a new fixture and so a new store; the server is a local of the test body and
    // is gone before this member.
    TestStore store{TestStore::Kind::Sqlite};
};

TEST_F(BadInputTest, HostileRequestsGetAClear4xxAndChangeNothing)
{
    RunningServer server(*store.Get());
    const std::string before = Snapshot();
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    // In a form %2B is a plus and a bare plus is a space, so those two cases send "+900" and "
    // 900". 2147483648 is one past the largest signed 32-bit integer, %C0%AF is an overlong form
    // of the slash, and the G in %G1 is no hex digit. Sends that are wrong elsewhere than in the
    // score carry 900 against the stored 500, so a change to the row would show in the snapshot.
    const Case cases[] = {
        {"negative score", Form("nickname=Kim&account=dev-1&score=-1"), 400},
        {"score past int32", Form("nickname=Kim&account=dev-1&score=2147483648"), 400},
        {"score with letters", Form("nickname=Kim&account=dev-1&score=12a"), 400},
        {"score with exponent", Form("nickname=Kim&account=dev-1&score=1e9"), 400},
        {"score with plus sign", Form("nickname=Kim&account=dev-1&score=%2B900"), 400},
        {"score with space", Form("nickname=Kim&account=dev-1&score=+900"), 400},
        {"empty score", Form("nickname=Kim&account=dev-1&score="), 400},
        {"missing score", Form("nickname=Kim&account=dev-1"), 400},
        {"repeated score", Form("nickname=Kim&account=dev-1&score=1&score=999"), 400},
        {"missing nickname", Form("account=dev-1&score=900"), 400},
        {"missing account", Form("nickname=Kim&score=900"), 400},
        {"nickname not UTF-8", Form("nickname=%FF%FE&account=dev-1&score=900"), 400},
        {"nickname overlong UTF-8", Form("nickname=%C0%AF&account=dev-1&score=900"), 400},
        {"nickname of 25 letters", Form("nickname=" + std::string(25, 'a') + "&account=dev-1&score=900"), 400},
        {"nickname of 25 Hangul", Form("nickname=" + Encoded(25, "%EA%B0%80") + "&account=dev-1&score=900"), 400},
        {"broken percent escape", Form("nickname=%G1&account=dev-1&score=900"), 400},
        {"account with quote", Form("nickname=Kim&account=dev-1%27%3B+DROP+TABLE+players%3B--&score=900"), 400},
        {"account too long", Form("nickname=Kim&account=" + std::string(65, 'a') + "&score=900"), 400},
        {"empty account", Form("nickname=Kim&account=&score=900"), 400},
        {"form as text/plain", Request("POST", "/Send", "Content-Type: text/plain\r\n",
                                       "nickname=Kim&account=dev-1&score=900"), 415},
        {"form without type", Request("POST", "/Send", "", "nickname=Kim&account=dev-1&score=900"), 415},
        {"compressed body", Request("POST", "/Send",
                                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Encoding: gzip\r\n",
                                    "nickname=Kim&account=dev-1&score=900"), 415},
        {"body over the limit", Form("nickname=Kim&account=dev-1&score=900&pad=" + std::string(5000, 'x')), 413},
        {"log not UTF-8", LogForm("account=dev-1&contents=%FF"), 400},
        {"log too long", LogForm("account=dev-1&contents=" + std::string(501, 'x')), 400},
        {"log without contents", LogForm("account=dev-1"), 400},
        {"log without account", LogForm("contents=hello"), 400},
        {"receive without account", Get("/Receive/"), 400},
        {"receive bad account", Get("/Receive/?account=../../etc/passwd"), 400},
        {"receive repeated account", Get("/Receive/?account=dev-1&account=dev-2"), 400},
        {"ranking bad account", Get("/ReceiveAll/?account=dev%201"), 400},
        {"ranking broken query", Get("/ReceiveAll/?account=%"), 400},
        {"address over our limit", Get("/Receive/?account=" + std::string(2000, 'a')), 414},
        {"address over the library's limit", Get("/Receive/?account=" + std::string(9000, 'a')), 414},
        {"send by GET", Get("/Send?nickname=Kim&account=dev-1&score=900"), 405},
        {"unknown request", Get("/Admin"), 404},
        {"web build not configured", Get("/play/index.html"), 404},
    };
    for (const auto& c : cases) {
        auto answer = TestHttp::Raw(server.Port(), c.request);
        EXPECT_EQ(answer.status, c.status) << c.what << "\n" << answer.body;
        EXPECT_FALSE(answer.body.empty()) << c.what << ": an error says why";
        // Compared after every request, so the first failure names the request that changed the
        // store.
        EXPECT_EQ(Snapshot(), before) << c.what;
    }
}

TEST_F(BadInputTest, FloodingClientIsSlowedWhileOthersAreServed)
{
    ServerOptions options = RunningServer::Quiet();
    options.rateLimit = 1;
    options.rateBurst = 5;
    RunningServer server(*store.Get(), options);
    int served = 0;
    int refused = 0;
    for (int i = 0; i < 20; ++i) {
        int status = TestHttp::Get(server.Port(), "/Version").status;
        served += status == 200;
        refused += status == 429;
    }
    // The burst of 5 plus one more, in case the bucket regains a token while the loop runs.
    EXPECT_LE(served, 6);
    // A status other than 200 or 429 is counted in neither and makes the sum fall short.
    EXPECT_EQ(served + refused, 20);
    // Another address on the loopback network has its own bucket.
    EXPECT_EQ(TestHttp::Get(server.Port(), "/Version", "127.0.0.2").status, 200);
    // The bucket emptied by /Version also holds back /Send: the limit counts the client, not the
    // path.
    auto refusedSend = TestHttp::Raw(server.Port(), Form("nickname=Kim&account=dev-1&score=900"));
    EXPECT_EQ(refusedSend.status, 429);
    EXPECT_NE(refusedSend.headers.find("Retry-After:"), std::string::npos);
    EXPECT_EQ(store.Get()->Receive("dev-1"), 500) << "a refused Send changes nothing";
}

} // namespace
} // namespace rd::server::test
