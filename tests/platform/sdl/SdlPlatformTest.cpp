/*
 * Drives SdlPlatform through its public calls on SDL's dummy drivers and checks what comes out.
 * Input tests push made-up SDL events into SDL's own queue, let PollInput turn them into
 * PointerEvents and compare kinds and positions. The remaining tests look at results left
 * elsewhere: files in a temporary folder, environment variables, pixels of a saved screenshot,
 * counts of playing sounds. Debug keeps its lines across tests, so a test that reads the log
 * starts from a cleared one.
 */
#include "SdlTestSupport.h"

#include "core/Canvas.h"
#include "core/Debug.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace rd {
namespace {

using Kind = PointerEvent::Kind;
using test::PixelAt;

bool LoggedAt(Debug::Level level)
{
    for (const Debug::Line& line : Debug::Lines())
        if (line.level == level)
            return true;
    return false;
}

int LinesAt(Debug::Level level)
{
    int count = 0;
    for (const Debug::Line& line : Debug::Lines())
        count += line.level == level ? 1 : 0;
    return count;
}

// Accepts 36 characters with hyphens at 8, 13, 18 and 23 and hex digits elsewhere, which is the
// 8-4-4-4-12 grouping. Only the shape is checked, so digits of either case pass.
bool LooksLikeDeviceId(const std::string& id)
{
    if (id.size() != 36)
        return false;
    // The cast matters: isxdigit is undefined for negative values, which a plain char can hold
    // when a damaged id contains bytes above 127.
    for (std::size_t i = 0; i < id.size(); ++i)
        if ((i == 8 || i == 13 || i == 18 || i == 23) ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i])))
            return false;
    return true;
}

