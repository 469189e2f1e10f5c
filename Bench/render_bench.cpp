// The cost of a frame at the phone's reference size (1080x1920), drawn by SDL's software renderer
// into an off-screen image: 150 sprites (the board's tokens, highlights and the picture) and 20
// chain lines. Building the draw list and drawing it are also measured apart. Then two frames of
// what panels and tokens do: cards with soft edges at their own size (their opaque middles copied
// by rows), and tokens popping in, each frame at new sizes; with the heap allocations a frame
// makes (counted at malloc, Tests/Support/AllocationCount.h) and the bytes of copies kept. Last,
// a picture-sized sprite blended at its own size, plain and fading in: by the backend's rows
// beside SDL's software renderer copying the same texture.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Assets/Resources.h"
#include "Engine/Core/World.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/FrameBuilder.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Render/TintedBlend.h"
#include "Tests/Support/AllocationCount.h"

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

// Drawn frames of a scene that changes with each: allocations and copy bytes as counters.
template <class Change>
void DrawFrames(benchmark::State& state, World&, Change&& change) {
    const std::unique_ptr<RenderBackend> backend = RenderBackend::Offscreen(Width, Height);
    FrameBuilder builder;
    DrawList list;
    const auto frame = [&](int at) {
        change(at);
        backend->Draw(list, builder.Build({Width, Height}, list));
    };
    int at = 0;
    for (; at < 600; ++at) frame(at);  // every size met once, every pool warm
    const long long before = TestSupport::heapAllocations.load();
    long long frames = 0;
    for (auto _ : state) {
        frame(at++);
        ++frames;
    }
    state.counters["allocations/frame"] =
        static_cast<double>(TestSupport::heapAllocations.load() - before) / static_cast<double>(frames);
    state.counters["copy MiB"] = static_cast<double>(backend->ScaledBytes()) / (1 << 20);
}

GameObject& MakeCamera() {
    GameObject& camera = GameObject::Create("Main Camera");
    camera.AddComponent<Camera>().orthographicSize = 9.6f;
    camera.SetLocalPosition({0, 0, -10});
    return camera;
}

// Four cards and the board, shown at their own size, one tinted: what a level's panels show.
void SoftwareDrawCardsAtTheirSize(benchmark::State& state) {
    World world;
    MakeCamera();
    for (int i = 0; i < 5; ++i) {
        GameObject& card = GameObject::Create("Card");
        card.SetLocalPosition({0, -7.0f + 3.5f * static_cast<float>(i), 0});
        auto& sprite = card.AddComponent<SpriteRenderer>();
        sprite.sprite = Resources::Load<Sprite>(i == 4 ? "Demo/Board" : "Demo/Card");
        if (i == 2) sprite.color = {1, 0.85f, 0.7f, 1};
    }
    DrawFrames(state, world, [](int) {});
}
BENCHMARK(SoftwareDrawCardsAtTheirSize)->Unit(benchmark::kMillisecond);

// Sixty tokens of five kinds popping in one after another: each grows from half its size past
// its size and settles, so that every frame shows tokens at sizes of several size classes.
void SoftwareDrawTokensPoppingIn(benchmark::State& state) {
    World world;
    MakeCamera();
    const std::array<const char*, 5> kinds{"Demo/Circle", "Demo/Square", "Demo/Triangle", "Demo/Diamond",
                                           "Demo/Star"};
    std::vector<GameObject*> tokens;
    for (int i = 0; i < 60; ++i) {
        GameObject& token = GameObject::Create("Token " + std::to_string(i));
        token.SetLocalPosition({-4.5f + static_cast<float>(i % 10), -6.0f + 2 * static_cast<float>(i / 10), 0});
        token.AddComponent<SpriteRenderer>().sprite = Resources::Load<Sprite>(kinds[static_cast<std::size_t>(i) % 5]);
        tokens.push_back(&token);
    }
    DrawFrames(state, world, [&](int at) {
        constexpr int Pop = 24, Cycle = 240;  // frames: growing in, and between one token's pops
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const int phase = (at + static_cast<int>(i) * 7) % Cycle;
            const float t = static_cast<float>(std::min(phase, Pop)) / Pop;
            const float scale = 0.5f + 0.5f * t + 1.6f * t * (1 - t);  // a fifth past 1 and back to it
            tokens[i]->SetLocalScale({scale, scale, 1});
        }
    });
}
BENCHMARK(SoftwareDrawTokensPoppingIn)->Unit(benchmark::kMillisecond);

// A round picture 1000 texels across: clear around it, opaque inside, a soft rim between.
struct PictureBlend {
    static constexpr int Side = 1000;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, Side, Side, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Color tint;

    explicit PictureBlend(const benchmark::State& state)
        : tint{255, 255, 255, static_cast<std::uint8_t>(state.range(0))} {
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                const int dx = x - Side / 2, dy = y - Side / 2, rim = (Side / 2) * (Side / 2) - dx * dx - dy * dy;
                const auto alpha = static_cast<std::uint32_t>(std::clamp(rim / 200, 0, 255));
                static_cast<std::uint32_t*>(picture->pixels)[y * picture->pitch / 4 + x] =
                    alpha << 24 | static_cast<std::uint32_t>(x & 0xFF) << 16 | static_cast<std::uint32_t>(y & 0xFF) << 8 | 90;
            }
        SDL_FillRect(frame, nullptr, 0xFF305070);
    }
    ~PictureBlend() {
        SDL_FreeSurface(picture);
        SDL_FreeSurface(frame);
    }
};

void PictureBlendedByRows(benchmark::State& state) {
    PictureBlend scene(state);
    for (auto _ : state) {
        BlendTinted(*scene.picture, {0, 0, PictureBlend::Side, PictureBlend::Side}, *scene.frame, {40, 400}, scene.tint);
        benchmark::DoNotOptimize(scene.frame->pixels);
    }
}
BENCHMARK(PictureBlendedByRows)->Arg(255)->Arg(128)->Unit(benchmark::kMillisecond);

void PictureBlendedBySdl(benchmark::State& state) {
    PictureBlend scene(state);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(scene.frame);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, scene.picture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(texture, scene.tint.a);
    const SDL_Rect onto{40, 400, PictureBlend::Side, PictureBlend::Side};
    for (auto _ : state) {
        SDL_RenderCopy(renderer, texture, nullptr, &onto);
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(scene.frame->pixels);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
}
BENCHMARK(PictureBlendedBySdl)->Arg(255)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
