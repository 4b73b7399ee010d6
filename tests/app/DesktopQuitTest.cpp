#include "app/DesktopRunner.h"
#include "core/Debug.h"
#include "platform/sdl/SdlTestSupport.h"
#include "services/GameConfig.h"
#include "support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace rd {
namespace {

using test::ScriptedServer;
using namespace std::chrono_literals;

// The desktop game's way out, the same after a shot as after the window closes or the game quits:
// requests still in flight get their grace, then are given up.
TEST(DesktopQuitTest, RequestsStillRunningAtTheEndAreGivenUpOnlyAfterTheirGrace)
{
    Debug::Clear();
    Debug::SetEcho(false);
    test::UseDummyDrivers();
    ScriptedServer silent([](const ScriptedServer::Request&) { return ScriptedServer::Reply{200, "", 1h}; });
    GameConfig::Set("serverUrl", silent.Url());
    test::TempFolder folder;
    DesktopRunner::Options options;
    options.dataDir = folder.path;
    options.seed = 1;
    options.screenshot = folder.path / "lobby.png";
    options.frames = 60;

    EXPECT_EQ(DesktopRunner::Run(options), 0);
    GameConfig::Reset();
    EXPECT_TRUE(Debug::Contains("HTTP request to " + silent.Url() + "Log abandoned: the game quit before it finished",
                                Debug::Level::Warning));
}

} // namespace
} // namespace rd
