#pragma once
// The dispatcher's queue: actions that any thread hands to the main thread, run there in the order
// their calls were made as far as any thread can tell.
//
// Each thread that queues appends to a lane of its own, without a lock and, while no other thread
// queues meanwhile, without a read-modify-write: producers never wait for each other. Each action
// carries its lane's run, a number from one shared counter that a lane renews when another lane
// has taken one since; so an action queued after a call that another thread's action made (a
// thread that queued, then signalled, joined or started this one) always carries a larger run.
// The main thread takes the actions run by run, each lane in its own order:
// - one thread's actions run in the order it queued them;
// - an action queued after another thread's call returned runs after that call's action;
// - actions queued at the same moment by threads that know nothing of each other run in either
//   order.
#include <atomic>
#include <cstdint>
#include <functional>

namespace Services::ActionQueue {

namespace detail {
// What an idle pass reads of each lane, kept where the pass can read it without a call: the
// entries its thread has published, and those the main thread has taken.
struct LaneCounts {
    alignas(64) std::atomic<std::uint64_t> published{0};
    alignas(64) std::uint64_t taken = 0;
};
// Threads beyond this many queueing at once share one more lane, under a lock.
inline constexpr int MAX_LANES = 64;
inline constinit std::atomic<int> laneCount{0};
inline constinit std::atomic<const LaneCounts*> laneCounts[MAX_LANES + 1] = {};
}  // namespace detail

// Any thread. Never runs the action; never waits for the main thread.
void Push(std::function<void()>&& action);

// Main thread only: whether anything has been queued since the last pass took it.
inline bool HasWork() noexcept {
    const int count = detail::laneCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        const detail::LaneCounts& lane = *detail::laneCounts[i].load(std::memory_order_relaxed);
        if (lane.published.load(std::memory_order_relaxed) != lane.taken) return true;
    }
    return false;
}

// Main thread only. Runs what was queued when the pass began, in order; what is queued meanwhile
// (also by an action of this pass) waits for the next pass. An action that throws leaves the pass
// with the exception; the actions behind it stay queued, in order, ahead of anything newer.
void RunPass();

// Main thread only: drops (without running) everything queued so far.
void DropAll();

}  // namespace Services::ActionQueue
