#include "Engine/Render/Clipping.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace Engine {
namespace {

// Pieces smaller than this (in square pixels) are rounding dust from cuts along an edge.
constexpr float MinimumArea = 1e-3f;
constexpr int MaximumCopies = 64;

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// The rasteriser's integers, and its positions: whole pixels times two.
constexpr std::int64_t RasterIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t SubpixelSteps = 2;

bool IsFinite(const DrawVertex& v) { return std::isfinite(v.position.x) && std::isfinite(v.position.y); }

// Target pixels reached beyond each side of the target before a triangle is cut to it.
float Reach(const RasterTarget& target) { return std::max(target.size.x, target.size.y); }

bool Reaches(Vector2 p, const RasterTarget& target) {
    const float reach = Reach(target);
    return p.x >= -reach && p.x <= target.size.x + reach && p.y >= -reach && p.y <= target.size.y + reach;
}

// The largest texel coordinate the rasteriser computes for a corner (it truncates, as here).
std::int64_t Texel(const DrawVertex& v, const RasterTarget& target) {
    const auto along = [](float uv, float texels) {
        return static_cast<std::int64_t>(std::clamp(uv, 0.0f, 1.0f) * texels);
    };
    return std::max(along(v.uv.x, target.textureSize.x), along(v.uv.y, target.textureSize.y));
}

// The part of polygon where the coordinate (x for axis 0, y for 1) lies on the side of bound that
// `below` says. Cut in double precision and with the cut corners on the line exactly: a corner a
// billion pixels away is 64 pixels coarse in a float, which a cut to a small target must not show.
ConvexPolygon KeepSide(const ConvexPolygon& polygon, int axis, float bound, bool below) {
    const auto coordinate = [axis](const DrawVertex& v) { return axis == 0 ? v.position.x : v.position.y; };
    const auto distance = [&](const DrawVertex& v) {
        const double d = static_cast<double>(coordinate(v)) - bound;
        return below ? -d : d;
    };
    const auto cut = [&](const DrawVertex& a, const DrawVertex& b, double t) {
        const auto mix = [t](float x, float y) { return static_cast<float>(x + (static_cast<double>(y) - x) * t); };
        DrawVertex v{{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
                     {mix(a.uv.x, b.uv.x), mix(a.uv.y, b.uv.y)},
                     {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                      mix(a.color.a, b.color.a)}};
        (axis == 0 ? v.position.x : v.position.y) = bound;
        return v;
    };
    ConvexPolygon kept;
    const std::span<const DrawVertex> corners = polygon.Corners();
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const DrawVertex& previous = corners[(i + corners.size() - 1) % corners.size()];
        const DrawVertex& corner = corners[i];
        const double from = distance(previous), to = distance(corner);
        if ((from >= 0) != (to >= 0)) kept.Add(cut(previous, corner, from / (from - to)));
        if (to >= 0) kept.Add(corner);
    }
    return kept;
}

void AppendFan(const ConvexPolygon& piece, std::vector<DrawVertex>& triangles) {
    const std::span<const DrawVertex> corners = piece.Corners();
    for (std::size_t i = 1; i + 1 < corners.size(); ++i)
        triangles.insert(triangles.end(), {corners[0], corners[i], corners[i + 1]});
}

bool FanTakes(const ConvexPolygon& piece, const RasterTarget& target) {
    const std::span<const DrawVertex> corners = piece.Corners();
    for (std::size_t i = 1; i + 1 < corners.size(); ++i)
        if (!RasterizerTakes(corners[0], corners[i], corners[i + 1], target)) return false;
    return true;
}

// The corner where edge ab crosses the line coordinate == at. The same edge gives the same corner
// whichever way round it is walked and whichever side is kept, so neighbouring pieces of a wrap
// meet on bit-identical corners (and a rectangle's pieces stay rectangles, which SDL copies
// straight instead of rasterising).
template <class Coordinate>
DrawVertex CrossingAt(const DrawVertex& a, const DrawVertex& b, Coordinate coordinate, float at) {
    const auto key = [](const DrawVertex& v) { return std::pair{v.position.x, v.position.y}; };
    const bool swapped = key(b) < key(a);
    DrawVertex from = swapped ? b : a;
    DrawVertex to = swapped ? a : b;
    const double t =
        (static_cast<double>(at) - coordinate(from)) / (static_cast<double>(coordinate(to)) - coordinate(from));
    const auto mix = [t](float x, float y) { return static_cast<float>(x + (static_cast<double>(y) - x) * t); };
    DrawVertex v{{mix(from.position.x, to.position.x), mix(from.position.y, to.position.y)},
                 {mix(from.uv.x, to.uv.x), mix(from.uv.y, to.uv.y)},
                 {mix(from.color.r, to.color.r), mix(from.color.g, to.color.g), mix(from.color.b, to.color.b),
                  mix(from.color.a, to.color.a)}};
    coordinate(v) = at;
    return v;
}

// The part of polygon on one side of the line coordinate == at: below it or above it.
template <class Coordinate>
ConvexPolygon KeepOfWrap(const ConvexPolygon& polygon, Coordinate coordinate, float at, bool below) {
    ConvexPolygon kept;
    const std::span<const DrawVertex> corners = polygon.Corners();
    const auto inside = [&](const DrawVertex& v) { return below ? coordinate(v) <= at : coordinate(v) >= at; };
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const DrawVertex& previous = corners[(i + corners.size() - 1) % corners.size()];
        const DrawVertex& corner = corners[i];
        const bool from = inside(previous), to = inside(corner);
        // A corner on the line is kept by both sides and cut by neither.
        if (from != to && coordinate(previous) != at && coordinate(corner) != at)
            kept.Add(CrossingAt(previous, corner, coordinate, at));
        if (to) kept.Add(corner);
    }
    return kept;
}

