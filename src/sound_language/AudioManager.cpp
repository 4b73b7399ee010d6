/*
 * Resolves sound names to packaged files, caches the paths and hands them to the platform to play.
 * Battle events and direct calls share one wanted music name, and StartMusic brings the platform
 * in line with it and the sound switch. Awake restores that switch from the settings store.
 */
#include "sound_language/AudioManager.h"

#include "core/Engine.h"
#include "core/Platform.h"
#include "core/Resources.h"
#include "core/SettingsStore.h"

namespace rd {

void AudioManager::Awake()
{
    if (!SettingsStore::HasKey("Sound")) {
        isSound = true;
        SettingsStore::SetInt("Sound", 1);
    } else {
        isSound = SettingsStore::GetInt("Sound") == 1;
    }
}

const std::filesystem::path* AudioManager::Find(const std::string& sound)
{
    auto it = dicSounds.find(sound);
    if (it == dicSounds.end()) {
        std::optional<std::filesystem::path> file = Resources::SoundPath("Sounds/" + sound);
        if (!file)
            return nullptr;
        it = dicSounds.emplace(sound, std::move(*file)).first;
    }
    // Rehashing leaves map elements in place, so this pointer survives later insertions.
    return &it->second;
}

void AudioManager::SetPlayOneShot(const std::string& sound, float volume)
{
    if (!isSound)
        return;
    if (const std::filesystem::path* file = Find(sound))
        Engine::Current().platform().PlaySound(*file, volume);
}

void AudioManager::SetMusic(const std::string& music)
{
    // A name whose file was missing is tried again while sound is on; with sound off a new name is
    // only remembered.
    if (music == musicName && (musicPlaying || !isSound))
        return;
    musicName = music;
    StartMusic();
}

void AudioManager::StartMusic()
{
    Platform& platform = Engine::Current().platform();
    const std::filesystem::path* file = isSound && !musicName.empty() ? Find(musicName) : nullptr;
    if (file)
        platform.PlayMusic(*file, kMusicVolume);
    else if (musicPlaying)
        platform.StopMusic();
    musicPlaying = file != nullptr;
}

void AudioManager::SetSound(bool on)
{
    SettingsStore::SetInt("Sound", on ? 1 : 0);
    if (on == isSound)
        return;
    isSound = on;
    StartMusic();
}

void AudioManager::OnRunLost()
{
    // The sting once per lost run: the battle's loop gives way to it, until the run goes on.
    if (musicName != "battle")
        return;
    // Emptying the name makes a second call return at the check above.
    SetMusic("");
    SetPlayOneShot("gameover", kStageVolume);
}

} // namespace rd
