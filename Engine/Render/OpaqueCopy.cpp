#include "Engine/Render/OpaqueCopy.h"

#include <cstring>

namespace Engine {
namespace {

// SDL's modulation of a channel: the product divided by 255, rounded down.
void TintRow(const std::uint32_t* __restrict from, std::uint32_t* __restrict to, int count, SDL_Color tint) {
    const auto times = [](std::uint32_t channel, std::uint32_t by) { return channel * by / 255; };
    for (int x = 0; x < count; ++x) {
        const std::uint32_t p = from[x];
        to[x] = (p & 0xFF000000u) | times(p >> 16 & 0xFF, tint.r) << 16 | times(p >> 8 & 0xFF, tint.g) << 8 |
                times(p & 0xFF, tint.b);
    }
}

}  // namespace

bool CanCopyOpaque(const SDL_Surface& source, const SDL_Surface& target) {
    return source.format->format == SDL_PIXELFORMAT_ARGB8888 && target.format->format == SDL_PIXELFORMAT_ARGB8888 &&
           !SDL_MUSTLOCK(&source) && !SDL_MUSTLOCK(&target);
}

void CopyOpaque(const SDL_Surface& source, SDL_Rect part, SDL_Surface& target, SDL_Point at, SDL_Color tint) {
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;
    ForEachRow(source, part, target, at, [&](const std::uint32_t* from, std::uint32_t* to, int count) {
        if (white)
            std::memcpy(to, from, static_cast<std::size_t>(count) * 4);
        else
            TintRow(from, to, count, tint);
    });
}

}  // namespace Engine
