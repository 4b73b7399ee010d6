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

void AudioManager::SetPlayOneShot(const std::string& sound, float volume)
{
    if (!isSound)
        return;
    auto it = dicSounds.find(sound);
    if (it == dicSounds.end()) {
        std::optional<std::filesystem::path> file = Resources::SoundPath("Sounds/" + sound);
        if (!file)
            return;
        it = dicSounds.emplace(sound, *file).first;
    }
    Engine::Current().platform().PlaySound(it->second, volume);
}

} // namespace rd
