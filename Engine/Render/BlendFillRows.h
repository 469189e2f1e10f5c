#pragma once
// One row of 32-bit pixels blended with one colour: every channel scaled by what the colour lets
// through, then the colour's own share added. SDL rounds the scaling two ways (a fill divides by
// 255, a blit shifts by 8), so the division is the caller's. Private to BlendFill* and to the sprite
// blends (TintedBlend, OpaqueCopy), which divide the same way.
//
// Channels stay 16-bit wide: eight of them at a time where the processor has SSE2, which the
// compiler cannot find by itself in the 32-bit arithmetic of one pixel.
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine::BlendFillRows {

// n / 255 rounded down, for every product of two channels.
struct DivideBy255 {
    static std::uint32_t Of(std::uint32_t n) { return (n + 1 + (n >> 8)) >> 8; }
#if defined(__SSE2__)
    static __m128i Of(__m128i n) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(n, _mm_set1_epi16(1)), _mm_srli_epi16(n, 8)), 8);
    }
#endif
};

// n / 256 rounded down.
struct ShiftBy8 {
    static std::uint32_t Of(std::uint32_t n) { return n >> 8; }
#if defined(__SSE2__)
    static __m128i Of(__m128i n) { return _mm_srli_epi16(n, 8); }
#endif
};

// Each channel c of the count pixels of row becomes Divide(c * inverse) + the channel of own;
// the sum must stay within a channel (it does when own is the colour's share of what inverse
// leaves).
template <class Divide>
void ScaleAndAdd(std::uint32_t* __restrict row, std::ptrdiff_t count, std::uint32_t inverse, std::uint32_t own) {
    std::ptrdiff_t x = 0;
#if defined(__SSE2__)
    const __m128i by = _mm_set1_epi16(static_cast<short>(inverse));
    const __m128i added = _mm_set1_epi32(static_cast<int>(own));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= count; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i low = Divide::Of(_mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), by));
        const __m128i high = Divide::Of(_mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), by));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_add_epi8(_mm_packus_epi16(low, high), added));
    }
#endif
    const auto scaled = [inverse](std::uint32_t p, int shift) {
        return Divide::Of((p >> shift & 0xFF) * inverse) << shift;
    };
    for (; x < count; ++x) {
        const std::uint32_t p = row[x];
        row[x] = (scaled(p, 24) | scaled(p, 16) | scaled(p, 8) | scaled(p, 0)) + own;
    }
}

}  // namespace Engine::BlendFillRows
