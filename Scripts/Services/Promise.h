#pragma once
// Promises: the outcome of something that ends later (a wait, the ads start-up, an ad being shown).
//
//     Promise<> loaded = Promise<>::Create();      // the owner keeps the settling side...
//     IPromise<> view = loaded;                    // ...and hands out the subscribing side
//     view.Done([] { ... });
//     loaded.Resolve();                            // Done callbacks run inside this call
//
// Promise<> and IPromise<> (Promise<void>) carry no value; Promise<T> and IPromise<T> carry a T.
//
// Contracts a caller may rely on:
// - A promise settles once: resolved or rejected. Settling again, or reporting progress after
//   settling, writes an error line to the log and changes nothing.
// - Callbacks are plain synchronous calls: they run inside the call that settles the promise, or at
//   once inside the subscribing call when it has already settled, in subscription order. Nothing is
//   deferred unless the main-thread variants are asked for. A callback that throws stops the rest
//   of its list and the exception reaches whoever made that call; the new state stays.
// - Subscribing (Done, Catch, Always, Progress, Then, Channel) is safe from any thread, also while
//   the promise settles on another: each subscription lands either before the settling, and its
//   callback runs inside it on the settling thread, or after, and runs at once on the subscribing
//   thread. Nothing is lost either way. Settling, reporting progress and Dispose are made from one
//   thread at a time (the main thread in the game); other threads settle through
//   ResolveOnMainThread / Resolve(value, true) / Reject(e, true), which hop through the
//   Dispatcher. Creating and releasing handles is safe on any thread.
// - A callback that runs holds its promise for as long as it runs, at once or inside the settling
//   call: one that drops the last outside handle does not recycle the promise under itself.
// - Handles are references: copying one shares the promise. When the last handle goes away the
//   promise is reset (callbacks, progress, exception, value dropped), takes a new id and waits in
//   its pool for the next Create, so ids never repeat and a stale id never matches. The last
//   release may come on any thread, and callbacks still kept are destroyed there. A callback that
//   keeps its own promise alive keeps it only until it settles: callbacks are dropped once they can
//   no longer run.
// - Failures travel as std::exception_ptr; a rejection without an exception carries
//   std::invalid_argument instead, so a Catch can always rethrow what it gets.
#include "Scripts/Services/PromiseCore.h"

namespace Services::Vantler::Core {

// The identity and state of any promise, typed or not. A default-made handle refers to nothing
// ("no promise"); every other operation needs a promise behind the handle.
class IBasePromise {
public:
    IBasePromise() noexcept = default;
    IBasePromise(const IBasePromise& other) noexcept : core(other.core) {
        if (core) core->AddReference();
    }
    IBasePromise(IBasePromise&& other) noexcept : core(std::exchange(other.core, nullptr)) {
        if (core) core->NoteHandleMade();
    }
    IBasePromise& operator=(const IBasePromise& other) noexcept {
        IBasePromise copy(other);
        std::swap(core, copy.core);
        return *this;
    }
    IBasePromise& operator=(IBasePromise&& other) noexcept {
        IBasePromise taken(std::move(other));
        std::swap(core, taken.core);
        return *this;
    }
    ~IBasePromise() {
        if (core) core->ReleaseReference();
    }

    // No promise has the id NO_ID; asking a handle to no promise for its id logs an error and gets it.
    static constexpr int NO_ID = detail::NO_PROMISE_ID;
    int Id() const {
        if (core == nullptr) [[unlikely]]
            return detail::NoPromiseId();
        return core->id;
    }
    PromiseState CurrentState() const { return core->State(); }

    explicit operator bool() const noexcept { return core != nullptr; }
    // The same promise object. (A recycled object is a different promise: compare Ids for that.)
    friend bool operator==(const IBasePromise& a, const IBasePromise& b) noexcept { return a.core == b.core; }

protected:
    struct Adopt {};
    IBasePromise(detail::PromiseBase* adopted, Adopt) noexcept : core(adopted) {}
    explicit IBasePromise(detail::PromiseBase* shared) noexcept : core(shared) {
        if (core) core->AddUnheldReference();
    }

