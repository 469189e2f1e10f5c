#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Render/BlendFill.h"

using namespace Engine;

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Every channel value under every pixel: each row a ramp, each column another.
SurfacePtr Ramps(int width, int height) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            const auto v = static_cast<std::uint32_t>(x + y * width);
            row[x] = ((v * 7) & 0xFF) << 24 | (v & 0xFF) << 16 | ((v >> 8) & 0xFF) << 8 | ((v * 13) & 0xFF);
        }
    }
    return surface;
}

// The dims and panels blended in place must leave the very pixels SDL's software renderer would,
// whatever the colour and its alpha, and stay inside the image.
TEST(BlendFill, LeavesThePixelsSdlWouldForEveryAlpha) {
    constexpr std::array<SDL_Color, 7> colours{{{0, 0, 0, 0},
                                                {255, 255, 255, 1},
                                                {40, 30, 77, 128},
                                                {41, 31, 76, 51},
                                                {255, 0, 128, 254},
                                                {12, 200, 99, 255},
                                                {17, 250, 3, 247}}};
    const std::vector<PixelRect> rects{{-20, -5, 80, 30}, {10, 40, 200, 3}, {0, 50, 256, 206}, {300, 300, 5, 5}};
    std::vector<SDL_Rect> sdlRects;
    for (const PixelRect& r : rects) sdlRects.push_back({r.x, r.y, r.w, r.h});
    for (const SDL_Color& colour : colours) {
        SurfacePtr ours = Ramps(256, 256), theirs = Ramps(256, 256);
        ASSERT_TRUE(CanBlendFill(*ours));
        BlendFill(*ours, rects, colour);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(theirs.get());
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderFillRects(renderer, sdlRects.data(), static_cast<int>(sdlRects.size()));
        SDL_RenderFlush(renderer);
        SDL_DestroyRenderer(renderer);
        int different = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const auto at = [&](const SDL_Surface& s) {
                    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s.pixels) +
                                                                  y * s.pitch)[x];
                };
                different += at(*ours) != at(*theirs);
            }
        EXPECT_EQ(different, 0) << "alpha " << int{colour.a};
    }
}

}  // namespace
