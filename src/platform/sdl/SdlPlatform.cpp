/*
 * Runs the game on SDL2: it opens a window or an off-screen surface, turns SDL events into
 * pointer, key and text input, presents frames and plays sound. The constructor sets everything
 * up, and a part that fails to start leaves its pointer null or its flag unset, which the other
 * methods test first. Each frame, PollInput feeds the SDL queue through HandleEvent, BeginDraw
 * hands out the canvas and EndDraw presents and paces. Sound calls and the audio thread's MixInto
 * share one mixer under the `mixing` lock.
 */
#include "platform/sdl/SdlPlatform.h"

#include "core/Debug.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <pwd.h>
#include <random>
#include <system_error>
#include <unistd.h>

namespace rd {

namespace {

constexpr const char* kDeviceIdFile = "device-id";

// Copies the message at once, because SDL keeps it in a buffer that a later failing call
// overwrites.
std::string SdlError() { return SDL_GetError(); }

// A loaded clip's frames, in the mixer's format.
const std::int16_t* FramesOf(const Mix_Chunk& clip) { return reinterpret_cast<const std::int16_t*>(clip.abuf); }
// `alen` is in bytes, and a frame holds one sample per channel: 4096 bytes of 16-bit stereo make
// 1024 frames.
std::size_t CountOf(const Mix_Chunk& clip) { return clip.alen / (sizeof(std::int16_t) * SoundMixer::kChannels); }

// A version-4 UUID: random enough that two devices never share one.
std::string NewDeviceId()
{
    std::array<std::uint8_t, 16> bytes{};
    try {
        std::random_device source;
        for (std::uint8_t& b : bytes)
            b = static_cast<std::uint8_t>(source());
    } catch (...) {
        // No entropy device: a clock-seeded generator still differs between launches and machines.
        std::seed_seq seed{static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()),
                           static_cast<std::uint64_t>(SDL_GetPerformanceCounter()),
                           static_cast<std::uint64_t>(::getpid())};
        std::mt19937_64 generator(seed);
        for (std::uint8_t& b : bytes)
            b = static_cast<std::uint8_t>(generator());
    }
    // The high half of byte 6 holds the version, so 0xAB becomes 0x4B; the low half stays random.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 hold the UUID variant, so 0xC7 becomes 0x87 and its first digit
    // is 8, 9, a or b.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    // A dash goes before bytes 4, 6, 8 and 10, giving groups of 8-4-4-4-12 digits and 36
    // characters. IsDeviceId expects the same layout, so the two must change together.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            id += '-';
        id += kHex[bytes[i] >> 4];
        id += kHex[bytes[i] & 0x0F];
    }
    return id;
}

// Checks the shape only: length, dashes and hex digits of either case. The version and variant
// bits are not looked at, so a stored identifier of another UUID version is kept.
bool IsDeviceId(std::string_view id)
{
    if (id.size() != 36)
        return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i])))
            return false;
    }
    return true;
}