    detail::PromiseBase* core = nullptr;
};

// A handle to any promise of result type T, or of no result for T = void.
template <class H>
concept PromiseHandle = std::derived_from<H, IBasePromise> && requires {
    typename H::ResultType;
};

// A sequence of promise handles (an array, a vector, a view...), walked once.
template <class R>
concept PromiseRange = std::ranges::input_range<R> && PromiseHandle<std::remove_cvref_t<std::ranges::range_value_t<R>>>;

template <PromiseRange R>
using RangeResult = typename std::remove_cvref_t<std::ranges::range_value_t<R>>::ResultType;

// The subscribing side of a promise: without a result (IPromise<>, success callbacks take no
// argument), or with a result of type T (any value type, pointer or smart pointer; T's default
// value stands in when there is no result).
template <class T>
class IPromise : public IBasePromise {
    static_assert(!std::is_reference_v<T>, "a promise keeps its result: use a value, pointer or smart pointer");
    static_assert(std::default_initializable<detail::Stored<T>> && std::copy_constructible<detail::Stored<T>>,
                  "a promise result needs a default value and must be copyable");

public:
    using ResultType = T;
    // void() for IPromise<>, void(const T&) otherwise.
    using DoneAction = detail::DoneAction<T>;

    IPromise() noexcept = default;

    // By state: Pending keeps the action; Resolved runs it now (with the result); Rejected ignores it.
    void Done(DoneAction action) const;
    // Pending keeps it; Resolved runs it now with the last reported value; Rejected ignores it.
    void Progress(std::function<void(float)> action) const { core->SubscribeProgress(std::move(action)); }
    // Pending keeps it; Rejected runs it now with the exception; Resolved ignores it.
    void Catch(std::function<void(std::exception_ptr)> action) const { core->SubscribeCatch(std::move(action)); }
    // Runs once either way: kept while pending, at once once settled; with the result, or T's
    // default value after a rejection.
    void Always(DoneAction action) const;

    // A new untyped promise that settles after this one: onSuccess runs, then it resolves; onError
    // runs with the exception, then it rejects with it. Progress is passed on; a value stops here.
    // If onSuccess or onError throws, the new promise stays pending.
    IPromise<> Then(DoneAction onSuccess = {}, std::function<void(std::exception_ptr)> onError = {}) const;
    // Wires this promise's progress, outcome and value into other; returns this promise.
    IPromise<T> Channel(const Promise<T>& other) const;

protected:
    using IBasePromise::IBasePromise;
    detail::PromiseCore<T>& Core() const { return static_cast<detail::PromiseCore<T>&>(*core); }
};

// The untyped face is compiled once, in Promise.cpp.
extern template class IPromise<void>;

namespace detail {
// The scratch list that All fills with its inputs. It is shared per thread to save an allocation
// per call; a callback that starts another All while the outer one is still subscribing gets a
// private list, so the outer call's inputs all stay subscribed.
class AllScratch {
public:
    AllScratch();
    ~AllScratch();
    AllScratch(const AllScratch&) = delete;
    AllScratch& operator=(const AllScratch&) = delete;
    std::vector<IPromise<>>& List() { return *list; }

private:
    std::vector<IPromise<>> own;
    std::vector<IPromise<>>* list;
    bool borrowed;
};
}  // namespace detail

// The settling side of a promise without a result, and the class-wide operations.
template <>
class Promise<void> : public IPromise<void> {
public:
    static constexpr int POOL_CAPACITY = detail::PromiseBase::POOL_CAPACITY;
    static constexpr std::size_t ACTIONS_CAPACITY = detail::PromiseBase::ACTIONS_CAPACITY;

    Promise() noexcept = default;

