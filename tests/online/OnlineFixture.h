#pragma once
#include "RunningServer.h"
#include "SqliteStore.h"
#include "TempDir.h"
#include "content/StartScene.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "screens/UIGameStart.h"
#include "services/GameConfig.h"
#include "support/FlowFixture.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace rd {

// The game against our real score server on a free loopback port, with its SQLite store.
class OnlineFixture : public FlowFixture {
protected:
    void SetUp() override
    {
        FlowFixture::SetUp();
        folder = std::make_unique<server::test::TempDir>();
        store = std::make_unique<server::SqliteStore>((folder->Path() / "scores.db").string(), 1000);
        StartServer("1.0.6.0");
    }
    void TearDown() override
    {
        FlowFixture::TearDown();
        running.reset();
        store.reset();
        folder.reset();
        GameConfig::Reset();
    }

    // A fresh engine, server and data folder, for the next case of a table.
    void Restart()
    {
        TearDown();
        for (const auto& entry : std::filesystem::directory_iterator(platform.DataFolder()))
            std::filesystem::remove_all(entry.path());
        SetUp();
    }

    // (Re)starts the server answering "Version" with the given text, and points the game at it.
    void StartServer(std::string latestVersion)
    {
        running.reset();
        server::ServerOptions options = server::test::RunningServer::Quiet();
        options.latestVersion = std::move(latestVersion);
        // The game's idle connections would hold the server's shutdown for this long.
        options.limits.keepAliveTimeout = std::chrono::seconds(0);
        running = std::make_unique<server::test::RunningServer>(*store, options);
        UseServer("http://127.0.0.1:" + std::to_string(running->Port()) + "/");
    }
    void UseServer(const std::string& url) { GameConfig::Set("serverUrl", url); }

    // Plays frames until the condition holds; answers come in real time, so frames pause a little
    // while requests are under way.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 3000)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition())
                return true;
            Frames(1);
            if (platform.http.RunningCount() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    bool RunUntilLogged(const std::string& line, int maxFrames = 3000)
    {
        return RunUntil([&] { return Debug::Contains(line); }, maxFrames);
    }

    // From a launch to the shown lobby.
    void ToLobby()
    {
        Launch();
        ASSERT_TRUE(RunUntil([] { return SceneManager::ActiveSceneName() == StartScene::lobby; }));
        Frames(1);
    }
    UIGameStart* lobby() { return screens() ? screens()->GetUI<UIGameStart>() : nullptr; }

    static constexpr const char* account = "headless-device";
    std::unique_ptr<server::test::TempDir> folder;
    std::unique_ptr<server::SqliteStore> store;
    std::unique_ptr<server::test::RunningServer> running;
};

} // namespace rd
