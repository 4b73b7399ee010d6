#pragma once
#include "core/PointerEvent.h"
#include "core/Vector2.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rd {

class Canvas;
class HttpClient;

// What a backend (headless, desktop, browser) gives the engine. The game never sees a backend's own
// headers; it reaches these services only through this interface.
class Platform {
public:
    virtual ~Platform() = default;

    // Seconds since the previous frame.
    virtual float FrameTime() = 0;
    // Size of the screen in pixels.
    virtual Vector2 ScreenSize() const = 0;
    // Appends the input events since the last call, in order.
    virtual void PollInput(std::vector<PointerEvent>& events) = 0;
    // Text typed since the last call (UTF-8), committed characters only.
    virtual std::string TakeTypedText() { return {}; }
    // Text being composed by the input method (Hangul syllables before they are committed).
    virtual std::string CompositionText() const { return {}; }
    // Whether typed text is wanted (shows the on-screen keyboard where there is one).
    virtual void SetTextInput(bool /*on*/) {}

    // The canvas of this frame, or null when the backend does not draw.
    virtual Canvas* BeginDraw() { return nullptr; }
    // Shows what was drawn since BeginDraw.
    virtual void EndDraw() {}

    // Plays a sound file once at a volume scale (see OutputGain).
    virtual void PlaySound(const std::filesystem::path& file, float volume) = 0;
    // Loops a sound file as the music at a volume scale, in place of any music before.
    virtual void PlayMusic(const std::filesystem::path& file, float volume) = 0;
    // Stops the music; nothing when none plays.
    virtual void StopMusic() = 0;

    // The loudest volume scale the game plays (a merge's "comb"; clicks and hits play at 0.25).
    static constexpr float kLoudestVolume = 2.0f;
    // A volume scale as a share of the output's full volume, 0 to 1: kLoudestVolume is full and
    // quieter scales keep their ratio to it, since a mixer cannot play above its full volume.
    // Louder scales are held at full; anything not above 0 (NaN included) is silent.
    static float OutputGain(float volume);

    // HTTP requests to the score server; a backend without one fails every request.
    virtual HttpClient& Http();

    // Folder where the game keeps its files between launches.
    virtual std::filesystem::path DataFolder() const = 0;
    // Reads a file of the data folder; empty when it does not exist or cannot be read.
    virtual std::optional<std::string> ReadDataFile(std::string_view name);
    // Replaces a file of the data folder so that it survives a crash at any instant: the old or
    // the new content, never a mix. False (and logged) on failure.
    virtual bool WriteDataFile(std::string_view name, std::string_view content);
    // Renames a file of the data folder, replacing the target. False on failure.
    virtual bool RenameDataFile(std::string_view from, std::string_view to);
    // Whether the data folder holds anything under the name; true when that cannot be told, so a
    // caller looking for a free name never takes one that may be in use.
    virtual bool HasDataFile(std::string_view name);
    // A name for a damaged file's copy kept aside, name + ".damaged-<n>", that nothing in the data
    // folder holds yet, so an earlier copy is never overwritten. Empty after 1000 names taken (a
    // folder that cannot be looked into seems to hold every name).
    std::optional<std::string> FreeAsideName(std::string_view name);

    // The device's unique identifier.
    virtual std::string DeviceUniqueIdentifier() const = 0;
    // Opens an address in the device's browser or store.
    virtual void OpenURL(const std::string& url) = 0;
    // Asks the application to quit.
    virtual void Quit() = 0;
    // Keeps the game running while in the background.
    virtual void SetRunInBackground(bool /*on*/) {}
    // Keeps the screen from going to sleep.
    virtual void SetNeverSleep(bool /*on*/) {}
};

} // namespace rd
