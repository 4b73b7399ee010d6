#pragma once
#include "battle/BattleEvents.h"
#include "core/Singleton.h"

#include <filesystem>
#include <string>
#include <unordered_map>

namespace rd {

// Plays short sounds by name ("click", "comb", "hit"...), each loaded on its first play and kept,
// and loops one music ("lobby", "battle"). Nothing plays while the player has switched sound off
// ("Sound" in the settings store). Plays the sounds the battle announces too: a summon, a cleared
// stage, a boss, a lost run, and the battle's music while a run goes on.
class AudioManager : public Singleton<AudioManager>, private BattleListener {
public:
    // Volume scales of the game's own sounds (clicks and hits play at 0.25, a merge at 2.0): a
    // summon, an upgrade, the moments of a run (a cleared stage, a boss, a lost run), the music.
    static constexpr float kSummonVolume = 0.5f;
    static constexpr float kUpgradeVolume = 0.6f;
    static constexpr float kStageVolume = 1.0f;
    static constexpr float kMusicVolume = 0.5f;

    // The clip cache: sound name -> packaged file.
    std::unordered_map<std::string, std::filesystem::path> dicSounds;
    // True while sounds play.
    bool isSound = true;
    // The music wanted now ("" for none); it loops while sound is on.
    std::string musicName;

    // Plays the named sound once at a volume scale; overlapping plays are fine.
    void SetPlayOneShot(const std::string& sound, float volume);
    // Loops the named music in place of the one before; the same name again goes on playing.
    void SetMusic(const std::string& music);
    // Switches sound on or off and stores it under "Sound": the music stops, or comes back.
    void SetSound(bool on);

protected:
    void Awake() override;

private:
    // The packaged file of a sound, cached once found; null (logged by Resources) when missing.
    const std::filesystem::path* Find(const std::string& sound);
    void StartMusic();

    void OnSound(const std::string& name, float volume) override { SetPlayOneShot(name, volume); }
    void OnRunStarted(const MonsterManager& /*stages*/) override { SetMusic("battle"); }
    void OnRunContinued(const MonsterManager& /*stages*/) override { SetMusic("battle"); }
    void OnUnitSummoned(const GameObject& /*unit*/) override { SetPlayOneShot("summon", kSummonVolume); }
    void OnStageCleared(std::int32_t /*stage*/) override { SetPlayOneShot("clear", kStageVolume); }
    void OnBossSpawned(const Monster& /*boss*/) override { SetPlayOneShot("boss", kStageVolume); }
    void OnRunLost() override;

    bool musicPlaying = false;
    BattleEvents::Subscription events{*this};
};

} // namespace rd
