/*
 * Times a bare SDL software-rendered scene in CPU seconds of the calling thread. One generated
 * sprite texture is made up front, so its cost stays out of the samples; each frame then adds one
 * sample covering clear, copies and present. If the surface, renderer or texture cannot be made,
 * the result is empty.
 */
#include "Bench/MinimalSdlFrames.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace Bench {
namespace {

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A round token with a soft edge, the size it is shown: what a game's sprite mostly is.
SDL_Texture* MakeSprite(SDL_Renderer* renderer, int side) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return nullptr;
    const float radius = static_cast<float>(side) / 2;
    for (int y = 0; y < side; ++y) {
        // The pitch counts bytes and may exceed side * 4, so rows are stepped on a byte pointer.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < side; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - radius, static_cast<float>(y) + 0.5f - radius);
            // Alpha fades over the last pixel inside the radius: with side 8, pixel (7, 4) has d
            // of about 3.54, giving alpha 118.
            const auto alpha = static_cast<std::uint32_t>(std::clamp(radius - d, 0.0f, 1.0f) * 255.0f);
            row[x] = alpha << 24 | 0x00e05a3cu;
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace

std::vector<double> MinimalSdlFrames(int width, int height, int sprites, int frames) {
    std::vector<double> cpu;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = target != nullptr ? SDL_CreateSoftwareRenderer(target) : nullptr;
    const int side = std::max(8, width / 9);
    SDL_Texture* sprite = renderer != nullptr ? MakeSprite(renderer, side) : nullptr;
    if (sprite != nullptr) {
        cpu.reserve(static_cast<std::size_t>(frames));
        for (int frame = 0; frame < frames; ++frame) {
            const double start = ThreadSeconds();
            SDL_SetRenderDrawColor(renderer, 250, 244, 232, 255);
            SDL_RenderClear(renderer);
            // Laid out in rows like a board, drifting a pixel a frame so that nothing is cached.
            for (int i = 0; i < sprites; ++i) {
                // With width 720 and side 80, sprite 10 at frame 5 lands at x = 805 % 640 = 165, y
                // = 80.
                const SDL_Rect at{(i * side + frame) % std::max(1, width - side), (i * side / width) * side % height,
                                  side, side};
                SDL_RenderCopy(renderer, sprite, nullptr, &at);
            }
            // SDL may queue draws until the present, so the clock is read after it.
            SDL_RenderPresent(renderer);
            cpu.push_back(ThreadSeconds() - start);
        }
    }
    // The texture belongs to the renderer, which draws into target, so they are released in that
    // order.
    if (sprite != nullptr) SDL_DestroyTexture(sprite);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (target != nullptr) SDL_FreeSurface(target);
    return cpu;
}

}  // namespace Bench
