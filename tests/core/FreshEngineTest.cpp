/*
 * Checks that an engine leaves nothing behind for the next one in the same process. Observe
 * gathers much of the visible engine state into one string: time, input, random numbers, settings,
 * templates, scenes, layers, routines and a singleton. The test takes that string from a new
 * engine, changes the state behind it, destroys the engine and expects a second one to give the
 * same string.
 */
#include "core/Debug.h"
#include "core/Engine.h"
#include "core/Format.h"
#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Layers.h"
#include "core/Physics.h"
#include "core/Random.h"
#include "core/Resources.h"
#include "core/RoutineScheduler.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "core/Singleton.h"
#include "core/Time.h"
#include "platform/headless/HeadlessPlatform.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace rd {
namespace {

namespace fs = std::filesystem;

struct Keeper : Singleton<Keeper> {
    Routine Wait()
    {
        // Long enough that the routine is still waiting when its engine is destroyed, so the next
        // engine's routine count would show it if it survived.
        co_await Seconds{100};
    }
};

// What a game can see of the engine right after it starts.
std::string Observe()
{
    // Observing is not free of effects: it draws random numbers and so moves the sequence on.
    // Strings compare equal only when taken at the same point of an engine's life.
    std::string seen = Format("time {} frame {} dt {} held {} at {},{} random {} {} {}", static_cast<double>(Time::time),
                              static_cast<std::uint64_t>(Time::frameCount), static_cast<float>(Time::deltaTime),
                              Input::PointerHeld(), Input::pointerPosition().x, Input::pointerPosition().y,
                              Random::Range(0, 1 << 30), Random::Range(0, 1 << 30), Random::value());
    seen += Format(" cell {} key {} template {} text '{}' scene {} layer '{}' n0 {} routines {} keeper {}",
                   Physics::CellSize(), SettingsStore::HasKey("best"), Resources::HasTemplate("Items/Box"), Resources::LoadText("note"),
                   SceneManager::HasScene("Scenes/scOld"), Layers::LayerToName(1), FormatN0(1234567),
                   RoutineScheduler::Count(), Keeper::Inst() != nullptr);
    return seen;
}

// Nothing one engine did is seen by the next one, without any list of things to reset.
TEST(FreshEngineTest, ASecondEngineStartsLikeAFreshProcess)
{
    Debug::SetEcho(false);
    std::string pattern = (fs::temp_directory_path() / "rd-fresh-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs writable memory, and
    // pattern holds the real path only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path folder = pattern;
    std::string fresh;
    {
        // Locals are destroyed in reverse order, so the engine goes before the platform it refers
        // to, and both are gone before the second pair is built.
        HeadlessPlatform platform;
        Engine engine(platform);
        fresh = Observe();
        platform.PressPointer({30, 40});
        engine.RunFrames(3);
        Random::InitState(99);
        Random::Range(0, 10);
        SettingsStore::SetInt("best", 7);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Resources looks for it.
        std::ofstream(folder / "note.txt") << "kept";
        Resources::SetRoots({folder});
        Resources::RegisterTemplate("Items/Box", [](GameObject* parent) { return GameObject::Create("Box", parent); });
        SceneManager::RegisterScene("Scenes/scOld", [] {});
        Layers::Declare("Units");
        Physics::SetCellSize(3);
        SetThousandsSeparator(".");
        GameObject* keeper = GameObject::Create("Keeper");
        keeper->AddComponent<Keeper>()->StartRoutine(keeper->GetComponent<Keeper>()->Wait());
        ASSERT_NE(Keeper::Inst(), nullptr);
        ASSERT_NE(Observe(), fresh);
    }
    HeadlessPlatform platform;
    Engine engine(platform);
    Debug::Clear();
    EXPECT_EQ(Observe(), fresh);
    EXPECT_EQ(Layers::NameToLayer("Units"), -1);
    EXPECT_TRUE(Debug::Contains("Layer not declared: Units", Debug::Level::Error));
    fs::remove_all(folder);
}

} // namespace
} // namespace rd
