/*
 * Copies rows of 32-bit texels between surfaces, by memcpy for a white tint and otherwise channel
 * by channel. ForEachRow does the clipping and passes each row to the lambda in CopyOpaque.
 * CanCopyOpaque must have held for both surfaces, since the copy itself checks neither format nor
 * locking.
 */
#include "Engine/Render/OpaqueCopy.h"

#include <cstring>

#include "Engine/Render/BlendFillRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine {
namespace {

using BlendFillRows::DivideBy255;

// SDL's modulation of a channel: the product divided by 255, rounded down; alpha times 255 is
// alpha as it was.
void TintRow(const std::uint32_t* __restrict from, std::uint32_t* __restrict to, int count, SDL_Color tint) {
    // Shared by both loops: of 10 texels the first loop takes 8 and the second the last 2.
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // An ARGB8888 texel lies in memory as b, g, r, a here, hence the order. The largest product,
    // 255 * 255 = 65025, still fits an unsigned 16-bit lane.
    const __m128i by = _mm_setr_epi16(tint.b, tint.g, tint.r, 255, tint.b, tint.g, tint.r, 255);
    const auto tinted = [&](__m128i lanes) { return DivideBy255::Of(_mm_mullo_epi16(lanes, by)); };
    for (; x + 4 <= count; x += 4) {
        const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i row =
            _mm_packus_epi16(tinted(_mm_unpacklo_epi8(texels, zero)), tinted(_mm_unpackhi_epi8(texels, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), row);
    }
#endif
    const auto times = [](std::uint32_t channel, std::uint32_t by) { return DivideBy255::Of(channel * by); };
    for (; x < count; ++x) {
        const std::uint32_t p = from[x];
        // A channel of 200 under a tint of 128 becomes 25600 / 255, rounded down to 100.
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
    // Multiplying by 255 and dividing by 255 changes nothing, so memcpy gives the same texels. The
    // tint's alpha is not read.
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;
    ForEachRow(source, part, target, at, [&](const std::uint32_t* from, std::uint32_t* to, int count) {
        if (white)
            std::memcpy(to, from, static_cast<std::size_t>(count) * 4);
        else
            TintRow(from, to, count, tint);
    });
}

}  // namespace Engine
