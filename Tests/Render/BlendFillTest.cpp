/*
 * Holds the engine's in-place blending to SDL's software renderer, pixel for pixel. Each test
 * makes two identical images with Ramps, draws the same shapes with the same colours on both, one
 * through the engine's functions and one through an SDL renderer, and counts the pixels that
 * differ. No tolerance is allowed, so a change of rounding in a single channel fails. The SDL side
 * must be flushed before its image is read.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Render/BlendFill.h"
#include "Engine/Render/BlendFillShaded.h"

using namespace Engine;

namespace {

// Lets unique_ptr own SDL surfaces, so they are freed even when an ASSERT leaves a test early.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Every channel value under every pixel: each row a ramp, each column another.
SurfacePtr Ramps(int width, int height) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < height; ++y) {
        // Rows are found by pitch, which counts bytes and may be more than four times the width.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            const auto v = static_cast<std::uint32_t>(x + y * width);
            // For a 256x256 image red is x and green is y, while alpha and blue step by 7 and 13
            // modulo 256. Both steps are odd, so each row still meets all 256 values of them. At x
            // 3, y 2, v is 515: red 3, green 2, alpha 3605 & 255 = 21, blue 6695 & 255 = 39.
            row[x] = ((v * 7) & 0xFF) << 24 | (v & 0xFF) << 16 | ((v >> 8) & 0xFF) << 8 | ((v * 13) & 0xFF);
        }
    }
    return surface;
}

// The dims and panels blended in place must leave the very pixels SDL's software renderer would,
// whatever the colour and its alpha, and stay inside the image.
TEST(BlendFill, LeavesThePixelsSdlWouldForEveryAlpha) {
    // The alphas take in both ends, 0 and 255, and their neighbours 1 and 254, where rounding or a
    // shortcut for the ends would show.
    constexpr std::array<SDL_Color, 7> colours{{{0, 0, 0, 0},
                                                {255, 255, 255, 1},
                                                {40, 30, 77, 128},
                                                {41, 31, 76, 51},
                                                {255, 0, 128, 254},
                                                {12, 200, 99, 255},
                                                {17, 250, 3, 247}}};
    // In turn: hanging over the top left corner, so that only x 0 to 59 and y 0 to 24 are drawn;
    // wholly inside; ending exactly on the right and bottom edges; and wholly outside, where
    // nothing may be written.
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
        // SDL queues draw calls, so the pixels are sure to be in the surface only after the flush.
        SDL_RenderFlush(renderer);
        SDL_DestroyRenderer(renderer);
        int different = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const auto at = [&](const SDL_Surface& s) {
                    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s.pixels) +
                                                                  y * s.pitch)[x];
                };
                // Whole 32-bit pixels are compared, so the alpha left in the image has to match as
                // well as the colour.
                different += at(*ours) != at(*theirs);
            }
        EXPECT_EQ(different, 0) << "alpha " << int{colour.a};
    }
}

// How many pixels of two images differ, and by how much at most in any channel.
struct Difference {
    int pixels = 0;
    int most = 0;
};

// Walks the size of a, so b must be at least as large, and both must hold 32-bit pixels.
Difference Compare(const SDL_Surface& a, const SDL_Surface& b) {
    Difference difference;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const auto at = [&](const SDL_Surface& s) {
                return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s.pixels) +
                                                              y * s.pitch)[x];
            };
            const std::uint32_t p = at(a), q = at(b);
            difference.pixels += p != q;
            // Each channel is taken out and made a signed int before subtracting; unsigned, 3 - 5
            // would wrap to a huge number instead of giving a distance of 2.
            for (int shift = 0; shift < 32; shift += 8)
                difference.most = std::max(difference.most, std::abs(static_cast<int>(p >> shift & 0xFF) -
                                                                     static_cast<int>(q >> shift & 0xFF)));
        }
    return difference;
}

// Triangles shaded corner to corner, blended in place, must leave the very pixels SDL's software
// renderer leaves when it draws them itself: the fade over the whole frame at a level's end, and
// whatever else a list may hold.
TEST(BlendFill, ShadedTrianglesLeaveThePixelsSdlWould) {
    struct Case {
        const char* name;
        std::vector<SDL_Vertex> triangles;  // three corners each
    };
    // The texture coordinates stay zero, as the triangles are drawn without a texture.
    const auto corner = [](float x, float y, SDL_Color colour) { return SDL_Vertex{{x, y}, colour, {0, 0}}; };
    // The two differ in alpha alone, so the fade between them changes how much is blended and not
    // the colour.
    constexpr SDL_Color Clear{20, 10, 40, 0}, Dim{20, 10, 40, 180};
    const Case cases[] = {
        {"a frame-covering quad fading in from the top",
         {corner(-30, -40, Clear), corner(300, -40, Clear), corner(300, 290, Dim), corner(-30, -40, Clear),
          corner(300, 290, Dim), corner(-30, 290, Dim)}},
        {"a quad of four colours and alphas",
         {corner(10, 5, {255, 0, 0, 0}), corner(250, 5, {0, 255, 0, 90}), corner(240, 250, {0, 0, 255, 255}),
          corner(10, 5, {255, 0, 0, 0}), corner(240, 250, {0, 0, 255, 255}), corner(3, 230, {200, 200, 10, 170})}},
        {"corners off the pixel grid and left of it, wound one way",
         {corner(-10.7f, 20.3f, {250, 120, 3, 60}), corner(100.9f, -5.5f, {5, 90, 230, 200}),
          corner(60.2f, 200.8f, {128, 128, 128, 130})}},
        {"the same wound the other way",
         {corner(-10.7f, 20.3f, {250, 120, 3, 60}), corner(60.2f, 200.8f, {128, 128, 128, 130}),
          corner(100.9f, -5.5f, {5, 90, 230, 200})}},
        {"a sliver",
         {corner(5, 5, {255, 255, 255, 255}), corner(250, 7, {0, 0, 0, 1}), corner(6, 8, {9, 99, 199, 77})}},
        {"opaque corners beside a see-through one",
         {corner(30, 30, {255, 10, 10, 255}), corner(220, 60, {10, 255, 10, 255}), corner(90, 240, {10, 10, 255, 0})}},
        {"a wide triangle mostly off the target",
         {corner(-500, -500, {40, 80, 120, 250}), corner(800, 100, {200, 20, 90, 10}),
          corner(100, 900, {0, 255, 255, 128})}},
        {"one colour throughout",
         {corner(12, 200, {41, 31, 76, 77}), corner(130, 10, {41, 31, 76, 77}), corner(240, 180, {41, 31, 76, 77})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePtr ours = Ramps(256, 256), theirs = Ramps(256, 256);
        ASSERT_TRUE(CanBlendFill(*ours));
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(theirs.get());
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        // Both images get each triangle in the same order, because a blend depends on what is
        // already there. Triangles of one case share edges, so a pixel drawn twice or left out
        // along the seam would show as a difference.
        for (std::size_t i = 0; i + 3 <= c.triangles.size(); i += 3) {
            BlendShadedTriangle(*ours, c.triangles[i], c.triangles[i + 1], c.triangles[i + 2]);
            // Without an index array SDL takes the three vertices in the order given. It returns 0
            // on success.
            ASSERT_EQ(SDL_RenderGeometry(renderer, nullptr, &c.triangles[i], 3, nullptr, 0), 0) << SDL_GetError();
        }
        SDL_RenderFlush(renderer);
        // Destroying a software renderer leaves its target surface alone, so theirs can still be
        // read below.
        SDL_DestroyRenderer(renderer);
        const Difference difference = Compare(*ours, *theirs);
        // The largest channel difference tells a rounding slip of 1 from a triangle that covers
        // the wrong pixels.
        EXPECT_EQ(difference.pixels, 0) << "by up to " << difference.most << " a channel";
    }
}

}  // namespace