// The result is a view into the caller's text and must not outlive it. Text of nothing but white
// space gives an empty view. The casts matter because std::isspace is undefined for negative char
// values.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::filesystem::path SdlPlatform::DefaultDataFolder()
{
    // A relative XDG_DATA_HOME is invalid by the XDG rules and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "rdefence";
    // The password database is asked only when HOME is unset or empty. Its entry lives in static
    // storage, so the folder is copied into a path right away.
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        if (const passwd* user = ::getpwuid(::getuid()))
            home = user->pw_dir;
    if (home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "rdefence";
    Debug::LogWarning("No home folder: the game's files go to the temporary folder");
    return std::filesystem::temp_directory_path() / "rdefence";
}

// The order matters: the data folder must be known before LoadDeviceId reads from it, and the
// hints are set before SDL starts and creates the window. A longest frame time of zero or less is
// replaced by 0.1, since as a cap it would stop the game's clock.
SdlPlatform::SdlPlatform(const Options& options)
    : headless(options.headless), maxFrameTime(options.maxFrameTime > 0 ? options.maxFrameTime : 0.1f),
      fixedFrameTime(options.fixedFrameTime)
{
    dataFolder = options.dataFolder.empty() ? DefaultDataFolder() : options.dataFolder;
    // With an error code, a folder that cannot be made is logged instead of throwing out of the
    // constructor.
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    if (ec)
        Debug::LogError("Cannot create the data folder " + dataFolder.string() + ": " + ec.message());

    // Touches come as finger events only once; mouse events that SDL makes from them are dropped below.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL blocks the screen saver by default; the game decides that through SetNeverSleep.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The Android back button then arrives as an SDLK_AC_BACK key, which HandleEvent treats like
    // Escape.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // The game keeps ticking when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The input method draws its own candidate list, so Hangul composition shows on every system.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // Window sizes in points and the drawable in pixels on Windows too, as elsewhere.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");

    // Headless needs no video subsystem: the software renderer draws into a plain surface.
    std::uint32_t wanted = SDL_INIT_EVENTS | (headless ? 0u : SDL_INIT_VIDEO);
    // On failure initFlags stays zero, so no window or surface is opened below and the destructor
    // has nothing of this step to give back.
    if (SDL_InitSubSystem(wanted) != 0)
        Debug::LogError("Cannot start SDL: " + SdlError());
    else
        initFlags = wanted;

    if (initFlags != 0) {
        if (headless)
            OpenHeadless(options);
        else
            OpenWindow(options);
        // Typed text only while a text field asks for it.
        SDL_StopTextInput();
    }
    if (options.audio)
        OpenAudio();
    LoadDeviceId();
    // Both clocks start after the slow setup, so the first frame does not count the loading time.
    lastCounter = SDL_GetPerformanceCounter();
    lastPresent = lastCounter;
}

// Tears down in reverse order of dependence: the audio thread, the clips, the canvas, its
// renderer, then the window or surface that the renderer draws into.
SdlPlatform::~SdlPlatform()
{
    if (audioOpen) {
        // The audio thread stops before the clips it reads go away.
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        // Files that failed to load have null entries. Without an open device the map is empty, as
        // PlaySound and PlayMusic return before they load anything.
        for (auto& entry : sounds)
            if (entry.second)
                Mix_FreeChunk(entry.second);
    }
    canvasPtr.reset();
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    if (frame)
        SDL_FreeSurface(frame);
    // SDL counts the users of each subsystem, so this gives back just what this object started.
    // The full SDL_Quit follows only when no subsystem is left running.
    if (initFlags != 0)
        SDL_QuitSubSystem(initFlags);
    if (SDL_WasInit(0) == 0)
        SDL_Quit();
}

void SdlPlatform::OpenWindow(const Options& options)
{
    int w = options.width > 0 ? options.width : 720;
    int h = options.height > 0 ? options.height : 1280;
    // A portrait window taller than the screen would lose its bottom: shrink it, keeping the aspect.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 && (w > usable.w || h > usable.h)) {
        // The smaller ratio fits both sides, and 0.95 leaves a margin. For 720x1280 on a usable
        // 1366x768 the ratios are 1.90 and 0.60, so the scale is 0.57 and the window becomes
        // 410x729.
        float scale = 0.95f * std::min(static_cast<float>(usable.w) / w, static_cast<float>(usable.h) / h);
        w = std::max(1, static_cast<int>(w * scale));
        h = std::max(1, static_cast<int>(h * scale));
        Debug::Log("The window is made " + std::to_string(w) + "x" + std::to_string(h) + " to fit the screen");
    }
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Debug::LogError("Cannot open the window: " + SdlError());
        return;
    }
    // The software fallback below does not ask for vsync; EndDraw then does the pacing with a
    // delay.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        Debug::LogWarning("No accelerated renderer (" + SdlError() + "); drawing in software");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        Debug::LogError("Cannot create a renderer: " + SdlError());
        return;
    }
    SDL_RendererInfo info;
    // Vsync is a request that the driver may refuse, so the renderer is asked what it really got.
    // If it cannot tell, vsync counts as off.
    vsync = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    canvasPtr = std::make_unique<SdlCanvas>(renderer, options.canvas);
}

