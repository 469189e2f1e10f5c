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
        if (HeldByCallerAlone())
            references.store(2, std::memory_order_relaxed);
        else
            references.fetch_add(1, std::memory_order_relaxed);
    }
    // For whoever holds no handle yet: any thread at once (the shared resolved promise).
    void AddUnheldReference() noexcept { references.fetch_add(1, std::memory_order_relaxed); }
    void ReleaseReference() noexcept {
        if (references.load(std::memory_order_acquire) == 1 ||
            references.fetch_sub(1, std::memory_order_acq_rel) == 1)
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

// As KeepAlive, and drops the callbacks once the settling run is over (or has thrown).
class SettleScope {
public:
    explicit SettleScope(PromiseBase& core) : core(core) { core.AddReference(); }
    ~SettleScope() {
        core.DropActions();
        core.ReleaseReference();
    }
    SettleScope(const SettleScope&) = delete;
    SettleScope& operator=(const SettleScope&) = delete;

private:
    PromiseBase& core;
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
// The Dispatcher, seen from here without including it (it includes this header).
bool OnMainThread();
void PostToMainThread(std::function<void()> action);
// A rejection always carries something a Catch can rethrow.
std::exception_ptr OrMissingException(std::exception_ptr error);

template <class T>
class PromiseCore final : public PromiseBase {
public:
    PromiseCore() { doneActions.reserve(ACTIONS_CAPACITY); }
    void Reset() noexcept {
        ResetBase();
        result = T{};
    }

    std::vector<std::function<void(const T&)>> doneActions;
    T result{};

private:
    void ClearDoneActions() noexcept override { doneActions.clear(); }
    void Recycle() noexcept override;
};

template <>
class PromiseCore<void> final : public PromiseBase {
public:
    PromiseCore() { doneActions.reserve(ACTIONS_CAPACITY); }
    void Reset() noexcept { ResetBase(); }

    std::vector<std::function<void()>> doneActions;

private:
    void ClearDoneActions() noexcept override { doneActions.clear(); }
    void Recycle() noexcept override;
};

}  // namespace detail

}  // namespace Services::Vantler::Core
