/*
 * Drives coroutines through entries kept in the current EngineState. Start takes the coroutine out
 * of its Routine and runs it at once; at a co_await, Suspend notes in the promise what it waits
 * for, and RunWaits or RunEndOfFrame later reads that to decide whether to Resume it. Finish
 * destroys the coroutine but leaves its entry in the vector, so indexes stay valid during a pass,
 * and Compact erases such entries when the pass ends.
 */
#include "core/RoutineScheduler.h"

#include "core/Component.h"
#include "core/Debug.h"
#include "core/EngineState.h"
#include "core/Time.h"

#include <algorithm>
#include <exception>

namespace rd {

namespace {
EngineState::Routines& State() { return EngineState::Current().routines; }
std::vector<RoutineScheduler::Entry>& Entries() { return State().entries; }
} // namespace

bool RoutineHandle::IsRunning() const { return RoutineScheduler::IsRunning(id); }

// Rethrows to reach the message, then swallows the exception. The coroutine goes on to its final
// suspend, so Resume sees it as done and ends it normally.
void Routine::promise_type::unhandled_exception()
{
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Debug::LogError("Routine failed");
    }
}

void Routine::promise_type::Suspend(const Awaiter& awaiter)
{
    wait = awaiter.kind;
    // With time 12 and Seconds{1.5} this is 13.5; the other kinds leave seconds at 0.
    wakeTime = Time::time + awaiter.seconds;
    poll = awaiter.poll;
    pollTarget = awaiter.target;
    suspendTick = State().tick;
    suspendFrame = Time::frameCount;
}

void RoutineScheduler::Reset()
{
    auto& entries = Entries();
    for (Entry& e : entries) {
        if (e.handle)
            e.handle.destroy();
        if (e.owner)
            e.owner->routineCount = 0;
    }
    // nextId is not reset, so an old handle does not match a new routine until the ids wrap.
    entries.clear();
    State().needsCompact = false;
}

RoutineHandle RoutineScheduler::Start(Component& owner, std::string_view name, Routine routine)
{
    Routine::Handle handle = routine.Release();
    if (!handle)
        return {};
    if (!owner.isActiveAndEnabled() || owner.IsDestroying()) {
        Debug::LogWarning("Routine " + std::string(name) + " not started: its object is inactive");
        // Release gave up the Routine's ownership, so the frame has to be destroyed by hand here.
        handle.destroy();
        return {};
    }
    auto& entries = Entries();
    std::uint32_t id = State().nextId++;
    // Id 0 means no routine, so the counter skips it when it wraps.
    if (State().nextId == 0)
        State().nextId = 1;
    entries.push_back({handle, &owner, std::string(name), id});
    ++owner.routineCount;
    Resume(entries.size() - 1);
    return {id};
}

void RoutineScheduler::Resume(std::size_t index)
{
    auto& entries = Entries();
    Routine::Handle handle = entries[index].handle;
    entries[index].running = true;
    handle.resume();
    // The vector may have grown while the routine ran.
    Entry& entry = Entries()[index];
    // Cleared first, because Finish only marks an entry that is still running.
    entry.running = false;
    if (entry.stopped || handle.done())
        Finish(entry);
}

void RoutineScheduler::Finish(Entry& entry)
{
    if (entry.running) {
        // Stopped from inside itself: it ends when it next suspends.
        entry.stopped = true;
        return;
    }
    if (!entry.handle)
        return;
    Routine::Handle handle = entry.handle;
    // The entry is emptied before destroy, which runs the destructors of the coroutine's locals;
    // if one calls back into the scheduler, it finds the routine already ended.
    entry.handle = {};
    entry.stopped = true;
    if (entry.owner)
        --entry.owner->routineCount;
    entry.owner = nullptr;
    State().needsCompact = true;
    handle.destroy();
}

void RoutineScheduler::Stop(Component& owner, std::string_view name)
{
    if (owner.routineCount == 0)
        return;
    for (Entry& e : Entries())
        if (e.owner == &owner && e.name == name)
            Finish(e);
}

void RoutineScheduler::StopAll(Component& owner)
{
    if (owner.routineCount == 0)
        return;
    for (Entry& e : Entries())
        if (e.owner == &owner)
            Finish(e);
}

void RoutineScheduler::Stop(Component& owner, RoutineHandle handle)
{
    for (Entry& e : Entries())
        if (e.owner == &owner && e.id == handle.id)
            Finish(e);
}

bool RoutineScheduler::IsRunning(std::uint32_t id)
{
    if (id == 0)
        return false;
    // A routine that stopped itself counts as ended at once, though its code still runs to its
    // next suspension.
    for (const Entry& e : Entries())
        if (e.id == id)
            return e.handle && !e.stopped;
    return false;
}

void RoutineScheduler::BeginPhase() { ++State().tick; }

void RoutineScheduler::RunWaits()
{
    BeginPhase();
    // Routines started during this pass are appended and were already run up to their first wait.
    std::size_t count = Entries().size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = Entries()[i];
        if (!e.handle || e.stopped || e.running)
            continue;
        const auto& p = e.handle.promise();
        // A wait begun in frame 10 is first looked at in frame 11, even Seconds{0} or a condition
        // that already holds.
        if (p.suspendFrame >= Time::frameCount)
            continue;
        bool ready = false;
        switch (p.wait) {
        case Routine::WaitKind::NextFrame: ready = true; break;
        case Routine::WaitKind::Seconds: ready = Time::time >= p.wakeTime; break;
        case Routine::WaitKind::Poll: ready = p.poll(p.pollTarget); break;
        case Routine::WaitKind::EndOfFrame:
        case Routine::WaitKind::None: break;
        }
        if (ready)
            Resume(i);
    }
    Compact();
}

void RoutineScheduler::RunEndOfFrame()
{
    BeginPhase();
    std::uint64_t phase = State().tick;
    std::size_t count = Entries().size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = Entries()[i];
        if (!e.handle || e.stopped || e.running)
            continue;
        const auto& p = e.handle.promise();
        // If RunWaits was tick 6, a routine that suspended in it resumes here in phase 7; one that
        // waits again during phase 7 fails 7 < 7 and stays for a later pass.
        if (p.wait == Routine::WaitKind::EndOfFrame && p.suspendTick < phase)
            Resume(i);
    }
    Compact();
}

void RoutineScheduler::Compact()
{
    if (!State().needsCompact)
        return;
    State().needsCompact = false;
    std::erase_if(Entries(), [](const Entry& e) { return !e.handle && !e.running; });
}

std::size_t RoutineScheduler::Count()
{
    std::size_t n = 0;
    for (const Entry& e : Entries())
        if (e.handle && !e.stopped)
            ++n;
    return n;
}

} // namespace rd