    // An idle promise from the pool, or a new one. Any thread. The pool's front is per thread: a
    // thread takes back first what it let go, without a lock.
    static Promise Create();
    // One shared promise that is always resolved: Done runs at once and keeps nothing.
    static IPromise<> Resolved();
    // A promise rejected at once, on the calling thread, with any exception object.
    static IPromise<> Rejected(std::exception_ptr exception);
    template <class E>
    requires(!std::same_as<std::decay_t<E>, std::exception_ptr>) static IPromise<> Rejected(E&& exception) {
        return Rejected(std::make_exception_ptr(std::forward<E>(exception)));
    }

    void Resolve() const;
    // Always defers the Resolve to the dispatcher's next pass, even on the main thread.
    void ResolveOnMainThread() const;
    // The state is tested here, on the calling thread; with waitForMainThread off the main thread
    // the rejection itself happens in the dispatcher's next pass (and is tested again there).
    void Reject(std::exception_ptr exception, bool waitForMainThread = false) const;
    template <class E>
    requires(!std::same_as<std::decay_t<E>, std::exception_ptr>) void Reject(E&& exception,
                                                                             bool waitForMainThread = false) const {
        Reject(std::make_exception_ptr(std::forward<E>(exception)), waitForMainThread);
    }
    // Not clamped or checked; subscribers get the value as given.
    void ReportProgress(float progress) const;
    // Back to a fresh pending state in place (no callbacks, no exception, progress 0), keeping the
    // id. The reset step of recycling; nothing else needs it.
    void Dispose() const;

    // The outcome of the first input to settle; later outcomes are dropped quietly. No input: the
    // result never settles. Over typed inputs the value is not kept.
    template <PromiseRange R>
    static IPromise<> Race(R&& promises);
    static IPromise<> Race(std::initializer_list<IPromise<>> promises) { return Race<>(Engine::SpanOf(promises)); }
    template <class T>
    static IPromise<> Race(std::initializer_list<IPromise<T>> promises) {
        return Race<>(Engine::SpanOf(promises));
    }

    // Resolves once every input has resolved and rejects on the first rejection; progress gets the
    // share of inputs resolved so far (also after a rejection). No input: the shared Resolved().
    // An input listed twice counts twice. Over typed inputs the values are not collected.
    template <PromiseRange R>
    static IPromise<> All(R&& promises, std::function<void(float)> progress = {});
    static IPromise<> All(std::initializer_list<IPromise<>> promises, std::function<void(float)> progress = {}) {
        return All<>(Engine::SpanOf(promises), std::move(progress));
    }
    template <class T>
    static IPromise<> All(std::initializer_list<IPromise<T>> promises, std::function<void(float)> progress = {}) {
        return All<>(Engine::SpanOf(promises), std::move(progress));
    }

    // Start-up, once before the first scene (a load hook): makes POOL_CAPACITY promises ahead.
    static void Init();
    // Idle promises the calling thread can take: the shared pool and those let go on this thread.
    static std::size_t IdleCount();

private:
    explicit Promise(detail::PromiseCore<void>* adopted) noexcept : IPromise<void>(adopted, Adopt{}) {}
    template <class T>
    static IPromise<> AllOf(const std::vector<IPromise<T>>& inputs, std::function<void(float)> progress);
};

// The settling side of a promise with a result. Each result type has its own pool, filled only by
// recycling, under the shared PromiseLock::Locker.
template <class T>
class Promise : public IPromise<T> {
public:
    static constexpr int POOL_CAPACITY = detail::PromiseBase::POOL_CAPACITY;
    static constexpr std::size_t ACTIONS_CAPACITY = detail::PromiseBase::ACTIONS_CAPACITY;

    Promise() noexcept = default;

