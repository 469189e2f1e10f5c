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
#include <unordered_map>
#include <utility>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Scripts/Services/Promise.h"

namespace Services {

// One Dispatcher component, on a "Dispatcher" object that outlives scene changes, runs the pass
// every frame; everything else is class-wide.
//
// Queue discipline: actions run on the main thread in the order their RunOnMainThread calls were
// made, each once. An action queued while a pass runs (also by an action of that pass) runs in the
// next frame's pass, so a pass always ends. The lock is held only to append or to exchange the two
// lists, never while an action runs: producers never wait for a batch, and an action may queue more.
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
    // Anything that must happen on the main thread goes through RunOnMainThread.
    static void RunAsync(std::function<void()> action);
    // Runs action(state) on a worker thread; the state is copied (or moved) along.
    template <class Action, class State>
        requires std::is_invocable_v<std::decay_t<Action>&, std::decay_t<State>&>
    static void RunAsync(Action&& action, State&& state) {
        RunAsync(std::function<void()>(
            [action = std::forward<Action>(action), state = std::forward<State>(state)]() mutable { action(state); }));
    }

    // Start-up, once before the first scene (a load hook; tests call it): makes the "Dispatcher"
    // object unless a dispatcher exists. Needs a world to make it in.
    static void Initialize();

    // The per-frame pass; the dispatcher component runs it every frame. Main thread only: the first
    // pass takes its thread as the main thread. An idle pass reads one flag and nothing else.
    static void Process();

    static constexpr std::size_t LIST_CAPACITY = 8;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Services
