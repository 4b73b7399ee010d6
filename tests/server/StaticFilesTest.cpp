#include "RunningServer.h"
#include "TempDir.h"
#include "TestHttp.h"
#include "TestStore.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace rd::server::test {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, std::string_view text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(StaticFilesTest, ServesTheWebFolderAndNothingOutsideIt)
{
    TempDir dir;
    fs::path web = dir.Path() / "web";
    Write(web / "index.html", "<canvas>");
    Write(web / "rdefence.wasm", "\0asm");
    Write(web / "sub" / "game.js", "start()");
    Write(dir.Path() / "secret.txt", "SECRET");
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
    auto bare = TestHttp::Get(server.Port(), "/play");
    EXPECT_EQ(bare.status, 301);
    EXPECT_NE(bare.headers.find("Location: /play/"), std::string::npos);
}

} // namespace
} // namespace rd::server::test
