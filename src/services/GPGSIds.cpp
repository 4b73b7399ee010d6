/*
 * Looks up the game's identifiers for achievements, events and the leaderboard in GameConfig.
 * Nothing is kept between calls, so each call asks the configuration again. StageAchievements
 * gathers the ten stage identifiers for callers that work through them in order.
 */
#include "services/GPGSIds.h"

#include "services/GameConfig.h"

namespace rd {

// The key is spelled exactly like the method, here and in the lookups below. Renaming a method
// leaves its key as it is, while changing a key needs the same change in the configuration.
std::string GPGSIds::achievement_stage_10() { return GameConfig::Get("achievement_stage_10"); }
std::string GPGSIds::achievement_stage_20() { return GameConfig::Get("achievement_stage_20"); }
std::string GPGSIds::achievement_stage_30() { return GameConfig::Get("achievement_stage_30"); }
std::string GPGSIds::achievement_stage_40() { return GameConfig::Get("achievement_stage_40"); }
std::string GPGSIds::achievement_stage_50() { return GameConfig::Get("achievement_stage_50"); }
std::string GPGSIds::achievement_stage_60() { return GameConfig::Get("achievement_stage_60"); }
std::string GPGSIds::achievement_stage_70() { return GameConfig::Get("achievement_stage_70"); }
std::string GPGSIds::achievement_stage_80() { return GameConfig::Get("achievement_stage_80"); }
std::string GPGSIds::achievement_stage_90() { return GameConfig::Get("achievement_stage_90"); }
std::string GPGSIds::achievement_stage_100() { return GameConfig::Get("achievement_stage_100"); }
std::string GPGSIds::event_collect_1000_coins() { return GameConfig::Get("event_collect_1000_coins"); }
std::string GPGSIds::event_collect_2000_coins() { return GameConfig::Get("event_collect_2000_coins"); }
std::string GPGSIds::event_collect_3000_coins() { return GameConfig::Get("event_collect_3000_coins"); }
std::string GPGSIds::event_collect_4000_coins() { return GameConfig::Get("event_collect_4000_coins"); }
std::string GPGSIds::event_collect_5000_coins() { return GameConfig::Get("event_collect_5000_coins"); }
std::string GPGSIds::event_collect_6000_coins() { return GameConfig::Get("event_collect_6000_coins"); }
std::string GPGSIds::event_collect_7000_coins() { return GameConfig::Get("event_collect_7000_coins"); }
std::string GPGSIds::event_collect_8000_coins() { return GameConfig::Get("event_collect_8000_coins"); }
std::string GPGSIds::event_collect_9000_coins() { return GameConfig::Get("event_collect_9000_coins"); }
std::string GPGSIds::event_collect_10000_coins() { return GameConfig::Get("event_collect_10000_coins"); }
std::string GPGSIds::leaderboard_score() { return GameConfig::Get("leaderboard_score"); }

// The position gives the stage: index i holds stage (i + 1) * 10, so index 0 is stage 10 and index
// 9 is stage 100. Keep the order when editing. A dropped entry would still compile, shifting the
// later ones forward and leaving an empty string at the end.
std::array<std::string, 10> GPGSIds::StageAchievements()
{
    return {achievement_stage_10(), achievement_stage_20(), achievement_stage_30(), achievement_stage_40(),
            achievement_stage_50(), achievement_stage_60(), achievement_stage_70(), achievement_stage_80(),
            achievement_stage_90(), achievement_stage_100()};
}

} // namespace rd
