#pragma once
#include "core/Resources.h"
#include "core/RoutineScheduler.h"
#include "core/Vector2.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace rd {

class Engine;
class Platform;

// What the running engine owns besides its scenes and objects. The engine facades (Time, Input,
// Random, Resources, SettingsStore, the routines, the layer names, the thousands separator) read and
// write the state of the running engine, so a new engine starts exactly like a fresh process.
struct EngineState {
    static constexpr int kMaxLayers = 32;

    struct Clock {
        float deltaTime = 0;
        double time = 0;
        std::uint64_t frameCount = 0;
    };
    struct InputSnapshot {
        bool pointerDown = false;
        bool pointerHeld = false;
        bool pointerUp = false;
        bool pointerTaken = false;
        bool backDown = false;
        bool backUp = false;
        bool backspaceDown = false;
        bool submitDown = false;
        Vector2 position{};
        std::string typed;
    };
    struct Routines {
        std::vector<RoutineScheduler::Entry> entries;
        std::uint64_t tick = 0;
        std::uint32_t nextId = 1;
        bool needsCompact = false;
    };
    struct Packaged {
        std::vector<std::filesystem::path> roots;
        std::map<std::string, Resources::TemplateBuilder, std::less<>> templates;
    };
    struct Settings {
        Platform* platform = nullptr;
        std::map<std::string, std::variant<int, std::string>, std::less<>> values;
        // Set when the last save failed, so that setting the same value again still retries the write.
        bool unsaved = false;
    };

    // Room for every type kept by Local is made here, once: they are all numbered before main runs.
    explicit EngineState(Engine& owner) : engine(owner), locals(localTypes) {}
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;

    // The state of the running engine; only while one runs.
    static EngineState& Current() { return *running; }

    // This engine's one T, made on first use: where the game keeps what lives as long as a run of the
    // engine (a manager's cached instance, a screen's handle).
    template <class T>
    T& Local()
    {
        // Asked thousands of times a frame: a plain index, and the making stays out of line.
        assert(localIndex<T> < locals.size() && "a type kept by Local was numbered after the engine started");
        std::shared_ptr<void>& kept = locals[localIndex<T>];
        return kept ? *static_cast<T*>(kept.get()) : MakeLocal<T>(kept);
    }

    Engine& engine;
    Clock clock;
    InputSnapshot input;
    std::mt19937 random{5489u};
    Routines routines;
    Packaged resources;
    Settings settings;
    std::array<std::string, kMaxLayers> layerNames{"Default"};
    std::string thousandsSeparator = ",";

private:
    friend class Engine;
    // The one process-wide pointer: which engine runs now.
    static inline EngineState* running = nullptr;
    // Numbers the types kept by Local, the same in every engine; it holds no engine's state.
    static inline std::size_t localTypes = 0;
    template <class T>
    static inline const std::size_t localIndex = localTypes++;

    template <class T>
    [[gnu::noinline]] static T& MakeLocal(std::shared_ptr<void>& kept)
    {
        kept = std::make_shared<T>();
        return *static_cast<T*>(kept.get());
    }

    std::vector<std::shared_ptr<void>> locals;
};

} // namespace rd
