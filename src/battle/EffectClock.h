#pragma once
#include "battle/BattleClock.h"
#include "core/Time.h"

#include <cstdint>

namespace rd {

// A wait of some battle seconds that pooled effect objects restart on every activation. It ends
// like a routine's wait for seconds (in a later frame, once the battle's clock reaches its end), but
// needs no coroutine frame, so a hit allocates nothing. A paused battle's waits stand still.
class EffectClock {
public:
    // Starts the wait now.
    void Start(float seconds)
    {
        end = BattleClock::Now() + static_cast<double>(seconds);
        startFrame = Time::frameCount;
        running = true;
    }
    // Abandons the wait.
    void Stop() { running = false; }
    // Whether a wait is under way.
    bool IsRunning() const { return running; }
    // True once, in the first frame the wait is over.
    bool Passed()
    {
        if (!running || Time::frameCount <= startFrame || BattleClock::Now() < end)
            return false;
        running = false;
        return true;
    }

private:
    double end = 0;
    std::uint64_t startFrame = 0;
    bool running = false;
};

} // namespace rd
