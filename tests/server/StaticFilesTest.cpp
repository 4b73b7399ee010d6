/*
 * Tests how the server serves a web folder under /play/: which paths it answers, which compressed
 * copy it picks, how long a browser may keep a file and when it gets a 304. Each test writes small
 * files into a temporary folder, starts a server on it and compares the answers with a table of
 * cases. In the WebFolderTest fixture, Start must run before Port is used. Compressed copies hold
 * short markers instead of real data, so a body shows which file was sent.
 */
#include "RunningServer.h"
#include "TempDir.h"
#include "TestHttp.h"
#include "TestStore.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace rd::server::test {
namespace {

namespace fs = std::filesystem;

// Makes missing parent folders and replaces an existing file. The stream is closed at the end of
// its statement, so the file is complete when Write returns.
void Write(const fs::path& path, std::string_view text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// GET target with extra header lines ("Name: value\r\n" each).
TestHttp::Answer Get(int port, std::string_view target, std::string_view headers)
{
    return TestHttp::Raw(port, "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                                   std::string(headers) + "\r\n");
}

// The value of a header of the answer, or "" without one.
std::string Header(const TestHttp::Answer& answer, std::string_view name)
{
    std::istringstream lines(answer.headers);
    for (std::string line; std::getline(lines, line);) {
        // The colon check keeps a name from matching a longer one that starts with it.
        if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == ':') {
            std::string value = line.substr(name.size() + 1);
            value.erase(0, value.find_first_not_of(' '));
            // getline splits at the line feed and leaves the carriage return, which goes here.
            // With a blank value npos + 1 is 0, so the result is empty.
            value.erase(value.find_last_not_of(" \r") + 1);
            return value;
        }
    }
    return "";
}

// A server of a web folder made fresh for one test.
class WebFolderTest : public ::testing::Test {
protected:
    // Called once the test has filled the folder. webDir is set first, because the server gets its
    // options when it is built.
    void Start()
    {
        options.webDir = web.string();
        server.emplace(*store.Get(), options);
    }
    int Port() const { return server->Port(); }

    // The server is declared last and so destroyed first: it stops while the store and the folder
    // are still there.
    TempDir dir;
    fs::path web = dir.Path() / "web";
    TestStore store{TestStore::Kind::Sqlite};
    ServerOptions options = RunningServer::Quiet();
    std::optional<RunningServer> server;
};

TEST(StaticFilesTest, ServesTheWebFolderAndNothingOutsideIt)
{
    TempDir dir;
    fs::path web = dir.Path() / "web";
    Write(web / "index.html", "<canvas>");
    Write(web / "rdefence.wasm", "\0asm");
    Write(web / "sub" / "game.js", "start()");
    Write(dir.Path() / "secret.txt", "SECRET");
    // One symbolic link leads out of the folder, one stays inside, and the hard link gives the
    // outside file a second name inside it. A hard link has no target to resolve, so its path
    // looks like that of an ordinary file.
    fs::create_symlink(dir.Path() / "secret.txt", web / "leak.txt");
    fs::create_symlink(web / "index.html", web / "home.html");
    fs::create_hard_link(dir.Path() / "secret.txt", web / "hard.txt");

    TestStore store(TestStore::Kind::Sqlite);
    ServerOptions options = RunningServer::Quiet();
    options.webDir = web.string();
    RunningServer server(*store.Get(), options);

    struct Case {
        const char* target;
        int status;
        const char* body;
        const char* contentType;
    };
    // The escapes decode to a dot (%2e), a slash (%2f), a backslash (%5c) and a zero byte (%00).
    // So /play/sub/..%2f..%2fsecret.txt means sub/../../secret.txt, the file beside the folder.
    // /play//etc/passwd leaves /etc/passwd after the prefix, an absolute path that would replace
    // the folder if joined to it with the / operator of std::filesystem. A null body means that
    // just the status and the absence of the secret are checked.
    const Case cases[] = {
        {"/play/", 200, "<canvas>", "text/html"},
        {"/play/index.html", 200, "<canvas>", "text/html"},
        {"/play/rdefence.wasm", 200, "\0asm", "application/wasm"},
        {"/play/sub/game.js", 200, "start()", "text/javascript"},
        {"/play/home.html", 200, "<canvas>", "text/html"}, // a link that stays inside is fine
        {"/play/sub/", 404, nullptr, nullptr},
        {"/play/missing.html", 404, nullptr, nullptr},
        {"/play/leak.txt", 404, nullptr, nullptr},
        {"/play/hard.txt", 404, nullptr, nullptr}, // a hard link to a file outside
        {"/play/../secret.txt", 404, nullptr, nullptr},
        {"/play/%2e%2e/secret.txt", 404, nullptr, nullptr},
        {"/play/sub/..%2f..%2fsecret.txt", 404, nullptr, nullptr},
        {"/play/sub/%2e%2e/%2e%2e/secret.txt", 404, nullptr, nullptr},
        {"/play/..%5csecret.txt", 404, nullptr, nullptr},
        {"/play/index.html%00.png", 404, nullptr, nullptr},
        {"/play//etc/passwd", 404, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        auto answer = TestHttp::Get(server.Port(), c.target);
        EXPECT_EQ(answer.status, c.status) << c.target;
        EXPECT_EQ(answer.body.find("SECRET"), std::string::npos) << c.target;
        if (c.body) {
            EXPECT_EQ(answer.body, c.body) << c.target;
            EXPECT_NE(answer.headers.find(std::string("Content-Type: ") + c.contentType), std::string::npos)
                << c.target << "\n" << answer.headers;
        }
    }
    // Without the final slash a browser would resolve the page's relative links against / instead
    // of /play/.
    auto bare = TestHttp::Get(server.Port(), "/play");
    EXPECT_EQ(bare.status, 301);
    EXPECT_NE(bare.headers.find("Location: /play/"), std::string::npos);
}

TEST_F(WebFolderTest, SendsTheCompressedCopyTheBrowserTakes)
{
    Write(web / "app.js", "plain");
    Write(web / "app.js.gz", "GZ");
    Write(web / "app.js.br", "BR");
    Write(web / "only.css", "plain");
    Write(web / "only.css.gz", "GZ");
    Write(web / "stale.js", "plain");
    Write(web / "stale.js.gz", "GZ");
    // A copy older than its file is one an earlier build left behind.
    fs::last_write_time(web / "stale.js.gz", fs::last_write_time(web / "stale.js") - std::chrono::hours(1));
    // A copy may not lead out of the folder any more than a file may.
    Write(dir.Path() / "secret.txt", "SECRET");
    Write(web / "leak.js", "plain");
    fs::create_symlink(dir.Path() / "secret.txt", web / "leak.js.gz");
    Write(web / "hard.js", "plain");
    fs::create_hard_link(dir.Path() / "secret.txt", web / "hard.js.br");
    Start();

    struct Case {
        const char* target;
        const char* accept;
        const char* body;
        const char* encoding;
    };
    // At equal weights br is preferred, so "gzip, deflate, br" gives BR; at 0.8 against 0.5 gzip
    // wins. A weight of 0 rules a coding out even when * would admit it: "*;q=0.5, br;q=0" leaves
    // gzip at 0.5. A weight that is not a number counts for nothing. Where no usable copy fits, as
    // for only.css with br alone, the plain file is sent without Content-Encoding.
    const Case cases[] = {
        {"/play/app.js", nullptr, "plain", ""},
        {"/play/app.js", "gzip", "GZ", "gzip"},
        {"/play/app.js", "gzip, deflate, br", "BR", "br"},
        {"/play/app.js", "BR", "BR", "br"},
        {"/play/app.js", "br;q=0, gzip", "GZ", "gzip"},
        {"/play/app.js", "gzip;q=0.8, br;q=0.5", "GZ", "gzip"},
        {"/play/app.js", "br;q=nonsense, gzip;q=0.1", "GZ", "gzip"},
        {"/play/app.js", "*", "BR", "br"},
        {"/play/app.js", "*;q=0.5, br;q=0", "GZ", "gzip"},
        {"/play/app.js", "identity", "plain", ""},
        {"/play/app.js", "gzip;q=0, br;q=0", "plain", ""},
        {"/play/only.css", "br, gzip", "GZ", "gzip"},
        {"/play/only.css", "br", "plain", ""},
        {"/play/stale.js", "gzip", "plain", ""},
        {"/play/leak.js", "gzip", "plain", ""},
        {"/play/hard.js", "br", "plain", ""},
        {"/play/app.js.gz", "gzip", "GZ", ""}, // a copy asked for by its own name is just a file
    };
    for (const auto& c : cases) {
        std::string headers = c.accept ? std::string("Accept-Encoding: ") + c.accept + "\r\n" : "";
        auto answer = Get(Port(), c.target, headers);
        std::string what = std::string(c.target) + " / " + (c.accept ? c.accept : "(none)");
        EXPECT_EQ(answer.status, 200) << what;
        EXPECT_EQ(answer.body, c.body) << what;
        EXPECT_EQ(Header(answer, "Content-Encoding"), c.encoding) << what;
        // Expected on plain answers too: a shared cache must know that another browser could get a
        // different body for the same address.
        EXPECT_EQ(Header(answer, "Vary"), "Accept-Encoding") << what;
    }
    // The copy's media type is its file's.
    EXPECT_EQ(Header(Get(Port(), "/play/only.css", "Accept-Encoding: gzip\r\n"), "Content-Type"),
              "text/css; charset=utf-8");
}

TEST_F(WebFolderTest, KeepsHashedNamesForAYearAndAsksAfterTheRest)
{
    // The year is 365 * 24 * 3600 = 31536000 seconds. A hashed name is meant to change with its
    // content, so a kept copy stays right, while no-cache lets a browser keep a file but makes it
    // ask before using it again.
    const char* forever = "public, max-age=31536000, immutable";
    struct Case {
        const char* name;
        const char* cacheControl;
    };
    // Both 8 and 16 lower-case hex digits between the dots count as a hash, while 4 do not.
    const Case cases[] = {
        {"rdefence.0123456789abcdef.wasm", forever},
        {"rdefence.0123456789abcdef.js", forever},
        {"rdefence.89abcdef.data", forever},
        {"index.html", "no-cache"},
        {"sw.js", "no-cache"},
        {"page.js", "no-cache"},
        {"rdefence.0123.js", "no-cache"},           // too short for a hash
        {"rdefence.0123456789ABCDEF.js", "no-cache"}, // the build writes lower case
        {"rdefence.webmanifest", "no-cache"},
    };
    for (const auto& c : cases) {
        Write(web / c.name, "x");
        // Written after its file, so it does not count as stale, and a gzip request must get the
        // same caching rules.
        Write(web / (std::string(c.name) + ".gz"), "GZ");
    }
    Start();
    for (const auto& c : cases) {
        for (const char* accept : {"", "Accept-Encoding: gzip\r\n"}) {
            auto answer = Get(Port(), std::string("/play/") + c.name, accept);
            EXPECT_EQ(answer.status, 200) << c.name;
            EXPECT_EQ(Header(answer, "Cache-Control"), c.cacheControl) << c.name << " " << accept;
            EXPECT_FALSE(Header(answer, "ETag").empty()) << c.name;
            EXPECT_NE(Header(answer, "Last-Modified").find(" GMT"), std::string::npos) << c.name;
        }
    }
}

TEST_F(WebFolderTest, AnswersAnUnchangedCopyWithNotModified)
{
    Write(web / "index.html", "<canvas>");
    Write(web / "index.html.gz", "GZ");
    Start();
    auto first = Get(Port(), "/play/", "");
    std::string tag = Header(first, "ETag");
    std::string date = Header(first, "Last-Modified");
    ASSERT_EQ(first.status, 200);
    ASSERT_FALSE(tag.empty());
    std::string gzipTag = Header(Get(Port(), "/play/", "Accept-Encoding: gzip\r\n"), "ETag");
    EXPECT_NE(gzipTag, tag) << "each encoding is a copy of its own";

    struct Case {
        std::string headers;
        int status;
    };
    // A 304 needs a tag that matches the copy this request would get: gzipTag without
    // Accept-Encoding is compared with the plain copy and gives 200, with gzip accepted it gives
    // 304. A W/ prefix makes no difference, and one match in a list is enough. The file's own date
    // gives 304, the earlier one from 2000 gives 200, and one that cannot be read is ignored.
    const Case cases[] = {
        {"If-None-Match: " + tag + "\r\n", 304},
        {"If-None-Match: W/" + tag + "\r\n", 304},
        {"If-None-Match: \"other\", " + tag + "\r\n", 304},
        {"If-None-Match: *\r\n", 304},
        {"If-None-Match: \"other\"\r\n", 200},
        {"If-None-Match: " + gzipTag + "\r\n", 200},
        {"If-None-Match: " + gzipTag + "\r\nAccept-Encoding: gzip\r\n", 304},
        {"If-Modified-Since: " + date + "\r\n", 304},
        {"If-Modified-Since: Sat, 01 Jan 2000 00:00:00 GMT\r\n", 200},
        {"If-Modified-Since: nonsense\r\n", 200},
        // The tag decides over the date.
        {"If-None-Match: \"other\"\r\nIf-Modified-Since: " + date + "\r\n", 200},
    };
    for (const auto& c : cases) {
        // The tag came from /play/, so both addresses of the page must share it.
        auto answer = Get(Port(), "/play/index.html", c.headers);
        EXPECT_EQ(answer.status, c.status) << c.headers;
        if (c.status == 304) {
            EXPECT_EQ(answer.body, "") << c.headers;
            // A 304 has no body but still carries the headers with which a browser renews its
            // stored copy.
            EXPECT_FALSE(Header(answer, "ETag").empty()) << c.headers;
            EXPECT_EQ(Header(answer, "Cache-Control"), "no-cache") << c.headers;
            EXPECT_EQ(Header(answer, "Vary"), "Accept-Encoding") << c.headers;
        } else {
            EXPECT_EQ(answer.body.empty(), false) << c.headers;
        }
    }

    // A new build of the page is sent in full to the browser holding the old one.
    Write(web / "index.html", "<canvas id=new>");
    // Moves the time on by five seconds, so the change shows even if both writes fell within one
    // second, the finest step Last-Modified can express. The running server has to notice it
    // without a restart.
    fs::last_write_time(web / "index.html", fs::last_write_time(web / "index.html") + std::chrono::seconds(5));
    auto changed = Get(Port(), "/play/", "If-None-Match: " + tag + "\r\n");
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body, "<canvas id=new>");
}

} // namespace
} // namespace rd::server::test
