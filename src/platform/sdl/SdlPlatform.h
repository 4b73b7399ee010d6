#pragma once
#include "core/Platform.h"
#include "core/SoundMixer.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/sdl/SdlCanvas.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct Mix_Chunk;
union SDL_Event;

namespace rd {

// The desktop backend on SDL2: a window (or, headless, an off-screen surface drawn by SDL's software
// renderer), mouse and touch as one pointer, text input with IME composition, SDL_mixer sound and the
// platform services.
class SdlPlatform : public Platform {
public:
    // How the backend starts: window or headless, sizes, folders, fonts, sound, frame timing.
    struct Options {
        // Window size in window units; the drawable may be larger on high-DPI screens. Headless:
        // the size of the frame in pixels.
        int width = 720;
        int height = 1280;
        // No window: frames go into an off-screen surface (screenshots, tests), with no display needed.
        bool headless = false;
        std::string title = "rdefence";
        // Folder for the game's files; empty: $XDG_DATA_HOME/rdefence, else ~/.local/share/rdefence.
        std::filesystem::path dataFolder;
        // Fonts and text cache of the canvas.
        SdlCanvas::Options canvas;
        // Opens the audio device; without it sounds are silently skipped.
        bool audio = true;
        // The longest frame time reported, so a stall does not teleport moving things.
        float maxFrameTime = 0.1f;
        // When above zero, every frame reports this time (repeatable headless runs).
        float fixedFrameTime = 0;
    };

    // Starts SDL and opens the window or the off-screen surface; failures are logged and leave a
    // backend that runs without drawing (IsReady false).
    explicit SdlPlatform(const Options& options);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    float FrameTime() override;
    Vector2 ScreenSize() const override;
    void PollInput(std::vector<PointerEvent>& events) override;
    std::string TakeTypedText() override;
    std::string CompositionText() const override { return composition; }
    void SetTextInput(bool on) override;
    Canvas* BeginDraw() override;
    void EndDraw() override;
    void PlaySound(const std::filesystem::path& file, float volume) override;
    void PlayMusic(const std::filesystem::path& file, float volume) override;
    void StopMusic() override;
    std::filesystem::path DataFolder() const override { return dataFolder; }
    std::string DeviceUniqueIdentifier() const override { return deviceId; }
    void OpenURL(const std::string& url) override;
    HttpClient& Http() override { return http; }
    void Quit() override { quitRequested = true; }
    void SetRunInBackground(bool on) override { runInBackground = on; }
    void SetNeverSleep(bool on) override;

    // Whether the window (or surface) and its renderer are up.
    bool IsReady() const { return renderer != nullptr; }
    // Whether the game or the window asked to quit; the main loop ends when it does.
    bool QuitRequested() const { return quitRequested; }
    // Whether the game asked to keep running while the window is not in front.
    bool RunInBackground() const { return runInBackground; }
    // Writes the last frame shown as a PNG file. False (and logged) on failure.
    bool SaveScreenshot(const std::filesystem::path& file);
    // The headless frame (null with a window), for reading pixels back.
    SDL_Surface* FrameSurface() const { return frame; }
    // The canvas, for backend-level settings such as the font weight (null when not ready).
    SdlCanvas* canvas() const { return canvasPtr.get(); }
    // Sounds playing now, and whether the music loops.
    int PlayingSounds() const;
    bool MusicPlaying() const;

    // $XDG_DATA_HOME/rdefence when that is an absolute path, else ~/.local/share/rdefence.
    static std::filesystem::path DefaultDataFolder();

private:
    CurlHttpClient http;
    void OpenWindow(const Options& options);
    void OpenHeadless(const Options& options);
    void OpenAudio();
    // The loaded clip of a file (null, logged once, when it cannot be loaded).
    Mix_Chunk* Clip(const std::filesystem::path& file);
    // SDL_mixer's last step on the audio thread: the device's buffer gets our own mix.
    static void MixInto(void* self, std::uint8_t* stream, int length);
    void LoadDeviceId();
    void HandleEvent(const SDL_Event& event, std::vector<PointerEvent>& events);
    Vector2 WindowToDrawable(float x, float y) const;
    void ReleasePointer(std::vector<PointerEvent>& events);

    enum class PointerSource { None, Mouse, Finger };

    std::uint32_t initFlags = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* frame = nullptr;
    std::unique_ptr<SdlCanvas> canvasPtr;
    bool headless = false;
    bool vsync = false;
    bool audioOpen = false;
    float maxFrameTime;
    float fixedFrameTime;
    std::uint64_t lastCounter = 0;
    std::uint64_t lastPresent = 0;

    PointerSource pointerSource = PointerSource::None;
    std::int64_t fingerTouch = 0;
    std::int64_t fingerId = 0;
    Vector2 pointerPosition{};
    bool textInput = false;
    std::string typed;
    std::string composition;

    // Loaded once per file; a file that failed keeps a null entry, so it is logged only once.
    std::unordered_map<std::string, Mix_Chunk*> sounds;
    // Everything that sounds is mixed by our own mixer, which the audio thread reads under the lock.
    std::unique_ptr<SoundMixer> mixer;
    mutable std::mutex mixing;

    std::filesystem::path dataFolder;
    std::string deviceId;
    bool quitRequested = false;
    bool runInBackground = false;
};

} // namespace rd
