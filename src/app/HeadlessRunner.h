#pragma once
#include "app/Bot.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace rd {

// Runs the game without a window: the bot gets from the start scene into a battle, plays it and,
// once the run is lost, goes back to the lobby; the outcome is one JSON line.
class HeadlessRunner {
public:
    struct Options {
        std::optional<std::filesystem::path> dataDir;
        std::uint32_t seed = 1;
        int speed = 1;
        // Stop as soon as this stage begins (0 = never).
        int untilStage = 0;
        // Stop after this many frames (0 = never).
        std::int64_t maxFrames = 0;
        float dt = 1.0f / 60.0f;
        // How well the bot plays.
        Bot::Skill skill = Bot::Skill::Good;
        // Called with each stage number the battle clears.
        std::function<void(int)> onStageCleared;
    };

    struct Result {
        int stage = 0;
        int score = 0;
        int coins = 0;
        int units = 0;
        std::int64_t frames = 0;
        double gameSeconds = 0;
        double wallSeconds = 0;
        bool ended = false;

        // {"stage":…,"score":…,"coins":…,"units":…,"frames":…,"gameSeconds":…,"wallSeconds":…,"ended":…}
        std::string ToJson() const;
        // Reads a line that ToJson wrote; nothing when it is not one.
        static std::optional<Result> FromJson(const std::string& line);
    };

    // Plays one run with the options, until a stop of the options or the game's own quit; then
    // gives the requests still under way their grace (see Engine::FinishRequests).
    static Result Run(const Options& options);
};

} // namespace rd
