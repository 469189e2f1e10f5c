#include "Engine/Render/BlendFillShaded.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "Engine/Render/BlendFillRows.h"

namespace Engine {
namespace {

using Wide = std::int64_t;

// A corner as SDL's rasteriser holds it: truncated to a whole pixel, in halves of a pixel.
struct Corner {
    Wide x, y;
};

Corner OnGrid(SDL_FPoint p) { return {Wide{static_cast<int>(p.x)} * 2, Wide{static_cast<int>(p.y)} * 2}; }

// Twice the signed area of abp, positive when it turns clockwise on screen.
Wide Cross(Corner a, Corner b, Wide x, Wide y) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); }

// SDL's top-left rule: a pixel centre on a top or left edge is inside, on any other outside.
bool IsTopLeft(Corner a, Corner b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

Wide FloorDiv(Wide n, Wide d) { return n / d - (n % d != 0 && (n < 0) != (d < 0)); }

// One side of the triangle as a function of the pixel: at least -bias inside.
struct Edge {
    Wide at;  // at the first pixel of the row
    Wide alongRow, downRows;
    Wide bias;
};

// Narrows [from, to) to the pixels of a row inside edge.
void Narrow(const Edge& edge, Wide& from, Wide& to) {
    const Wide at = edge.at + edge.bias;
    if (edge.alongRow > 0) from = std::max(from, -FloorDiv(at, edge.alongRow));
    if (edge.alongRow < 0) to = std::min(to, FloorDiv(at, -edge.alongRow) + 1);
    if (edge.alongRow == 0 && at < 0) to = from;
}

// The corners' channels (a, r, g, b) weighed along a row: their sums at the row's first pixel
// and their steps from pixel to pixel, whole numbers that doubles hold exactly, and what
// divides them by the area. Times the area's reciprocal a sum lands within 1e-13 of the true
// quotient; a nudge of 2^-32 (less than 1 / area for any area SDL's integers hold, more than
// that error) makes it round down to SDL's quotient.
struct Weighed {
    static constexpr double Nudge = 1.0 / 4294967296.0;
    std::array<double, 4> start{}, step{};
    double reciprocal = 0;

    std::uint32_t At(double x, std::size_t channel) const {
        return static_cast<std::uint32_t>(
            static_cast<std::int32_t>((start[channel] + x * step[channel]) * reciprocal + Nudge));
    }
    std::uint32_t ColourAt(double x) const { return At(x, 0) << 24 | At(x, 1) << 16 | At(x, 2) << 8 | At(x, 3); }
    bool Steady() const { return step == std::array<double, 4>{}; }
};

// SDL blends its scratch image over the target with 8-bit multiplies rounded down by a shift;
// the channels never carry into each other.
std::uint32_t Own(std::uint32_t colour, std::uint32_t alpha) {
    const auto part = [&](int shift) { return ((colour >> shift & 0xFF) * alpha >> 8) << shift; };
    return (alpha * 255 >> 8) << 24 | part(16) | part(8) | part(0);
}

std::uint32_t Kept(std::uint32_t pixel, std::uint32_t inverse) {
    const auto part = [&](int shift) { return ((pixel >> shift & 0xFF) * inverse >> 8) << shift; };
    return part(24) | part(16) | part(8) | part(0);
}

// A see-through pixel leaves the target as it is and an opaque one replaces it, as SDL's does.
std::uint32_t Over(std::uint32_t pixel, std::uint32_t colour) {
    const std::uint32_t alpha = colour >> 24;
    if (alpha == 0) return pixel;
    if (alpha == 255) return colour;
    return Own(colour, alpha) + Kept(pixel, 255 - alpha);
}

#if defined(__SSE2__)
// Four pixels' colours, from x on.
__m128i ColoursAt(const Weighed& sums, double x) {
    const auto pair = [&](double first) {
        const __m128d at = _mm_set_pd(first + 1, first);
        __m128i colour = _mm_setzero_si128();
        for (std::size_t channel = 0; channel < 4; ++channel) {
            const __m128d sum =
                _mm_add_pd(_mm_set1_pd(sums.start[channel]), _mm_mul_pd(at, _mm_set1_pd(sums.step[channel])));
            const __m128i value = _mm_cvttpd_epi32(
                _mm_add_pd(_mm_mul_pd(sum, _mm_set1_pd(sums.reciprocal)), _mm_set1_pd(Weighed::Nudge)));
            colour = _mm_or_si128(_mm_slli_epi32(colour, 8), value);
        }
        return colour;
    };
    return _mm_unpacklo_epi64(pair(x), pair(x + 2));
}

// Over() for four pixels, in 16-bit lanes as SDL's own blit does it.
__m128i Over(__m128i pixels, __m128i colours) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLanes = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    const auto half = [&](__m128i under, __m128i colour) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(colour, 0xFF), 0xFF);
        const __m128i own = _mm_srli_epi16(_mm_mullo_epi16(colour, _mm_or_si128(alpha, alphaLanes)), 8);
        const __m128i kept = _mm_srli_epi16(_mm_mullo_epi16(under, _mm_xor_si128(alpha, _mm_set1_epi16(0xFF))), 8);
        return _mm_add_epi16(own, kept);
    };
    const __m128i blended = _mm_packus_epi16(half(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi8(colours, zero)),
                                             half(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi8(colours, zero)));
    const __m128i alpha = _mm_and_si128(colours, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
    const __m128i opaque = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    const __m128i drawn = _mm_or_si128(_mm_and_si128(opaque, colours), _mm_andnot_si128(opaque, blended));
    return _mm_or_si128(_mm_and_si128(clear, pixels), _mm_andnot_si128(clear, drawn));
}
#endif

