// The cost of one frame of an idle scene: objects with components that have nothing to do.
#include <benchmark/benchmark.h>

#include "Engine/Core/World.h"
#include "Tests/Support/AllocationCount.h"

namespace {

struct Idle : Engine::Component {};

struct Ticking : Engine::Component {
    float elapsed = 0;
    void Update() override { elapsed += Engine::Time::DeltaTime(); }
    void FixedUpdate() override { elapsed += 0; }
};

template <class C>
void IdleFrame(benchmark::State& state) {
    Engine::World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Engine::GameObject& object = Engine::GameObject::Create("Object");
        object.AddComponent<C>();
    }
    world.Step(1.0 / 120);  // the Starts
    const long long before = TestSupport::heapAllocations.load();
    long long frames = 0;
    for (auto _ : state) {
        world.Step(1.0 / 120);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(TestSupport::heapAllocations.load() - before) / static_cast<double>(frames);
    state.counters["components"] = count;
}
BENCHMARK_TEMPLATE(IdleFrame, Idle)->Arg(1000);
BENCHMARK_TEMPLATE(IdleFrame, Ticking)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
