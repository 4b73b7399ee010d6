/*
 * Runs CurlHttpClient against servers with scripted replies, and checks how requests are encoded
 * and how each kind of exchange ends. Get and PostForm hand back a request that is still open; it
 * is finished later by Poll, by Drain or by the end of the client. The tests therefore keep the
 * shared request and look at its state after one of these has run.
 */
#include "core/Debug.h"
#include "platform/curl/CurlHttpClient.h"
#include "support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace rd {
namespace {

using test::ScriptedServer;
using namespace std::chrono_literals;

// Polls as a frame loop would until the request ends; the cap only guards against a hang.
void PollUntilDone(CurlHttpClient& client, const HttpRequest& request)
{
    // At most 2000 rounds of 5 ms, about ten seconds. Reaching the cap is not reported here, so
    // callers check the request themselves.
    for (int frame = 0; frame < 2000 && !request.IsDone(); ++frame) {
        client.Poll();
        std::this_thread::sleep_for(5ms);
    }
}

TEST(CurlHttpClientTest, GetAndFormPostArriveAsSentAndFinishOnlyInAPoll)
{
    ScriptedServer server([](const ScriptedServer::Request& r) {
        return ScriptedServer::Reply{200, r.method + " " + r.target};
    });
    CurlHttpClient client;
    // Only the value is encoded: the space, &, = and / become %20, %26, %3D and %2F, and é becomes
    // its two UTF-8 bytes, %C3%A9. The server echoes the target, so the check below sees what
    // really went over the wire.
    auto get = client.Get(server.Url() + "Receive/?account=" + UrlEncode("a b&c=d/é"));
    HttpForm form;
    form.AddField("nickname", "한글 & co");
    form.AddField("account", "x+y");
    form.AddField("score", "12");
    auto post = client.PostForm(server.Url() + "Send", form);
    // No Poll has run yet, so both must be open however fast the server is.
    EXPECT_FALSE(get->IsDone());
    EXPECT_FALSE(post->IsDone());

    PollUntilDone(client, *get);
    // Poll serves the whole client, so this request may have finished during the wait for the
    // first one; then the loop ends at once.
    PollUntilDone(client, *post);
    ASSERT_FALSE(get->IsError()) << get->ErrorText();
    EXPECT_EQ(get->Status(), 200);
    EXPECT_EQ(get->Text(), "GET /Receive/?account=a%20b%26c%3Dd%2F%C3%A9");
    ASSERT_FALSE(post->IsError()) << post->ErrorText();
    EXPECT_EQ(post->Text(), "POST /Send");
    bool seen = false;
    for (const auto& r : server.Received())
        if (r.method == "POST") {
            // Fields keep the order in which they were added. The plus must arrive as %2B, because
            // form decoding reads a bare plus as a space.
            EXPECT_EQ(r.body, "nickname=%ED%95%9C%EA%B8%80%20%26%20co&account=x%2By&score=12");
            seen = true;
        }
    // Without this the test would pass even if no POST had arrived and the body was never
    // compared.
    EXPECT_TRUE(seen);
    EXPECT_EQ(client.RunningCount(), 0u);
}

TEST(CurlHttpClientTest, EveryBrokenExchangeEndsAsFailedWithAnEmptyText)
{
    struct Case {
        const char* name;
        ScriptedServer::Reply reply;
    };
    const Case cases[] = {
        {"server error", {500, "oops"}},
        {"not found", {404, "missing"}},
        {"answer past the timeout", {200, "late", 3000ms}},
        {"hang-up without an answer", {200, "", 0ms, true}},
        {"answer larger than allowed", {200, std::string(5000, 'x')}},
    };
    for (const Case& c : cases) {
        ScriptedServer server([&](const ScriptedServer::Request&) { return c.reply; });
        // The limits are small so that the cases cross them quickly: a reply after 3000 ms misses
        // the total of 300 ms, and 5000 bytes exceed 4096. The 500 and 404 replies arrive whole,
        // yet their bodies must not show up as text.
        CurlHttpClient client({.connectTimeoutMs = 500, .totalTimeoutMs = 300, .maxAnswerBytes = 4096});
        auto request = client.Get(server.Url() + "Version");
        PollUntilDone(client, *request);
        EXPECT_TRUE(request->IsDone()) << c.name;
        EXPECT_TRUE(request->IsError()) << c.name;
        EXPECT_TRUE(request->Text().empty()) << c.name;
        EXPECT_FALSE(request->ErrorText().empty()) << c.name;
    }
}

TEST(CurlHttpClientTest, RefusedConnectionsAndOtherSchemesFail)
{
    Debug::Clear();
    CurlHttpClient client;
    auto refused = client.Get(ScriptedServer::RefusingUrl() + "Version");
    // A scheme other than HTTP has to fail without handing out the content of a local file.
    auto file = client.Get("file:///etc/passwd");
    PollUntilDone(client, *refused);
    PollUntilDone(client, *file);
    EXPECT_TRUE(refused->IsError());
    // No HTTP answer arrived, so there is no status to report.
    EXPECT_EQ(refused->Status(), 0);
    EXPECT_TRUE(file->IsError());
    EXPECT_TRUE(file->Text().empty());
}

TEST(CurlHttpClientTest, RequestsStillRunningFailWhenTheClientCloses)
{
    ScriptedServer server([](const ScriptedServer::Request&) { return ScriptedServer::Reply{200, "late", 2000ms}; });
    std::shared_ptr<HttpRequest> request;
    {
        // The inner scope destroys the client about two seconds before the reply is due. The
        // shared pointer outside keeps the request alive, so its final state can still be read.
        CurlHttpClient client;
        request = client.Get(server.Url() + "Version");
        client.Poll();
    }
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->IsError());
}

TEST(CurlHttpClientTest, DrainWaitsForASlowAnswerAndAbandonsOneThatNeverComes)
{
    Debug::Clear();
    ScriptedServer slow([](const ScriptedServer::Request&) { return ScriptedServer::Reply{200, "landed", 300ms}; });
    ScriptedServer silent([](const ScriptedServer::Request&) { return ScriptedServer::Reply{200, "", 1h}; });
    CurlHttpClient client;
    HttpForm form;
    form.AddField("score", "12");
    auto send = client.PostForm(slow.Url() + "Send", form);
    auto stuck = client.Get(silent.Url() + "Version");

    // Two seconds are ample for the 300 ms answer and far too short for the one due in an hour, so
    // one call shows both outcomes. Nothing polls in this test: Drain has to move the transfers
    // along itself.
    client.Drain(2s);
    ASSERT_TRUE(send->IsDone());
    EXPECT_FALSE(send->IsError()) << send->ErrorText();
    EXPECT_EQ(send->Text(), "landed");
    ASSERT_TRUE(stuck->IsDone());
    EXPECT_TRUE(stuck->IsError());
    EXPECT_EQ(stuck->ErrorText(), "the game quit before it finished");
    EXPECT_TRUE(Debug::Contains("HTTP request to " + silent.Url() + "Version abandoned: the game quit before it finished",
                                Debug::Level::Warning));
    EXPECT_EQ(client.RunningCount(), 0u);
}

} // namespace
} // namespace rd