void SdlPlatform::OpenHeadless(const Options& options)
{
    // Sizes below 1 become 1 here, not the 720x1280 that OpenWindow falls back to.
    int w = std::max(1, options.width), h = std::max(1, options.height);
    // No alpha channel: a screenshot is opaque whatever the frame was cleared with.
    frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!frame) {
        Debug::LogError("Cannot create the off-screen frame: " + SdlError());
        return;
    }
    // This renderer writes straight into the pixels of `frame`, so `frame` must outlive it, and
    // SaveScreenshot can use the surface without reading anything back.
    renderer = SDL_CreateSoftwareRenderer(frame);
    if (!renderer) {
        Debug::LogError("Cannot create the software renderer: " + SdlError());
        return;
    }
    canvasPtr = std::make_unique<SdlCanvas>(renderer, options.canvas);
}

// A failure at either step leaves audioOpen false, and the game goes on in silence.
void SdlPlatform::OpenAudio()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::LogWarning("No sound: " + SdlError());
        return;
    }
    // Recorded before the device is opened, so the destructor gives the subsystem back even when
    // that fails.
    initFlags |= SDL_INIT_AUDIO;
    // 16-bit stereo whatever the device wants (SDL converts), so that clips and mix share one format.
    if (Mix_OpenAudioDevice(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, 2, 1024, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        Debug::LogWarning(std::string("No sound: ") + Mix_GetError());
        return;
    }
    // Only the frequency was allowed to differ from the request, so the mixer is built for the
    // rate the device really runs at.
    int rate = MIX_DEFAULT_FREQUENCY;
    Mix_QuerySpec(&rate, nullptr, nullptr);
    audioOpen = true;
    mixer = std::make_unique<SoundMixer>(rate);
    // SDL_mixer's own channels stay unused: a sum of them would clip before any effect sees it.
    Mix_AllocateChannels(0);
    // Registered last: from here on the audio thread may call MixInto at any moment, and that uses
    // the mixer without a null check.
    Mix_SetPostMix(&SdlPlatform::MixInto, this);
}

// Runs on the audio thread. `length` is in bytes, so a stereo buffer of 4096 bytes asks the mixer
// for 1024 frames. Whatever holds `mixing` elsewhere delays this callback, so those sections must
// stay short.
void SdlPlatform::MixInto(void* self, std::uint8_t* stream, int length)
{
    auto* platform = static_cast<SdlPlatform*>(self);
    std::lock_guard<std::mutex> lock(platform->mixing);
    platform->mixer->Mix(reinterpret_cast<std::int16_t*>(stream),
                         static_cast<std::size_t>(length) / (sizeof(std::int16_t) * SoundMixer::kChannels));
}

void SdlPlatform::LoadDeviceId()
{
    if (std::optional<std::string> stored = ReadDataFile(kDeviceIdFile)) {
        // Trimming lets a file that ends in a line break still count as valid. The view points
        // into `stored`, and the assignment below copies its characters.
        std::string_view id = Trim(*stored);
        if (IsDeviceId(id)) {
            deviceId = id;
            return;
        }
        Debug::LogWarning("The stored device identifier was damaged; a new one is made");
    }
    // Reached without a warning when there is no file to read, as on a first launch, and with one
    // when its content fails the check.
    deviceId = NewDeviceId();
    WriteDataFile(kDeviceIdFile, deviceId);
}

