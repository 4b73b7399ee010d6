#pragma once
#include <cstdint>

namespace rd {

// Engine time. The engine's time scale never changes; game speed is the game's own concept.
class Time {
public:
    // Seconds of the current frame, as the backend reports it.
    static inline float deltaTime = 0;
    // Seconds since the engine started, summed frame times (double: long simulations stay exact).
    static inline double time = 0;
    // Number of the current frame; 0 before the first frame.
    static inline std::uint64_t frameCount = 0;
    // Length of one physics step.
    static constexpr float fixedDeltaTime = 0.02f;
    // Most physics steps in one frame; longer frames drop the rest.
    static constexpr int maxStepsPerFrame = 5;
};

} // namespace rd
