#pragma once

namespace rd {

// The two player settings read all over the game, kept by the running engine so that the rules
// read them without the services: Global holds them under its own names and takes them from the
// settings store at start.
struct PlayerSettings {
    // Placement mode: 0 drag and drop, 1 choose and use.
    int dragType = 0;
    // Current language: 0 Korean, 1 English.
    int language = 0;

    // The running engine's settings.
    static PlayerSettings& Current();
};

} // namespace rd
