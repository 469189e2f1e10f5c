#pragma once
// Moving work between threads: the main-thread dispatcher and the timer service.
//
// Dispatcher: any thread hands an action to the main thread (the thread of the frame loop); the
// action runs during the dispatcher's pass of the next frame. It also answers whether the caller is
// on the main thread, and runs work on a small pool of worker threads.
//
// CoroutineTimer: waits as promises (seconds of game or real time, the end of the frame, the next
// fixed step, a condition, a list of actions one per frame, a rising fraction), plus a main-loop
// queue that the ad network's callbacks use to reach game code.
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Scripts/Services/InlineAction.h"
#include "Scripts/Services/Promise.h"

namespace Services {

// One Dispatcher component, on a "Dispatcher" object that outlives scene changes, runs the pass
// every frame; everything else is class-wide.
//
// Queue discipline (ActionQueue.h): actions run on the main thread each once, in the order their
// RunOnMainThread calls were made as far as any thread can tell: one thread's in the order it
// queued them, and an action queued after another thread's call returned (that thread signalled,
// joined or started this one) after that one; calls made at the same moment by threads that know
// nothing of each other run in either order. An action queued while a pass runs (also by an action
// of that pass) runs in the next frame's pass, so a pass always ends. Producers take no lock and
// never wait for a pass or for each other, and an action may queue more.
//
// An action that throws leaves the pass and is logged by the frame loop; the actions behind it are
// kept, in order, and run first in the next pass.
class Dispatcher final : public Engine::Component {
public:
    // False while no dispatcher exists (never made, or its object destroyed) and before its first
    // pass; otherwise true exactly on the thread that ran that pass.
    static bool IsOnMainThread();

    // Queues the action for the next pass and returns at once; it never runs the action itself,
    // even on the main thread. Any thread. An empty action fails like a throwing one when its turn
    // comes.
    static void RunOnMainThread(std::function<void()> action);

    // Runs the action on a worker thread and returns at once. What a worker throws is logged.
    // Anything that must happen on the main thread goes through RunOnMainThread. In a build
    // without threads the action runs on the main loop's next pass.
    static void RunAsync(std::function<void()> action);
    // Runs action(state) on a worker thread; the state is copied (or moved) along.
    template <class Action, class State>
    requires std::is_invocable_v < std::decay_t<Action>
    &, std::decay_t<State>& > static void RunAsync(Action&& action, State&& state) {
        RunAsync(std::function<void()>(
            [action = std::forward<Action>(action), state = std::forward<State>(state)]() mutable { action(state); }));
    }

    // Start-up, once before the first scene (a load hook; tests call it): makes the "Dispatcher"
    // object unless a dispatcher exists. Needs a world to make it in.
    static void Initialize();

    // The per-frame pass; the dispatcher component runs it every frame. Main thread only: the first
    // pass takes its thread as the main thread. An idle pass reads a count per queueing thread.
    static void Process();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

// The timer service: one component, made on demand, that turns waits into promises, plus the
// main-loop queue that work from other threads (the ad network's callbacks) goes through.
//
// Every wait returns at once with a pending promise; the routine behind it starts at the next drain
// of the queue (never inside the call), and the promise resolves when the wait is over. The waits
// and WaitForMainThread may be called from any thread once the timer exists: they only make a
// promise (under the pool's lock) and queue an action (under the queue's lock). Everything else
// (Cancel, OnUpdate's raise, the routines) belongs to the main loop.
//
// Continuations from any thread: every wait takes an optional `then`, subscribed to the promise
// before the wait is queued, so it always runs, on the main loop, inside the resolution. This is
// the form for other threads. Subscribing to the returned promise afterwards is safe too (nothing
// is lost, Promise.h), but a wait that is already over by then runs the callback at once, on the
// subscribing thread.
//
// Per frame, in the timer's Update: OnUpdate is raised, then the queue drains in order. The drain
// takes what is queued as one batch under the queue's lock and runs it without the lock, so a
// continuation may wait for another thread that asks for a wait meanwhile. An action queued on
// the main loop while the batch runs (a continuation that starts a new wait) joins the batch and
// runs in this same drain; one queued by another thread meanwhile runs in the next frame's drain.
// An action that throws ends the drain: the frame loop logs it and the actions behind it run
// first in the next frame's drain.
//
// A routine that fails (a condition, a callback or an action of WaitForAll that throws) is ended
// and logged by the engine; its promise stays pending. The timer belongs to the current scene:
// when the scene ends its routines stop (their promises stay pending) and its queue is dropped.
class CoroutineTimer final : public Engine::Component {
public:
    using IPromise = Vantler::Core::IPromise<>;

    // The live timer, made on first use as a "CoroutineTimer" object of the current scene. Making
    // it is main-loop work: once the main thread is known, another thread that finds no timer gets
    // std::logic_error. (The ads service makes it on the main loop before its callbacks can come.)
    static CoroutineTimer& Instance();

