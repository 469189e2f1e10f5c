// Routines started and finished in a warmed-up world make no heap allocation: their frames come
// from the frame pool and their records from the scheduler's table.
#include <benchmark/benchmark.h>

#include "Engine/Core/World.h"
#include "Tests/Support/AllocationCount.h"

namespace {

struct Owner : Engine::Component {};

Engine::Routine Instant(int* counter) {
    ++*counter;
    co_return;
}

Engine::Routine OneFrame(int* counter) {
    co_await Engine::NextFrame{};
    ++*counter;
}

Engine::Routine Fade(float seconds, int* counter) {
    co_await Engine::WaitForSeconds{seconds};
    co_await Engine::WaitUntil{[counter] { return *counter >= 0; }};
    ++*counter;
}

void ReportAllocations(benchmark::State& state, long long before, long long routines) {
    const long long made = TestSupport::heapAllocations.load() - before;
    state.counters["allocs_per_routine"] = static_cast<double>(made) / static_cast<double>(routines);
}

// Start a routine that ends inside its first step.
void StartAndFinish(benchmark::State& state) {
    Engine::World world;
    auto& owner = Engine::GameObject::Create("Owner").AddComponent<Owner>();
    int counter = 0;
    for (int i = 0; i < 64; ++i) owner.StartRoutine(Instant(&counter));  // warm-up
    const long long before = TestSupport::heapAllocations.load();
    long long started = 0;
    for (auto _ : state) {
        owner.StartRoutine(Instant(&counter));
        ++started;
    }
    ReportAllocations(state, before, started);
}
BENCHMARK(StartAndFinish);

// Start a batch of routines that wait a frame, then step the frame that ends them.
void StartWaitFinish(benchmark::State& state) {
    Engine::World world;
    auto& owner = Engine::GameObject::Create("Owner").AddComponent<Owner>();
    const int batch = static_cast<int>(state.range(0));
    int counter = 0;
    auto round = [&] {
        for (int i = 0; i < batch; ++i) {
            owner.StartRoutine(OneFrame(&counter));
            owner.StartRoutine(Fade(0.0f, &counter));
        }
        world.Step(1.0 / 120);
    };
    round();  // warm-up: the table and the pool grow once
    round();
    const long long before = TestSupport::heapAllocations.load();
    long long started = 0;
    for (auto _ : state) {
        round();
        started += 2 * batch;
    }
    ReportAllocations(state, before, started);
    state.SetItemsProcessed(started);
}
BENCHMARK(StartWaitFinish)->Arg(1)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
