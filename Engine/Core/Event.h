#pragma once
// Events: an ordered list of handlers that a component raises.
//
// Subscribing and unsubscribing are safe from any thread: the list is immutable and each change
// swaps in a new list by compare-and-swap, retrying on contention, so concurrent changes are never
// lost. A raise takes the list as it is at that moment and calls it synchronously, in subscription
// order, on the raising thread; changes made meanwhile (even by a handler of this raise) show from
// the next raise on. A handler that throws stops the handlers behind it and the exception reaches
// the raiser.
//
// Handlers compare by what they call, so a subscriber unsubscribes with an equal handler:
//   Handler<int>(&OnScore)                  a free function: equal when the function is the same;
//   Handler<int>(&board, &Board::OnScore)   a member function of an object: equal when both the
//                                           object and the member function are the same;
//   Handler<int>([&](int s) { ... })        any other callable: each construction is a new identity
//                                           that its copies share, so keep the handler (Subscribe
//                                           returns it) to unsubscribe later.
// Free functions and member functions are stored inline; another callable is allocated once, when
// its handler is made, and shared by the copies.
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "Engine/Core/Platform.h"

namespace Engine {

namespace EventDetail {
template <class M>
struct MemberOf;
template <class F, class C>
struct MemberOf<F C::*> {
    using Class = C;
};
}  // namespace EventDetail

// A callable with no identity of its own (anything but a handler or a function): each handler made
// from it is a new identity.
template <class F, class H>
concept AnonymousCallable =
    !std::is_same_v<std::remove_cvref_t<F>, H> && !std::is_function_v<std::remove_reference_t<F>> &&
    !std::is_pointer_v<std::remove_cvref_t<F>>;

template <class... Args>
class Handler {
public:
    using Function = void (*)(Args...);

    Handler(Function function) noexcept : ops(&freeOps) {
        assert(function != nullptr);
        data.function = function;
    }

    // The object is converted to the class that declares the member function, so a delegate made
    // from a derived pointer equals one made from a base pointer to the same object. (For a virtual
    // member function the language leaves pointer equality to the ABI; ours compare the slot.)
    template <class T, class M>
    requires std::is_member_function_pointer_v<M> && std::is_invocable_v<M, T*, Args...> Handler(T* object, M method)
    noexcept : ops(&MemberOps<M>::table) {
        using Class = typename EventDetail::MemberOf<M>::Class;
        static_assert(sizeof(M) <= sizeof(data.member.method), "member function pointer too large");
        assert(object != nullptr && method != nullptr);
        data.member.object = const_cast<void*>(static_cast<const void*>(static_cast<const Class*>(object)));
        std::memcpy(data.member.method, &method, sizeof(M));
    }

    // Functions go to the constructor above; every other callable gets a new identity here.
    template <class F>
    requires AnonymousCallable<F, Handler> && std::is_invocable_v < std::remove_cvref_t<F>
    &, Args... > Handler(F&& callable) : ops(&CallableOps<std::remove_cvref_t<F>>::table) {
        auto stored = std::make_shared<std::remove_cvref_t<F>>(std::forward<F>(callable));
        data.callable.target = stored.get();
        data.callable.id = nextId.fetch_add(1, std::memory_order_relaxed);
        owner = std::move(stored);
    }

    void operator()(Args... args) const { ops->invoke(*this, std::forward<Args>(args)...); }

    friend bool operator==(const Handler& a, const Handler& b) { return a.ops == b.ops && a.ops->same(a, b); }

private:
    // One table per kind of target; equal tables mean the data below has the same layout.
    struct Ops {
        void (*invoke)(const Handler&, Args...);
        bool (*same)(const Handler&, const Handler&);
    };

    static constexpr Ops freeOps{[](const Handler& h, Args... args) { h.data.function(std::forward<Args>(args)...); },
                                 [](const Handler& a, const Handler& b) { return a.data.function == b.data.function; }};

    template <class M>
    struct MemberOps {
        using Class = typename EventDetail::MemberOf<M>::Class;
        static M Method(const Handler& h) {
            M method;
            std::memcpy(&method, h.data.member.method, sizeof(M));
            return method;
        }
        static constexpr Ops table{[](const Handler& h, Args... args) {
                                       std::invoke(Method(h), static_cast<Class*>(h.data.member.object),
                                                   std::forward<Args>(args)...);
                                   },
                                   [](const Handler& a, const Handler& b) {
                                       return a.data.member.object == b.data.member.object && Method(a) == Method(b);
                                   }};
    };

