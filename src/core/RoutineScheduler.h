#pragma once
#include "core/Routine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rd {

class Component;

// Runs the routines of all components: resumes each when its wait is over, in the order they were
// started, and ends them when they finish or are stopped.
class RoutineScheduler {
public:
    // Forgets (destroys) every routine; the engine calls it when it stops.
    static void Reset();
    // Starts a routine on a component and runs it up to its first wait.
    static RoutineHandle Start(Component& owner, std::string_view name, Routine routine);
    // Stops the routines of a component: all, or those with the name, or the one with the id.
    static void Stop(Component& owner, std::string_view name);
    static void StopAll(Component& owner);
    static void Stop(Component& owner, RoutineHandle handle);
    // True while the routine with the id runs or waits.
    static bool IsRunning(std::uint32_t id);

    // Marks the start of a frame phase; a routine that suspended during the current phase is not
    // resumed by it.
    static void BeginPhase();
    // Resumes the routines waiting for the next frame, for seconds or for a condition.
    static void RunWaits();
    // Resumes the routines waiting for the end of the frame.
    static void RunEndOfFrame();
    // Number of live routines.
    static std::size_t Count();

    // One started routine.
    struct Entry {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::string name;
        std::uint32_t id = 0;
        bool stopped = false;
        bool running = false;
    };

private:
    static void Resume(std::size_t index);
    static void Finish(Entry& entry);
    static void Compact();
};

} // namespace rd
