#pragma once
#include "core/Component.h"

#include <string>
#include <vector>

namespace rd {

// The local games service's achievements screen: the ten stage achievements, each with whether it
// is unlocked. Sits on the persistent object "AchievementsOverlay".
class AchievementsOverlay : public Component {
public:
    // One listed achievement.
    struct Entry {
        int stage = 0;         // Stage that unlocks it: 10, 20, ... 100.
        std::string id;        // Its identifier at the games service.
        bool unlocked = false; // Whether this device has it unlocked.
    };

    // The listed achievements, stage 10 first.
    std::vector<Entry> entries;

    // Shows the screen with a fresh list.
    void Open(std::vector<Entry> list);
    // Hides the screen until the next Open.
    void Close();
};

} // namespace rd
