#pragma once
#include <array>
#include <string>

namespace rd {

// Our game's identifiers at the online games service. The values are configured (GameConfig, under
// the same names), so each call gives what the config holds.
class GPGSIds {
public:
    static std::string achievement_stage_10(); // Stage 10 cleared.
    static std::string achievement_stage_20(); // Stage 20 cleared.
    static std::string achievement_stage_30(); // Stage 30 cleared.
    static std::string achievement_stage_40(); // Stage 40 cleared.
    static std::string achievement_stage_50(); // Stage 50 cleared.
    static std::string achievement_stage_60(); // Stage 60 cleared.
    static std::string achievement_stage_70(); // Stage 70 cleared.
    static std::string achievement_stage_80(); // Stage 80 cleared.
    static std::string achievement_stage_90(); // Stage 90 cleared.
    static std::string achievement_stage_100(); // Stage 100 cleared.

    static std::string event_collect_1000_coins(); // 1000 coins collected (not sent yet).
    static std::string event_collect_2000_coins(); // 2000 coins collected (not sent yet).
    static std::string event_collect_3000_coins(); // 3000 coins collected (not sent yet).
    static std::string event_collect_4000_coins(); // 4000 coins collected (not sent yet).
    static std::string event_collect_5000_coins(); // 5000 coins collected (not sent yet).
    static std::string event_collect_6000_coins(); // 6000 coins collected (not sent yet).
    static std::string event_collect_7000_coins(); // 7000 coins collected (not sent yet).
    static std::string event_collect_8000_coins(); // 8000 coins collected (not sent yet).
    static std::string event_collect_9000_coins(); // 9000 coins collected (not sent yet).
    static std::string event_collect_10000_coins(); // 10000 coins collected (not sent yet).

    static std::string leaderboard_score(); // Best score board (not sent yet; our own server ranks).

    // The ten stage achievements, stage 10 first.
    static std::array<std::string, 10> StageAchievements();
};

} // namespace rd
