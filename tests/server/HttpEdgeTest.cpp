#include "RawConnection.h"
#include "RunningServer.h"
#include "TestStore.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>

namespace rd::server::test {
namespace {

using namespace std::chrono_literals;

std::string WithBody(std::string head, const std::string& body)
{
    return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A Send of the largest score for an account nobody else uses: if it is ever stored, a hidden request ran.
// Each case puts its own number in place of "00".
const std::string hidden = WithBody("POST /Send HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n",
                                    "nickname=Evil&account=smuggled-00&score=2147483647");

// The request with its hidden Send's account numbered, and that account.
std::pair<std::string, std::string> Numbered(std::string request, int number)
{
    std::string account = fmt::format("smuggled-{:02}", number);
    auto at = request.find("smuggled-00");
    if (at != std::string::npos) {
        request.replace(at, account.size(), account);
    }
    return {request, account};
}
// Asked after each hostile request on the same connection; it is answered only if the connection stays.
const std::string sentinel = "GET /Version HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";

std::string Fields(std::size_t count, std::size_t valueLength)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += "X-Pad-" + std::to_string(i) + ": " + std::string(valueLength, 'p') + "\r\n";
    }
    return text;
}

class HttpEdgeTest : public ::testing::TestWithParam<TestStore::Kind> {
protected:
    void SetUp() override
    {
        store = std::make_unique<TestStore>(GetParam());
        if (!store->Get()) {
            GTEST_SKIP() << store->Why();
        }
    }

