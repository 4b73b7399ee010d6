/*
 * Keeps a run as JSON text in the settings store and restores it into the player record. Continue
 * works on a local copy and changes the player only once parsing and the catalogue check have
 * passed; a text that fails either goes to Refuse.
 */
#include "data/SaveGame.h"

#include "core/Debug.h"
#include "core/Engine.h"
#include "core/Platform.h"
#include "core/SettingsStore.h"
#include "data/PlayerData.h"

#include <fmt/format.h>
#include <optional>
#include <string>

namespace rd {

namespace {
void Refuse(const std::string& text, const std::string& reason)
{
    Platform& platform = Engine::Current().platform();
    std::optional<std::string> aside = platform.FreeAsideName(SaveGame::copyName);
    if (aside && platform.WriteDataFile(*aside, text))
        Debug::LogError(fmt::format("Saved run refused ({}); kept a copy as {} and starting a new run", reason, *aside));
    else
        Debug::LogError(fmt::format("Saved run refused ({}); could not keep a copy, starting a new run", reason));
    // Deleted after the copy attempt and even if that failed, so the same text is not refused
    // again at the next Continue.
    SettingsStore::DeleteKey("SaveFile");
}
} // namespace

bool SaveGame::Continue(PlayerData& player)
{
    if (!SettingsStore::HasKey("SaveFile"))
        return false;
    std::string text = SettingsStore::GetString("SaveFile");
    std::string reason;
    std::optional<SaveData> data = SaveData::FromJson(text, reason);
    if (!data) {
        Refuse(text, reason);
        return false;
    }
    for (std::size_t n = 0; n < data->isUse.size(); ++n) {
        // The catalogue must be loaded before this runs, or every used entry would be refused.
        // Unused entries may carry any id.
        if (data->isUse[n] && !player.FindUnit(data->unitID[n])) {
            Refuse(text, fmt::format("unit {} is not in the catalogue", data->unitID[n]));
            return false;
        }
    }
    player.save = std::move(*data);
    player.startCoin = player.save.coin;
    player.startScore = player.save.score;
    player.stageNumber = player.save.stage;
    return true;
}

void SaveGame::Store(const SaveData& save) { SettingsStore::SetString("SaveFile", save.ToJson()); }

} // namespace rd