    static Promise Create() { return Promise(detail::FreshCore<T>()); }
    // A promise of its own, resolved at once with the result.
    static IPromise<T> Resolved(T result);
    // A promise rejected at once with any exception object (and the exception logged).
    static IPromise<T> Rejected(std::exception_ptr exception);
    template <class E>
    requires(!std::same_as<std::decay_t<E>, std::exception_ptr>) static IPromise<T> Rejected(E&& exception) {
        return Rejected(std::make_exception_ptr(std::forward<E>(exception)));
    }

    // With waitForMainThread off the main thread, the whole call (state test included) moves to
    // the dispatcher's next pass.
    void Resolve(T result, bool waitForMainThread = false) const;
    // As Resolve; a rejection is written to the log as an exception when it happens.
    void Reject(std::exception_ptr exception, bool waitForMainThread = false) const;
    template <class E>
    requires(!std::same_as<std::decay_t<E>, std::exception_ptr>) void Reject(E&& exception,
                                                                             bool waitForMainThread = false) const {
        Reject(std::make_exception_ptr(std::forward<E>(exception)), waitForMainThread);
    }
    void ReportProgress(float progress) const { this->Core().ReportProgress(progress); }
    // As Promise<>::Dispose, and the result goes back to T's default value.
    void Dispose() const { this->Core().Reset(); }

    // The outcome and value of the first input to settle.
    template <PromiseRange R>
    requires std::same_as<RangeResult<R>, T>
    static IPromise<T> Race(R&& promises);
    static IPromise<T> Race(std::initializer_list<IPromise<T>> promises) { return Race<>(Engine::SpanOf(promises)); }