// Call it once a frame: each call restarts the measurement, so a second call would return almost
// nothing. A stall of 2.5 s with a cap of 0.1 reports 0.1, and the rest is dropped, not carried
// over. A fixed time bypasses the clock altogether.
float SdlPlatform::FrameTime()
{
    if (fixedFrameTime > 0)
        return fixedFrameTime;
    std::uint64_t now = SDL_GetPerformanceCounter();
    double seconds = static_cast<double>(now - lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter = now;
    return static_cast<float>(std::min(seconds, static_cast<double>(maxFrameTime)));
}

// The size is in pixels of the drawable, the same units as pointer positions. Without a renderer
// it is zero by zero.
Vector2 SdlPlatform::ScreenSize() const
{
    int w = 0, h = 0;
    if (renderer)
        SDL_GetRendererOutputSize(renderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// With a 720x1280 window and a 1440x2560 drawable both factors are 2, so (100, 50) becomes (200,
// 100). A window side of zero gives a factor of 1 instead of a division by zero.
Vector2 SdlPlatform::WindowToDrawable(float x, float y) const
{
    if (!window)
        return {x, y};
    // Mouse positions come in window units; on a high-DPI screen the drawable has more pixels.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    Vector2 drawable = ScreenSize();
    float sx = ww > 0 ? drawable.x / static_cast<float>(ww) : 1;
    float sy = wh > 0 ? drawable.y / static_cast<float>(wh) : 1;
    return {x * sx, y * sy};
}

// Ends the press at the last known position, so callers with a newer one must set pointerPosition
// first. With nothing held it does nothing, so a press gets one PointerUp even if the focus loss
// and the real release both come.
void SdlPlatform::ReleasePointer(std::vector<PointerEvent>& events)
{
    if (pointerSource == PointerSource::None)
        return;
    pointerSource = PointerSource::None;
    events.push_back({PointerEvent::Kind::PointerUp, pointerPosition});
}

// Empties the whole SDL queue and appends to `events` without clearing what is already there.
void SdlPlatform::PollInput(std::vector<PointerEvent>& events)
{
    if (initFlags == 0)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event, events);
}

// The mouse and the fingers share one pointer. Whichever presses first owns it in pointerSource
// until ReleasePointer, and presses from the other are dropped meanwhile, so downs and ups come in
// pairs.
void SdlPlatform::HandleEvent(const SDL_Event& event, std::vector<PointerEvent>& events)
{
    using Kind = PointerEvent::Kind;
    switch (event.type) {
    case SDL_QUIT: quitRequested = true; break;
    case SDL_WINDOWEVENT:
        // A press held while the window goes away would never see its release.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_HIDDEN ||
            event.window.event == SDL_WINDOWEVENT_MINIMIZED)
            ReleasePointer(events);
        break;
    // After a device reset the textures are lost, so the cached text has to be drawn anew.
    case SDL_RENDER_DEVICE_RESET:
        if (canvasPtr)
            canvasPtr->DropTextCache();
        break;

    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
            pointerSource != PointerSource::None)
            break;
        pointerSource = PointerSource::Mouse;
        pointerPosition = WindowToDrawable(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        events.push_back({Kind::PointerDown, pointerPosition});
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
            pointerSource != PointerSource::Mouse)
            break;
        pointerPosition = WindowToDrawable(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        ReleasePointer(events);
        break;
    // Moves are reported with no button held too; only a finger that owns the pointer silences the
    // mouse.
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || pointerSource == PointerSource::Finger)
            break;
        pointerPosition = WindowToDrawable(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        events.push_back({Kind::PointerMove, pointerPosition});
        break;

    // Touch: the first finger down is the pointer until it lifts; other fingers are ignored.
    case SDL_FINGERDOWN:
        // SDL_MOUSE_TOUCHID marks touches that SDL made from the mouse, which would report the
        // same press twice.
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || pointerSource != PointerSource::None)
            break;
        pointerSource = PointerSource::Finger;
        fingerTouch = event.tfinger.touchId;
        fingerId = event.tfinger.fingerId;
        // SDL gives finger positions as fractions of the window, so they are scaled by the
        // drawable and skip WindowToDrawable: (0.5, 0.25) on 1440x2560 is (720, 640).
        pointerPosition = {event.tfinger.x * ScreenSize().x, event.tfinger.y * ScreenSize().y};
        events.push_back({Kind::PointerDown, pointerPosition});
        break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        // Both numbers must match, as a finger is identified only within its own touch device.
        if (pointerSource != PointerSource::Finger || event.tfinger.touchId != fingerTouch ||
            event.tfinger.fingerId != fingerId)
            break;
        pointerPosition = {event.tfinger.x * ScreenSize().x, event.tfinger.y * ScreenSize().y};
        if (event.type == SDL_FINGERUP)
            ReleasePointer(events);
        else
            events.push_back({Kind::PointerMove, pointerPosition});
        break;

    // Back and submit ignore the key's auto-repeat, so holding them acts once. Backspace lets it
    // through, so holding it goes on deleting.
    case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (!event.key.repeat)
                events.push_back({Kind::BackDown, {}});
            break;
        case SDLK_BACKSPACE:
            // While a syllable is being composed the input method takes Backspace itself.
            if (composition.empty())
                events.push_back({Kind::BackspaceDown, {}});
            break;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            if (!event.key.repeat)
                events.push_back({Kind::SubmitDown, {}});
            break;
        default: break;
        }
        break;
    case SDL_KEYUP:
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
            events.push_back({Kind::BackUp, {}});
        break;

    // Finished text is appended, since several events may come before TakeTypedText is called.
    case SDL_TEXTINPUT:
        if (textInput)
            typed += event.text.text;
        break;
    // Each editing event carries the current composition, so it replaces the last one instead of
    // being appended.
    case SDL_TEXTEDITING:
        if (textInput)
            composition = event.edit.text;
        break;
    default: break;
    }
}

