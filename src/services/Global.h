#pragma once
#include "core/Routine.h"
#include "core/Singleton.h"
#include "data/PlayerSettings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rd {

// Holder of the player settings read all over the game, and the game's link to its score server.
class Global : public Singleton<Global> {
public:
    // Placement mode: 0 drag and drop, 1 choose and use. Kept with the running engine's player
    // settings, where the board's placement input reads it.
    int& dragType = PlayerSettings::Current().dragType;
    // Current language: 0 Korean, 1 English.
    int& language = PlayerSettings::Current().language;
    // The score server's base address, ending in "/".
    static inline std::string urls;

    // Opens the game's store page in the device's browser or store.
    void OpenWebPage();
    // Sends the nickname and best score to the score server.
    void OnClickSend();
    // Asks the score server for this device's best score and adopts a higher one.
    void ShowReceive();
    // Writes a line to the score server's log.
    Routine SendLog(std::string comment);
    // Asks the score server for the newest version and offers the store page when this one is older.
    Routine ReceiveVersion();

    // This device's account on the score server.
    static std::string Account();
    // The components of a version text, or nothing when one is not a decimal integer.
    static std::optional<std::vector<long long>> ParseVersion(std::string_view text);

protected:
    // Takes the player settings and the server address, then writes the start-up log entry and
    // checks the version.
    void Awake() override;

private:
    Routine Send();
    Routine Receive();
    void AskForNewVersion();
};

} // namespace rd