template <class Coordinate>
void MoveBack(const ConvexPolygon& piece, Coordinate coordinate, float by, std::vector<ConvexPolygon>& pieces) {
    if (piece.IsEmpty()) return;
    ConvexPolygon moved;
    for (DrawVertex corner : piece.Corners()) {
        coordinate(corner) -= by;
        moved.Add(corner);
    }
    pieces.push_back(moved);
}

// Strips are cut off one after the other, each from what is left, so that a strip and the rest
// are cut from the same polygon along the same line.
template <class Coordinate>
void SplitAxis(const ConvexPolygon& polygon, Coordinate coordinate, std::vector<ConvexPolygon>& pieces) {
    float low = coordinate(polygon.Corners()[0]);
    float high = low;
    for (const DrawVertex& corner : polygon.Corners()) {
        low = std::min(low, coordinate(corner));
        high = std::max(high, coordinate(corner));
    }
    const int first = static_cast<int>(std::floor(low));
    const int last = std::min(static_cast<int>(std::ceil(high)) - 1, first + MaximumCopies - 1);
    ConvexPolygon rest = polygon;
    for (int copy = first; copy < last && !rest.IsEmpty(); ++copy) {
        const float line = static_cast<float>(copy + 1);
        MoveBack(KeepOfWrap(rest, coordinate, line, true), coordinate, static_cast<float>(copy), pieces);
        rest = KeepOfWrap(rest, coordinate, line, false);
    }
    const float lastFrom = static_cast<float>(std::max(first, last));
    MoveBack(last > first ? KeepOfWrap(rest, coordinate, lastFrom + 1, true) : rest, coordinate, lastFrom, pieces);
}

}  // namespace

ConvexPolygon::ConvexPolygon(std::span<const DrawVertex> source) {
    for (const DrawVertex& corner : source) Add(corner);
}

void ConvexPolygon::Add(const DrawVertex& corner) {
    assert(count < Capacity && "a convex polygon was cut into more corners than cutting can make");
    if (count < Capacity) corners[static_cast<std::size_t>(count++)] = corner;
}

float ConvexPolygon::Area() const {
    float twice = 0;
    for (int i = 0; i < count; ++i) {
        const Vector2 a = corners[static_cast<std::size_t>(i)].position;
        const Vector2 b = corners[static_cast<std::size_t>((i + 1) % count)].position;
        twice += Cross(a, b);
    }
    return twice * 0.5f;
}

bool ConvexPolygon::IsEmpty() const { return count < 3 || std::abs(Area()) < MinimumArea; }

DrawVertex ConvexPolygon::Lerp(const DrawVertex& a, const DrawVertex& b, float t) {
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    return {
        {mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
        {mix(a.uv.x, b.uv.x), mix(a.uv.y, b.uv.y)},
        {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)}};
}

