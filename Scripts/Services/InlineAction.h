#pragma once
// A callable kept inside the object that holds it, in a fixed number of bytes: the timer's queue
// and the ads service's hops to the main loop move work between threads in frames of play, where a
// std::function of a lambda with a shared pointer or a promise in it would ask the heap each time.
// A callable that does not fit is a compile error, not a quiet allocation. Move-only.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Services {

template <class Signature, std::size_t Capacity>
class InlineAction;

template <class R, class... Args, std::size_t Capacity>
class InlineAction<R(Args...), Capacity> {
public:
    InlineAction() noexcept = default;

    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, InlineAction> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
        InlineAction(F&& f) {  // NOLINT(google-explicit-constructor): stands where a lambda is passed
        using Held = std::decay_t<F>;
        static_assert(sizeof(Held) <= Capacity, "the callable's captures do not fit; make the action larger");
        static_assert(alignof(Held) <= alignof(std::max_align_t));
        static_assert(std::is_nothrow_move_constructible_v<Held>);
        ::new (static_cast<void*>(storage)) Held(std::forward<F>(f));
        ops = &OpsOf<Held>;
    }

    InlineAction(InlineAction&& other) noexcept { TakeFrom(other); }
    InlineAction& operator=(InlineAction&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    InlineAction(const InlineAction&) = delete;
    InlineAction& operator=(const InlineAction&) = delete;
    ~InlineAction() { Reset(); }

    explicit operator bool() const noexcept { return ops != nullptr; }

    R operator()(Args... args) { return ops->invoke(storage, std::forward<Args>(args)...); }

    void Reset() noexcept {
        if (ops == nullptr) return;
        ops->destroy(storage);
        ops = nullptr;
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*moveTo)(void* from, void* to) noexcept;
        void (*destroy)(void*) noexcept;
    };

    template <class Held>
    static constexpr Ops OpsOf{
        [](void* held, Args&&... args) -> R { return (*static_cast<Held*>(held))(std::forward<Args>(args)...); },
        [](void* from, void* to) noexcept { ::new (to) Held(std::move(*static_cast<Held*>(from))); },
        [](void* held) noexcept { static_cast<Held*>(held)->~Held(); },
    };

    void TakeFrom(InlineAction& other) noexcept {
        if (other.ops == nullptr) return;
        other.ops->moveTo(other.storage, storage);
        ops = other.ops;
        other.Reset();
    }

    alignas(std::max_align_t) std::byte storage[Capacity];
    const Ops* ops = nullptr;
};

}  // namespace Services
