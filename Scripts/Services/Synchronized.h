#pragma once
// A value that is reached only under its own lock. WithLock(fn) runs fn with the value held and
// hands back a copy of what fn returns, never a reference into the value: whatever leaves the
// lock (an ad taken from a cache, a promise taken from a show) is let go after the lock, by the
// caller, so that letting it go may call back into code that takes the lock again.
#include <mutex>
#include <type_traits>
#include <utility>

namespace Services {

template <class T>
class Synchronized {
public:
    template <class... Args>
    explicit Synchronized(Args&&... args) : value(std::forward<Args>(args)...) {}

    // Not copyable: the lock guards this one value.
    Synchronized(const Synchronized&) = delete;
    Synchronized& operator=(const Synchronized&) = delete;

    template <class F>
    requires std::is_invocable_v<F&&, T&>
    auto WithLock(F&& fn) {
        std::lock_guard guard(lock);
        return std::forward<F>(fn)(value);
    }
    template <class F>
    requires std::is_invocable_v<F&&, const T&>
    auto WithLock(F&& fn) const {
        std::lock_guard guard(lock);
        return std::forward<F>(fn)(value);
    }

private:
    mutable std::mutex lock;
    T value;
};

}  // namespace Services