// The swap leaves `typed` empty, so each piece of text is handed out once.
std::string SdlPlatform::TakeTypedText()
{
    std::string out;
    out.swap(typed);
    return out;
}

void SdlPlatform::SetTextInput(bool on)
{
    if (on == textInput)
        return;
    textInput = on;
    if (initFlags == 0)
        return;
    // Also shows or hides the on-screen keyboard where there is one.
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
        // A half-composed syllable left here would make HandleEvent withhold Backspace the next
        // time a field is opened. Finished text in `typed` is kept.
        composition.clear();
    }
}

// Returns null when no canvas could be made, so callers must check before drawing.
Canvas* SdlPlatform::BeginDraw()
{
    if (!canvasPtr)
        return nullptr;
    canvasPtr->BeginFrame();
    return canvasPtr.get();
}

// Headless frames are presented too, which flushes SDL's queued drawing into the surface, but they
// return before the pacing and run as fast as they can.
void SdlPlatform::EndDraw()
{
    if (!renderer)
        return;
    SDL_RenderPresent(renderer);
    if (!window)
        return;
    // Without vsync, or while minimised (where vsync may not wait), keep to about 60 frames a second.
    bool hidden = SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN);
    if (!vsync || hidden) {
        const std::uint64_t frequency = SDL_GetPerformanceFrequency();
        // At a frequency of 1,000,000,000 the period is 16,666,666 ticks. With 10,000,000 elapsed,
        // 6,666,666 remain, and the delay is 6 ms. Multiplying by 1000 before dividing matters, as
        // the integer division would otherwise give zero.
        const std::uint64_t period = frequency / 60;
        std::uint64_t elapsed = SDL_GetPerformanceCounter() - lastPresent;
        if (elapsed < period)
            SDL_Delay(static_cast<Uint32>((period - elapsed) * 1000 / frequency));
    }
    // Taken after the wait, so the next period is counted from the end of this one.
    lastPresent = SDL_GetPerformanceCounter();
}

