#pragma once
#include "core/Singleton.h"
#include "data/SaveData.h"
#include "data/UnitInfo.h"
#include "data/UserInfo.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace rd {

// The player's data carried from scene to scene: the unit catalogue, the ranking entries, the saved
// run, the bests and the start values of the next run. Created once and kept across scene loads.
class PlayerData : public Singleton<PlayerData> {
public:
    // Entries at the head of the catalogue that a summon draws from.
    static constexpr std::size_t kSummonPool = 6;

    std::vector<UnitInfo> myUnitInfo;
    UserInfo userInfo;
    std::vector<UserInfo> rankList;
    SaveData save;
    std::int32_t totalCoin = 0;
    std::int32_t bestScore = 0;
    std::int32_t bestStage = 0;
    std::int32_t stageNumber = 0;
    std::int32_t startCoin = 0;
    std::int32_t startScore = 0;

    // Loads the catalogue "DB/UnitDB"; false (logged) when it is missing or unusable.
    bool ReceiveUnitDB();
    // Parses a catalogue text into myUnitInfo; false (logged) when the text is unusable. Entries
    // with a missing key or a value of the wrong type are refused one by one.
    bool ParseUnitDB(std::string_view text);
    // First catalogue entry with the id, or null.
    const UnitInfo* FindUnit(std::int32_t unitID) const;
    // A run that ends, lost or left, counts its score and stage toward the bests; a new best is
    // stored at once, so that closing the game right afterwards loses nothing.
    void KeepBest(std::int32_t score, std::int32_t stage);

protected:
    void Awake() override;
};

} // namespace rd
