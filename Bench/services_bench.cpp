// The services across threads, each beside the plain standard-library way of doing the same job:
//   - a promise: create, subscribe one Done, resolve, release (zero allocations once warmed up),
//     held by one handle and shared by two, against std::promise<void> / std::future<void> with a
//     callback list;
//   - the dispatcher: an idle pass, and four producer threads queueing one million actions in all
//     while one consumer runs passes, against a mutex-guarded std::deque<std::function<void()>>;
//   - the timer service: WaitForNextFrame from request to resolution, per promise.
// The ratios (standard library time / ours) are printed after the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/World.h"
#include "Scripts/Services/Dispatcher.h"
#include "Scripts/Services/Promise.h"
#include "Tests/Support/AllocationCount.h"

namespace {

using Services::CoroutineTimer;
using Services::Dispatcher;
using Services::Vantler::Core::IPromise;
using Services::Vantler::Core::Promise;

void CountAllocations(benchmark::State& state, long long before, const char* name, double per) {
    state.counters[name] = static_cast<double>(TestSupport::heapAllocations.load() - before) / per;
}

// ---- Promise ----------------------------------------------------------------------------------

void PromiseCycle(benchmark::State& state) {
    Promise<>::Init();
    int done = 0;
    for (int i = 0; i < 16; ++i) {
        Promise<> warm = Promise<>::Create();
        warm.Done([&done] { ++done; });
        warm.Resolve();
    }
    const long long before = TestSupport::heapAllocations.load();
    for (auto _ : state) {
        Promise<> promise = Promise<>::Create();
        promise.Done([&done] { ++done; });
        promise.Resolve();
    }
    benchmark::DoNotOptimize(done);
    CountAllocations(state, before, "allocs_per_cycle", static_cast<double>(state.iterations()));
}
BENCHMARK(PromiseCycle);

// The same cycle with a second handle alive throughout, as when another thread holds the promise
// too: subscribing and settling take the promise's lock, and references are counted atomically.
void SharedPromiseCycle(benchmark::State& state) {
    int done = 0;
    for (auto _ : state) {
        Promise<> promise = Promise<>::Create();
        const IPromise<> elsewhere = promise;
        promise.Done([&done] { ++done; });
        promise.Resolve();
    }
    benchmark::DoNotOptimize(done);
}
BENCHMARK(SharedPromiseCycle);

void StdPromiseCycle(benchmark::State& state) {
    int done = 0;
    const long long before = TestSupport::heapAllocations.load();
    for (auto _ : state) {
        std::promise<void> promise;
        std::future<void> future = promise.get_future();
        std::vector<std::function<void()>> callbacks;
        callbacks.push_back([&done] { ++done; });
        promise.set_value();
        future.get();
        for (const auto& callback : callbacks) callback();
    }
    benchmark::DoNotOptimize(done);
    CountAllocations(state, before, "allocs_per_cycle", static_cast<double>(state.iterations()));
}
BENCHMARK(StdPromiseCycle);

// ---- Dispatcher -------------------------------------------------------------------------------

// The plain way: one lock around a deque, taken for every push, every pop and every idle check.
struct MutexDeque {
    std::mutex lock;
    std::deque<std::function<void()>> queue;

    void Push(std::function<void()> action) {
        std::lock_guard guard(lock);
        queue.push_back(std::move(action));
    }
    // Runs what is queued now, one action per lock.
    void Drain() {
        for (;;) {
            std::function<void()> action;
            {
                std::lock_guard guard(lock);
                if (queue.empty()) return;
                action = std::move(queue.front());
                queue.pop_front();
            }
            action();
        }
    }
};

void DispatcherIdlePass(benchmark::State& state) {
    Dispatcher::Process();  // takes this thread as the main thread
    for (auto _ : state) Dispatcher::Process();
}
BENCHMARK(DispatcherIdlePass);

void MutexDequeIdlePass(benchmark::State& state) {
    MutexDeque plain;
    for (auto _ : state) plain.Drain();
}
BENCHMARK(MutexDequeIdlePass);

constexpr int PRODUCERS = 4;
constexpr int ACTIONS = 1'000'000;

template <class Push, class Pass>
void FourProducers(benchmark::State& state, Push push, Pass pass) {
    for (auto _ : state) {
        int ran = 0;  // the consumer's only
        std::vector<std::thread> producers;
        for (int p = 0; p < PRODUCERS; ++p)
            producers.emplace_back([&] {
                for (int i = 0; i < ACTIONS / PRODUCERS; ++i) push([&ran] { ++ran; });
            });
        while (ran < ACTIONS) pass();
        for (std::thread& producer : producers) producer.join();
    }
    state.SetItemsProcessed(state.iterations() * ACTIONS);
}

void DispatcherFourProducers(benchmark::State& state) {
    Dispatcher::Process();
    FourProducers(
        state, [](std::function<void()> action) { Dispatcher::RunOnMainThread(std::move(action)); },
        [] { Dispatcher::Process(); });
}
BENCHMARK(DispatcherFourProducers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void MutexDequeFourProducers(benchmark::State& state) {
    MutexDeque plain;
    FourProducers(
        state, [&](std::function<void()> action) { plain.Push(std::move(action)); }, [&] { plain.Drain(); });
}
BENCHMARK(MutexDequeFourProducers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// ---- Timer service ----------------------------------------------------------------------------

// Requests a batch of waits, then steps the frame that resolves them all (at its end).
void WaitForNextFrame(benchmark::State& state) {
    Engine::World world;
    CoroutineTimer& timer = CoroutineTimer::Instance();
    const int batch = static_cast<int>(state.range(0));
    int resolved = 0;
    auto round = [&] {
        for (int i = 0; i < batch; ++i) timer.WaitForNextFrame().Done([&resolved] { ++resolved; });
        world.Step(1.0 / 120);
    };
    for (int i = 0; i < 4; ++i) round();  // the pools and the queue grow once
    const long long before = TestSupport::heapAllocations.load();
    for (auto _ : state) round();
    if (resolved != batch * static_cast<int>(state.iterations() + 4)) state.SkipWithError("a wait did not resolve");
    CountAllocations(state, before, "allocs_per_wait", static_cast<double>(state.iterations() * batch));
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(WaitForNextFrame)->Arg(1)->Arg(64);

// ---- Ratios -----------------------------------------------------------------------------------

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                realTime[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio(const char* label, const char* ours, const char* standard) const {
        const auto a = realTime.find(ours), b = realTime.find(standard);
        if (a == realTime.end() || b == realTime.end() || a->second <= 0) return;
        std::printf("%-38s %5.1f  (%s / %s, real time)\n", label, b->second / a->second, standard, ours);
    }

private:
    std::map<std::string, double> realTime;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios, standard library time / ours (above 1: ours is faster):\n");
    reporter.PrintRatio("Promise cycle:", "PromiseCycle", "StdPromiseCycle");
    reporter.PrintRatio("Promise cycle, shared:", "SharedPromiseCycle", "StdPromiseCycle");
    reporter.PrintRatio("Idle pass:", "DispatcherIdlePass", "MutexDequeIdlePass");
    reporter.PrintRatio("Four producers, one million actions:", "DispatcherFourProducers", "MutexDequeFourProducers");
    benchmark::Shutdown();
    return 0;
}
