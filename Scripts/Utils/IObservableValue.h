#pragma once
// A read-only view of a value that tells its subscribers when it changes. Screens and effects take
// this view of a game state value so that only its owner can set it.
#include "Engine/Core/Event.h"

namespace Quenlow::Utils {

template <class T>
class IObservableValue {
public:
    virtual ~IObservableValue() = default;

    virtual const T& Value() const = 0;
    // With executeImmediately the action is first called with the current value, so a subscriber
    // needs no separate set-up path. Returns the action for a later Unsubscribe. Subscribing and
    // unsubscribing are safe from any thread; the immediate call runs on the caller's thread.
    virtual Engine::Handler<T> Subscribe(Engine::Handler<T> action, bool executeImmediately) = 0;
    // Removes the last occurrence of the action; false when it was not subscribed.
    virtual bool Unsubscribe(const Engine::Handler<T>& action) = 0;
    // A lambda made into a handler here would be a new identity, equal to nothing subscribed:
    // unsubscribe with the handler that Subscribe returned.
    template <Engine::AnonymousCallable<Engine::Handler<T>> F>
    bool Unsubscribe(F&&) = delete;
};

}  // namespace Quenlow::Utils
