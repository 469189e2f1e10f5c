#pragma once
// A game state value (score, moves left, phase) that calls its subscribers when it changes.
//
// Set, and the immediate call of Subscribe, belong to the main thread; subscribing and
// unsubscribing are safe from any thread (they go through OnChange).
//
// ToString gives the value's text. An enumeration names its enumerators through a free function
// ToString(E) declared next to it (found by argument-dependent lookup), returning anything a
// std::string can be made from:
//     enum class GamePhase { MainMenu, Playing };
//     std::string_view ToString(GamePhase phase);
// Any type may name itself that way. Without one: bool gives "true"/"false", other arithmetic types
// std::to_string, text types themselves, and other types what operator<< writes.
#include <concepts>
#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Engine/Core/Event.h"
#include "Scripts/Utils/IObservableValue.h"

namespace Quenlow::Utils {

namespace ObservableDetail {
// Hides every ToString of the enclosing namespaces, so only the value's own one is found.
void ToString() = delete;

template <class T>
concept Named = requires(const T& value) {
    std::string(ToString(value));
};

template <class T>
concept Streamable = requires(std::ostream& out, const T& value) {
    out << value;
};

template <class T>
std::string Text(const T& value) {
    if constexpr (Named<T>) {
        return std::string(ToString(value));
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(sizeof(T) == 0, "declare ToString(E) next to the enumeration to name its values");
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_arithmetic_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (Streamable<T>) {
        std::ostringstream out;
        out << value;
        return std::move(out).str();
    } else {
        static_assert(sizeof(T) == 0, "declare ToString(T) or operator<< for this type");
    }
}
}  // namespace ObservableDetail

template <std::equality_comparable T>
class Observable : public IObservableValue<T> {
public:
    // Subscribing here skips the immediate call. Never empty: it starts with a do-nothing handler
    // shared by every Observable<T>, so a raise never meets an empty list.
    Engine::Event<T> OnChange{Engine::Handler<T>(&Ignore)};

    // Starts at the type's zero value (0, false, an enumeration's 0, empty text), so a component
    // can declare its state fields plainly.
    Observable() requires std::default_initializable<T> : value{} {}
    explicit Observable(T defaultValue) : value(std::move(defaultValue)) {}

    // Not copyable: the subscribers watch this value, not a copy. A component that is copied
    // starts its copy's observable from the value: `score(other.score.Value())`.
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& Value() const override { return value; }
    operator T() const { return value; }

    Engine::Handler<T> Subscribe(Engine::Handler<T> action, bool executeImmediately) override {
        if (executeImmediately) action(value);
        return OnChange.Subscribe(std::move(action));
    }
    using IObservableValue<T>::Unsubscribe;
    bool Unsubscribe(const Engine::Handler<T>& action) override { return OnChange.Unsubscribe(action); }

    // An equal value calls nobody. Otherwise the value is stored first, so handlers read it through
    // Value() too; each handler then gets it in subscription order. A handler that throws stops
    // the ones behind it, and the new value stays.
    void Set(T newValue) {
        if (value == newValue) return;
        value = std::move(newValue);
        OnChange.Raise(value);
    }

    // Equal to a bare value it holds. Another observable is equal only if it is this one, whatever
    // it holds: two counters that both read 3 are still two counters.
    bool Equals(const T& other) const { return value == other; }
    bool Equals(const Observable& other) const { return this == &other; }
    friend bool operator==(const Observable& observable, const T& other) { return observable.Equals(other); }
    // Ambiguous between the two meanings above: say Equals or compare the Value()s.
    friend bool operator==(const Observable&, const Observable&) = delete;

    std::size_t GetHashCode() const { return std::hash<T>{}(value); }
    std::string ToString() const { return ObservableDetail::Text(value); }

private:
    static void Ignore(T) {}

    T value;
};

}  // namespace Quenlow::Utils

template <std::equality_comparable T>
struct std::hash<Quenlow::Utils::Observable<T>> {
    std::size_t operator()(const Quenlow::Utils::Observable<T>& observable) const { return observable.GetHashCode(); }
};
