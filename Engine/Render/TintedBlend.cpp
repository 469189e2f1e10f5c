#include "Engine/Render/TintedBlend.h"

#include <cstdint>

#include "Engine/Render/OpaqueCopy.h"

namespace Engine {
namespace {

// n / 255 rounded down, for every product of two channels.
constexpr std::uint32_t Over255(std::uint32_t n) { return (n + 1 + (n >> 8)) >> 8; }

void BlendRow(const std::uint32_t* __restrict from, std::uint32_t* __restrict to, int count, SDL_Color tint) {
    const bool colour = tint.r != 255 || tint.g != 255 || tint.b != 255, alpha = tint.a != 255;
    for (int x = 0; x < count; ++x) {
        const std::uint32_t s = from[x], d = to[x];
        std::uint32_t r = s >> 16 & 0xFF, g = s >> 8 & 0xFF, b = s & 0xFF, a = s >> 24;
        if (colour) r = Over255(r * tint.r), g = Over255(g * tint.g), b = Over255(b * tint.b);
        if (alpha) a = Over255(a * tint.a);
        if (a < 255) r = Over255(r * a), g = Over255(g * a), b = Over255(b * a);
        const std::uint32_t under = 255 - a;
        r += Over255(under * (d >> 16 & 0xFF));
        g += Over255(under * (d >> 8 & 0xFF));
        b += Over255(under * (d & 0xFF));
        a += Over255(under * (d >> 24));
        to[x] = a << 24 | r << 16 | g << 8 | b;
    }
}

}  // namespace

bool CanBlendTinted(const SDL_Surface& source, const SDL_Surface& target) { return CanCopyOpaque(source, target); }

void BlendTinted(const SDL_Surface& source, SDL_Rect part, SDL_Surface& target, SDL_Point at, SDL_Color tint) {
    ForEachRow(source, part, target, at, [tint](const std::uint32_t* from, std::uint32_t* to, int count) {
        BlendRow(from, to, count, tint);
    });
}

}  // namespace Engine
