#pragma once
#include "core/Singleton.h"

#include <string>

namespace rd {

// Holder of the player settings read all over the game, and the game's link to its score server.
class Global : public Singleton<Global> {
public:
    // Placement mode: 0 drag and drop, 1 choose and use.
    int dragType = 0;
    // Current language: 0 Korean, 1 English.
    int language = 0;
    // The score server's base address, ending in "/".
    static inline std::string urls;

    // Opens the game's store page in the device's browser or store.
    void OpenWebPage();
    // Sends the nickname and best score to the score server.
    void OnClickSend();
    // Asks the score server for this device's best score and adopts a higher one.
    void ShowReceive();

protected:
    // Takes the language and placement mode from the settings store.
    void Awake() override;
};

} // namespace rd
