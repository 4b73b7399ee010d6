/*
 * Reads the command line and sends the game down one of two paths. A window or a screenshot goes
 * to the desktop runner, whose return value becomes the exit status. Otherwise a series of bot
 * runs is played, with one JSON line per run on stdout and, if asked for, a summary line after
 * them. Settings that both paths need, such as the server address and the log echo, are applied
 * before the choice.
 */
#include "app/DesktopRunner.h"
#include "app/HeadlessRunner.h"
#include "app/LocalServer.h"
#include "app/RunSeries.h"
#include "app/RunSummary.h"
#include "core/Debug.h"
#include "services/GameConfig.h"

#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv)
{
    CLI::App app{"rdefence: a random-defence game"};
    bool headless = false;
    std::string dataDir;
    rd::HeadlessRunner::Options options;
    rd::DesktopRunner::Options desktop;
    std::string size;
    bool verbose = false;
    std::string server;
    bool bot = false;
    int runs = 1;
    bool progress = false;
    bool novice = false;
    int jobs = 1;
    app.add_flag("--headless", headless, "Run without a window, played by the built-in bot");
    app.add_flag("--bot", bot, "The built-in bot plays (implies --headless; the headless default)");
    // Kept so that the end of main can tell whether --runs was given at all, which its value can't
    // show when it is 1.
    CLI::Option* runsOption =
        app.add_option("--runs", runs, "Play N runs with seeds seed..seed+N-1, then print a summary")->check(CLI::PositiveNumber);
    app.add_flag("--progress", progress, "Report each cleared stage on stderr (a bar on a terminal)");
    app.add_flag("--novice", novice, "The bot plays as a first-time player: summons only");
    app.add_option("--jobs", jobs, "With --runs: play this many runs at a time, each in its own process")
        ->check(CLI::PositiveNumber);
    app.add_option("--data-dir", dataDir, "Folder for the game's files");
    app.add_option("--seed", options.seed, "Random seed")->capture_default_str();
    app.add_option("--speed", options.speed, "Game speed 1-3 (headless)")->check(CLI::Range(1, 3))->capture_default_str();
    app.add_option("--until-stage", options.untilStage, "Stop as soon as this stage begins (headless)");
    app.add_option("--max-frames", options.maxFrames, "Stop after this many frames (headless)");
    app.add_option("--dt", options.dt, "Fixed frame time in seconds (headless)")->check(CLI::PositiveNumber)->capture_default_str();
    app.add_option("--size", size, "Window size WxH (default 720x1280)");
    app.add_option("--font", desktop.font, "Font file for the texts (default: NanumGothic)");
    app.add_option("--screenshot", desktop.screenshot, "With --headless: write the last frame of the lobby as a PNG");
    app.add_flag("--battle", desktop.battle, "With --screenshot: start a battle before the shot");
    app.add_option("--frames", desktop.frames, "With --screenshot: frames to play before the shot");
    app.add_option("--server", server, "Score server base address, e.g. http://127.0.0.1:15003/");
    app.add_flag("--verbose", verbose, "Echo the game's log to stderr");
    // Returns from main here after a parse error or a help request.
    CLI11_PARSE(app, argc, argv);
    headless = headless || bot;

    // The log is echoed by default only for a windowed game; headless runs and screenshots need
    // --verbose.
    rd::Debug::SetEcho(verbose || (!headless && desktop.screenshot.empty()));
    // Both numbers must be read, so "720" alone ends with status 2. Without --size the runner's
    // own defaults stand.
    if (!size.empty() && std::sscanf(size.c_str(), "%dx%d", &desktop.width, &desktop.height) != 2) {
        std::fprintf(stderr, "rdefence: --size takes WxH, e.g. 720x1280\n");
        return 2;
    }
    if (!server.empty()) {
        if (server.back() != '/')
            server += '/';
        rd::GameConfig::Set("serverUrl", server);
    }
    if (!dataDir.empty()) {
        options.dataDir = dataDir;
        desktop.dataDir = dataDir;
    }
    // A screenshot takes this path even with --headless, so the options for bot runs, such as
    // --runs and --speed, have no effect on it.
    if (!headless || !desktop.screenshot.empty()) {
        desktop.seed = options.seed;
        // Only a windowed game is given a server program and a web build folder.
        if (!headless) {
            desktop.serverProgram = rd::LocalServer::NextToThisProgram("rdefence-server");
            // Where tools/web-build.sh lays out the web build, beside this build's folder.
            desktop.webSite = rd::LocalServer::NextToThisProgram("../build-web/site").lexically_normal();
        }
        return rd::DesktopRunner::Run(desktop);
    }
    options.skill = novice ? rd::Bot::Skill::Novice : rd::Bot::Skill::Good;
    rd::RunSeries::Options series{options, runs, jobs, progress};
    rd::RunSummary summary;
    bool ok = rd::RunSeries::Play(series, [&summary](const rd::HeadlessRunner::Result& result) {
        std::printf("%s\n", result.ToJson().c_str());
        // Flushing after each result lets a reader at the other end of a pipe see it while later
        // runs still play.
        std::fflush(stdout);
        summary.Add(result);
    });
    // An explicit --runs 1 prints a summary too; without the option the result line stands alone.
    if (runsOption->count() > 0)
        std::printf("%s\n", summary.ToJson().c_str());
    // A failed run turns the exit status to 1, although the remaining results and the summary are
    // still printed.
    return ok ? 0 : 1;
}
