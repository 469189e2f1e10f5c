#include "Scripts/Services/Dispatcher.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "Engine/Core/Application.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Platform.h"
#include "Engine/Core/World.h"
#include "Scripts/Services/ActionQueue.h"

namespace Services {

namespace {

// ---- Dispatcher state -------------------------------------------------------------------------

std::atomic<Dispatcher*> instance{nullptr};
// Empty (no thread) until the first pass of the live dispatcher.
std::atomic<std::thread::id> mainThread{};

// The first pass of a dispatcher takes its thread as the main thread.
[[gnu::noinline, gnu::cold]] void TakeMainThread() { mainThread.store(std::this_thread::get_id()); }

// ---- Worker threads for RunAsync --------------------------------------------------------------

// A few workers, started on first use and joined at exit; work not yet started by then is dropped.
class WorkerPool {
public:
    WorkerPool() {
        const unsigned count = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
        for (unsigned i = 0; i < count; ++i) workers.emplace_back([this] { Work(); });
    }
    ~WorkerPool() {
        {
            std::lock_guard guard(lock);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& worker : workers) worker.join();
    }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Post(std::function<void()> work) {
        {
            std::lock_guard guard(lock);
            pending.push_back(std::move(work));
        }
        wake.notify_one();
    }

private:
    void Work() {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock guard(lock);
                wake.wait(guard, [this] { return stopping || !pending.empty(); });
                if (stopping) return;
                work = std::move(pending.front());
                pending.pop_front();
            }
            // An escaping exception would end the program; a failed job is only logged.
            try {
                work();
            } catch (...) {
                Engine::Log::Exception(std::current_exception());
            }
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> pending;
    std::vector<std::thread> workers;
    bool stopping = false;
};

WorkerPool& Workers() {
    static WorkerPool pool;
    return pool;
}

// ---- Timer service state ----------------------------------------------------------------------

std::atomic<CoroutineTimer*> timerInstance{nullptr};

// The queue is class-wide rather than the component's, so that a thread that queues while the
// timer's object goes away writes into memory that stays; the dying timer empties it.
struct TimerQueue {
    using Action = CoroutineTimer::QueuedAction;

    TimerQueue() { MakeRoom(); }
    // The two lists trade places at each drain, so both keep the room made here.
    void MakeRoom() {
        actions.reserve(CoroutineTimer::QUEUE_CAPACITY);
        batch.reserve(CoroutineTimer::QUEUE_CAPACITY);
    }

