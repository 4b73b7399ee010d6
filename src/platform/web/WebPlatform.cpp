/*
 * Connects the game's platform calls to the page. The constructor chooses one canvas, and
 * BeginDraw and EndDraw follow that choice through onGl. Input is pulled from the browser's queue
 * by PollInput, with at most one event held over between frames. Data files pass a name check
 * before they reach local storage, and failures are logged here and mostly returned as false or an
 * empty result.
 */
#include "platform/web/WebPlatform.h"

#include "core/Debug.h"
#include "platform/web/WebBridge.h"

#include <emscripten.h>

#include <algorithm>

namespace rd {

namespace {

// Keys of local storage cannot leave the data folder, but a name that could on the desktop is a
// slip in our own code and is refused here too.
bool PlainName(std::string_view name, std::string_view action)
{
    std::filesystem::path path{std::string(name)};
    // The explicit length of 2 keeps the NUL in the set of refused characters. A name such as
    // "a/b" differs from its own filename, and "a..b" fails for its two dots although it has no
    // separator.
    bool ok = !name.empty() && path == path.filename() && name.find_first_of(std::string_view("\\\0", 2)) == name.npos &&
              name.find("..") == name.npos && name != ".";
    if (!ok)
        Debug::LogError("Cannot " + std::string(action) + " data file \"" + std::string(name) + "\": not a plain file name");
    return ok;
}

} // namespace

WebPlatform::WebPlatform(const Options& options)
    : http(options.http), maxFrameTime(options.maxFrameTime > 0 ? options.maxFrameTime : 0.1f)
{
    rdweb_init();
    // WebGL without a GPU fills its pixels on the CPU as well, on several cores, and the browser
    // then reads every frame back for its compositor: the 2D canvas is lighter there.
    const int asked = rdweb_canvas_asked();
    // The order of the tests matters: the software check runs only when the page asks for nothing,
    // and Open only once WebGL is wanted. If Open fails, the 2D canvas takes over, even when WebGL
    // was asked for.
    onGl = (asked == 2 || (asked == 0 && !rdweb_gl_software())) && gl.Open();
    if (!onGl)
        rdweb_use_2d();
    Debug::Log(onGl ? "Drawing with WebGL" : "Drawing on the 2D canvas");
    deviceId = TakeBrowserString(rdweb_device_id());
    // Set last, so the first frame time does not include the setup above.
    lastFrameMs = emscripten_get_now();
}

std::string WebPlatform::PageBaseUrl() { return TakeBrowserString(rdweb_page_origin()) + "/"; }

float WebPlatform::FrameTime()
{
    double now = emscripten_get_now();
    double seconds = (now - lastFrameMs) / 1000.0;
    lastFrameMs = now;
    // A pause of 5 seconds is reported as 0.1 with the default limit, and a clock that steps back
    // as 0. The time cut off is not made up later, since lastFrameMs has already moved on.
    return static_cast<float>(std::clamp(seconds, 0.0, static_cast<double>(maxFrameTime)));
}

Vector2 WebPlatform::ScreenSize() const
{
    return {static_cast<float>(rdweb_canvas_width()), static_cast<float>(rdweb_canvas_height())};
}

void WebPlatform::PollInput(std::vector<PointerEvent>& events)
{
    // The game sees Backspace as one flag a frame, so a second one waits for the next frame, and so
    // does everything after it, to keep the order.
    bool backspace = false;
    for (;;) {
        if (!heldOver) {
            int kind = 0;
            float x = 0, y = 0;
            if (!rdweb_next_event(&kind, &x, &y))
                break;
            // Kinds outside the enum's range are dropped before the cast, and the loop goes on to
            // the next event.
            if (kind < 0 || kind > static_cast<int>(PointerEvent::Kind::SubmitDown))
                continue;
            heldOver = PointerEvent{static_cast<PointerEvent::Kind>(kind), {x, y}};
        }
        if (heldOver->kind == PointerEvent::Kind::BackspaceDown) {
            // With Backspace, a press and Backspace queued, this frame gets the first two and the
            // last stays in heldOver. The next call starts with it, before asking the browser for
            // more.
            if (backspace)
                break;
            backspace = true;
        }
        events.push_back(*heldOver);
        heldOver.reset();
    }
    if (textInput)
        composition = TakeBrowserString(rdweb_composition());
}

std::string WebPlatform::TakeTypedText() { return TakeBrowserString(rdweb_take_typed()); }

void WebPlatform::SetTextInput(bool on)
{
    // Repeating the current state does nothing, so a composition in progress is not cleared.
    if (on == textInput)
        return;
    textInput = on;
    // PollInput refreshes this only while text input is on, so an old syllable would otherwise
    // remain after switching off.
    composition.clear();
    rdweb_set_text_input(on ? 1 : 0);
}

Canvas* WebPlatform::BeginDraw()
{
    plays.NextFrame();
    if (onGl) {
        gl.BeginFrame();
        return &gl;
    }
    canvas2d.BeginFrame();
    return &canvas2d;
}

void WebPlatform::EndDraw()
{
    if (onGl)
        gl.EndFrame();
    else
        canvas2d.EndFrame();
}

void WebPlatform::PlaySound(const std::filesystem::path& file, float volume)
{
    float gain = OutputGain(volume);
    // The gain is tested first, so a silent play is not counted as the file's first.
    if (gain == 0 || !plays.First(file.native()))
        return;
    if (rdweb_play_sound(file.c_str(), gain) != 0)
        Debug::LogError("Cannot load the sound " + file.string());
}

void WebPlatform::PlayMusic(const std::filesystem::path& file, float volume)
{
    // Unlike a sound, a gain of 0 is passed on, because that is how the browser is told to stop
    // the music.
    if (rdweb_play_music(file.c_str(), OutputGain(volume)) != 0)
        Debug::LogError("Cannot load the sound " + file.string());
}

void WebPlatform::StopMusic() { rdweb_stop_music(); }

std::optional<std::string> WebPlatform::ReadDataFile(std::string_view name)
{
    if (!PlainName(name, "read"))
        return std::nullopt;
    int length = 0;
    // The name is copied into a string because a string_view need not end in a NUL, which the
    // browser side relies on.
    char* bytes = rdweb_storage_read(std::string(name).c_str(), &length);
    // Null means missing; an empty file comes back as an empty string, so callers can tell the two
    // apart.
    if (!bytes)
        return std::nullopt;
    return TakeBrowserString(bytes, length);
}

bool WebPlatform::WriteDataFile(std::string_view name, std::string_view content)
{
    if (!PlainName(name, "write"))
        return false;
    // The content goes with its length, so it may hold NUL bytes and needs no terminator.
    bool kept = rdweb_storage_write(std::string(name).c_str(), content.data(), static_cast<int>(content.size())) != 0;
    if (!kept)
        Debug::LogError("Cannot write data file " + std::string(name) + ": the browser's storage refused it");
    return kept;
}

bool WebPlatform::RenameDataFile(std::string_view from, std::string_view to)
{
    if (!PlainName(from, "rename") || !PlainName(to, "rename"))
        return false;
    bool moved = rdweb_storage_rename(std::string(from).c_str(), std::string(to).c_str()) != 0;
    if (!moved)
        Debug::LogError("Cannot rename data file " + std::string(from) + " to " + std::string(to));
    return moved;
}

bool WebPlatform::HasDataFile(std::string_view name)
{
    // A refused name answers true; false is given only for a plain name that storage does not
    // have.
    return !PlainName(name, "look for") || rdweb_storage_has(std::string(name).c_str()) != 0;
}

void WebPlatform::OpenURL(const std::string& url)
{
    if (rdweb_open_url(url.c_str()) == 0)
        Debug::LogError("Cannot open \"" + url + "\": not a web address");
}

void WebPlatform::Quit()
{
    // Nothing is torn down here: the flag is what QuitRequested reports to the frame loop.
    quitRequested = true;
    rdweb_quit();
}

void WebPlatform::SetNeverSleep(bool on) { rdweb_set_never_sleep(on ? 1 : 0); }

} // namespace rd
