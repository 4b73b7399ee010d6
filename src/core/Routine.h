#pragma once
#include "core/CoroutineCompat.h"
#include "core/RoutineFrames.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <utility>

namespace rd {

// Waits for the next frame (resumes after that frame's Update).
struct NextFrame {};
// Waits for the end of the current frame (after all Updates and other waits of the frame).
struct EndOfFrame {};
// Waits for a number of seconds of engine time.
struct Seconds {
    float seconds;
};
// Waits until a condition holds; it is tested once per frame, after Update.
template <class F>
struct Until {
    F condition;
};
template <class F>
Until(F) -> Until<F>;

// Identifies a started routine; awaiting it waits until that routine has finished.
struct RoutineHandle {
    std::uint32_t id = 0;
    // True while the routine runs or waits.
    bool IsRunning() const;
    explicit operator bool() const { return id != 0; }
};

// Anything that reports completion, such as a scene load or an HTTP request.
template <class T>
concept Pollable = requires(const T& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
};

// A waiting routine: a coroutine started on a component with StartRoutine.
class Routine {
public:
    enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, Seconds, Poll };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeTime = 0;
        bool (*poll)(const void*) = nullptr;
        const void* pollTarget = nullptr;
        std::uint64_t suspendTick = 0;
        std::uint64_t suspendFrame = 0;

        // Frames come from the kept blocks, so restarting a routine allocates nothing.
        static void* operator new(std::size_t size) { return RoutineFrames::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { RoutineFrames::Free(frame, size); }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Every co_await inside a routine goes through one of these.
        struct Awaiter {
            promise_type& promise;
            WaitKind kind;
            float seconds = 0;
            bool (*poll)(const void*) = nullptr;
            const void* target = nullptr;
            bool await_ready() const noexcept { return false; }
            void await_suspend(coro::coroutine_handle<>) noexcept { promise.Suspend(*this); }
            void await_resume() const noexcept {}
        };

        Awaiter await_transform(NextFrame) { return {*this, WaitKind::NextFrame}; }
        Awaiter await_transform(EndOfFrame) { return {*this, WaitKind::EndOfFrame}; }
        Awaiter await_transform(Seconds s) { return {*this, WaitKind::Seconds, s.seconds}; }
        template <class F>
        Awaiter await_transform(const Until<F>& u)
        {
            return {*this, WaitKind::Poll, 0,
                    [](const void* f) { return static_cast<bool>((*static_cast<const F*>(f))()); },
                    &u.condition};
        }
        Awaiter await_transform(const RoutineHandle& handle)
        {
            return {*this, WaitKind::Poll, 0,
                    [](const void* h) { return !static_cast<const RoutineHandle*>(h)->IsRunning(); }, &handle};
        }
        template <Pollable T>
        Awaiter await_transform(const T& operation)
        {
            return {*this, WaitKind::Poll, 0, [](const void* op) { return static_cast<const T*>(op)->IsDone(); },
                    &operation};
        }
        template <Pollable T>
        Awaiter await_transform(const std::shared_ptr<T>& operation)
        {
            return await_transform(*operation);
        }

        void Suspend(const Awaiter& awaiter);
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            if (handle)
                handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    ~Routine()
    {
        if (handle)
            handle.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle, {}); }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

} // namespace rd
