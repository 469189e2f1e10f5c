#include "Scripts/Services/Promise.h"

#include <stdexcept>
#include <string>

#include "Scripts/Services/Dispatcher.h"

namespace Services::Vantler::Core {

std::string_view ToString(PromiseState state) {
    switch (state) {
        case PromiseState::Pending: return "Pending";
        case PromiseState::Resolved: return "Resolved";
        case PromiseState::Rejected: return "Rejected";
    }
    return "?";
}

namespace detail {

namespace {

// Ids come from one shared counter in blocks, one block a thread at a time: a promise recycled on
// a thread takes the next id of that thread's block without touching the counter, and no two
// blocks overlap, so ids still never repeat (until the counter wraps around).
constexpr unsigned ID_BLOCK = 256;
std::atomic<unsigned> autoId{0};

struct IdBlock {
    unsigned next;
    unsigned end;
};
constinit thread_local IdBlock idBlock{};

[[gnu::noinline]] void TakeIdBlock() noexcept {
    idBlock.next = autoId.fetch_add(ID_BLOCK, std::memory_order_relaxed);
    idBlock.end = idBlock.next + ID_BLOCK;
}

// The untyped class's own state, made on first use and never destroyed, so that handles released
// by other static objects while the program ends still find their pool.
struct UntypedClass {
    std::mutex locker;
    std::vector<PromiseCore<void>*> pool;
    // Resolved from the start and held for the whole run: it is never recycled. Only Resolved()
    // reaches it, so whether it settles when made or on the first call cannot be told apart, and
    // settling it here keeps Resolved() safe on any thread.
    PromiseCore<void>* resolved;