    std::unique_ptr<TestStore> store;
};

// Every way a request could carry another past the server's checks; none of them may run it, and each
// gets a clear refusal. A connection either reads the declared body and stays, or closes.
TEST_P(HttpEdgeTest, NoBodyEverRunsAsARequest)
{
    ServerOptions options = RunningServer::Quiet();
    // Each case has an address of its own, with room for the hostile request and the sentinel.
    options.rateLimit = 0.001;
    options.rateBurst = 2;
    RunningServer server(*store->Get(), options);

    const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
    struct Case {
        const char* what;
        std::string request;
        std::vector<int> statuses; // the hostile request's answer, then the sentinel's if the connection stayed
        bool head = false;
        bool limited = false; // sent once the address has spent its burst
    };
    const std::vector<Case> cases = {
        {"body after GET", WithBody("GET /Version HTTP/1.1\r\nHost: x\r\n", hidden), {200, 200}},
        {"body after HEAD", WithBody("HEAD /Version HTTP/1.1\r\nHost: x\r\n", hidden), {200, 200}, true},
        {"body after 404", WithBody("GET /Admin HTTP/1.1\r\nHost: x\r\n", hidden), {404, 200}},
        {"body after 405", WithBody("GET /Send HTTP/1.1\r\nHost: x\r\n", hidden), {405, 200}},
        {"body after 414", WithBody("GET /Version?" + std::string(2000, 'a') + " HTTP/1.1\r\nHost: x\r\n", hidden),
         {414, 200}},
        {"body after 429", WithBody("GET /Version HTTP/1.1\r\nHost: x\r\n", hidden), {429, 429}, false, true},
        {"body after 415", WithBody("POST /Send HTTP/1.1\r\nHost: x\r\n" + form + "Content-Encoding: gzip\r\n", hidden),
         {415, 200}},
        {"two different lengths",
         "POST /Send HTTP/1.1\r\nHost: x\r\n" + form + "Content-Length: 0\r\nContent-Length: " +
             std::to_string(hidden.size()) + "\r\n\r\n" + hidden,
         {400}},
        {"length then chunked",
         "POST /Send HTTP/1.1\r\nHost: x\r\n" + form + "Content-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" +
             hidden,
         {400}},
        {"chunked then length",
         "POST /Send HTTP/1.1\r\nHost: x\r\n" + form + "Transfer-Encoding: chunked\r\nContent-Length: 4\r\n\r\n0\r\n\r\n" +
             hidden,
         {400}},
        {"a coding other than chunked", "POST /Send HTTP/1.1\r\nHost: x\r\n" + form + "Transfer-Encoding: gzip\r\n\r\n" + hidden,
         {400}},
        {"POST without a length", "POST /Send HTTP/1.1\r\nHost: x\r\n" + form + "\r\n" + hidden, {411}},
        {"declared body over the cap",
         "POST /Send HTTP/1.1\r\nHost: x\r\n" + form + "Content-Length: 5000\r\n\r\n" + hidden, {413}},
        {"header line over the cap", "GET /Version HTTP/1.1\r\nHost: x\r\n" + Fields(1, 5000) + "\r\n" + hidden, {431}},
        {"header over the cap", "GET /Version HTTP/1.1\r\nHost: x\r\n" + Fields(40, 1000) + "\r\n" + hidden, {431}},
        {"request line over the cap", "GET /Version?" + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n" + hidden, {414}},
        {"not HTTP at all", "HELLO\r\n\r\n" + hidden, {400}},
    };
    int address = 10;
    for (const auto& c : cases) {
        auto [request, account] = Numbered(c.request, address);
        std::string from = "127.0.0." + std::to_string(address++);
        for (int spent = 0; c.limited && spent < 2; ++spent) {
            RawConnection drain(server.Port(), from.c_str());
            drain.Send(sentinel);
            ASSERT_EQ(drain.Next(3s).status, 200) << c.what;
        }
        RawConnection connection(server.Port(), from.c_str());
        ASSERT_TRUE(connection.Connected()) << c.what;
        // The head alone first: a server that answers before reading the body would then take the body,
        // sent after its answer, as the next request.
        auto headEnd = request.find("\r\n\r\n") + 4;
        connection.Send(std::string_view(request).substr(0, headEnd));
        std::this_thread::sleep_for(100ms);
        connection.Send(request.substr(headEnd) + sentinel);
        auto answers = connection.Answers(3s, {c.head});
        std::vector<int> statuses;
        for (const auto& answer : answers) {
            statuses.push_back(answer.status);
            EXPECT_TRUE((c.head && statuses.size() == 1) || !answer.body.empty()) << c.what << ": an answer says why";
        }
        EXPECT_EQ(statuses, c.statuses) << c.what;
        EXPECT_EQ(store->Get()->Receive(account), std::nullopt) << c.what;
    }
}

TEST_P(HttpEdgeTest, PipelinedRequestsAreAnsweredInOrder)
{
    RunningServer server(*store->Get());
    RawConnection connection(server.Port());
    const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
    connection.Send(WithBody("POST /Send HTTP/1.1\r\nHost: x\r\n" + form, "nickname=P&account=piped&score=7") +
                    "GET /Receive/?account=piped HTTP/1.1\r\nHost: x\r\n\r\n" +
                    WithBody("POST /Send HTTP/1.1\r\nHost: x\r\n" + form, "nickname=P&account=piped&score=9") +
                    "GET /Receive/?account=piped HTTP/1.1\r\nHost: x\r\n\r\n" + sentinel);
    auto answers = connection.Answers(3s);
    std::vector<std::string> bodies;
    for (const auto& answer : answers) {
        bodies.push_back(answer.body);
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{"OK\n", R"({"score":7})", "OK\n", R"({"score":9})", "1.0.6.0"}));
}

INSTANTIATE_TEST_SUITE_P(Stores, HttpEdgeTest, ::testing::Values(TestStore::Kind::Sqlite, TestStore::Kind::Redis),
                         [](const auto& info) { return TestStore::Name(info.param); });

// Time and connection caps do not depend on the store.
class HttpCapsTest : public ::testing::Test {
protected:
    TestStore store{TestStore::Kind::Sqlite};
};

TEST_F(HttpCapsTest, SlowAndIdleConnectionsAreClosedOnTime)
{
    ServerOptions options = RunningServer::Quiet();
    options.limits.requestDeadline = 400ms;
    options.limits.keepAliveTimeout = 300ms;
    RunningServer server(*store.Get(), options);

    // A request trickled a byte at a time is cut off at its deadline, however often the bytes come.
    RawConnection trickle(server.Port());
    const std::string request = "GET /Version HTTP/1.1\r\nHost: x\r\n" + Fields(20, 10) + "\r\n";
    auto start = std::chrono::steady_clock::now();
    for (char byte : request) {
        if (!trickle.Send(std::string_view(&byte, 1)) || trickle.ClosedWithin(50ms)) {
            break;
        }
    }
    EXPECT_TRUE(trickle.ClosedWithin(1s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms) << "the deadline counts from the first byte";
    EXPECT_GE(std::chrono::steady_clock::now() - start, 350ms);

    // A connection that never sends is closed too.
    RawConnection silent(server.Port());
    EXPECT_TRUE(silent.ClosedWithin(1500ms));

    // A kept-alive connection is served again within its idle time and closed after it.
    RawConnection kept(server.Port());
    kept.Send("GET /Version HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_EQ(kept.Next(2s).status, 200);
    std::this_thread::sleep_for(100ms);
    kept.Send("GET /Version HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_EQ(kept.Next(2s).status, 200);
    start = std::chrono::steady_clock::now();
    EXPECT_TRUE(kept.ClosedWithin(1500ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
}

TEST_F(HttpCapsTest, ConnectionsAreCappedPerAddressAndInAll)
{
    ServerOptions options = RunningServer::Quiet();
    options.limits.maxConnectionsPerAddress = 2;
    options.limits.maxConnections = 3;
    options.limits.keepAliveTimeout = 5s;
    RunningServer server(*store.Get(), options);
    const std::string version = "GET /Version HTTP/1.1\r\nHost: x\r\n\r\n";

    // Served once, so the server has surely counted it; it stays open.
    auto held = [&](const char* from) {
        auto connection = std::make_unique<RawConnection>(server.Port(), from);
        connection->Send(version);
        EXPECT_EQ(connection->Next(2s).status, 200) << from;
        return connection;
    };
    auto refused = [&](const char* from) {
        RawConnection connection(server.Port(), from);
        auto answer = connection.Next(2s);
        EXPECT_EQ(answer.status, 503) << from;
        EXPECT_TRUE(connection.ClosedWithin(2s)) << from;
    };
    auto first = held("127.0.0.1");
    auto second = held("127.0.0.1");
    refused("127.0.0.1");
    auto other = held("127.0.0.2");
    refused("127.0.0.3");
    first.reset();
    // The place is given back once the server sees the close.
    std::this_thread::sleep_for(200ms);
    auto third = held("127.0.0.3");
}

TEST_F(HttpCapsTest, AServerStopsCleanlyWhateverItsConnectionsAreDoing)
{
    ServerOptions options = RunningServer::Quiet();
    options.limits.requestDeadline = 200ms;
    const std::string version = "GET /Version HTTP/1.1\r\nHost: x\r\n\r\n";
    // Stopped while one connection idles, one is mid-request, one is served on a worker and one leaves
    // after its answer, so sessions end on their threads while the stop reaches them.
    for (int round = 0; round < 10; ++round) {
        std::optional<RunningServer> server(std::in_place, *store.Get(), options);
        RawConnection kept(server->Port());
        kept.Send(version);
        ASSERT_EQ(kept.Next(2s).status, 200);
        RawConnection partial(server->Port());
        partial.Send("GET /Version HTTP/1.1\r\nHo");
        RawConnection unread(server->Port());
        unread.Send("GET /ReceiveAll/?account=a HTTP/1.1\r\nHost: x\r\n\r\n");
        {
            RawConnection leaving(server->Port());
            leaving.Send("GET /Version HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
            ASSERT_EQ(leaving.Next(2s).status, 200);
        }
        server.reset();
        EXPECT_TRUE(kept.ClosedWithin(1s));
    }
}

TEST_F(HttpCapsTest, AServerStoppedAtAnyMomentOfItsStartStops)
{
    // A stop that comes while the server's loops are still starting: the first may have run out of
    // work before the stop reaches it, and the others must still end.
    for (int round = 0; round < 1000; ++round) {
        std::optional<RunningServer> server(std::in_place, *store.Get(), RunningServer::Quiet());
        auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(round % 250);
        while (std::chrono::steady_clock::now() < until) {
        }
        server.reset();
    }
}

} // namespace
} // namespace rd::server::test
