#include "app/HeadlessRunner.h"
#include "core/Debug.h"

#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv)
{
    CLI::App app{"rdefence: a random-defence game"};
    bool headless = false;
    std::string dataDir;
    rd::HeadlessRunner::Options options;
    bool verbose = false;
    app.add_flag("--headless", headless, "Run without a window, played by the built-in player");
    app.add_option("--data-dir", dataDir, "Folder for the game's files (default: a temporary folder)");
    app.add_option("--seed", options.seed, "Random seed")->capture_default_str();
    app.add_option("--speed", options.speed, "Game speed 1-3")->check(CLI::Range(1, 3))->capture_default_str();
    app.add_option("--until-stage", options.untilStage, "Stop as soon as this stage begins");
    app.add_option("--max-frames", options.maxFrames, "Stop after this many frames");
    app.add_option("--dt", options.dt, "Fixed frame time in seconds")->check(CLI::PositiveNumber)->capture_default_str();
    app.add_flag("--verbose", verbose, "Echo the game's log to stderr");
    CLI11_PARSE(app, argc, argv);

    if (!headless) {
        std::fprintf(stderr, "rdefence: only --headless is available in this build\n");
        return 2;
    }
    rd::Debug::SetEcho(verbose);
    if (!dataDir.empty())
        options.dataDir = dataDir;
    rd::HeadlessRunner::Result result = rd::HeadlessRunner::Run(options);
    std::printf("%s\n", result.ToJson().c_str());
    return 0;
}
