#pragma once
// The opaque middle of a sprite image copied row by row onto the off-screen frame, tinted, pixel
// for pixel as SDL's software renderer copies a texture that is not blended (its rounding
// included). Copied by SDL itself, the middle had to come from a second texture that was never
// blended: switching one texture between copying and blending made SDL work out its copying anew,
// asking for memory, at every switch.
#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace Engine {

// Whether CopyOpaque can copy from source onto target.
bool CanCopyOpaque(const SDL_Surface& source, const SDL_Surface& target);
// Copies the texels of part (inside source) onto target with its top left at `at`, each colour
// channel times tint's as SDL's colour modulation does; alpha is copied as it is. What would fall
// outside target's clip rectangle is left out.
void CopyOpaque(const SDL_Surface& source, SDL_Rect part, SDL_Surface& target, SDL_Point at, SDL_Color tint);

// Calls visit(from, to, count) for each row of 32-bit texels of part that lands on target at
// `at`, cut to source and to target's clip rectangle.
template <class Visit>
void ForEachRow(const SDL_Surface& source, SDL_Rect part, SDL_Surface& target, SDL_Point at, Visit&& visit) {
    const SDL_Rect within{0, 0, source.w, source.h}, asked = part;
    if (!SDL_IntersectRect(&asked, &within, &part)) return;
    const SDL_Rect wanted{at.x + part.x - asked.x, at.y + part.y - asked.y, part.w, part.h};
    SDL_Rect onto{};
    if (!SDL_IntersectRect(&wanted, &target.clip_rect, &onto)) return;
    const int fromX = part.x + onto.x - wanted.x, fromY = part.y + onto.y - wanted.y;
    const auto* sourceRows = static_cast<const std::uint8_t*>(source.pixels);
    auto* targetRows = static_cast<std::uint8_t*>(target.pixels);
    for (int y = 0; y < onto.h; ++y) {
        const auto* from =
            reinterpret_cast<const std::uint32_t*>(sourceRows + static_cast<std::ptrdiff_t>(fromY + y) * source.pitch);
        auto* to = reinterpret_cast<std::uint32_t*>(targetRows + static_cast<std::ptrdiff_t>(onto.y + y) * target.pitch);
        visit(from + fromX, to + onto.x, onto.w);
    }
}

}  // namespace Engine
