#include "Engine/Render/TintedBlend.h"

#include <cstdint>

#include "Engine/Render/BlendFillRows.h"
#include "Engine/Render/OpaqueCopy.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine {
namespace {

using BlendFillRows::DivideBy255;

// A texel times the tint, its colour times its alpha, over what is there. Multiplying by 255
// leaves a channel as it is, so an untinted, unfaded or opaque texel needs no path of its own.
std::uint32_t BlendTexel(std::uint32_t s, std::uint32_t d, SDL_Color tint) {
    const auto times = [](std::uint32_t a, std::uint32_t b) { return DivideBy255::Of(a * b); };
    const std::uint32_t a = times(s >> 24, tint.a), under = 255 - a;
    const auto channel = [&](int shift, std::uint32_t by) {
        return times(times(s >> shift & 0xFF, by), a) + times(under, d >> shift & 0xFF);
    };
    return (a + times(under, d >> 24)) << 24 | channel(16, tint.r) << 16 | channel(8, tint.g) << 8 |
           channel(0, tint.b);
}

// Untinted and unfaded, SDL blends by another blitter: shifts by 8 where the other divides by 255,
// alpha over alpha as 255 over it, and texels clear or opaque left out or copied as they are.
std::uint32_t BlendPlainTexel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24, under = 255 - a;
    if (a == 0 || a == 255) return a == 0 ? d : s;
    const auto channel = [&](int shift, std::uint32_t by) {
        return ((s >> shift & 0xFF) * by >> 8) + ((d >> shift & 0xFF) * under >> 8);
    };
    return channel(24, 255) << 24 | channel(16, a) << 16 | channel(8, a) << 8 | channel(0, a);
}

#if defined(__SSE2__)
// Two texels in 16-bit lanes (blue, green, red, alpha each) over two pixels of the frame.
__m128i BlendLanes(__m128i texels, __m128i under, __m128i tint, __m128i alphaKept) {
    const __m128i tinted = DivideBy255::Of(_mm_mullo_epi16(texels, tint));
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(tinted, 0xFF), 0xFF);
    // Colour times alpha; alpha times 255, which keeps it.
    const __m128i by = _mm_or_si128(_mm_andnot_si128(alphaKept, alpha), alphaKept);
    const __m128i own = DivideBy255::Of(_mm_mullo_epi16(tinted, by));
    const __m128i left = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(own, DivideBy255::Of(_mm_mullo_epi16(under, left)));
}

// Two plain texels in 16-bit lanes over two pixels of the frame.
__m128i BlendPlainLanes(__m128i texels, __m128i under, __m128i alphaKept) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(texels, 0xFF), 0xFF);
    const __m128i by = _mm_or_si128(alpha, alphaKept);
    const __m128i left = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(texels, by), 8), _mm_srli_epi16(_mm_mullo_epi16(under, left), 8));
}

// Four plain texels over four pixels: runs of clear or opaque texels, common in sprites, cost
// a comparison.
void BlendPlainRow(const std::uint32_t* __restrict from, std::uint32_t* __restrict to, int count) {
    const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i alphaKept = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i alpha = _mm_and_si128(texels, opaque);
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero), solid = _mm_cmpeq_epi32(alpha, opaque);
        const int clearMask = _mm_movemask_epi8(clear), solidMask = _mm_movemask_epi8(solid);
        if (clearMask == 0xFFFF) continue;
        auto* at = reinterpret_cast<__m128i*>(to + x);
        if (solidMask == 0xFFFF) {
            _mm_storeu_si128(at, texels);
            continue;
        }
        const __m128i under = _mm_loadu_si128(at);
        const __m128i blended =
            _mm_packus_epi16(BlendPlainLanes(_mm_unpacklo_epi8(texels, zero), _mm_unpacklo_epi8(under, zero), alphaKept),
                             BlendPlainLanes(_mm_unpackhi_epi8(texels, zero), _mm_unpackhi_epi8(under, zero), alphaKept));
        const __m128i kept = _mm_or_si128(_mm_and_si128(clear, under), _mm_and_si128(solid, texels));
        _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(_mm_or_si128(clear, solid), blended), kept));
    }
    for (; x < count; ++x) to[x] = BlendPlainTexel(from[x], to[x]);
}
#else
void BlendPlainRow(const std::uint32_t* __restrict from, std::uint32_t* __restrict to, int count) {
    for (int x = 0; x < count; ++x) to[x] = BlendPlainTexel(from[x], to[x]);
}
#endif

void BlendRow(const std::uint32_t* __restrict from, std::uint32_t* __restrict to, int count, SDL_Color tint) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i lanes = _mm_setr_epi16(tint.b, tint.g, tint.r, tint.a, tint.b, tint.g, tint.r, tint.a);
    const __m128i alphaKept = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    for (; x + 4 <= count; x += 4) {
        const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
        const __m128i low = BlendLanes(_mm_unpacklo_epi8(texels, zero), _mm_unpacklo_epi8(under, zero), lanes, alphaKept);
        const __m128i high = BlendLanes(_mm_unpackhi_epi8(texels, zero), _mm_unpackhi_epi8(under, zero), lanes, alphaKept);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < count; ++x) to[x] = BlendTexel(from[x], to[x], tint);
}

}  // namespace

bool CanBlendTinted(const SDL_Surface& source, const SDL_Surface& target) { return CanCopyOpaque(source, target); }

void BlendTinted(const SDL_Surface& source, SDL_Rect part, SDL_Surface& target, SDL_Point at, SDL_Color tint) {
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    ForEachRow(source, part, target, at, [tint, plain](const std::uint32_t* from, std::uint32_t* to, int count) {
        if (plain)
            BlendPlainRow(from, to, count);
        else
            BlendRow(from, to, count, tint);
    });
}

}  // namespace Engine
