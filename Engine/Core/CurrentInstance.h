#pragma once
// "The one constructed last and still alive": the current instance of a service that tests and the
// program make more than one of (the world, the audio system, input, the keyboard, the ad network).
//
// Every live instance is kept in the order it was made, so destroying one that is not the newest
// (a test's fixture ending before the object it made, a service handed over early) leaves the
// newest of the others current, never a destroyed one. The list lives as long as the process:
// fallbacks made on first use end in the static destructors, after everything else.
//
//   class AudioSystem {
//       ...
//       CurrentInstance<AudioSystem>::Entry entry{*this};  // the last member: current once made
//   };
//   AudioSystem& AudioSystem::Current() { return CurrentInstance<AudioSystem>::GetOrDefault(); }
//
// Main-thread services use it as is; one reached from other threads names a mutex type.
#include <mutex>
#include <vector>

namespace Engine {

// The lock of a service that only the main thread reaches.
struct NoLock {
    void lock() {}
    void unlock() {}
};

template <class T, class Mutex = NoLock>
class CurrentInstance {
public:
    // Current while it lives (unless ended before), from the moment it is made.
    class Entry {
    public:
        explicit Entry(T& instance) : instance(&instance) { Add(instance); }
        ~Entry() { End(); }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

        // Stops being current now, for an instance that must not be found while it shuts down.
        void End() {
            if (instance) Remove(*instance);
            instance = nullptr;
        }

    private:
        T* instance;
    };

    // The newest live instance, or nullptr.
    static T* Get() {
        std::lock_guard guard(State().lock);
        return State().live.empty() ? nullptr : State().live.back();
    }

    // The newest live instance, else the one `fallback` gives (a process-wide default).
    template <class Fallback>
    static T& GetOr(Fallback&& fallback) {
        if (T* current = Get()) return *current;
        return fallback();
    }

    // The newest live instance, else a process-wide one made on first use (current from then on
    // whenever no other lives).
    static T& GetOrDefault() {
        return GetOr([]() -> T& {
            static T fallback;
            return fallback;
        });
    }

private:
    struct Instances {
        Mutex lock;
        std::vector<T*> live;
    };
    static Instances& State() {
        static Instances& state = *new Instances;
        return state;
    }
    static void Add(T& instance) {
        std::lock_guard guard(State().lock);
        State().live.push_back(&instance);
    }
    static void Remove(T& instance) {
        std::lock_guard guard(State().lock);
        std::erase(State().live, &instance);
    }
};

}  // namespace Engine
