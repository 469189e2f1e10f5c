// The cost of a frame at the phone's reference size (1080x1920), drawn by SDL's software renderer
// into an off-screen image: 150 sprites (the board's tokens, highlights and the picture) and 20
// chain lines. Building the draw list and drawing it are also measured apart.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "Engine/Assets/Resources.h"
#include "Engine/Core/World.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/FrameBuilder.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/Render/SpriteRenderer.h"

using namespace Engine;

namespace {

constexpr int Width = 1080;
constexpr int Height = 1920;

struct Scene {
    World world;
    std::unique_ptr<RenderBackend> backend = RenderBackend::Offscreen(Width, Height);
    FrameBuilder builder;
    DrawList list;

    Scene() {
        GameObject& camera = GameObject::Create("Main Camera");
        camera.AddComponent<Camera>().orthographicSize = 9.6f;  // 100 pixels per unit
        camera.SetLocalPosition({0, 0, -10});
        const std::array<const char*, 5> kinds{"Demo/Circle", "Demo/Square", "Demo/Triangle", "Demo/Diamond",
                                               "Demo/Star"};
        // A 10x15 board of tokens, as many as the biggest board shows with its waiting rows.
        for (int i = 0; i < 150; ++i) {
            GameObject& token = GameObject::Create("Token " + std::to_string(i));
            token.SetLocalPosition({-4.5f + static_cast<float>(i % 10), -8.0f + static_cast<float>(i / 10), 0});
            auto& sprite = token.AddComponent<SpriteRenderer>();
            sprite.sprite = Resources::Load<Sprite>(kinds[static_cast<std::size_t>(i) % kinds.size()]);
            sprite.sortingOrder = i % 3;
        }
        Gradient gradient({{{0.9f, 0.3f, 0.3f, 1}, 0}, {{0.3f, 0.5f, 0.9f, 1}, 1}}, {{1, 0}});
        for (int i = 0; i < 20; ++i) {
            auto& line = GameObject::Create("Link").AddComponent<LineRenderer>();
            const float x = -4.5f + static_cast<float>(i % 9);
            const float y = -8.0f + static_cast<float>(i % 15);
            line.SetPositions(std::array{Vector3{x, y, 0}, Vector3{x + 1, y + 1, 0}});
            line.width = 0.15f;
            line.colorGradient = gradient;
            line.sortingOrder = 5;
        }
    }
    Color Build() { return builder.Build({Width, Height}, list); }
};

void SoftwareFrame150Sprites20Lines(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        const Color background = scene.Build();
        scene.backend->Draw(scene.list, background);
    }
    state.counters["triangles"] = static_cast<double>(scene.list.Indices().size() / 3);
}
BENCHMARK(SoftwareFrame150Sprites20Lines)->Unit(benchmark::kMillisecond);

void BuildDrawList150Sprites20Lines(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) benchmark::DoNotOptimize(scene.Build());
}
BENCHMARK(BuildDrawList150Sprites20Lines)->Unit(benchmark::kMicrosecond);

void SoftwareDrawOnly150Sprites20Lines(benchmark::State& state) {
    Scene scene;
    const Color background = scene.Build();
    for (auto _ : state) scene.backend->Draw(scene.list, background);
}
BENCHMARK(SoftwareDrawOnly150Sprites20Lines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
