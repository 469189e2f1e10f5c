/*
 * Fills a polygon row by row: each row's centre line is crossed with the edges, and the leftmost
 * and rightmost crossings bound one run of pixels. A run equal to the one just above makes that
 * rectangle taller instead of adding another. Corners must be convex, since a notch between the
 * two extremes would be filled.
 */
#include "Engine/Render/PolygonSpans.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void AppendSpans(std::span<const Vector2> corners, int width, int height, std::vector<PixelRect>& rects) {
    if (corners.size() < 3) return;
    float top = corners[0].y, bottom = top;
    for (const Vector2 corner : corners) {
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y)) return;
        top = std::min(top, corner.y), bottom = std::max(bottom, corner.y);
    }
    // Rows whose centres lie in [top, bottom).
    // Clamped before they become ints: a corner may lie any distance off the target.
    const auto pixel = [](double at, int size) {
        // The first pixel whose centre is at or past `at`: 2.5 gives 2, 2.6 gives 3. It serves as
        // an inclusive start and an exclusive end alike.
        return static_cast<int>(std::clamp(std::ceil(at - 0.5), 0.0, static_cast<double>(size)));
    };
    const int firstRow = pixel(top, height);
    const int endRow = pixel(bottom, height);
    // Rectangles already in rects came from earlier calls and must not grow.
    const std::size_t mergeFrom = rects.size();
    for (int row = firstRow; row < endRow; ++row) {
        const double y = row + 0.5;
        double left = 0, right = 0;
        bool crossed = false;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            Vector2 a = corners[i], b = corners[(i + 1) % corners.size()];
            if (a.y > b.y) std::swap(a, b);
            // Half-open, so a corner shared by two edges counts once, and a level edge is skipped
            // before its zero height could divide.
            if (!(a.y <= y && y < b.y)) continue;
            const double x = a.x + (y - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
            left = crossed ? std::min(left, x) : x;
            right = crossed ? std::max(right, x) : x;
            crossed = true;
        }
        if (!crossed) continue;
        const int from = pixel(left, width);
        const int to = pixel(right, width);
        if (to <= from) continue;
        PixelRect* last = rects.size() > mergeFrom ? &rects.back() : nullptr;
        if (last != nullptr && last->x == from && last->w == to - from && last->y + last->h == row)
            ++last->h;
        else
            rects.push_back({from, row, to - from, 1});
    }
}

}  // namespace Engine