    // Raised once per frame, before the queue drains. Subscribing is safe from any thread.
    Engine::Event<> OnUpdate{Engine::Handler<>(&Nothing)};

    // Seconds of game time (scaled by the time scale).
    IPromise WaitFor(float seconds, std::function<void()> then = {});
    // Seconds of real time.
    IPromise WaitForUnscaled(float seconds, std::function<void()> then = {});
    // The end of the frame in which the wait starts, after it has been drawn.
    IPromise WaitForNextFrame(std::function<void()> then = {});
    // Right after the next fixed step.
    IPromise WaitForFixedUpdate(std::function<void()> then = {});
    // Tests the condition when the wait starts, then once per frame; resolves in the step in which
    // it first holds.
    IPromise WaitUntil(std::function<bool()> condition, std::function<void()> then = {});
    // Runs the actions one per frame, the first when the wait starts, reporting progress i / count
    // after each; resolves one frame after the last (at once when there are none).
    IPromise WaitForAll(std::vector<std::function<void()>> actions, std::function<void()> then = {});
    // Calls back once per frame with a fraction rising from exactly 0 to exactly 1 by game time;
    // resolves in the step that delivers the 1. A duration of 0 or less gives 0, then 1.
    IPromise Evaluate(float duration, std::function<void(float)> callback, std::function<void()> then = {});
    // Resolves at the next drain of the queue, on the main loop. No routine.
    IPromise WaitForMainThread(std::function<void()> then = {});

    // The same three waits with the continuation kept inside the wait (its routine, or its queued
    // action) rather than subscribed to the promise, so that asking for one asks for no memory:
    // the ads service hops to the main loop in frames of play. `then` runs on the main loop right
    // after the promise resolves, and goes with the wait if that is stopped or its scene ends.
    // For a caller that keeps the promise to itself.
    using Continuation = InlineAction<void(), 48>;
    IPromise WaitForNextFrameThen(Continuation then);
    IPromise WaitForUnscaledThen(float seconds, Continuation then);
    IPromise WaitForMainThreadThen(Continuation then);

    // Stops the routine behind a wait: true when this timer has started it (even if it has ended
    // since). The stop is queued for the next drain, so a routine that ends before then still
    // resolves; a stopped wait's promise stays pending. False for no promise, a wait whose start is
    // still queued, one cancelled before, or a WaitForMainThread promise. Main loop only.
    bool Cancel(const IPromise& promise);

    // Room made ahead in the list of started routines. Entries stay when their routine ends (Cancel
    // answers true for them), so it grows by one per routine-based wait.
    static constexpr std::size_t ACTIVE_CAPACITY = 64;
    // Room made ahead in the queue (and in the batch a drain runs): a wait's start, a stop or a
    // resolution, each with what its wait was given.
    static constexpr std::size_t QUEUE_CAPACITY = 64;
    using QueuedAction = InlineAction<void(), 96>;

    CoroutineTimer() { activeCoroutines.reserve(ACTIVE_CAPACITY); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void Nothing() {}

    // Queues the start of the routine that `build` makes; returns the promise unchanged.
    template <class Build>
    IPromise StartNew(Build build, Vantler::Core::Promise<> promise);
    static void EnqueueForMainThread(QueuedAction action);
    // A fresh promise with `then` (if any) already subscribed.
    static Vantler::Core::Promise<> Subscribed(std::function<void()> then);
    // Resolves the promise, then runs the continuation kept in the wait, if it has one.
    static void ResolveThen(Vantler::Core::Promise<>& promise, Continuation& then);

    static Engine::Routine WaitForCoroutine(float seconds, Vantler::Core::Promise<> promise);
    static Engine::Routine WaitForUnscaledCoroutine(float seconds, Vantler::Core::Promise<> promise, Continuation then);
    static Engine::Routine WaitForNextFrameCoroutine(Vantler::Core::Promise<> promise, Continuation then);
    static Engine::Routine WaitForFixedUpdateCoroutine(Vantler::Core::Promise<> promise);
    static Engine::Routine WaitUntilCoroutine(std::function<bool()> condition, Vantler::Core::Promise<> promise);
    static Engine::Routine WaitForAllCoroutine(std::vector<std::function<void()>> actions,
                                               Vantler::Core::Promise<> promise);
    static Engine::Routine EvaluateCoroutine(float duration, std::function<void(float)> callback,
                                             Vantler::Core::Promise<> promise);

    // The routine resolving each promise, by promise id, in order of id: flat, so that a start
    // within the room made ahead asks for no memory.
    struct Started {
        int id;
        Engine::RoutineHandle handle;
    };
    void Record(int id, Engine::RoutineHandle handle);
    std::vector<Started> activeCoroutines;
};

}  // namespace Services