// SDL events as the system would send them.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT)
{
    SDL_Event e{};
    e.type = type;
    // SDL marks mouse events it derives from touches with SDL_TOUCH_MOUSEID here; the default 0
    // stands for a real mouse.
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event MouseMotion(int x, int y, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1)
{
    SDL_Event e{};
    e.type = type;
    // The default touch device 1 differs from SDL_MOUSE_TOUCHID, which SDL uses for touches it
    // derives from the mouse.
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false)
{
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
SDL_Event Window(Uint8 what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
SDL_Event Text(Uint32 type, const char* utf8)
{
    SDL_Event e{};
    e.type = type;
    // The two event types keep their text in different union members. SDL_strlcpy cuts text that
    // is too long for the buffer and still terminates it.
    if (type == SDL_TEXTINPUT)
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    else
        SDL_strlcpy(e.edit.text, utf8, sizeof e.edit.text);
    return e;
}

class SdlPlatformTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so lines logged while platform was constructed
    // are gone before the test starts.
    SdlPlatformTest() { Debug::Clear(); }

    // Queues the events in order and polls once. SDL_PushEvent copies the event, so the loop
    // variable may go away. Pointer, text and quit state stays in platform, so successive calls in
    // one test continue the same session.
    std::vector<PointerEvent> Deliver(const std::vector<SDL_Event>& sdlEvents)
    {
        for (SDL_Event e : sdlEvents)
            SDL_PushEvent(&e);
        std::vector<PointerEvent> events;
        platform.PollInput(events);
        return events;
    }

    // Declared before platform because platform's options need its path; members are destroyed in
    // reverse, so the folder also outlives the platform that uses it.
    test::TempFolder folder;
    SdlPlatform platform{test::HeadlessOptions(folder.path)};
};

struct InputCase {
    const char* name;
    std::vector<SDL_Event> sdl;
    std::vector<PointerEvent> expected;
};

std::string Describe(const std::vector<PointerEvent>& events)
{
    std::string out;
    for (const PointerEvent& e : events)
        out += std::to_string(static_cast<int>(e.kind)) + "@" + std::to_string(e.position.x) + "," +
               std::to_string(e.position.y) + " ";
    return out;
}

// With a 64-pixel frame, a touch at (0.5, 0.25) must land on (32, 16). The first finger down owns
// the pointer until it lifts, so other fingers and the mouse produce nothing meanwhile. In the
// focus case the release is reported at the last known position (5, 6), and the button-up at (9,
// 9) that follows adds no second PointerUp.
TEST_F(SdlPlatformTest, MouseAndTouchBecomeOnePointer)
{
    // The headless frame is 64 x 64 pixels: touch coordinates are fractions of it.
    const std::vector<InputCase> cases = {
        {"mouse press, drag and release",
         {MouseButton(SDL_MOUSEBUTTONDOWN, 5, 6), MouseMotion(7, 8), MouseButton(SDL_MOUSEBUTTONUP, 9, 10)},
         {{Kind::PointerDown, {5, 6}}, {Kind::PointerMove, {7, 8}}, {Kind::PointerUp, {9, 10}}}},
        {"a touch arrives once although SDL also makes mouse events of it",
         {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f), MouseButton(SDL_MOUSEBUTTONDOWN, 32, 16, SDL_TOUCH_MOUSEID),
          MouseMotion(32, 16, SDL_TOUCH_MOUSEID), Finger(SDL_FINGERUP, 1, 0.5f, 0.25f),
          MouseButton(SDL_MOUSEBUTTONUP, 32, 16, SDL_TOUCH_MOUSEID)},
         {{Kind::PointerDown, {32, 16}}, {Kind::PointerUp, {32, 16}}}},
        {"touches SDL makes of the mouse are dropped",
         {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), Finger(SDL_FINGERUP, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)},
         {}},
        {"a second finger is ignored while the first is down",
         {Finger(SDL_FINGERDOWN, 1, 0.25f, 0.25f), Finger(SDL_FINGERDOWN, 2, 0.75f, 0.75f),
          Finger(SDL_FINGERMOTION, 2, 0.5f, 0.5f), Finger(SDL_FINGERUP, 2, 0.5f, 0.5f),
          Finger(SDL_FINGERMOTION, 1, 0.5f, 0.25f), Finger(SDL_FINGERUP, 1, 0.5f, 0.25f)},
         {{Kind::PointerDown, {16, 16}}, {Kind::PointerMove, {32, 16}}, {Kind::PointerUp, {32, 16}}}},
        {"a real mouse is ignored while a finger holds the pointer",
         {Finger(SDL_FINGERDOWN, 1, 0.25f, 0.25f), MouseButton(SDL_MOUSEBUTTONDOWN, 50, 50), MouseMotion(51, 51),
          MouseButton(SDL_MOUSEBUTTONUP, 51, 51), Finger(SDL_FINGERUP, 1, 0.25f, 0.25f)},
         {{Kind::PointerDown, {16, 16}}, {Kind::PointerUp, {16, 16}}}},
        {"other mouse buttons are not the pointer",
         {MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT), MouseButton(SDL_MOUSEBUTTONUP, 5, 5, 0, SDL_BUTTON_RIGHT)},
         {}},
        {"losing focus releases a held press",
         {MouseButton(SDL_MOUSEBUTTONDOWN, 5, 6), Window(SDL_WINDOWEVENT_FOCUS_LOST), MouseButton(SDL_MOUSEBUTTONUP, 9, 9)},
         {{Kind::PointerDown, {5, 6}}, {Kind::PointerUp, {5, 6}}}},
    };
    // The cases share one platform, so each must leave the pointer released; a press still held
    // would swallow or alter the events of the next case.
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PointerEvent> got = Deliver(c.sdl);
        // Must be an ASSERT: the loop below indexes both lists by the same i.
        ASSERT_EQ(got.size(), c.expected.size()) << Describe(got);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.expected[i].kind) << i;
            EXPECT_EQ(got[i].position, c.expected[i].position) << i;
        }
    }
}

