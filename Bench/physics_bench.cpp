// One circle-overlap query among a board's worth of token colliders, as the chain probe makes it
// every fixed step.
#include <benchmark/benchmark.h>

#include <array>

#include "Engine/Core/World.h"
#include "Engine/Physics/Physics2D.h"
#include "Tests/Support/AllocationCount.h"

namespace {

// Tokens of radius 0.45 on a grid of unit cells, as children of a board object (nested == true)
// or at the scene's root; the probe of radius 0.3 sits on one cell near the middle.
void OverlapQuery(benchmark::State& state) {
    Engine::World world;
    const int count = static_cast<int>(state.range(0));
    const bool nested = state.range(1) != 0;
    Engine::GameObject& board = Engine::GameObject::Create("Board");
    board.SetLocalPosition({-4.5f, -9.5f, 0});
    constexpr int Columns = 10;
    for (int i = 0; i < count; ++i) {
        Engine::GameObject& token = nested ? board.AddChild("Token") : Engine::GameObject::Create("Token");
        token.SetLocalPosition({static_cast<float>(i % Columns), static_cast<float>(i / Columns), 0});
        token.AddComponent<Engine::CircleCollider2D>().radius = 0.45f;
    }
    std::array<Engine::CircleCollider2D*, 8> results{};
    const Engine::Vector2 probe = nested ? Engine::Vector2{0.1f, 0.2f} : Engine::Vector2{4.6f, 9.7f};
    const long long before = TestSupport::heapAllocations.load();
    long long queries = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Engine::Physics2D::OverlapCircle(probe, 0.3f, results));
        ++queries;
    }
    state.counters["allocs_per_query"] =
        static_cast<double>(TestSupport::heapAllocations.load() - before) / static_cast<double>(queries);
    state.counters["colliders"] = count;
}
BENCHMARK(OverlapQuery)->ArgNames({"colliders", "nested"})->Args({200, 0})->Args({200, 1})->Args({100, 1});

}  // namespace

BENCHMARK_MAIN();