// Pixels from and up to to of a row whose colour changes along it.
void BlendShadedRow(std::uint32_t* row, Wide from, Wide to, const Weighed& sums) {
    Wide x = from;
#if defined(__SSE2__)
    for (; x + 4 <= to; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        _mm_storeu_si128(at, Over(_mm_loadu_si128(at), ColoursAt(sums, static_cast<double>(x))));
    }
#endif
    for (; x < to; ++x) row[x] = Over(row[x], sums.ColourAt(static_cast<double>(x)));
}

// Pixels of one colour: several at a time.
void BlendRun(std::uint32_t* row, Wide count, std::uint32_t colour) {
    const std::uint32_t alpha = colour >> 24;
    if (alpha == 0) return;
    if (alpha == 255) {
        std::fill_n(row, count, colour);
        return;
    }
    BlendFillRows::ScaleAndAdd<BlendFillRows::ShiftBy8>(row, count, 255 - alpha, Own(colour, alpha));
}

}  // namespace

void BlendShadedTriangle(SDL_Surface& target, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    const std::array corners{OnGrid(a.position), OnGrid(b.position), OnGrid(c.position)};
    const std::array colours{a.color, b.color, c.color};
    const Wide signedArea = Cross(corners[0], corners[1], corners[2].x, corners[2].y);
    if (signedArea == 0) return;
    const auto [left, right] = std::minmax({corners[0].x, corners[1].x, corners[2].x});
    const auto [top, bottom] = std::minmax({corners[0].y, corners[1].y, corners[2].y});
    // The bounding box in whole pixels, cut to the target as SDL cuts it.
    SDL_Rect box{static_cast<int>(left / 2), static_cast<int>(top / 2), static_cast<int>((right - left) / 2),
                 static_cast<int>((bottom - top) / 2)};
    const SDL_Rect whole{0, 0, target.w, target.h};
    if (!SDL_IntersectRect(&box, &whole, &box) || !SDL_IntersectRect(&box, &target.clip_rect, &box)) return;

    const bool clockwise = signedArea > 0;
    const Wide sign = clockwise ? 1 : -1, area = signedArea * sign;
    const Wide x0 = Wide{box.x} * 2 + 1, y0 = Wide{box.y} * 2 + 1;  // the first pixel's centre
    // Edge i lies across from corner i, and weighs corner i's colour.
    std::array<Edge, 3> edges{};
    for (std::size_t i = 0; i < 3; ++i) {
        const Corner from = corners[(i + 1) % 3], to = corners[(i + 2) % 3];
        edges[i] = {Cross(from, to, x0, y0) * sign, (from.y - to.y) * 2 * sign, (to.x - from.x) * 2 * sign,
                    IsTopLeft(from, to, clockwise) ? 0 : -1};
    }
    const auto weighed = [&] {
        Weighed sums{{}, {}, 1.0 / static_cast<double>(area)};
        const std::array parts{&SDL_Color::a, &SDL_Color::r, &SDL_Color::g, &SDL_Color::b};
        for (std::size_t channel = 0; channel < 4; ++channel)
            for (std::size_t i = 0; i < 3; ++i) {
                const Uint8 value = colours[i].*parts[channel];
                sums.start[channel] += static_cast<double>(edges[i].at * value);
                sums.step[channel] += static_cast<double>(edges[i].alongRow * value);
            }
        return sums;
    };
    auto* pixels = static_cast<std::uint8_t*>(target.pixels);
    for (int y = 0; y < box.h; ++y) {
        Wide from = 0, to = box.w;
        for (const Edge& edge : edges) Narrow(edge, from, to);
        auto* row =
            reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(box.y + y) * target.pitch) + box.x;
        const Weighed sums = weighed();
        // Rows across which the colour does not change (a fade from top to bottom) are blended
        // as one run.
        if (from < to && sums.Steady()) BlendRun(row + from, to - from, sums.ColourAt(0));
        if (from < to && !sums.Steady()) BlendShadedRow(row, from, to, sums);
        for (Edge& edge : edges) edge.at += edge.downRows;
    }
}

}  // namespace Engine
