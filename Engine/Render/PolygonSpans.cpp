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
    const int firstRow = std::max(0, static_cast<int>(std::ceil(top - 0.5f)));
    const int endRow = std::min(height, static_cast<int>(std::ceil(bottom - 0.5f)));
    const std::size_t mergeFrom = rects.size();
    for (int row = firstRow; row < endRow; ++row) {
        const double y = row + 0.5;
        double left = 0, right = 0;
        bool crossed = false;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            Vector2 a = corners[i], b = corners[(i + 1) % corners.size()];
            if (a.y > b.y) std::swap(a, b);
            if (!(a.y <= y && y < b.y)) continue;
            const double x = a.x + (y - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
            left = crossed ? std::min(left, x) : x;
            right = crossed ? std::max(right, x) : x;
            crossed = true;
        }
        if (!crossed) continue;
        const int from = std::max(0, static_cast<int>(std::ceil(left - 0.5)));
        const int to = std::min(width, static_cast<int>(std::ceil(right - 0.5)));
        if (to <= from) continue;
        PixelRect* last = rects.size() > mergeFrom ? &rects.back() : nullptr;
        if (last != nullptr && last->x == from && last->w == to - from && last->y + last->h == row)
            ++last->h;
        else
            rects.push_back({from, row, to - from, 1});
    }
}

}  // namespace Engine
