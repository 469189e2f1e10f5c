#pragma once
// What every promise is made of, typed or not: its state, its lock, its reference count and
// callback lists, and the helpers that keep it alive while callbacks run. Promise.h is the face
// callers use; nothing here is meant to be called from outside it.
#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <ranges>
#include <span>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Platform.h"

namespace Services::Vantler::Core {

enum class PromiseState : std::int32_t { Pending = 0, Resolved = 1, Rejected = 2 };

std::string_view ToString(PromiseState state);

// Guards the pools of the typed promises of every result type; the untyped pool has its own lock.
struct PromiseLock {
    static inline std::mutex Locker;
};

template <class T = void>
class IPromise;
template <class T = void>
class Promise;

namespace detail {

// Guards one promise's state change and its callback lists, so that a subscription from another
// thread lands wholly before the settling or wholly after it. Held for an append or a state test,
// never while a callback runs, so waiting for it means spinning a few instructions.
class ActionsLock {
public:
    void lock() noexcept {
        while (locked.test_and_set(std::memory_order_acquire))
            while (locked.test(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void unlock() noexcept { locked.clear(std::memory_order_release); }

private:
    std::atomic_flag locked;
};

// What every promise object holds apart from its success callbacks and value. Objects are never
// freed: the last release resets one and puts it back into its pool.
class PromiseBase {
public:
    static constexpr std::size_t ACTIONS_CAPACITY = 2;
    static constexpr int POOL_CAPACITY = 8;

    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;

    // Every reference but the class's own on the shared resolved promise is held by a handle or a
    // running callback, and only a holder makes another. So a holder that finds the count at 1 is
    // the only one: no other thread can reach the promise until this one hands a handle over, and
    // it needs neither an atomic step nor the actions lock. The acquire pairs with the release of
    // whoever let go last.
    bool HeldByCallerAlone() const noexcept { return references.load(std::memory_order_acquire) == 1; }
    // For a holder only (see above).
    void AddReference() noexcept {
        NoteHandleMade();
        if (HeldByCallerAlone())
            references.store(2, std::memory_order_relaxed);
        else
            references.fetch_add(1, std::memory_order_relaxed);
    }
    // For whoever holds no handle yet: any thread at once (the shared resolved promise).
    void AddUnheldReference() noexcept {
        NoteHandleMade();
        references.fetch_add(1, std::memory_order_relaxed);
    }
    // A handle to this promise was copied or moved on this thread (see SettleWatch).
    void NoteHandleMade() const noexcept;
    // The settling thread's keep-alive, on a promise whose handles have all stayed on this thread
    // since it settled alone: no other thread can change the count meanwhile, so no atomic step.
    void ReleaseUnshared() noexcept {
        if (references.load(std::memory_order_relaxed) == 2)
            references.store(1, std::memory_order_relaxed);
        else
            ReleaseReference();
    }
    void ReleaseReference() noexcept {
        if (references.load(std::memory_order_acquire) == 1 || references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            Recycle();
    }
    // A promise fresh from its pool belongs to the one handle that Create returns.
    void Adopted() noexcept { references.store(1, std::memory_order_relaxed); }

    PromiseState State() const noexcept { return state.load(std::memory_order_acquire); }

    // Under the lock: while pending, `keep` appends to the lists. Returns the state it found; a
    // settled state is final for the caller, who runs its action at once (holding a reference).
    template <class Keep>
    PromiseState KeepIfPending(Keep&& keep) {
        const ActionsGuard guard(*this);
        const PromiseState now = State();
        if (now == PromiseState::Pending) keep();
        return now;
    }
    // Under the lock: Pending to `to`, after `store` has written the outcome it stands for. False
    // (and nothing written) when the promise has settled already. From here on the settling thread
    // alone reads the success and failure lists: subscribers find the promise settled.
    template <class Store>
    bool Settle(PromiseState to, Store&& store) {
        const ActionsGuard guard(*this);
        if (State() != PromiseState::Pending) return false;
        store();
        state.store(to, std::memory_order_release);
        return true;
    }

    void SubscribeProgress(std::function<void(float)> action);
    void SubscribeCatch(std::function<void(std::exception_ptr)> action);
    // The typed and the untyped promise word the progress error differently.
    void ReportProgress(float value, std::string_view stateErrorPrefix);
    // Pending to Rejected: stores the exception and runs the failure callbacks.
    void Fail(std::exception_ptr error);
    void LogStateError(std::string_view prefix) const;
    // Empties every callback list (keeping capacity): after settling none of them can run again.
    void DropActions() noexcept;

    int id;
    std::vector<std::function<void(float)>> progressActions;
    std::vector<std::function<void(std::exception_ptr)>> failActions;
    std::atomic<PromiseState> state{PromiseState::Pending};
    std::exception_ptr exception;
    float progress = 0;
    ActionsLock actionsLock;

protected:
    PromiseBase();
    ~PromiseBase() = default;
    void ResetBase() noexcept;
    virtual void ClearDoneActions() noexcept = 0;
    virtual void Recycle() noexcept = 0;

private:
    // The actions lock, unless the caller holds the promise alone.
    class ActionsGuard {
    public:
        explicit ActionsGuard(PromiseBase& core) noexcept
            : lock(core.HeldByCallerAlone() ? nullptr : &core.actionsLock) {
            if (lock) lock->lock();
        }
        ~ActionsGuard() {
            if (lock) lock->unlock();
        }
        ActionsGuard(const ActionsGuard&) = delete;
        ActionsGuard& operator=(const ActionsGuard&) = delete;

    private:
        ActionsLock* lock;
    };

    std::atomic<int> references{0};
};

// Holds a reference while callbacks run, so a callback that drops the last outside handle does not
// recycle the promise under the run (and another thread cannot take it from the pool meanwhile).
class KeepAlive {
public:
    explicit KeepAlive(PromiseBase& core) : core(core) { core.AddReference(); }
    ~KeepAlive() { core.ReleaseReference(); }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    PromiseBase& core;
};

// A promise that settles held by one handle alone cannot be reached by another thread unless a
// handle to it is made on the settling thread (copied, or moved out of the caller's) while its
// callbacks run: one handle cannot be used by two threads at once, and only a holder hands one
// over. The settling thread watches for that, so that letting go of its keep-alive needs no atomic
// step when nothing left. One watch a thread: a settle inside another's callbacks gives up the outer.
struct SettleWatch {
    const PromiseBase* core = nullptr;
    bool handleMade = false;
};
inline constinit thread_local SettleWatch settleWatch{};

inline void PromiseBase::NoteHandleMade() const noexcept {
    if (settleWatch.core == this) settleWatch.handleMade = true;
}

// As KeepAlive, and drops the callbacks once the settling run is over (or has thrown).
class SettleScope {
public:
    explicit SettleScope(PromiseBase& core) : core(core), alone(core.HeldByCallerAlone()) {
        core.AddReference();
        if (!alone) return;
        outer = settleWatch;
        if (outer.core != nullptr) outer.handleMade = true;
        settleWatch = {&core, false};
    }
    ~SettleScope() {
        core.DropActions();
        if (!alone) {
            core.ReleaseReference();
            return;
        }
        const bool handleMade = settleWatch.handleMade;
        settleWatch = outer;
        if (handleMade)
            core.ReleaseReference();
        else
            core.ReleaseUnshared();
    }
    SettleScope(const SettleScope&) = delete;
    SettleScope& operator=(const SettleScope&) = delete;

private:
    PromiseBase& core;
    const bool alone;
    SettleWatch outer;
};

// Runs a callback list in order, by index, reading the length anew before each step. Empty entries
// are skipped. No callback runs from inside the list: a callback that subscribes more (growing the
// list) or settles the promise (dropping the lists) must not destroy the callback that is running.
// Settling runs a list once, after the state change, when no subscriber appends to it any more, so
// its callbacks are moved out...
template <class List, class... Args>
void RunActionsOnce(List& list, const Args&... args) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto action = std::move(list[i]);
        if (action) action(args...);
    }
}
// ...while progress runs its list again at every report, while the promise is pending, so each
// callback is copied under the lock (other threads may be appending) and runs outside it; those
// subscribed during the run run too.
template <class List, class... Args>
void RunActionsKept(ActionsLock& lock, List& list, const Args&... args) {
    for (std::size_t i = 0;; ++i) {
        typename List::value_type action;
        {
            std::lock_guard guard(lock);
            if (i >= list.size()) return;
            action = list[i];
        }
        if (action) action(args...);
    }
}

// The next id from the one counter that typed and untyped promises share; wraps around.
int NextId() noexcept;
// What Id() gives for a handle to no promise, after logging the mistake.
inline constexpr int NO_PROMISE_ID = -1;
int NoPromiseId();
// The Dispatcher, seen from here without including it (it includes this header).
bool OnMainThread();
void PostToMainThread(std::function<void()> action);
// A rejection always carries something a Catch can rethrow.
std::exception_ptr OrMissingException(std::exception_ptr error);

// Stands in for the result of a promise without one, so one core serves both kinds.
struct Unit {};
template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, Unit, T>;
template <class T>
struct DoneActionOf {
    using type = std::function<void(const T&)>;
};
template <>
struct DoneActionOf<void> {
    using type = std::function<void()>;
};
template <class T>
using DoneAction = typename DoneActionOf<T>::type;

// Where the untyped and the typed promise differ on purpose; everything else they share.
// - Resolving: the untyped face hops with ResolveOnMainThread (always deferred), the typed one with
//   Resolve(value, true) (deferred only off the main thread).
// - Resolved(): the untyped one is a single shared promise, the typed one a promise of its own.
// - Pools: the untyped pool has a per-thread front and a lock of its own (Promise.cpp); each typed
//   pool is a plain list under PromiseLock::Locker.
template <class T>
struct Flavour {
    static constexpr bool untyped = std::is_void_v<T>;
    // The untyped Reject refuses a settled promise on the calling thread before hopping; the typed
    // one hops first and tests on the main thread.
    static constexpr bool testsStateBeforeHop = untyped;
    // A typed rejection is written to the log as an exception when it happens.
    static constexpr bool logsRejection = !untyped;
    static constexpr std::string_view progressError = untyped ? "Trying to report progress on promise with state: "
                                                              : "Trying to report progress on promise with state ";
};

template <class T>
class PromiseCore final : public PromiseBase {
public:
    using Value = Stored<T>;
    using Action = DoneAction<T>;

    PromiseCore() { doneActions.reserve(ACTIONS_CAPACITY); }
    void Reset() noexcept {
        ResetBase();
        result = Value{};
    }

    // Pending keeps the action; Resolved runs it now; Rejected ignores it.
    void SubscribeDone(Action&& action) {
        if (KeepIfPending([&] { doneActions.push_back(std::move(action)); }) != PromiseState::Resolved) return;
        KeepAlive alive(*this);
        Call(action);
    }
    // Runs once either way; after a rejection with the default value.
    void SubscribeAlways(Action&& action) {
        const PromiseState found = KeepIfPending([&] {
            failActions.push_back([action](std::exception_ptr) { CallWith(action, Value{}); });
            doneActions.push_back(std::move(action));
        });
        if (found == PromiseState::Pending) return;
        KeepAlive alive(*this);
        Call(action);  // the default value when rejected
    }

    void Resolve(Value value) {
        if (!Settle(PromiseState::Resolved, [&] { result = std::move(value); })) {
            LogStateError("Trying to resolve promise with state: ");
            return;
        }
        SettleScope scope(*this);
        if constexpr (Flavour<T>::untyped)
            RunActionsOnce(doneActions);
        else
            RunActionsOnce(doneActions, result);
    }
    // On the settling thread.
    void Reject(std::exception_ptr error) {
        if (State() != PromiseState::Pending) {
            LogStateError("Trying to reject promise with state: ");
            return;
        }
        error = OrMissingException(std::move(error));
        if constexpr (Flavour<T>::logsRejection) Engine::Log::Exception(error);
        Fail(std::move(error));
    }
    void ReportProgress(float value) { PromiseBase::ReportProgress(value, Flavour<T>::progressError); }

    std::vector<Action> doneActions;
    [[no_unique_address]] Value result{};

private:
    static void CallWith(const Action& action, const Value& value) {
        if constexpr (Flavour<T>::untyped)
            action();
        else
            action(value);
    }
    void Call(const Action& action) const { CallWith(action, result); }
    void ClearDoneActions() noexcept override { doneActions.clear(); }
    void Recycle() noexcept override;
};

// Idle promises of one result type. A typed pool is filled only by recycling; the untyped one is
// defined in Promise.cpp.
template <class T>
class PromisePool {
public:
    static PromiseCore<T>* Take() {
        std::lock_guard guard(PromiseLock::Locker);
        auto& idle = Idle();
        if (idle.empty()) return nullptr;
        PromiseCore<T>* core = idle.back();
        idle.pop_back();
        return core;
    }
    static void Give(PromiseCore<T>* core) {
        std::lock_guard guard(PromiseLock::Locker);
        Idle().push_back(core);
    }
    static std::size_t IdleCount() {
        std::lock_guard guard(PromiseLock::Locker);
        return Idle().size();
    }

private:
    static std::vector<PromiseCore<T>*>& Idle() {
        // Never destroyed: handles in other static objects may still be released while the program ends.
        static auto& idle = *[] {
            auto* made = new std::vector<PromiseCore<T>*>;
            made->reserve(PromiseBase::POOL_CAPACITY);
            return made;
        }();
        return idle;
    }
};

template <>
class PromisePool<void> {
public:
    // Any thread; the calling thread's front first, without a lock.
    static PromiseCore<void>* Take() noexcept;
    static void Give(PromiseCore<void>* core) noexcept;
    static std::size_t IdleCount();
    static void Prefill(int count);
};

// An idle promise, or a new one, owned by the one handle about to be made for it.
template <class T>
PromiseCore<T>* FreshCore() {
    PromiseCore<T>* core = PromisePool<T>::Take();
    if (core == nullptr) core = new PromiseCore<T>();
    core->Adopted();
    return core;
}

template <class T>
void PromiseCore<T>::Recycle() noexcept {
    // Reset before the pool's lock: dropping callbacks can release other promises, whose pools
    // take locks of their own.
    Reset();
    id = NextId();
    PromisePool<T>::Give(this);
}

// Compiled once, in Promise.cpp, beside its pool.
extern template class PromiseCore<void>;

}  // namespace detail

}  // namespace Services::Vantler::Core
