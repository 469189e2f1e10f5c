#include "Engine/Render/Clipping.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Engine {
namespace {

// Pieces smaller than this (in square pixels) are rounding dust from cuts along an edge.
constexpr float MinimumArea = 1e-3f;
constexpr int MaximumCopies = 64;

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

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
    if (last <= first) {
        ConvexPolygon moved;
        for (DrawVertex corner : polygon.Corners()) {
            coordinate(corner) -= static_cast<float>(first);
            moved.Add(corner);
        }
        pieces.push_back(moved);
        return;
    }
    for (int copy = first; copy <= last; ++copy) {
        const float from = static_cast<float>(copy);
        ConvexPolygon piece = polygon.Clip([&](DrawVertex v) { return coordinate(v) - from; })
                                  .Clip([&](DrawVertex v) { return from + 1 - coordinate(v); });
        if (piece.IsEmpty()) continue;
        ConvexPolygon moved;
        for (DrawVertex corner : piece.Corners()) {
            coordinate(corner) -= from;
            moved.Add(corner);
        }
        pieces.push_back(moved);
    }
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
    return {{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
            {mix(a.uv.x, b.uv.x), mix(a.uv.y, b.uv.y)},
            {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
             mix(a.color.a, b.color.a)}};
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
    SplitAxis(polygon, [](auto& v) -> auto& { return v.uv.x; }, columns);
    for (const ConvexPolygon& column : columns) SplitAxis(column, [](auto& v) -> auto& { return v.uv.y; }, pieces);
}

}  // namespace Engine
