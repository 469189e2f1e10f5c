// Sprite texels blended (plain, tinted or faded) and copied onto the frame by rows, checked texel for texel against
// SDL's software renderer drawing the same texture with the same modulation; rows of every width
// from one texel up, so that pixels taken several at a time and the ones left over both show.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>

#include "Engine/Render/OpaqueCopy.h"
#include "Engine/Render/TintedBlend.h"

using namespace Engine;

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

constexpr int Side = 64;

// Every channel value somewhere, alpha 0 and 255 included; `salt` keeps the sprite and the frame
// under it apart.
SurfacePtr Ramps(std::uint32_t salt) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, Side, Side, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < Side; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < Side; ++x) {
            const auto v = static_cast<std::uint32_t>(x + y * Side) * (salt | 1) + salt;
            // Odd rows run clear and opaque five texels at a time, as sprites do.
            const int kind = y % 2 == 0 ? x % 8 : x / 5 % 3;
            const std::uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : (v * 7) & 0xFF;
            row[x] = alpha << 24 | (v & 0xFF) << 16 | ((v >> 8) & 0xFF) << 8 | ((v * 13) & 0xFF);
        }
    }
    return surface;
}

// Parts of the sprite with rows one to eleven texels wide, then a wide one cut by the frame.
constexpr std::array<SDL_Rect, 12> Parts{{{0, 0, 1, 3},
                                          {1, 2, 2, 3},
                                          {5, 4, 3, 2},
                                          {9, 7, 4, 4},
                                          {2, 11, 5, 2},
                                          {20, 12, 6, 3},
                                          {30, 15, 7, 5},
                                          {3, 20, 8, 2},
                                          {11, 22, 9, 3},
                                          {40, 25, 10, 4},
                                          {50, 30, 11, 6},
                                          {0, 36, Side, 28}}};

SDL_Point Onto(const SDL_Rect& part) { return {part.x == 0 && part.w == Side ? -5 : part.x + 3, part.y}; }

int Differing(const SDL_Surface& a, const SDL_Surface& b) {
    int differing = 0;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const auto at = [&](const SDL_Surface& s) {
                return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch)[x];
            };
            differing += at(a) != at(b);
        }
    return differing;
}

// SDL's software renderer copying every part of sprite onto frame, blended or not, modulated by tint.
void DrawBySdl(SDL_Surface& sprite, SDL_Surface& frame, SDL_BlendMode blend, SDL_Color tint) {
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(&frame);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, &sprite);
    ASSERT_NE(texture, nullptr) << SDL_GetError();
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    for (const SDL_Rect& part : Parts) {
        const SDL_Point at = Onto(part);
        const SDL_Rect onto{at.x, at.y, part.w, part.h};
        SDL_RenderCopy(renderer, texture, &part, &onto);
    }
    SDL_RenderFlush(renderer);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
}

// Plain first: SDL blends a texture drawn untinted and unfaded another way, and so do we.
constexpr std::array<SDL_Color, 7> Tints{{{255, 255, 255, 255},
                                         {255, 255, 255, 128},
                                         {255, 255, 255, 1},
                                         {204, 102, 255, 255},
                                         {255, 51, 153, 77},
                                         {0, 0, 0, 254},
                                         {17, 250, 3, 0}}};

TEST(SpriteBlend, TexelsBlendedPlainTintedOrFadedLeaveThePixelsSdlLeaves) {
    for (const SDL_Color& tint : Tints) {
        const SurfacePtr sprite = Ramps(0), ours = Ramps(91), theirs = Ramps(91);
        ASSERT_TRUE(CanBlendTinted(*sprite, *ours));
        for (const SDL_Rect& part : Parts) BlendTinted(*sprite, part, *ours, Onto(part), tint);
        DrawBySdl(*sprite, *theirs, SDL_BLENDMODE_BLEND, tint);
        EXPECT_EQ(Differing(*ours, *theirs), 0)
            << "tint " << int{tint.r} << ", " << int{tint.g} << ", " << int{tint.b} << ", " << int{tint.a};
    }
}

TEST(SpriteBlend, OpaqueMiddlesCopiedTintedLeaveThePixelsSdlLeaves) {
    for (const SDL_Color& tint : Tints) {
        const SurfacePtr sprite = Ramps(0), ours = Ramps(91), theirs = Ramps(91);
        ASSERT_TRUE(CanCopyOpaque(*sprite, *ours));
        for (const SDL_Rect& part : Parts) CopyOpaque(*sprite, part, *ours, Onto(part), tint);
        // Copied, the alpha modulation plays no part.
        DrawBySdl(*sprite, *theirs, SDL_BLENDMODE_NONE, {tint.r, tint.g, tint.b, 255});
        EXPECT_EQ(Differing(*ours, *theirs), 0) << "tint " << int{tint.r} << ", " << int{tint.g} << ", " << int{tint.b};
    }
}

}  // namespace
