#pragma once
#include "core/Platform.h"
#include "platform/web/FramePlays.h"
#include "platform/web/GlCanvas.h"
#include "platform/web/WebCanvas.h"
#include "platform/web/WebHttpClient.h"

#include <string>

namespace rd {

// The browser backend: the page's canvas (WebGL on a GPU, else its 2D context), touch and mouse as
// one pointer, Escape and the browser's back navigation as the back key, an off-screen text field
// for the on-screen keyboard and the input method, Web Audio, fetch, and the data folder and device
// identifier in local storage.
class WebPlatform : public Platform {
public:
    struct Options {
        // The longest frame time reported, so a stall (a tab in the background) does not teleport
        // moving things.
        float maxFrameTime = 0.1f;
        // Limits of the score server's requests.
        WebHttpClient::Limits http;
    };

    // Hooks up the page's canvas and events; the page must have a canvas with id "canvas".
    explicit WebPlatform(const Options& options);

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
    HttpClient& Http() override { return http; }
    // A name only: the files live in local storage, under the keys "rdefence/<name>".
    std::filesystem::path DataFolder() const override { return "/rdefence-data"; }
    std::optional<std::string> ReadDataFile(std::string_view name) override;
    // Local storage keeps a value once setItem returns, whole: the old or the new, never a mix.
    bool WriteDataFile(std::string_view name, std::string_view content) override;
    bool RenameDataFile(std::string_view from, std::string_view to) override;
    bool HasDataFile(std::string_view name) override;
    std::string DeviceUniqueIdentifier() const override { return deviceId; }
    void OpenURL(const std::string& url) override;
    void Quit() override;
    void SetNeverSleep(bool on) override;

    // Whether the game asked to quit; the frame loop stops when it did.
    bool QuitRequested() const { return quitRequested; }
    // The page's own address with a trailing '/', e.g. "http://192.168.1.20:15003/": the score
    // server that serves the page.
    static std::string PageBaseUrl();

private:
    WebHttpClient http;
    // One of the two draws, for the page's life.
    GlCanvas gl;
    WebCanvas canvas2d;
    bool onGl = false;
    FramePlays plays;
    float maxFrameTime;
    double lastFrameMs = 0;
    // An input event kept for the next frame.
    std::optional<PointerEvent> heldOver;
    bool textInput = false;
    std::string composition;
    std::string deviceId;
    bool quitRequested = false;
};

} // namespace rd