TEST_F(SdlPlatformTest, KeysMapToBackAndEditingKeys)
{
    // Twelve key events give eight results. The repeats of Escape and Return, the letter key and
    // the release of Return are dropped; Escape and the Android back key give the same pair of
    // events, and the keypad Enter submits like Return.
    std::vector<PointerEvent> got = Deliver({
        Key(SDL_KEYDOWN, SDLK_ESCAPE), Key(SDL_KEYDOWN, SDLK_ESCAPE, true), Key(SDL_KEYUP, SDLK_ESCAPE),
        Key(SDL_KEYDOWN, SDLK_AC_BACK), Key(SDL_KEYUP, SDLK_AC_BACK),
        Key(SDL_KEYDOWN, SDLK_BACKSPACE), Key(SDL_KEYDOWN, SDLK_BACKSPACE, true),
        Key(SDL_KEYDOWN, SDLK_RETURN), Key(SDL_KEYDOWN, SDLK_RETURN, true), Key(SDL_KEYDOWN, SDLK_KP_ENTER),
        Key(SDL_KEYDOWN, SDLK_a), Key(SDL_KEYUP, SDLK_RETURN),
    });
    std::vector<Kind> kinds;
    for (const PointerEvent& e : got)
        kinds.push_back(e.kind);
    // A held Backspace repeats, as it does in any text field; the back key and Enter do not.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::BackDown, Kind::BackUp, Kind::BackDown, Kind::BackUp,
                                        Kind::BackspaceDown, Kind::BackspaceDown, Kind::SubmitDown,
                                        Kind::SubmitDown}));
}

TEST_F(SdlPlatformTest, TypedTextAndCompositionOnlyWhileAsked)
{
    // No text field is open yet, so both the committed and the composing text must be discarded,
    // not kept for later.
    Deliver({Text(SDL_TEXTINPUT, "x"), Text(SDL_TEXTEDITING, "ㄱ")});
    EXPECT_EQ(platform.TakeTypedText(), "");
    EXPECT_EQ(platform.CompositionText(), "");

    platform.SetTextInput(true);
    // Composing text is replaced by each editing event, while committed text is appended. After
    // these three events one syllable is committed and another is still being composed.
    Deliver({Text(SDL_TEXTEDITING, "하"), Text(SDL_TEXTINPUT, "한"), Text(SDL_TEXTEDITING, "그")});
    EXPECT_EQ(platform.CompositionText(), "그");
    std::vector<PointerEvent> keys = Deliver({Key(SDL_KEYDOWN, SDLK_BACKSPACE)});
    EXPECT_TRUE(keys.empty()) << "Backspace edits the syllable being composed, not the committed text";
    // Committing the second syllable appends it to the first, since nothing has been taken in
    // between; one TakeTypedText call then returns both.
    Deliver({Text(SDL_TEXTINPUT, "글"), Text(SDL_TEXTEDITING, "")});
    EXPECT_EQ(platform.TakeTypedText(), "한글");
    EXPECT_EQ(platform.TakeTypedText(), "") << "taken text is gone";
    // With the composition over, Backspace reaches the game again.
    EXPECT_EQ(Deliver({Key(SDL_KEYDOWN, SDLK_BACKSPACE)}).size(), 1u);

    Deliver({Text(SDL_TEXTEDITING, "ㅎ")});
    platform.SetTextInput(false);
    EXPECT_EQ(platform.CompositionText(), "") << "closing the field drops the unfinished syllable";
}

