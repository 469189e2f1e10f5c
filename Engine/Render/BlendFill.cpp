/*
 * Blends one colour over rectangles of a surface: the colour is multiplied by its alpha once, each
 * rectangle is clipped, and its rows go to ScaleAndAdd.
 */
#include "Engine/Render/BlendFill.h"

#include <cstdint>

#include "Engine/Render/BlendFillRows.h"

namespace Engine {
namespace {

// SDL's own product of two channels.
constexpr unsigned Times(unsigned a, unsigned b) { return a * b / 255; }

}  // namespace

bool CanBlendFill(const SDL_Surface& target) {
    // BlendFill packs channels at fixed shifts and writes pixels without locking, so both must
    // hold.
    return target.format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(&target);
}

void BlendFill(SDL_Surface& target, std::span<const PixelRect> rects, SDL_Color color) {
    const unsigned a = color.a;
    const unsigned r = Times(color.r, a), g = Times(color.g, a), b = Times(color.b, a);
    if (a == 0) return;  // leaves every pixel as it is
    const unsigned inverse = 255 - a;
    auto* pixels = static_cast<std::uint8_t*>(target.pixels);
    for (const PixelRect& rect : rects) {
        SDL_Rect inside{};
        const SDL_Rect wanted{rect.x, rect.y, rect.w, rect.h};
        // Keeps the row writes within the clip rectangle; one wholly outside it, or empty, is
        // skipped.
        if (!SDL_IntersectRect(&wanted, &target.clip_rect, &inside)) continue;
        for (int y = inside.y; y < inside.y + inside.h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * target.pitch);
            // No channel overflows: white at alpha 128 over white gives 127 + 128 = 255.
            BlendFillRows::ScaleAndAdd<BlendFillRows::DivideBy255>(row + inside.x, inside.w, inverse,
                                                                   a << 24 | r << 16 | g << 8 | b);
        }
    }
}

}  // namespace Engine
