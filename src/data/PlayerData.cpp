/*
 * Fills the player record at start: the best score and nickname come from the settings store, with
 * defaults written when absent, and the unit catalogue comes from a JSON resource. Awake runs
 * ReceiveUnitDB, which hands the text to ParseUnitDB; bad entries are dropped singly, and the load
 * fails when too few remain. FindUnit and KeepBest then work on the filled record.
 */
#include "data/PlayerData.h"

#include "core/Engine.h"
#include "core/Platform.h"
#include "core/Resources.h"
#include "core/SettingsStore.h"

#include <algorithm>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace rd {

namespace {
using Json = nlohmann::json;

bool ReadInt(const Json& entry, const char* key, std::int32_t& out)
{
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_number_integer())
        return false;
    // Read into 64 bits first, so that 3000000000 is refused by the range check instead of being
    // wrapped by the cast.
    auto v = it->get<std::int64_t>();
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

bool ReadString(const Json& entry, const char* key, std::string& out)
{
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string())
        return false;
    out = it->get<std::string>();
    return true;
}
} // namespace

void PlayerData::Awake()
{
    if (SettingsStore::HasKey("BestScore"))
        bestScore = SettingsStore::GetInt("BestScore");
    else
        SettingsStore::SetInt("BestScore", 0);

    if (SettingsStore::HasKey("NickName")) {
        userInfo.nickname = SettingsStore::GetString("NickName");
    } else {
        userInfo.nickname = "GUEST";
        SettingsStore::SetString("NickName", "GUEST");
    }

    if (!ReceiveUnitDB()) {
        // The game cannot run without its units.
        Debug::LogError("The unit catalogue DB/UnitDB is unusable; the game stops");
        Engine::Current().platform().Quit();
    }
}

bool PlayerData::ReceiveUnitDB()
{
    std::string text = Resources::LoadText("DB/UnitDB");
    if (text.empty())
        return false;
    return ParseUnitDB(text);
}

bool PlayerData::ParseUnitDB(std::string_view text)
{
    // With exceptions switched off, a syntax error comes back as a discarded value instead of a
    // throw.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogError("Unit catalogue is not a JSON object");
        return false;
    }
    auto list = doc.find("unitDB");
    if (list == doc.end() || !list->is_array()) {
        Debug::LogError("Unit catalogue has no \"unitDB\" array");
        return false;
    }
    std::size_t index = 0;
    for (const Json& entry : *list) {
        UnitInfo info;
        // The chain stops at the first key that fails, which can leave info half filled; it is
        // kept only when all seven keys were read.
        bool ok = entry.is_object() && ReadInt(entry, "id", info.unitID) && ReadString(entry, "name", info.unitName) &&
                  ReadInt(entry, "attack", info.unitAttack) && ReadInt(entry, "speed", info.unitSpeed) &&
                  ReadInt(entry, "range", info.unitRange) && ReadString(entry, "bullet", info.bulletName) &&
                  ReadString(entry, "effect", info.effectName);
        if (ok)
            myUnitInfo.push_back(std::move(info));
        else
            Debug::LogError(fmt::format("Unit catalogue entry {} ({}) refused: a key is missing or has the wrong type",
                                        index, entry.dump()));
        // Refused entries count too, so the logged number is the position in the JSON array, not
        // in myUnitInfo.
        ++index;
    }
    // A summon draws from the first six entries.
    if (myUnitInfo.size() < kSummonPool) {
        // The count covers accepted entries only: eight listed with three refused leave five, and
        // the load fails.
        Debug::LogError(fmt::format("Unit catalogue holds {} usable entries; at least {} are needed",
                                    myUnitInfo.size(), kSummonPool));
        return false;
    }
    return true;
}

// The pointer leads into myUnitInfo, so it holds only until that vector is changed.
const UnitInfo* PlayerData::FindUnit(std::int32_t unitID) const
{
    for (const UnitInfo& info : myUnitInfo)
        if (info.unitID == unitID)
            return &info;
    return nullptr;
}

void PlayerData::KeepBest(std::int32_t score, std::int32_t stage)
{
    bestScore = std::max(bestScore, score);
    bestStage = std::max(bestStage, stage);
    // The check is against the stored value, so a record that starts lower cannot overwrite it:
    // with 7 stored as best stage and bestStage still 0, a run to stage 3 leaves the 7.
    if (bestScore > SettingsStore::GetInt("BestScore"))
        SettingsStore::SetInt("BestScore", bestScore);
    if (bestStage > SettingsStore::GetInt("BestStage"))
        SettingsStore::SetInt("BestStage", bestStage);
}

} // namespace rd
