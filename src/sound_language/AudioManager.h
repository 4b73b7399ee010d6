#pragma once
#include "battle/BattleEvents.h"
#include "core/Singleton.h"

#include <filesystem>
#include <string>
#include <unordered_map>

namespace rd {

// Plays short sounds by name ("click", "comb", "hit"), each loaded on its first play and kept.
// Nothing plays while the player has switched sound off ("Sound" in the settings store). Plays the
// sounds the battle announces too.
class AudioManager : public Singleton<AudioManager>, private BattleListener {
public:
    // The clip cache: sound name -> packaged file.
    std::unordered_map<std::string, std::filesystem::path> dicSounds;
    // True while sounds play.
    bool isSound = true;

    // Plays the named sound once at a volume scale; overlapping plays are fine.
    void SetPlayOneShot(const std::string& sound, float volume);

protected:
    void Awake() override;

private:
    void OnSound(const std::string& name, float volume) override { SetPlayOneShot(name, volume); }

    BattleEvents::Subscription events{*this};
};

} // namespace rd