    static std::size_t IdleCount() { return detail::PromisePool<T>::IdleCount(); }

private:
    explicit Promise(detail::PromiseCore<T>* adopted) noexcept : IPromise<T>(adopted, IBasePromise::Adopt{}) {}
};

// ---- Shared by both kinds: how one promise settles another ---------------------------------------

namespace detail {

// Resolves `target` with what an input resolved with; an untyped target drops the value.
template <class R, class... Value>
void ResolveWith(const Promise<R>& target, const Value&... value) {
    if constexpr (std::is_void_v<R>)
        target.Resolve();
    else
        target.Resolve(value..., false);
}

// The untyped Reject tests the state before it hops, the typed one after (see Flavour).
template <class T>
void Reject(const Promise<T>& self, PromiseCore<T>& core, std::exception_ptr exception, bool waitForMainThread) {
    if constexpr (Flavour<T>::testsStateBeforeHop) {
        if (core.State() != PromiseState::Pending) {
            core.LogStateError("Trying to reject promise with state: ");
            return;
        }
    }
    if (waitForMainThread && !OnMainThread()) {
        PostToMainThread([self, exception] { self.Reject(exception, false); });
        return;
    }
    core.Reject(std::move(exception));
}

// The outcome of the first input to settle, into `result`.
template <class R, PromiseRange Range>
IPromise<R> RaceInto(Promise<R> result, Range&& inputs) {
    using T = RangeResult<Range>;
    DoneAction<T> success = [result](const auto&... value) {
        if (result.CurrentState() == PromiseState::Pending) ResolveWith(result, value...);
    };
    std::function<void(std::exception_ptr)> failure = [result](std::exception_ptr error) {
        if (result.CurrentState() == PromiseState::Pending) result.Reject(error, false);
    };
    for (auto&& input : inputs) IPromise<T>(input).Then(success).Catch(failure);
    return result;
}

}  // namespace detail

template <class T>
void IPromise<T>::Done(DoneAction action) const {
    Core().SubscribeDone(std::move(action));
}

template <class T>
void IPromise<T>::Always(DoneAction action) const {
    Core().SubscribeAlways(std::move(action));
}

// The three subscriptions go through a handle of their own: a callback run at once may drop the
// handle this was called on.
template <class T>
IPromise<> IPromise<T>::Then(DoneAction onSuccess, std::function<void(std::exception_ptr)> onError) const {
    const IPromise<T> self = *this;
    Promise<> next = Promise<>::Create();
    self.Progress([next](float value) { next.ReportProgress(value); });
    self.Done([next, onSuccess = std::move(onSuccess)](const auto&... result) {
        if (onSuccess) onSuccess(result...);
        next.Resolve();
    });
    self.Catch([next, onError = std::move(onError)](std::exception_ptr error) {
        if (onError) onError(error);
        next.Reject(error, false);
    });
    return next;
}

template <class T>
IPromise<T> IPromise<T>::Channel(const Promise<T>& other) const {
    const IPromise<T> self = *this;
    self.Progress([other](float value) { other.ReportProgress(value); });
    self.Done([other](const auto&... result) { detail::ResolveWith(other, result...); });
    self.Catch([other](std::exception_ptr error) { other.Reject(error, false); });
    return self;
}

// ---- Typed promises ---------------------------------------------------------------------------

template <class T>
IPromise<T> Promise<T>::Resolved(T result) {
    Promise promise = Create();
    promise.Resolve(std::move(result));
    return promise;
}

template <class T>
IPromise<T> Promise<T>::Rejected(std::exception_ptr exception) {
    Promise promise = Create();
    promise.Reject(std::move(exception));
    return promise;
}

template <class T>
void Promise<T>::Resolve(T result, bool waitForMainThread) const {
    if (waitForMainThread && !detail::OnMainThread()) {
        detail::PostToMainThread(
            [self = *this, result = std::move(result)]() mutable { self.Resolve(std::move(result), false); });
        return;
    }
    this->Core().Resolve(std::move(result));
}

template <class T>
void Promise<T>::Reject(std::exception_ptr exception, bool waitForMainThread) const {
    detail::Reject(*this, this->Core(), std::move(exception), waitForMainThread);
}

template <class T>
template <PromiseRange R>
requires std::same_as<RangeResult<R>, T> IPromise<T> Promise<T>::Race(R&& promises) {
    return detail::RaceInto(Create(), std::forward<R>(promises));
}

// ---- Combinators of the untyped class ---------------------------------------------------------

template <PromiseRange R>
IPromise<> Promise<void>::Race(R&& promises) {
    return detail::RaceInto(Create(), std::forward<R>(promises));
}

template <PromiseRange R>
IPromise<> Promise<void>::All(R&& promises, std::function<void(float)> progress) {
    using T = RangeResult<R>;
    if constexpr (std::is_void_v<T>) {
        detail::AllScratch scratch;
        for (auto&& input : promises) scratch.List().push_back(IPromise<>(input));
        return AllOf(scratch.List(), std::move(progress));
    } else {
        std::vector<IPromise<T>> inputs;
        if constexpr (std::ranges::sized_range<R>) inputs.reserve(std::ranges::size(promises));
        for (auto&& input : promises) inputs.push_back(IPromise<T>(input));
        return AllOf(inputs, std::move(progress));
    }
}

template <class T>
IPromise<> Promise<void>::AllOf(const std::vector<IPromise<T>>& inputs, std::function<void(float)> progress) {
    const int total = static_cast<int>(inputs.size());
    if (total == 0) return Resolved();
    struct Count {
        Promise result = Create();
        int current = 0;
        int total;
        std::function<void(float)> progress;
    };
    auto count = std::make_shared<Count>(Count{.total = total, .progress = std::move(progress)});
    detail::DoneAction<T> success = [count](const auto&...) {
        ++count->current;
        if (count->progress) count->progress(static_cast<float>(count->current) / static_cast<float>(count->total));
        if (count->current == count->total && count->result.CurrentState() == PromiseState::Pending)
            count->result.Resolve();
    };
    std::function<void(std::exception_ptr)> failure = [count](std::exception_ptr error) {
        if (count->result.CurrentState() == PromiseState::Pending) count->result.Reject(error, false);
    };
    IPromise<> result = count->result;
    for (const IPromise<T>& input : inputs) input.Then(success).Catch(failure);
    return result;
}

}  // namespace Services::Vantler::Core
