#pragma once

namespace rd {

// The battle's own time: engine time that stands still while the battle is paused (the options or
// the help are open over it). Every clock of the battle reads it; screens, their tweens and the
// engine itself keep engine time. A battle that is never paused reads exactly the engine's clock.
class BattleClock {
public:
    // Whether the battle stands still.
    static bool Paused();
    // Stops or restarts the battle's time; asking for the state it is in changes nothing.
    static void SetPaused(bool on);
    // Engine seconds of this frame the battle lives through: the frame time, 0 while paused.
    static float DeltaTime();
    // Engine seconds the battle has lived: the engine clock less every pause so far.
    static double Now();
    // 1, or 0 while paused: the time scale of the battle's own tweens and particles.
    static float Pace();

private:
    struct State {
        bool paused = false;
        // Engine time when the running pause began.
        double pausedAt = 0;
        // Engine seconds spent in the pauses that are over.
        double pausedTotal = 0;
    };
    static State& S();
};

} // namespace rd
