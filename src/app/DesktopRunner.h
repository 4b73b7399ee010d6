#pragma once
#include <cstdint>
#include <filesystem>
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
    };

    // Plays until the window closes (or writes the screenshot); returns the process exit code.
    static int Run(const Options& options);
};

} // namespace rd