    UntypedClass() : resolved(new PromiseCore<void>()) {
        resolved->Adopted();
        resolved->state.store(PromiseState::Resolved);
    }
};

UntypedClass& Untyped() {
    static UntypedClass& untyped = *new UntypedClass;
    return untyped;
}

// The front of the untyped pool, one per thread: promises let go on a thread wait here for that
// thread's next Create, so a promise made, settled and let go on one thread (the main thread,
// nearly always) takes no lock on either end. Past its capacity, and once its thread is ending,
// recycling goes to the shared pool; what it holds goes there when the thread ends. Trivially
// destroyed, so that promises let go by other thread-locals as the thread ends still find it.
struct ThreadCache {
    static constexpr int CAPACITY = 16;
    PromiseCore<void>* idle[CAPACITY];
    int count;
    bool flushAtExit;  // the thread's give-back is registered
    bool ending;       // given back: recycle into the shared pool from now on
};
constinit thread_local ThreadCache cache{};

struct CacheGiveBack {
    ~CacheGiveBack() {
        UntypedClass& untyped = Untyped();
        std::lock_guard guard(untyped.locker);
        untyped.pool.insert(untyped.pool.end(), cache.idle, cache.idle + cache.count);
        cache.count = 0;
        cache.ending = true;
    }
};

[[gnu::noinline]] void RegisterGiveBack() {
    static thread_local CacheGiveBack giveBack;
    cache.flushAtExit = true;
}

// True when the promise went into this thread's cache.
bool KeepInThreadCache(PromiseCore<void>* core) noexcept {
    if (cache.ending || cache.count == ThreadCache::CAPACITY) return false;
    if (!cache.flushAtExit) [[unlikely]]
        RegisterGiveBack();
    cache.idle[cache.count++] = core;
    return true;
}

PromiseCore<void>* TakeFromThreadCache() noexcept { return cache.count == 0 ? nullptr : cache.idle[--cache.count]; }

thread_local std::vector<IPromise<>> allScratch;
thread_local bool allScratchBusy = false;

}  // namespace

int NextId() noexcept {
    if (idBlock.next == idBlock.end) [[unlikely]]
        TakeIdBlock();
    // Past the largest int the ids go on from the smallest, as the counter did.
    return static_cast<int>(idBlock.next++);
}

int NoPromiseId() {
    Engine::Log::Error("Promise: Id() of a handle to no promise; a default-made handle refers to nothing");
    return NO_PROMISE_ID;
}

bool OnMainThread() { return Dispatcher::IsOnMainThread(); }

void PostToMainThread(std::function<void()> action) { Dispatcher::RunOnMainThread(std::move(action)); }

std::exception_ptr OrMissingException(std::exception_ptr error) {
    if (error) return error;
    return std::make_exception_ptr(std::invalid_argument("Promise rejected without an exception"));
}

PromiseBase::PromiseBase() : id(NextId()) {
    progressActions.reserve(ACTIONS_CAPACITY);
    failActions.reserve(ACTIONS_CAPACITY);
}

void PromiseBase::SubscribeProgress(std::function<void(float)> action) {
    if (KeepIfPending([&] { progressActions.push_back(std::move(action)); }) != PromiseState::Resolved) return;
    KeepAlive alive(*this);
    action(progress);
}

void PromiseBase::SubscribeCatch(std::function<void(std::exception_ptr)> action) {
    if (KeepIfPending([&] { failActions.push_back(std::move(action)); }) != PromiseState::Rejected) return;
    KeepAlive alive(*this);
    action(exception);
}

void PromiseBase::ReportProgress(float value, std::string_view stateErrorPrefix) {
    if (State() != PromiseState::Pending) {
        LogStateError(stateErrorPrefix);
        return;
    }
    KeepAlive alive(*this);
    progress = value;
    RunActionsKept(actionsLock, progressActions, value);
}

void PromiseBase::Fail(std::exception_ptr error) {
    if (!Settle(PromiseState::Rejected, [&] { exception = error; })) {
        LogStateError("Trying to reject promise with state: ");
        return;
    }
    SettleScope scope(*this);
    RunActionsOnce(failActions, error);
}

void PromiseBase::LogStateError(std::string_view prefix) const {
    std::string line(prefix);
    line += ToString(State());
    Engine::Log::Error(line);
}

void PromiseBase::DropActions() noexcept {
    progressActions.clear();
    failActions.clear();
    ClearDoneActions();
}

void PromiseBase::ResetBase() noexcept {
    DropActions();
    progress = 0;
    exception = nullptr;
    state.store(PromiseState::Pending, std::memory_order_release);
}

namespace {
// The shared side of the untyped pool, out of the way of the per-thread fast path.
[[gnu::noinline]] PromiseCore<void>* TakeShared() noexcept {
    UntypedClass& untyped = Untyped();
    std::lock_guard guard(untyped.locker);
    if (untyped.pool.empty()) return nullptr;
    PromiseCore<void>* core = untyped.pool.back();
    untyped.pool.pop_back();
    return core;
}

[[gnu::noinline]] void GiveShared(PromiseCore<void>* core) noexcept {
    UntypedClass& untyped = Untyped();
    std::lock_guard guard(untyped.locker);
    untyped.pool.push_back(core);
}
}  // namespace

PromiseCore<void>* PromisePool<void>::Take() noexcept {
    if (PromiseCore<void>* core = TakeFromThreadCache()) return core;
    return TakeShared();
}

void PromisePool<void>::Give(PromiseCore<void>* core) noexcept {
    if (!KeepInThreadCache(core)) GiveShared(core);
}

std::size_t PromisePool<void>::IdleCount() {
    UntypedClass& untyped = Untyped();
    std::lock_guard guard(untyped.locker);
    return untyped.pool.size() + static_cast<std::size_t>(cache.count);
}

void PromisePool<void>::Prefill(int count) {
    UntypedClass& untyped = Untyped();
    for (int i = 0; i < count; ++i) {
        auto* core = new PromiseCore<void>();
        std::lock_guard guard(untyped.locker);
        untyped.pool.push_back(core);
    }
}

template class PromiseCore<void>;

AllScratch::AllScratch() : list(&own), borrowed(false) {
    if (!allScratchBusy) {
        allScratchBusy = true;
        list = &allScratch;
        borrowed = true;
    }
}

AllScratch::~AllScratch() {
    // Emptied at once rather than at the next call, so the inputs are not kept alive by the list.
    list->clear();
    if (borrowed) allScratchBusy = false;
}

}  // namespace detail

template class IPromise<void>;

// ---- Promise<> --------------------------------------------------------------------------------

Promise<> Promise<void>::Create() { return Promise(detail::FreshCore<void>()); }

IPromise<> Promise<void>::Resolved() {
    detail::PromiseCore<void>* shared = detail::Untyped().resolved;
    shared->AddUnheldReference();
    return Promise(shared);
}

IPromise<> Promise<void>::Rejected(std::exception_ptr exception) {
    Promise promise = Create();
    promise.Reject(std::move(exception));
    return promise;
}

void Promise<void>::Resolve() const { Core().Resolve({}); }

void Promise<void>::ResolveOnMainThread() const {
    detail::PostToMainThread([self = *this] { self.Resolve(); });
}

void Promise<void>::Reject(std::exception_ptr exception, bool waitForMainThread) const {
    detail::Reject(*this, Core(), std::move(exception), waitForMainThread);
}

void Promise<void>::ReportProgress(float progress) const { Core().ReportProgress(progress); }

void Promise<void>::Dispose() const { Core().Reset(); }

void Promise<void>::Init() { detail::PromisePool<void>::Prefill(POOL_CAPACITY); }

std::size_t Promise<void>::IdleCount() { return detail::PromisePool<void>::IdleCount(); }

}  // namespace Services::Vantler::Core
