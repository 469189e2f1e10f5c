#pragma once
// Events that game code may join and leave, and the stateful event: a value that tells its
// listeners every time it is set.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "Engine/Core/Event.h"

namespace Services {

template <class T>
using ValueHandler = Engine::Handler<T>;
template <class T>
using ValueDeltaHandler = Engine::Handler<T, T>;  // (oldValue, newValue)

// The part of an event that a listener may use: join and leave, not raise. Safe from any thread.
template <class... Args>
class EventView {
public:
    using HandlerType = Engine::Handler<Args...>;

    explicit EventView(Engine::Event<Args...>& event) : event(&event) {}

    // Appends the handler (again, if it is already there) and returns it for Unsubscribe.
    HandlerType Subscribe(HandlerType handler) const { return event->Subscribe(std::move(handler)); }
    // Removes the last occurrence of an equal handler; false when there was none.
    bool Unsubscribe(const HandlerType& handler) const { return event->Unsubscribe(handler); }
    // A lambda made into a handler here would equal nothing subscribed: keep what Subscribe returned.
    template <Engine::AnonymousCallable<HandlerType> F>
    bool Unsubscribe(F&&) const = delete;

private:
    Engine::Event<Args...>* event;
};

// A read-only view of a stateful event: read the value and listen, but not set it.
template <class T>
class IStatefulEvent {
public:
    virtual ~IStatefulEvent() = default;

    // Every set, with the new value.
    virtual EventView<T> OnValueChanged() = 0;
    // Every set, with the old and the new value.
    virtual EventView<T, T> OnValueChangedDelta() = 0;
    virtual const T& Value() const = 0;
};

namespace StatefulEventDetail {
// Hides every ToString of the enclosing namespaces, so only the value's own one is found.
void ToString() = delete;

template <class T>
concept Named = requires(const T& value) {
    std::string(ToString(value));
};
template <class T>
concept SelfNamed = requires(const T& value) {
    std::string(value.ToString());
};
template <class T>
concept Streamable = requires(std::ostream& out, const T& value) {
    out << value;
};
// Raw and smart pointers and optionals: things that may hold nothing.
template <class T>
concept Nullable = requires(const T& value) {
    static_cast<bool>(value);
    *value;
}
&&!std::is_array_v<T> && !std::is_convertible_v<const T&, std::string_view>;

// The text of a value: "True"/"False" for bool, the value's own ToString (also one found next to
// an enumeration), numbers as written by fmt, text as it is; nothing held gives empty text.
template <class T>
std::string Text(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (Named<T>) {
        return std::string(ToString(value));
    } else if constexpr (SelfNamed<T>) {
        return std::string(value.ToString());
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        return fmt::format("{}", value);
    } else if constexpr (Nullable<T>) {
        return value ? Text(*value) : std::string();
    } else if constexpr (Streamable<T>) {
        std::ostringstream out;
        out << value;
        return std::move(out).str();
    } else {
        static_assert(sizeof(T) == 0, "give the type a ToString() or an operator<<");
    }
}

template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

// The value's own hash, 0 for a value that holds nothing.
template <class T>
std::size_t Hash(const T& value) {
    if constexpr (Nullable<T>) {
        if (!value) return 0;
    }
    if constexpr (IsOptional<T>::value) {
        return std::hash<typename T::value_type>{}(*value);
    } else {
        return std::hash<T>{}(value);
    }
}
}  // namespace StatefulEventDetail

// A value that remembers its state and notifies on every set, even of an equal value (unlike
// Observable, which skips those). The holder keeps this and hands out IStatefulEvent<T>.
//
// Setting and notifying belong to one thread at a time (the thread that sets runs the handlers);
// subscribing and unsubscribing are safe from any thread. A raise calls the handlers subscribed
// when it began; handlers subscribed meanwhile hear the next set.
template <class T>
class StatefulEvent : public IStatefulEvent<T> {
public:
    // Added to the value's hash (with 32-bit wrap-around), so a holder's hash differs from its value's.
    static constexpr std::int32_t HASH_OFFSET = -1937169414;

    // Notifies nobody.
    explicit StatefulEvent(T defaultValue) : value(std::move(defaultValue)) {}

    // Not copyable: the listeners listen to this object.
    StatefulEvent(const StatefulEvent&) = delete;
    StatefulEvent& operator=(const StatefulEvent&) = delete;

    EventView<T> OnValueChanged() override { return EventView<T>(valueChanged); }
    EventView<T, T> OnValueChangedDelta() override { return EventView<T, T>(valueChangedDelta); }
    const T& Value() const override { return value; }

    // Stores the value, then calls every value handler with it and every delta handler with the old
    // and new value, in subscription order. Handlers read the new state through Value(). A handler
    // that sets again runs a nested round; the outer round goes on with its own values.
    void SetValue(T newValue) {
        T oldValue = std::exchange(value, newValue);
        valueChanged.Raise(newValue);
        valueChangedDelta.Raise(oldValue, newValue);
    }
    void SetValueWithoutNotify(T newValue) { value = std::move(newValue); }

    // True only for a StatefulEvent<T> (a derived class counts) whose value equals this one's.
    template <class U>
    requires(!std::is_pointer_v<U>) bool Equals(const U& other) const {
        if constexpr (std::is_base_of_v<StatefulEvent, U>) {
            return value == static_cast<const StatefulEvent&>(other).value;
        } else if constexpr (std::is_polymorphic_v<U> && std::is_base_of_v<U, StatefulEvent>) {
            const auto* same = dynamic_cast<const StatefulEvent*>(&other);
            return same != nullptr && value == same->value;
        } else {
            return false;
        }
    }
    template <class U>
    bool Equals(const U* other) const {
        return other != nullptr && Equals(*other);
    }
    bool Equals(std::nullptr_t) const { return false; }

    std::int32_t GetHashCode() const {
        const auto own = static_cast<std::uint32_t>(StatefulEventDetail::Hash(value));
        return static_cast<std::int32_t>(own + static_cast<std::uint32_t>(HASH_OFFSET));
    }

    std::string ToString() const { return StatefulEventDetail::Text(value); }

private:
    // One do-nothing handler per type, shared by every instance, so a raise never meets an empty list.
    static void IgnoreValue(T) {}
    static void IgnoreDelta(T, T) {}

    T value;
    Engine::Event<T> valueChanged{ValueHandler<T>(&IgnoreValue)};
    Engine::Event<T, T> valueChangedDelta{ValueDeltaHandler<T>(&IgnoreDelta)};
};

}  // namespace Services

template <class T>
struct std::hash<Services::StatefulEvent<T>> {
    std::size_t operator()(const Services::StatefulEvent<T>& event) const {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(event.GetHashCode()));
    }
};
