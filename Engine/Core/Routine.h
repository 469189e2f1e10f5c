#pragma once
// Resumable routines: C++20 coroutines owned by a component.
//
//     Engine::Routine FadeOut() {
//         co_await Engine::WaitForSeconds{fadeDuration};
//         ...
//     }
//     StartRoutine(FadeOut());
//
// A routine's first step runs inside StartRoutine. Each co_await hands it back to the frame loop,
// which resumes it at a fixed point of the frame (see World.h for the frame order):
//   NextFixedStep{}           right after the next fixed step has run;
//   NextFrame{}               after the Updates of the next frame;
//   WaitForSeconds{s}         after the Updates of the first later frame whose game time has passed s;
//   WaitForSecondsRealtime{s} the same, in real time;
//   WaitUntil{condition}      at once if the condition holds, else tested after the Updates of each
//                             later frame;
//   EndOfFrame{}              after this frame has been drawn.
// A wait that starts in frame F is never over before frame F + 1, except EndOfFrame and
// NextFixedStep. A routine stops when its owner is destroyed or its owner's object becomes inactive;
// an error thrown inside a routine is logged and ends that routine only.
// Frames come from FramePool, so starting and ending routines allocates nothing once warmed up.
#include <cstdint>
#include <exception>
#include <utility>

#include "Engine/Core/FramePool.h"
#include "Engine/Core/Platform.h"

namespace Engine {

enum class WaitKind : std::uint8_t { None, NextFixedStep, NextFrame, GameTime, RealTime, Condition, EndOfFrame };

class [[nodiscard]] Routine {
public:
    struct promise_type {
        static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
        static void operator delete(void* block, std::size_t size) { FramePool::Free(block, size); }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        // What the routine waits for, written by the awaitable it suspended on.
        WaitKind wait = WaitKind::None;
        double seconds = 0;
        bool (*condition)(void*) = nullptr;
        void* conditionState = nullptr;
        std::exception_ptr error;
    };
    using Coroutine = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : coroutine(std::exchange(other.coroutine, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            coroutine = std::exchange(other.coroutine, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    // Hands the frame over to the scheduler.
    Coroutine Release() { return std::exchange(coroutine, {}); }

private:
    explicit Routine(Coroutine c) : coroutine(c) {}
    void Reset() {
        if (coroutine) coroutine.destroy();  // never started
        coroutine = {};
    }
    Coroutine coroutine;
};

// Names one started routine; reads as not running once it has ended or been stopped.
struct RoutineHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    friend constexpr bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail {
struct Suspends {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct NextFrame : detail::Suspends {
    void await_suspend(Routine::Coroutine c) const noexcept { c.promise().wait = WaitKind::NextFrame; }
};

struct EndOfFrame : detail::Suspends {
    void await_suspend(Routine::Coroutine c) const noexcept { c.promise().wait = WaitKind::EndOfFrame; }
};

struct NextFixedStep : detail::Suspends {
    void await_suspend(Routine::Coroutine c) const noexcept { c.promise().wait = WaitKind::NextFixedStep; }
};

struct WaitForSeconds : detail::Suspends {
    explicit WaitForSeconds(float seconds) : seconds(seconds) {}
    float seconds;
    void await_suspend(Routine::Coroutine c) const noexcept {
        c.promise().wait = WaitKind::GameTime;
        c.promise().seconds = seconds;
    }
};

struct WaitForSecondsRealtime : detail::Suspends {
    explicit WaitForSecondsRealtime(float seconds) : seconds(seconds) {}
    float seconds;
    void await_suspend(Routine::Coroutine c) const noexcept {
        c.promise().wait = WaitKind::RealTime;
        c.promise().seconds = seconds;
    }
};

// The condition lives in the routine's frame for the whole wait, so no allocation is needed.
template <class Condition>
struct WaitUntil {
    Condition condition;

    bool await_ready() { return static_cast<bool>(condition()); }
    void await_suspend(Routine::Coroutine c) noexcept {
        c.promise().wait = WaitKind::Condition;
        c.promise().condition = [](void* state) { return static_cast<bool>((*static_cast<Condition*>(state))()); };
        c.promise().conditionState = &condition;
    }
    void await_resume() const noexcept {}
};
template <class Condition>
WaitUntil(Condition) -> WaitUntil<Condition>;

}  // namespace Engine
