#include "Engine/Render/OpaqueCopy.h"

#include <cstdint>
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
    const SDL_Rect within{0, 0, source.w, source.h}, asked = part;
    if (!SDL_IntersectRect(&asked, &within, &part)) return;
    const SDL_Rect wanted{at.x + part.x - asked.x, at.y + part.y - asked.y, part.w, part.h};
    SDL_Rect onto{};
    if (!SDL_IntersectRect(&wanted, &target.clip_rect, &onto)) return;
    const int fromX = part.x + onto.x - wanted.x, fromY = part.y + onto.y - wanted.y;
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;
    const auto* sourceRows = static_cast<const std::uint8_t*>(source.pixels);
    auto* targetRows = static_cast<std::uint8_t*>(target.pixels);
    for (int y = 0; y < onto.h; ++y) {
        const auto* from =
            reinterpret_cast<const std::uint32_t*>(sourceRows + static_cast<std::ptrdiff_t>(fromY + y) * source.pitch) +
            fromX;
        auto* to =
            reinterpret_cast<std::uint32_t*>(targetRows + static_cast<std::ptrdiff_t>(onto.y + y) * target.pitch) +
            onto.x;
        if (white)
            std::memcpy(to, from, static_cast<std::size_t>(onto.w) * 4);
        else
            TintRow(from, to, onto.w, tint);
    }
}

}  // namespace Engine
