#pragma once
// Run-time state of a component, which a copy of the component does not take over.
//
// GameObject::Instantiate copies a component with its copy constructor. Keep that constructor
// defaulted, so it copies every authored field without a list to forget one in, and declare what
// the component gathers while it runs (its tokens, its listeners, the controller it subscribed to,
// the focus, a pressed flag) as NotCopied: a copy starts with the fresh value instead, so a copy of
// a live object shares none of its pools, handles or routines.
//
//     Engine::NotCopied<bool> pressed;                            // a copy starts at false
//     Engine::NotCopied<std::size_t, std::string::npos> caret;    // ... at npos
//     Engine::NotCopied<Engine::Event<>> OnClick;                 // ... with no listeners
//
// The fresh value is T{initial...}, at construction and on copy alike; it is given in the type
// because a copy never sees a default member initializer. Moving would hand the fresh value on
// too, so it is refused: swap two of them with their own swap.
#include <type_traits>

namespace Engine {

// Class types: the member is a T, with all of T's operations.
template <class T, auto... Initial>
class NotCopied : public T {
public:
    NotCopied() : T{Initial...} {}
    NotCopied(const NotCopied&) : NotCopied() {}
    NotCopied(NotCopied&&) = delete;
    NotCopied& operator=(const NotCopied& other) {
        T::operator=(other);
        return *this;
    }
    using T::operator=;
};

// Plain values (numbers, flags, enumerations, pointers): the member reads and assigns as a T.
template <class T, auto... Initial>
requires std::is_scalar_v<T>
class NotCopied<T, Initial...> {
public:
    constexpr NotCopied() = default;
    constexpr NotCopied(const NotCopied&) noexcept {}
    NotCopied(NotCopied&&) = delete;
    NotCopied& operator=(const NotCopied& other) { return *this = other.value; }
    NotCopied& operator=(T next) {
        value = next;
        return *this;
    }

    operator T&() { return value; }
    operator const T&() const { return value; }
    NotCopied& operator+=(T by) { return *this = value + by; }
    NotCopied& operator-=(T by) { return *this = value - by; }

private:
    T value{Initial...};
};

}  // namespace Engine
