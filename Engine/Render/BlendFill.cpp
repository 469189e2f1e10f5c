#include "Engine/Render/BlendFill.h"

#include <cstdint>

namespace Engine {
namespace {

// SDL's own product of two channels.
constexpr unsigned Times(unsigned a, unsigned b) { return a * b / 255; }

// Channel by channel in 32-bit lanes, which the compiler runs several pixels at a time; colour
// is premultiplied by its alpha.
void BlendRow(std::uint32_t* __restrict row, int count, std::uint32_t inverse, std::uint32_t colour) {
    // A channel times inverse, divided by 255 rounding down as SDL does: n / 255 is
    // (n + 1 + n / 256) / 256 for every product of two channels.
    const auto under = [inverse](std::uint32_t channel) {
        const std::uint32_t n = channel * inverse;
        return (n + 1 + (n >> 8)) >> 8;
    };
    for (int x = 0; x < count; ++x) {
        const std::uint32_t p = row[x];
        row[x] =
            (under(p >> 24) << 24 | under(p >> 16 & 0xFF) << 16 | under(p >> 8 & 0xFF) << 8 | under(p & 0xFF)) + colour;
    }
}

}  // namespace

bool CanBlendFill(const SDL_Surface& target) {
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
        if (!SDL_IntersectRect(&wanted, &target.clip_rect, &inside)) continue;
        for (int y = inside.y; y < inside.y + inside.h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * target.pitch);
            BlendRow(row + inside.x, inside.w, inverse, a << 24 | r << 16 | g << 8 | b);
        }
    }
}

}  // namespace Engine