// Needs an open device, because SDL_mixer converts the clip to the device's format on loading;
// both callers check audioOpen first. They also call it before taking the lock, so reading a file
// never holds up the audio thread. The chunk stays owned by `sounds` until the destructor.
Mix_Chunk* SdlPlatform::Clip(const std::filesystem::path& file)
{
    auto found = sounds.find(file.native());
    if (found == sounds.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk)
            Debug::LogError("Cannot load the sound " + file.string() + ": " + Mix_GetError());
        found = sounds.emplace(file.native(), chunk).first;
    }
    return found->second;
}

void SdlPlatform::PlaySound(const std::filesystem::path& file, float volume)
{
    // A silent sound is skipped before its file is even loaded.
    float gain = OutputGain(volume);
    if (!audioOpen || gain == 0)
        return;
    if (Mix_Chunk* clip = Clip(file)) {
        std::lock_guard<std::mutex> lock(mixing);
        mixer->Play(FramesOf(*clip), CountOf(*clip), gain);
    }
}

// Unlike PlaySound, this does not skip a gain of zero: the loop is still handed to the mixer.
void SdlPlatform::PlayMusic(const std::filesystem::path& file, float volume)
{
    if (!audioOpen)
        return;
    Mix_Chunk* clip = Clip(file);
    std::lock_guard<std::mutex> lock(mixing);
    // If the new music cannot be loaded, the old loop is stopped instead of playing on in its
    // place.
    if (clip)
        mixer->PlayLoop(FramesOf(*clip), CountOf(*clip), OutputGain(volume));
    else
        mixer->StopLoop();
}

void SdlPlatform::StopMusic()
{
    if (!audioOpen)
        return;
    std::lock_guard<std::mutex> lock(mixing);
    mixer->StopLoop();
}

int SdlPlatform::PlayingSounds() const
{
    // The mixer exists only once audio is open, so this test must come before it is used. The lock
    // is needed even for reading, as the audio thread works on the same mixer.
    if (!audioOpen)
        return 0;
    std::lock_guard<std::mutex> lock(mixing);
    return mixer->Playing();
}

bool SdlPlatform::MusicPlaying() const
{
    if (!audioOpen)
        return false;
    std::lock_guard<std::mutex> lock(mixing);
    return mixer->Looping();
}

void SdlPlatform::OpenURL(const std::string& url)
{
    if (url.empty()) {
        Debug::LogError("Cannot open an empty address");
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0)
        Debug::LogError("Cannot open " + url + ": " + SdlError());
}

// Does nothing without a window, as headless runs never start the video subsystem that owns the
// screen saver.
void SdlPlatform::SetNeverSleep(bool on)
{
    if (!window)
        return;
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

bool SdlPlatform::SaveScreenshot(const std::filesystem::path& file)
{
    if (!renderer) {
        Debug::LogError("Cannot save a screenshot: nothing is drawn");
        return false;
    }
    // Headless, `shot` is just another name for `frame`, which this object goes on using. With a
    // window it is a temporary copy that must be freed on every way out.
    SDL_Surface* shot = frame;
    if (!frame) {
        // With a window, read back what the renderer holds now.
        Vector2 size = ScreenSize();
        shot = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.x), static_cast<int>(size.y), 32,
                                              SDL_PIXELFORMAT_RGB888);
        // The pixels are read only if the surface was made. SDL_FreeSurface accepts null, so one
        // branch serves both failures.
        if (!shot || SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, shot->pixels, shot->pitch) != 0) {
            Debug::LogError("Cannot read the frame back: " + SdlError());
            SDL_FreeSurface(shot);
            return false;
        }
    }
    bool saved = IMG_SavePNG(shot, file.c_str()) == 0;
    if (!saved)
        Debug::LogError("Cannot save the screenshot " + file.string() + ": " + IMG_GetError());
    // Frees the temporary copy only; freeing `frame` would pull the surface from under the
    // renderer.
    if (shot != frame)
        SDL_FreeSurface(shot);
    return saved;
}

} // namespace rd