ConvexPolygon SplitByMask(const ConvexPolygon& polygon, const MaskShape& mask, std::vector<ConvexPolygon>& outside) {
    float twiceArea = 0;
    for (std::size_t i = 0; i < 4; ++i) twiceArea += Cross(mask.corners[i], mask.corners[(i + 1) % 4]);
    if (std::abs(twiceArea) < 2 * MinimumArea) {
        // A mask squashed flat covers nothing.
        if (!polygon.IsEmpty()) outside.push_back(polygon);
        return {};
    }
    // Inside is on the same side of every edge as the mask's own winding says.
    const float side = twiceArea > 0 ? 1.0f : -1.0f;
    ConvexPolygon inside = polygon;
    for (std::size_t i = 0; i < 4 && !inside.IsEmpty(); ++i) {
        const Vector2 a = mask.corners[i];
        const Vector2 edge = mask.corners[(i + 1) % 4] - a;
        auto distance = [&](const DrawVertex& v) { return side * Cross(edge, v.position - a); };
        ConvexPolygon beyond = inside.Clip([&](const DrawVertex& v) { return -distance(v); });
        if (!beyond.IsEmpty()) outside.push_back(beyond);
        inside = inside.Clip(distance);
    }
    if (inside.IsEmpty()) return {};
    return inside;
}

void SplitAtTextureWrap(const ConvexPolygon& polygon, std::vector<ConvexPolygon>& pieces) {
    if (polygon.IsEmpty()) return;
    bool inside = true;
    for (const DrawVertex& corner : polygon.Corners())
        inside = inside && corner.uv.x >= 0 && corner.uv.x <= 1 && corner.uv.y >= 0 && corner.uv.y <= 1;
    if (inside) {
        pieces.push_back(polygon);
        return;
    }
    // Kept between calls: a scrolling background is cut every frame.
    static thread_local std::vector<ConvexPolygon> columns;
    columns.clear();
    SplitAxis(
        polygon, [](auto& v) -> auto& { return v.uv.x; }, columns);
    for (const ConvexPolygon& column : columns)
        SplitAxis(
            column, [](auto& v) -> auto& { return v.uv.y; }, pieces);
}

bool RasterizerTakes(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, const RasterTarget& target) {
    const std::array corners{&a, &b, &c};
    std::array<std::int64_t, 3> x{}, y{};
    std::int64_t texel = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!Reaches(corners[i]->position, target)) return false;
        x[i] = static_cast<std::int64_t>(corners[i]->position.x) * SubpixelSteps;
        y[i] = static_cast<std::int64_t>(corners[i]->position.y) * SubpixelSteps;
        texel = std::max(texel, Texel(*corners[i], target));
    }
    // Its pixel walk starts up to half a pixel before the corners' bounds.
    const auto extent = [](const std::array<std::int64_t, 3>& along) {
        const auto [low, high] = std::minmax_element(along.begin(), along.end());
        return *high - *low + SubpixelSteps;
    };
    if (extent(x) * extent(y) > RasterIntMax) return false;
    // What it calls the area: the cross product of two sides, in its units.
    const std::int64_t area = std::abs((x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]));
    return texel * area <= RasterIntMax;
}

void FitForRasterizer(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, const RasterTarget& target,
                      std::vector<DrawVertex>& triangles) {
    if (!IsFinite(a) || !IsFinite(b) || !IsFinite(c)) return;
    if (RasterizerTakes(a, b, c, target)) {
        triangles.insert(triangles.end(), {a, b, c});
        return;
    }
    const std::array corners{a, b, c};
    ConvexPolygon onTarget(corners);
    for (int axis = 0; axis < 2; ++axis) {
        onTarget = KeepSide(onTarget, axis, 0, false);
        onTarget = KeepSide(onTarget, axis, axis == 0 ? target.size.x : target.size.y, true);
    }
    std::vector<ConvexPolygon> pending{onTarget};
    while (!pending.empty()) {
        const ConvexPolygon piece = pending.back();
        pending.pop_back();
        if (piece.IsEmpty()) continue;
        if (FanTakes(piece, target)) {
            AppendFan(piece, triangles);
            continue;
        }
        Vector2 low = piece.Corners()[0].position, high = low;
        for (const DrawVertex& corner : piece.Corners()) {
            low = {std::min(low.x, corner.position.x), std::min(low.y, corner.position.y)};
            high = {std::max(high.x, corner.position.x), std::max(high.y, corner.position.y)};
        }
        // A piece this small that still does not fit has a texture too large for any triangle.
        if (high.x - low.x < 2 && high.y - low.y < 2) continue;
        const int axis = high.x - low.x >= high.y - low.y ? 0 : 1;
        const float middle = axis == 0 ? (low.x + high.x) / 2 : (low.y + high.y) / 2;
        pending.push_back(KeepSide(piece, axis, middle, true));
        pending.push_back(KeepSide(piece, axis, middle, false));
    }
}

}  // namespace Engine
