#pragma once
#include "core/EngineState.h"

#include <cstdint>

namespace rd {

// Reads a clock field of the running engine wherever a plain value is expected.
template <class T, T EngineState::Clock::*field>
struct EngineClockValue {
    operator T() const { return EngineState::Current().clock.*field; }
};

// Engine time. The engine's time scale never changes; game speed is the game's own concept.
class Time {
public:
    // Seconds of the current frame, as the backend reports it.
    static constexpr EngineClockValue<float, &EngineState::Clock::deltaTime> deltaTime{};
    // Seconds since the engine started, summed frame times (double: long simulations stay exact).
    static constexpr EngineClockValue<double, &EngineState::Clock::time> time{};
    // Number of the current frame; 0 before the first frame.
    static constexpr EngineClockValue<std::uint64_t, &EngineState::Clock::frameCount> frameCount{};
    // Length of one physics step.
    static constexpr float fixedDeltaTime = 0.02f;
    // Most physics steps in one frame; longer frames drop the rest.
    static constexpr int maxStepsPerFrame = 5;
};

} // namespace rd
