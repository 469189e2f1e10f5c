// A see-through fill over the whole phone-sized frame (1080x1920), as a level's end dims the
// board and fades its panel in: blended in place by the backend's own fill, beside SDL's software
// renderer filling the same rectangle onto the same kind of image.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <array>
#include <memory>

#include "Engine/Render/BlendFill.h"

namespace {

constexpr int Width = 1080;
constexpr int Height = 1920;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

std::unique_ptr<SDL_Surface, SurfaceDeleter> Frame() {
    return std::unique_ptr<SDL_Surface, SurfaceDeleter>(
        SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_ARGB8888));
}

void OwnFill(benchmark::State& state) {
    auto frame = Frame();
    const std::array<Engine::PixelRect, 1> whole{{{0, 0, Width, Height}}};
    for (auto _ : state) {
        Engine::BlendFill(*frame, whole, {40, 30, 77, 128});
        benchmark::DoNotOptimize(frame->pixels);
    }
}
BENCHMARK(OwnFill)->Unit(benchmark::kMillisecond);

void SdlFill(benchmark::State& state) {
    auto frame = Frame();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame.get());
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 40, 30, 77, 128);
    const SDL_Rect whole{0, 0, Width, Height};
    for (auto _ : state) {
        SDL_RenderFillRect(renderer, &whole);
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(frame->pixels);
    }
    SDL_DestroyRenderer(renderer);
}
BENCHMARK(SdlFill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