    template <class F>
    struct CallableOps {
        static constexpr Ops table{
            [](const Handler& h, Args... args) {
                std::invoke(*static_cast<F*>(h.data.callable.target), std::forward<Args>(args)...);
            },
            [](const Handler& a, const Handler& b) { return a.data.callable.id == b.data.callable.id; }};
    };

    static inline std::atomic<std::uint64_t> nextId{1};

    const Ops* ops;
    union {
        Function function;
        struct {
            void* object;
            alignas(void*) unsigned char method[2 * sizeof(void*)];
        } member;
        struct {
            void* target;
            std::uint64_t id;
        } callable;
    } data{};
    std::shared_ptr<void> owner;  // keeps a callable alive; empty for functions
};

template <class... Args>
class Event {
    static_assert((!std::is_rvalue_reference_v<Args> && ...),
                  "every handler receives the same arguments, so none may be moved from");

public:
    using HandlerType = Handler<Args...>;

    Event() = default;
    // Starts the list with a handler, e.g. a shared do-nothing one so that the list is never empty.
    explicit Event(HandlerType first) : handlers(std::make_shared<const List>(1, std::move(first))) {}

    // Not copyable: the handlers subscribed to this event, not to a copy. Not movable either:
    // subscribers unsubscribe through the event they subscribed to, and a move could not be made
    // atomic with their concurrent changes.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Appends the handler (it may already be in the list) and returns it for a later Unsubscribe.
    HandlerType Subscribe(HandlerType handler) {
        std::shared_ptr<const List> current = Snapshot();
        std::shared_ptr<const List> next;
        do {
            auto list = std::make_shared<List>();
            if (current) {
                list->reserve(current->size() + 1);
                list->assign(current->begin(), current->end());
            }
            list->push_back(handler);
            next = std::move(list);
        } while (!handlers.compare_exchange_weak(current, next));
        return handler;
    }

    // Removes the last occurrence of an equal handler; false when there was none.
    bool Unsubscribe(const HandlerType& handler) {
        std::shared_ptr<const List> current = Snapshot();
        std::shared_ptr<const List> next;
        do {
            if (!current) return false;
            auto last = std::find(current->rbegin(), current->rend(), handler);
            if (last == current->rend()) return false;
            next.reset();
            if (current->size() > 1) {
                auto removed = std::prev(last.base());
                auto list = std::make_shared<List>();
                list->reserve(current->size() - 1);
                list->insert(list->end(), current->begin(), removed);
                list->insert(list->end(), std::next(removed), current->end());
                next = std::move(list);
            }
        } while (!handlers.compare_exchange_weak(current, next));
        return true;
    }

    // A lambda made into a handler here would be a new identity, equal to nothing subscribed:
    // unsubscribe with the handler that Subscribe returned.
    template <AnonymousCallable<HandlerType> F>
    bool Unsubscribe(F&&) = delete;

    void Raise(Args... args) const {
        const std::shared_ptr<const List> list = Snapshot();
        if (!list) return;
        for (const HandlerType& handler : *list) handler(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    std::size_t Count() const {
        const std::shared_ptr<const List> list = Snapshot();
        return list ? list->size() : 0;
    }
    bool Empty() const { return Count() == 0; }

private:
    using List = std::vector<HandlerType>;

    // Reads the list through a compare-exchange rather than load(): GCC 12's load() releases the
    // pointer's internal lock with relaxed ordering, so its read races with the next writer
    // (ThreadSanitizer reports it; a weakly ordered CPU may pair the list with another list's
    // count). A failed compare-exchange releases that lock with the order it is given.
    std::shared_ptr<const List> Snapshot() const {
        std::shared_ptr<const List> current;
        handlers.compare_exchange_strong(current, current);
        return current;
    }

    // Null while empty. Mutable because even a read goes through a compare-exchange (Snapshot).
    mutable AtomicSharedPtr<const List> handlers;
};

}  // namespace Engine
