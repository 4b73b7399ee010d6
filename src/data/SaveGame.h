#pragma once

namespace rd {

class PlayerData;
struct SaveData;

// The saved run under "SaveFile": keeping it as a stage ends, reading it back when the player
// continues.
class SaveGame {
public:
    // A stored run that cannot be read is copied into the data folder as savefile.json.damaged-<n>,
    // numbered past every earlier copy.
    static constexpr const char* copyName = "savefile.json";

    // Reads the stored run into the player record and makes it the start of the next run
    // (stage, score, coins). A text that cannot be read, or that names units missing from the
    // catalogue, is refused: logged, copied aside, the key deleted, false returned.
    static bool Continue(PlayerData& player);
    // Keeps a run under "SaveFile".
    static void Store(const SaveData& save);
};

} // namespace rd
