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

// A channel of the colour along a row: SDL's weighted sum of the corners' channel divided by the
// area, rounding down, stepped from pixel to pixel with its remainder instead of divided anew.
struct Channel {
    Wide value = 0, rest = 0, step = 0, restStep = 0;

    Channel(Wide sum, Wide sumStep, Wide area)
        : value(sum / area), rest(sum % area), step(FloorDiv(sumStep, area)), restStep(sumStep - step * area) {}
    bool Steady() const { return step == 0 && restStep == 0; }
    void Next(Wide area) {
        value += step;
        rest += restStep;
        if (rest >= area) ++value, rest -= area;
    }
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
    const auto channel = [&](Uint8 SDL_Color::*part, Wide x) {
        Wide sum = 0, sumStep = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            sum += (edges[i].at + x * edges[i].alongRow) * colours[i].*part;
            sumStep += edges[i].alongRow * colours[i].*part;
        }
        return Channel(sum, sumStep, area);
    };
    auto* pixels = static_cast<std::uint8_t*>(target.pixels);
    for (int y = 0; y < box.h; ++y) {
        Wide from = 0, to = box.w;
        for (const Edge& edge : edges) Narrow(edge, from, to);
        auto* row =
            reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(box.y + y) * target.pitch) + box.x;
        if (from < to) {
            std::array<Channel, 4> argb{channel(&SDL_Color::a, from), channel(&SDL_Color::r, from),
                                        channel(&SDL_Color::g, from), channel(&SDL_Color::b, from)};
            const auto colour = [&] {
                return static_cast<std::uint32_t>(argb[0].value << 24 | argb[1].value << 16 | argb[2].value << 8 |
                                                  argb[3].value);
            };
            // Rows across which the colour does not change (a fade from top to bottom) are blended
            // as one run.
            if (std::all_of(argb.begin(), argb.end(), [](const Channel& c) { return c.Steady(); })) {
                BlendRun(row + from, to - from, colour());
            } else {
                for (Wide x = from; x < to; ++x) {
                    row[x] = Over(row[x], colour());
                    for (Channel& c : argb) c.Next(area);
                }
            }
        }
        for (Edge& edge : edges) edge.at += edge.downRows;
    }
}

}  // namespace Engine