TEST_F(SdlPlatformTest, QuitComesFromTheGameOrTheWindow)
{
    EXPECT_FALSE(platform.QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Deliver({quit});
    EXPECT_TRUE(platform.QuitRequested());

    // The first platform has already been told to quit, so Quit is tried on a separate one.
    test::TempFolder other;
    SdlPlatform second(test::HeadlessOptions(other.path));
    second.Quit();
    EXPECT_TRUE(second.QuitRequested());
}

TEST_F(SdlPlatformTest, FrameTimeIsClampedOrFixed)
{
    test::TempFolder other;
    SdlPlatform::Options options = test::HeadlessOptions(other.path);
    // The cap of 20 ms is well under the 40 ms delay below, so the result is exactly the cap
    // however much longer the system sleeps.
    options.maxFrameTime = 0.02f;
    SdlPlatform clamped(options);
    // Its result is dropped: the call sets the starting point, so the next one measures the delay.
    clamped.FrameTime();
    SDL_Delay(40);
    EXPECT_FLOAT_EQ(clamped.FrameTime(), 0.02f);

    // maxFrameTime is still 0.02 here, so getting 0.0333 back shows that a fixed time is neither
    // measured nor clamped.
    options.fixedFrameTime = 1.0f / 30;
    SdlPlatform fixed(options);
    SDL_Delay(40);
    EXPECT_FLOAT_EQ(fixed.FrameTime(), 1.0f / 30);
    EXPECT_EQ(fixed.ScreenSize(), (Vector2{64, 64}));
}

TEST(SdlDeviceIdTest, MadeOnceAndKeptInTheDataFolder)
{
    test::TempFolder folder;
    std::string first;
    {
        SdlPlatform platform(test::HeadlessOptions(folder.path));
        first = platform.DeviceUniqueIdentifier();
        EXPECT_TRUE(LooksLikeDeviceId(first)) << first;
        EXPECT_EQ(platform.ReadDataFile("device-id"), first);
    }
    SdlPlatform again(test::HeadlessOptions(folder.path));
    EXPECT_EQ(again.DeviceUniqueIdentifier(), first);

    // A second folder must yield a different id, which rules out one derived from the machine or
    // kept for the whole process.
    test::TempFolder elsewhere;
    SdlPlatform other(test::HeadlessOptions(elsewhere.path));
    EXPECT_NE(other.DeviceUniqueIdentifier(), first);
}

TEST(SdlDeviceIdTest, DamagedFileGetsANewId)
{
    const std::string kept = "0f1e2d3c-4b5a-4968-8776-655443322110";
    struct Case {
        const char* name;
        std::string stored;
        bool replaced;
    };
    // Each row fails a different check: the z row has the right length and hyphens but no hex
    // digits, and the cut row has 20 characters instead of 36. The last row is 37 characters long
    // and must be trimmed back to the kept id without a log line.
    const Case cases[] = {
        {"empty", "", true},
        {"blank", " \n", true},
        {"garbage", "not an id", true},
        {"right length, not hex", "zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz", true},
        {"cut short", kept.substr(0, 20), true},
        {"a kept id with a newline added by hand", kept + "\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the platform is built, so a warning counts whether it comes from
        // construction or from the id call, but not from an earlier case.
        Debug::Clear();
        test::TempFolder folder;
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the platform reads it.
        std::ofstream(folder.path / "device-id", std::ios::binary) << c.stored;
        SdlPlatform platform(test::HeadlessOptions(folder.path));
        std::string id = platform.DeviceUniqueIdentifier();
        if (c.replaced) {
            EXPECT_TRUE(LooksLikeDeviceId(id)) << id;
            EXPECT_EQ(platform.ReadDataFile("device-id"), id);
            EXPECT_TRUE(LoggedAt(Debug::Level::Warning));
        } else {
            EXPECT_EQ(id, kept);
            EXPECT_TRUE(Debug::Lines().empty());
        }
    }
}

TEST(SdlDataFolderTest, FollowsXdgAndIsCreated)
{
    // The environment belongs to the whole process, so both values are put back at the end. They
    // are copied because setenv may invalidate getenv's pointers, and optional tells an unset
    // variable from an empty one.
    std::optional<std::string> savedXdg, savedHome;
    if (const char* v = std::getenv("XDG_DATA_HOME"))
        savedXdg = v;
    if (const char* v = std::getenv("HOME"))
        savedHome = v;

    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(SdlPlatform::DefaultDataFolder(), "/xdg/data/rdefence");
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(SdlPlatform::DefaultDataFolder(), "/home/player/.local/share/rdefence") << "relative XDG paths are ignored";
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(SdlPlatform::DefaultDataFolder(), "/home/player/.local/share/rdefence");

    test::TempFolder folder;
    ::setenv("XDG_DATA_HOME", folder.path.c_str(), 1);
    {
        // Options with no folder make the platform use the default one.
        SdlPlatform platform(test::HeadlessOptions({}));
        EXPECT_EQ(platform.DataFolder(), folder.path / "rdefence");
        // Nothing has asked for the id yet: construction alone creates the folder and the file.
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.path / "rdefence" / "device-id"));
    }
    // Missing parent folders must be created too, as neither level exists beforehand.
    SdlPlatform given(test::HeadlessOptions(folder.path / "nested" / "data"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path / "nested" / "data"));

    savedXdg ? ::setenv("XDG_DATA_HOME", savedXdg->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    savedHome ? ::setenv("HOME", savedHome->c_str(), 1) : ::unsetenv("HOME");
}

TEST_F(SdlPlatformTest, ScreenshotIsAReadablePng)
{
    Canvas* canvas = platform.BeginDraw();
    ASSERT_NE(canvas, nullptr);
    canvas->Clear(Color::FromBytes(0, 0, 255));
    // Red covers x from 0 to 31 over a blue frame, so the samples at x = 10 and x = 50 fall on
    // either side of the border.
    canvas->FillRect({0, 0, 32, 64}, Color::FromBytes(255, 0, 0));
    platform.EndDraw();

    std::filesystem::path file = folder.path / "shot.png";
    ASSERT_TRUE(platform.SaveScreenshot(file));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 64);
    EXPECT_EQ(loaded->h, 64);
    SDL_Color left = PixelAt(loaded, 10, 10), right = PixelAt(loaded, 50, 10);
    EXPECT_EQ((std::vector<int>{left.r, left.g, left.b}), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ((std::vector<int>{right.r, right.g, right.b}), (std::vector<int>{0, 0, 255}));
    SDL_FreeSurface(loaded);

    // A missing folder is not created for a screenshot; the call returns false and logs an error.
    EXPECT_FALSE(platform.SaveScreenshot(folder.path / "no-such-folder" / "shot.png"));
    EXPECT_TRUE(LoggedAt(Debug::Level::Error));
}

TEST(SdlWindowTest, DummyDisplayWindowDrawsAndFitsTheScreen)
{
    Debug::Clear();
    test::TempFolder folder;
    SdlPlatform::Options options = test::HeadlessOptions(folder.path, 90, 160);
    // Takes the window path instead of the headless one; the dummy video driver still keeps
    // anything from appearing on screen.
    options.headless = false;
    SdlPlatform platform(options);
    ASSERT_TRUE(platform.IsReady());
    EXPECT_EQ(platform.ScreenSize(), (Vector2{90, 160}));
    Canvas* canvas = platform.BeginDraw();
    ASSERT_NE(canvas, nullptr);
    canvas->Clear(Color::FromBytes(0, 255, 0));
    platform.EndDraw();
    std::filesystem::path file = folder.path / "window.png";
    ASSERT_TRUE(platform.SaveScreenshot(file));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(PixelAt(loaded, 45, 80).g, 255);
    SDL_FreeSurface(loaded);
    // These calls have no visible result here; they only have to pass without logging an error.
    platform.SetNeverSleep(true);
    platform.SetNeverSleep(false);
    platform.SetTextInput(true);
    platform.SetTextInput(false);
    EXPECT_FALSE(LoggedAt(Debug::Level::Error));

    // The dummy display is 1024 x 768: the portrait default must shrink to fit, keeping its shape.
    SdlPlatform::Options tall = test::HeadlessOptions(folder.path);
    tall.headless = false;
    tall.width = 720;
    tall.height = 1280;
    SdlPlatform fitted(tall);
    Vector2 size = fitted.ScreenSize();
    // At the full height of 768 the width would be 768 × 720 / 1280 = 432. The tolerance below
    // leaves room for sizes rounded to whole pixels.
    EXPECT_LE(size.y, 768);
    EXPECT_NEAR(size.x / size.y, 720.0f / 1280.0f, 0.01f);
}

class SdlSoundTest : public ::testing::Test {
protected:
    SdlSoundTest()
    {
        Debug::Clear();
        // Three seconds is long enough for a tone to be still playing when a test counts it.
        // Writing it after platform is built is fine, because the path is first used by a play
        // call.
        test::WriteTone(tone, 3.0f);
    }
    static SdlPlatform::Options WithAudio(const std::filesystem::path& folder)
    {
        SdlPlatform::Options options = test::HeadlessOptions(folder);
        options.audio = true;
        return options;
    }

    test::TempFolder folder;
    std::filesystem::path tone = folder.path / "tone.wav";
    SdlPlatform platform{WithAudio(folder.path)};
};

TEST_F(SdlSoundTest, OverlappingPlaysShareOneLoadedClip)
{
    platform.PlaySound(tone, 1.0f);
    platform.PlaySound(tone, 0.5f);
    EXPECT_EQ(platform.PlayingSounds(), 2);
    // More plays than channels: the oldest gives way, nothing fails.
    for (int i = 0; i < 40; ++i)
        platform.PlaySound(tone, 2.0f);
    // The number of channels is not assumed, only that the 40 further plays have not silenced the
    // mix.
    EXPECT_GE(platform.PlayingSounds(), 2);
    EXPECT_FALSE(LoggedAt(Debug::Level::Error));
    EXPECT_FALSE(LoggedAt(Debug::Level::Warning)) << "the dummy driver opens";
}

TEST_F(SdlSoundTest, MissingClipIsLoggedOnce)
{
    platform.PlaySound(folder.path / "missing.wav", 1);
    platform.PlaySound(folder.path / "missing.wav", 1);
    // The second attempt must fail quietly, so that a sound played often cannot flood the log.
    EXPECT_EQ(LinesAt(Debug::Level::Error), 1);
    EXPECT_EQ(platform.PlayingSounds(), 0);
    platform.PlaySound(tone, 0);
    EXPECT_EQ(platform.PlayingSounds(), 0) << "a silent play is skipped";
}

// The device's buffers are filled by our own mix: a short play runs out on the audio thread.
TEST_F(SdlSoundTest, TheDeviceIsFedByTheMix)
{
    std::filesystem::path blip = folder.path / "blip.wav";
    test::WriteTone(blip, 0.05f);
    platform.PlaySound(blip, 2.0f);
    EXPECT_EQ(platform.PlayingSounds(), 1);
    // Waits up to 200 × 10 ms = 2 s for a 0.05 s sound and leaves as soon as it ends, so a device
    // that never asks for data fails the test instead of hanging it.
    for (int i = 0; i < 200 && platform.PlayingSounds() > 0; ++i)
        SDL_Delay(10);
    EXPECT_EQ(platform.PlayingSounds(), 0);
}

TEST_F(SdlSoundTest, MusicLoopsInPlaceOfTheOneBeforeUntilStopped)
{
    platform.PlayMusic(tone, 0.5f);
    // Replaces the first loop instead of mixing with it; neither takes a place among the one-shot
    // sounds.
    platform.PlayMusic(tone, 1.0f);
    EXPECT_TRUE(platform.MusicPlaying());
    EXPECT_EQ(platform.PlayingSounds(), 0) << "the music is no one-shot play";
    platform.StopMusic();
    EXPECT_FALSE(platform.MusicPlaying());
    platform.PlayMusic(tone, 1.0f);
    platform.PlayMusic(folder.path / "missing.wav", 1.0f);
    EXPECT_FALSE(platform.MusicPlaying()) << "a missing loop stops the one before";
    EXPECT_EQ(LinesAt(Debug::Level::Error), 1);
}

} // namespace
} // namespace rd
