#pragma once
#include "core/Platform.h"
#include "platform/curl/CurlHttpClient.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rd {

// The backend without a window: tests, the bot and simulation. Frame time is fixed, input is
// scripted, sounds, the music, opened addresses and quit requests are recorded, and the data folder is a
// temporary folder removed at the end unless one is given.
class HeadlessPlatform : public Platform {
public:
    struct PlayedSound {
        std::filesystem::path file;
        float volume;
    };

    // A fresh temporary data folder, removed by the destructor.
    HeadlessPlatform();
    // Uses (and keeps) the given data folder, creating it when missing.
    explicit HeadlessPlatform(std::filesystem::path dataFolder);
    ~HeadlessPlatform() override;
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    float FrameTime() override { return frameTime; }
    Vector2 ScreenSize() const override { return screenSize; }
    void PollInput(std::vector<PointerEvent>& events) override;
    std::string TakeTypedText() override;
    std::string CompositionText() const override { return composition; }
    void SetTextInput(bool on) override { textInput = on; }
    void PlaySound(const std::filesystem::path& file, float volume) override;
    void PlayMusic(const std::filesystem::path& file, float volume) override { music = PlayedSound{file, volume}; }
    void StopMusic() override { music.reset(); }
    std::filesystem::path DataFolder() const override { return dataFolder; }
    std::string DeviceUniqueIdentifier() const override { return deviceId; }
    void OpenURL(const std::string& url) override { openedUrls.push_back(url); }
    HttpClient& Http() override { return http; }
    void Quit() override { ++quitRequests; }

    // Scripted input: each call queues an event delivered at the next frame's input snapshot.
    void PressPointer(Vector2 position);
    void MovePointer(Vector2 position);
    void ReleasePointer(Vector2 position);
    void PressBack();
    void ReleaseBack();
    void TypeText(const std::string& utf8) { typed += utf8; }
    void PressBackspace();
    void PressSubmit();

    float frameTime = 1.0f / 60.0f;
    Vector2 screenSize{720, 1280};
    std::string deviceId = "headless-device";
    // Every play, while recordSounds is on (tests); long simulations switch it off and only count.
    std::vector<PlayedSound> playedSounds;
    bool recordSounds = true;
    long long soundCount = 0;
    // The music looping now, if any.
    std::optional<PlayedSound> music;
    std::vector<std::string> openedUrls;
    int quitRequests = 0;
    // What the input method is composing now (set by tests, e.g. "하" before "한" is committed).
    std::string composition;
    // The last text-input request (true while a text field wants the keyboard).
    bool textInput = false;
    // Real HTTP, so that tests and the bot talk to a real score server; tests shorten its limits.
    CurlHttpClient http;

private:
    std::filesystem::path dataFolder;
    bool ownsFolder = false;
    std::vector<PointerEvent> queued;
    std::string typed;
};

} // namespace rd
