#pragma once
#include "app/LocalServer.h"
#include "content/SceneRenderer.h"
#include "core/Engine.h"
#include "platform/sdl/SdlPlatform.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace rd {

// Runs the game in a window (or, for screenshots, in an off-screen frame) on the desktop backend.
class DesktopRunner {
public:
    struct Options {
        int width = 720;
        int height = 1280;
        std::filesystem::path dataDir;
        std::string font;
        std::uint32_t seed = 0;
        // Off-screen: play into the lobby (or a battle) and write the last frame as a PNG.
        std::filesystem::path screenshot;
        bool battle = false;
        int frames = 0;
        // No window even without a screenshot: scripted runs (tests, benchmarks) need no display.
        bool offscreen = false;
        // The score server program to start when none answers at the game's server address and
        // that address is this machine's; empty starts none (shots and scripted runs need none).
        std::filesystem::path serverProgram;
        // The web build that server serves at /play/, when it is there.
        std::filesystem::path webSite;
    };

    // Starts the backend, the engine and the game at its start scene. Off-screen (asked for, or
    // for a screenshot) the frames go to SDL's software renderer, each lasting 1/60 s, with no sound.
    explicit DesktopRunner(const Options& options);

    // Whether the window or the off-screen frame is up; a runner that is not plays without drawing.
    bool IsReady() const { return platform.IsReady(); }
    // Plays one frame. An undrawn frame leaves the last picture as it was: off-screen runs draw
    // only the frames they look at, which is most of their cost.
    void Frame(bool draw = true);
    // The backend: the frame's pixels, the canvas, SDL's event queue, screenshots.
    SdlPlatform& backend() { return platform; }
    // What the last drawn frame shows and where on the screen.
    const SceneRenderer& renderer() const { return sceneRenderer; }

    // Plays until the window closes (or writes the screenshot); returns the process exit code.
    static int Run(const Options& options);

private:
    // Run's frames, until the window closes, the game quits or the screenshot is written.
    int Play(const Options& options);

    // Declared first, so the server outlives the game's last requests.
    std::optional<LocalServer> localServer;
    SdlPlatform platform;
    Engine engine;
    SceneRenderer sceneRenderer;
    bool drawing = true;
};

} // namespace rd
