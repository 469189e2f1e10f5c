// A see-through fill over the whole phone-sized frame (1080x1920), as a level's end dims the
// board and fades its panel in: blended in place by the backend's own fill, beside SDL's software
// renderer filling the same rectangle onto the same kind of image. Then the same frame covered by
// a quad shaded corner to corner, fading from the top (every row of one colour) or across
// (every pixel its own), blended in place by the backend beside SDL's own triangles.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <array>
#include <memory>

#include "Engine/Render/BlendFill.h"
#include "Engine/Render/BlendFillShaded.h"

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

// The frame as two triangles; from the top: the top corners clear, the bottom ones dim; across:
// each corner its own colour and alpha.
std::array<SDL_Vertex, 6> ShadedQuad(bool fromTheTop) {
    const SDL_Color clear{40, 30, 77, 0}, dim{40, 30, 77, 200};
    const std::array<SDL_Color, 4> colours =
        fromTheTop ? std::array{clear, clear, dim, dim}
                   : std::array<SDL_Color, 4>{{{255, 0, 0, 30}, {0, 255, 0, 90}, {0, 0, 255, 200}, {250, 250, 0, 140}}};
    const std::array<SDL_FPoint, 4> at{{{0, 0}, {Width, 0}, {Width, Height}, {0, Height}}};
    const auto corner = [&](int i) { return SDL_Vertex{at[i], colours[i], {0, 0}}; };
    return {corner(0), corner(1), corner(2), corner(0), corner(2), corner(3)};
}

void OwnShaded(benchmark::State& state) {
    auto frame = Frame();
    const std::array<SDL_Vertex, 6> quad = ShadedQuad(state.range(0) == 0);
    for (auto _ : state) {
        Engine::BlendShadedTriangle(*frame, quad[0], quad[1], quad[2]);
        Engine::BlendShadedTriangle(*frame, quad[3], quad[4], quad[5]);
        benchmark::DoNotOptimize(frame->pixels);
    }
}
BENCHMARK(OwnShaded)->ArgName("across")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void SdlShaded(benchmark::State& state) {
    auto frame = Frame();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame.get());
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const std::array<SDL_Vertex, 6> quad = ShadedQuad(state.range(0) == 0);
    for (auto _ : state) {
        SDL_RenderGeometry(renderer, nullptr, quad.data(), static_cast<int>(quad.size()), nullptr, 0);
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(frame->pixels);
    }
    SDL_DestroyRenderer(renderer);
}
BENCHMARK(SdlShaded)->ArgName("across")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
