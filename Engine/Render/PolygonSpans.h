#pragma once
// A convex polygon of one colour as the rows of pixels it covers, merged into rectangles where
// rows match: how the software renderer fills panels, dims and lines. It blends a filled triangle
// through a scratch image the size of the triangle's bounding box, once for every triangle of a
// fan; rectangles it blends in place.
#include <span>
#include <vector>

#include "Engine/Core/Math.h"

namespace Engine {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Appends to rects the pixels of a target of width x height whose centres lie inside the convex
// polygon with these corners (in order, either way round); a centre on the polygon's left or top
// edge is inside, on its right or bottom edge outside, so polygons that share an edge share no
// pixel and leave none out between them.
void AppendSpans(std::span<const Vector2> corners, int width, int height, std::vector<PixelRect>& rects);

}  // namespace Engine
