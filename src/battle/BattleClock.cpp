/*
 * Derives battle time from the engine clock and one pause record per engine, which SetPaused alone
 * changes.
 */
#include "battle/BattleClock.h"

#include "core/EngineState.h"
#include "core/Physics.h"
#include "core/Time.h"

namespace rd {

BattleClock::State& BattleClock::S() { return EngineState::Current().Local<State>(); }

bool BattleClock::Paused() { return S().paused; }

void BattleClock::SetPaused(bool on)
{
    State& s = S();
    if (s.paused == on)
        return;
    s.paused = on;
    // Projectile hits and skill areas are trigger contacts: their steps wait with the battle.
    Physics::Hold(on);
    if (on)
        s.pausedAt = Time::time;
    else
        s.pausedTotal += Time::time - s.pausedAt;
}

float BattleClock::DeltaTime() { return S().paused ? 0.0f : static_cast<float>(Time::deltaTime); }

double BattleClock::Now()
{
    const State& s = S();
    // Paused at 10 after 3 earlier paused seconds, it reads 7 throughout; a resume at 15 makes the
    // total 8, so it goes on from 7.
    return (s.paused ? s.pausedAt : static_cast<double>(Time::time)) - s.pausedTotal;
}

float BattleClock::Pace() { return S().paused ? 0.0f : 1.0f; }

} // namespace rd
