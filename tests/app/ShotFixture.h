#pragma once
#include "app/DesktopRunner.h"
#include "app/ScreenLookup.h"
#include "content/Palette.h"
#include "core/Camera.h"
#include "core/Debug.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "screens/GameStart.h"
#include "screens/UIGameStart.h"
#include "screens/UILoading.h"
#include "screens/UIManager.h"
#include "screens/UIMessage.h"
#include "services/GameConfig.h"
#include "platform/sdl/SdlTestSupport.h"
#include "ui/Button.h"
#include "ui/ButtonFinder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace rd {

// The desktop game off-screen at phone size, played like a player plays it: taps and the back key
// go through SDL's event queue into the backend. Only the shots are drawn, so a test plays
// thousands of frames in a moment.
class ShotFixture : public ::testing::Test {
public:
    // The language chosen at the first launch.
    enum class Language { Korean, English };

protected:
    // A frame kept apart from the backend's, freed with it.
    using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

    void SetUp() override
    {
        Debug::Clear();
        Debug::SetEcho(false);
        // No score server: its calls fail at once instead of finding one that happens to listen.
        GameConfig::Set("serverUrl", "http://127.0.0.1:1/");
        DesktopRunner::Options options;
        options.offscreen = true;
        options.dataDir = folder.path;
        options.seed = 1;
        options.width = screenWidth;
        options.height = screenHeight;
        test::UseDummyDrivers();
        runner = std::make_unique<DesktopRunner>(options);
        ASSERT_TRUE(runner->IsReady());
    }
    void TearDown() override
    {
        runner.reset();
        GameConfig::Reset();
    }

    // A first launch up to the idle lobby: the language asked for, the proposed nickname taken.
    void IntoLobby(Language language)
    {
        ASSERT_TRUE(RunUntil([] {
            auto* start = Engine::FindObjectOfType<GameStart>();
            return start && start->panelLanguage && start->panelLanguage->activeSelf();
        }));
        Tap(language == Language::Korean ? "btnKorean" : "btnEnglish");
        ASSERT_TRUE(RunUntil([&] {
            auto* lobby = Screen<UIGameStart>();
            return lobby && lobby->panelNickName && lobby->panelNickName->activeSelf();
        }));
        Tap("btnOk");
        ASSERT_TRUE(RunUntil([&] { return Screen<UIGameStart>() && !Screen<UILoading>() && !Screen<UIMessage>(); }));
    }

    // A loaded screen that is shown, or null.
    template <class T>
    T* Screen()
    {
        return screens.Shown<T>() ? screens.Loaded<T>() : nullptr;
    }

    // Plays undrawn frames.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            runner->Frame(false);
    }

    // Plays undrawn frames until the condition holds (true) or the budget is spent (false).
    template <class F>
    bool RunUntil(F condition, int maxFrames = 60 * 60)
    {
        for (int i = 0; i < maxFrames && !condition(); ++i)
            runner->Frame(false);
        return condition();
    }

    // The left mouse button goes down or up at a screen point, and a frame plays.
    void Pointer(Uint32 type, Vector2 at)
    {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(at.x);
        e.button.y = static_cast<int>(at.y);
        SDL_PushEvent(&e);
        runner->Frame(false);
    }

    // Clicks a button where it shows: press on one frame, release on the next.
    void Tap(std::string_view name)
    {
        Button* button = ButtonFinder::Find(name);
        ASSERT_NE(button, nullptr) << name;
        Vector2 at = ButtonFinder::ScreenPointOf(*button->gameObject());
        Pointer(SDL_MOUSEBUTTONDOWN, at);
        Pointer(SDL_MOUSEBUTTONUP, at);
    }

    // The back key (Escape), down and up.
    void PressBack()
    {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&e);
            runner->Frame(false);
        }
    }

    // Draws a frame and keeps it as <name>.png among the test artifacts.
    SDL_Surface* Shot(const std::string& name)
    {
        runner->Frame(true);
        std::filesystem::path folder = RD_TEST_ARTIFACT_DIR;
        std::filesystem::create_directories(folder);
        std::filesystem::path file = folder / (name + ".png");
        EXPECT_TRUE(runner->backend().SaveScreenshot(file));
        std::printf("[ artifact ] %s\n", file.c_str());
        return runner->backend().FrameSurface();
    }

    // A copy of the last frame, for comparing with a later one.
    SurfacePtr Keep() { return {SDL_DuplicateSurface(runner->backend().FrameSurface()), &SDL_FreeSurface}; }

    // The element drawn for an object in the last drawn frame, or null.
    const SceneRenderer::Element* Drawn(const GameObject* object)
    {
        for (const auto& e : runner->renderer().elements())
            if (e.object == object)
                return &e;
        return nullptr;
    }

    // Where a box around a world point shows: half sizes across (x) and along the screen's up (z).
    Canvas::Rect WorldRect(Vector3 centre, float halfX, float halfZ)
    {
        const Camera* camera = GameObject::Find("PlayCamera")->GetComponent<Camera>();
        Vector2 a = camera->WorldToScreenPoint(centre + Vector3{-halfX, 0, halfZ});
        Vector2 b = camera->WorldToScreenPoint(centre + Vector3{halfX, 0, -halfZ});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }

    // A rectangle shrunk to its middle part.
    static Canvas::Rect Middle(const Canvas::Rect& r, float part)
    {
        return {r.x + r.w * (1 - part) * 0.5f, r.y + r.h * (1 - part) * 0.5f, r.w * part, r.h * part};
    }

    // The part of a rectangle's pixels within a few steps of a colour.
    static float Share(const SDL_Surface* frame, const Canvas::Rect& r, Color color, int tolerance = 6)
    {
        SDL_Color want = Bytes(color);
        int hits = 0, all = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                if (x < 0 || y < 0 || x >= frame->w || y >= frame->h)
                    continue;
                SDL_Color c = test::PixelAt(frame, x, y);
                ++all;
                hits += std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
                        std::abs(c.b - want.b) <= tolerance;
            }
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0;
    }

    // A colour as the frame stores it.
    static SDL_Color Bytes(Color c)
    {
        auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        return {byte(c.r), byte(c.g), byte(c.b), 255};
    }

    // The frame's size in pixels; a test sets another before SetUp runs.
    int screenWidth = 720;
    int screenHeight = 1280;
    test::TempFolder folder;
    std::unique_ptr<DesktopRunner> runner;
    ScreenLookup screens;
};

} // namespace rd