    std::mutex lock;  // guards `actions` only: held to append or to exchange, never while one runs
    std::vector<Action> actions;
    // Main loop only. The batch the drain runs, which the main loop's own requests join while it
    // runs, and the next of its actions to run; actions before it have run in this drain.
    std::vector<Action> batch;
    std::size_t head = 0;
};

// True on the main loop while the timer's drain runs its batch.
thread_local bool draining = false;

struct DrainScope {
    DrainScope() { draining = true; }
    ~DrainScope() { draining = false; }
    DrainScope(const DrainScope&) = delete;
    DrainScope& operator=(const DrainScope&) = delete;
};

TimerQueue& Queue() {
    static TimerQueue& queue = *new TimerQueue;
    return queue;
}

// Start-up fills the promise pool first, then makes the dispatcher.
struct LoadHookRegistration {
    LoadHookRegistration() {
        Engine::LoadHooks::Add(Engine::LoadStage::BeforeFirstScene, &Vantler::Core::Promise<>::Init);
        Engine::LoadHooks::Add(Engine::LoadStage::BeforeFirstScene, &Dispatcher::Initialize);
    }
} loadHookRegistration;

}  // namespace

// ---- Dispatcher -------------------------------------------------------------------------------

bool Dispatcher::IsOnMainThread() {
    return instance.load() != nullptr && mainThread.load() == std::this_thread::get_id();
}

void Dispatcher::RunOnMainThread(std::function<void()> action) { ActionQueue::Push(std::move(action)); }

void Dispatcher::RunAsync(std::function<void()> action) {
    // Without threads the work waits for the main loop's next pass instead.
    if (!Engine::HasThreads) return RunOnMainThread(std::move(action));
    Workers().Post(std::move(action));
}

void Dispatcher::Initialize() {
    if (instance.load() != nullptr) return;
    if (Engine::World::CurrentOrNull() == nullptr) {
        Engine::Log::Error(
            "Dispatcher: no world to make the \"Dispatcher\" object in; make the world before the load hooks run");
        return;
    }
    Engine::GameObject& object = Engine::GameObject::Create("Dispatcher");
    object.AddComponent<Dispatcher>();
    Engine::GameObject::DontDestroyOnLoad(object);
}

void Dispatcher::Process() {
    // The idle pass reads the main thread and each lane's count: the rare work sits in functions of
    // its own, so the pass that finds nothing queued costs next to nothing.
    if (mainThread.load(std::memory_order_relaxed) == std::thread::id{}) [[unlikely]]
        TakeMainThread();
    if (ActionQueue::HasWork()) [[unlikely]]
        ActionQueue::RunPass();
}

void Dispatcher::Awake() {
    Dispatcher* none = nullptr;
    instance.compare_exchange_strong(none, this);
}

void Dispatcher::Update() {
    if (instance.load() == this) Process();
}

void Dispatcher::OnDestroy() {
    Dispatcher* self = this;
    if (!instance.compare_exchange_strong(self, nullptr)) return;
    // The queued work belonged to this dispatcher; a dispatcher made later starts empty and takes
    // the main thread again at its first pass.
    mainThread.store(std::thread::id{});
    ActionQueue::DropAll();
}

// ---- CoroutineTimer ---------------------------------------------------------------------------

using Vantler::Core::Promise;

CoroutineTimer& CoroutineTimer::Instance() {
    if (CoroutineTimer* live = timerInstance.load()) return *live;
    const std::thread::id main = mainThread.load();
    if (main != std::thread::id{} && main != std::this_thread::get_id())
        throw std::logic_error(
            "CoroutineTimer: no timer yet, and only the main loop can make one; call CoroutineTimer::Instance() "
            "there before other threads use it");
    Engine::GameObject::Create("CoroutineTimer").AddComponent<CoroutineTimer>();
    return *timerInstance.load();
}

void CoroutineTimer::EnqueueForMainThread(QueuedAction action) {
    TimerQueue& queue = Queue();
    if (draining) {
        queue.batch.push_back(std::move(action));  // a continuation's request: this same drain
        return;
    }
    std::lock_guard guard(queue.lock);
    queue.actions.push_back(std::move(action));
}

Promise<> CoroutineTimer::Subscribed(std::function<void()> then) {
    Promise<> promise = Promise<>::Create();
    if (then) promise.Done(std::move(then));
    return promise;
}

void CoroutineTimer::ResolveThen(Promise<>& promise, Continuation& then) {
    promise.Resolve();
    if (then) then();
}

template <class Build>
CoroutineTimer::IPromise CoroutineTimer::StartNew(Build build, Promise<> promise) {
    // The routine is made when its start comes up, on the main loop, from what the wait was given.
    EnqueueForMainThread([build = std::move(build), promise]() mutable {
        CoroutineTimer& timer = Instance();
        timer.Record(promise.Id(), timer.StartRoutine(build()));
    });
    return promise;
}

void CoroutineTimer::Record(int id, Engine::RoutineHandle handle) {
    // Ids rise as promises are made, so a start mostly lands at the end; a wait asked on another
    // thread may start after one made later.
    const auto at = std::lower_bound(activeCoroutines.begin(), activeCoroutines.end(), id,
                                     [](const Started& started, int key) { return started.id < key; });
    if (at != activeCoroutines.end() && at->id == id)
        at->handle = handle;
    else
        activeCoroutines.insert(at, Started{id, handle});
}

CoroutineTimer::IPromise CoroutineTimer::WaitFor(float seconds, std::function<void()> then) {
    Promise<> promise = Subscribed(std::move(then));
    return StartNew([seconds, promise] { return WaitForCoroutine(seconds, promise); }, promise);
}

CoroutineTimer::IPromise CoroutineTimer::WaitForUnscaled(float seconds, std::function<void()> then) {
    Promise<> promise = Subscribed(std::move(then));
    return StartNew([seconds, promise] { return WaitForUnscaledCoroutine(seconds, promise, {}); }, promise);
}

CoroutineTimer::IPromise CoroutineTimer::WaitForNextFrame(std::function<void()> then) {
    Promise<> promise = Subscribed(std::move(then));
    return StartNew([promise] { return WaitForNextFrameCoroutine(promise, {}); }, promise);
}

CoroutineTimer::IPromise CoroutineTimer::WaitForFixedUpdate(std::function<void()> then) {
    Promise<> promise = Subscribed(std::move(then));
    return StartNew([promise] { return WaitForFixedUpdateCoroutine(promise); }, promise);
}

CoroutineTimer::IPromise CoroutineTimer::WaitUntil(std::function<bool()> condition, std::function<void()> then) {
    Promise<> promise = Subscribed(std::move(then));
    return StartNew([condition = std::move(condition), promise] { return WaitUntilCoroutine(condition, promise); },
                    promise);
}

CoroutineTimer::IPromise CoroutineTimer::WaitForAll(std::vector<std::function<void()>> actions,
                                                    std::function<void()> then) {
    Promise<> promise = Subscribed(std::move(then));
    return StartNew([actions = std::move(actions), promise] { return WaitForAllCoroutine(actions, promise); }, promise);
}

CoroutineTimer::IPromise CoroutineTimer::Evaluate(float duration, std::function<void(float)> callback,
                                                  std::function<void()> then) {
    Promise<> promise = Subscribed(std::move(then));
    return StartNew(
        [duration, callback = std::move(callback), promise] { return EvaluateCoroutine(duration, callback, promise); },
        promise);
}

CoroutineTimer::IPromise CoroutineTimer::WaitForMainThread(std::function<void()> then) {
    Promise<> promise = Subscribed(std::move(then));
    EnqueueForMainThread([promise] { promise.Resolve(); });
    return promise;
}

CoroutineTimer::IPromise CoroutineTimer::WaitForNextFrameThen(Continuation then) {
    Promise<> promise = Promise<>::Create();
    return StartNew(
        [promise, then = std::move(then)]() mutable { return WaitForNextFrameCoroutine(promise, std::move(then)); },
        promise);
}

CoroutineTimer::IPromise CoroutineTimer::WaitForUnscaledThen(float seconds, Continuation then) {
    Promise<> promise = Promise<>::Create();
    return StartNew(
        [seconds, promise, then = std::move(then)]() mutable {
            return WaitForUnscaledCoroutine(seconds, promise, std::move(then));
        },
        promise);
}

CoroutineTimer::IPromise CoroutineTimer::WaitForMainThreadThen(Continuation then) {
    Promise<> promise = Promise<>::Create();
    EnqueueForMainThread([promise, then = std::move(then)]() mutable { ResolveThen(promise, then); });
    return promise;
}

bool CoroutineTimer::Cancel(const IPromise& promise) {
    if (!promise) return false;
    const int id = promise.Id();
    const auto found = std::lower_bound(activeCoroutines.begin(), activeCoroutines.end(), id,
                                        [](const Started& started, int key) { return started.id < key; });
    if (found == activeCoroutines.end() || found->id != id) return false;
    const Engine::RoutineHandle handle = found->handle;
    EnqueueForMainThread([handle] {
        if (CoroutineTimer* timer = timerInstance.load()) timer->StopRoutine(handle);
    });
    activeCoroutines.erase(found);
    return true;
}

Engine::Routine CoroutineTimer::WaitForCoroutine(float seconds, Promise<> promise) {
    co_await Engine::WaitForSeconds{seconds};
    promise.Resolve();
}

Engine::Routine CoroutineTimer::WaitForUnscaledCoroutine(float seconds, Promise<> promise, Continuation then) {
    co_await Engine::WaitForSecondsRealtime{seconds};
    ResolveThen(promise, then);
}

Engine::Routine CoroutineTimer::WaitForNextFrameCoroutine(Promise<> promise, Continuation then) {
    co_await Engine::EndOfFrame{};
    ResolveThen(promise, then);
}

Engine::Routine CoroutineTimer::WaitForFixedUpdateCoroutine(Promise<> promise) {
    co_await Engine::NextFixedStep{};
    promise.Resolve();
}

Engine::Routine CoroutineTimer::WaitUntilCoroutine(std::function<bool()> condition, Promise<> promise) {
    while (!condition()) co_await Engine::NextFrame{};
    promise.Resolve();
}

Engine::Routine CoroutineTimer::WaitForAllCoroutine(std::vector<std::function<void()>> actions, Promise<> promise) {
    const auto count = static_cast<float>(actions.size());
    int done = 0;
    for (const std::function<void()>& action : actions) {
        action();
        ++done;
        promise.ReportProgress(static_cast<float>(done) / count);
        co_await Engine::NextFrame{};
    }
    promise.Resolve();
}

Engine::Routine CoroutineTimer::EvaluateCoroutine(float duration, std::function<void(float)> callback,
                                                  Promise<> promise) {
    // No duration (or a negative one, which would never rise) goes from 0 straight to 1.
    auto step = [duration] {
        return duration > 0 ? Engine::Time::DeltaTime() / duration : std::numeric_limits<float>::infinity();
    };
    float t = 0;
    callback(0);
    t += step();
    co_await Engine::NextFrame{};
    // Not `t > 1`: a fraction that is not a number also ends the run, with the final 1.
    while (t <= 1) {
        callback(t);
        t += step();
        co_await Engine::NextFrame{};
    }
    callback(1);
    promise.Resolve();
}

void CoroutineTimer::Awake() {
    CoroutineTimer* none = nullptr;
    timerInstance.compare_exchange_strong(none, this);
}

void CoroutineTimer::Update() {
    if (timerInstance.load() != this) return;
    OnUpdate.Raise();

    TimerQueue& queue = Queue();
    {
        std::lock_guard guard(queue.lock);
        if (queue.batch.empty()) {
            queue.batch.swap(queue.actions);
        } else {
            // Left over from a drain that threw: those actions were queued first, so they run first.
            queue.batch.insert(queue.batch.end(), std::make_move_iterator(queue.actions.begin()),
                               std::make_move_iterator(queue.actions.end()));
            queue.actions.clear();
        }
    }
    // Run without the lock, so that a continuation may wait for a thread that asks for a wait.
    const DrainScope scope;
    try {
        while (queue.head < queue.batch.size()) {
            // Moved out first: an action may queue more, which can move the list under it.
            QueuedAction action = std::move(queue.batch[queue.head++]);
            if (action) action();
        }
    } catch (...) {
        // (An action that ended the timer has emptied the batch already.)
        const std::size_t ran = std::min(queue.head, queue.batch.size());
        queue.batch.erase(queue.batch.begin(), queue.batch.begin() + static_cast<std::ptrdiff_t>(ran));
        queue.head = 0;
        throw;
    }
    queue.batch.clear();
    queue.head = 0;
}

void CoroutineTimer::OnDestroy() {
    CoroutineTimer* self = this;
    if (!timerInstance.compare_exchange_strong(self, nullptr)) return;
    TimerQueue& queue = Queue();
    std::vector<QueuedAction> dropped;
    std::vector<QueuedAction> droppedBatch;
    {
        std::lock_guard guard(queue.lock);
        dropped.swap(queue.actions);
        // The rest of a batch that is running (this end came from one of its actions) goes too;
        // what the main loop queues after this runs in the same drain, as a new timer's first
        // actions. The scene is ending: a fine moment to make the room again.
        droppedBatch.swap(queue.batch);
        queue.MakeRoom();
    }
    queue.head = 0;
    // Dropped outside the lock: releasing their promises takes the pool's lock.
    dropped.clear();
    droppedBatch.clear();
}

}  // namespace Services
